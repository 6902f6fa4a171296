// Policies of the fake licensing service: the standard collection filtered by product, service
// defaults on create, and policies to start with that between them hold every strategy text the
// service documents, and one holding texts outside every table.

#include <algorithm>
#include <string>
#include <vector>

#include "fake_keygen/fake_keygen.hpp"
#include "fake_keygen/resources.hpp"

namespace fake_keygen {

namespace {

// What the service fills in when a create leaves an attribute out.
const json kPolicyDefaults = {
    {"duration", nullptr},
    {"strict", false},
    {"floating", false},
    {"requireHeartbeat", false},
    {"heartbeatDuration", nullptr},
    {"heartbeatCullStrategy", "DEACTIVATE_DEAD"},
    {"heartbeatResurrectionStrategy", "NO_REVIVE"},
    {"heartbeatBasis", "FROM_CREATION"},
    {"machineUniquenessStrategy", "UNIQUE_PER_LICENSE"},
    {"componentUniquenessStrategy", "UNIQUE_PER_MACHINE"},
    {"machineMatchingStrategy", "MATCH_ANY"},
    {"componentMatchingStrategy", "MATCH_ANY"},
    {"expirationStrategy", "RESTRICT_ACCESS"},
    {"expirationBasis", "FROM_CREATION"},
    {"renewalBasis", "FROM_EXPIRY"},
    {"authenticationStrategy", "TOKEN"},
    {"machineLeasingStrategy", "PER_LICENSE"},
    {"processLeasingStrategy", "PER_MACHINE"},
    {"overageStrategy", "NO_OVERAGE"},
    {"transferStrategy", "KEEP_EXPIRY"},
    {"maxMachines", 1},
    {"maxProcesses", nullptr},
    {"maxCores", nullptr},
    {"maxUses", nullptr},
    {"encrypted", false},
    {"protected", false},
    {"requireCheckIn", false},
    {"checkInInterval", nullptr},
    {"checkInIntervalCount", nullptr},
    {"usePool", false},
    {"maxLicenses", nullptr},
    {"maxUsers", nullptr},
    {"scheme", nullptr},
    {"metadata", json::object()},
};

// One row per vocabulary attribute. check_strategies walks the rows and builds the refusal from
// them, so a new vocabulary needs only a new row, along with a default so that policy_attributes
// lists it.
struct StrategyRule {
    const char* attribute;
    const char* code;  // <code>_NOT_ALLOWED
    const char* what;  // "unsupported <what>"
    // Compared exactly, including case.
    std::vector<std::string> texts;
};

// The service's texts of each vocabulary attribute; another text is refused.
const std::vector<StrategyRule> kStrategyRules = {
    {"machineUniquenessStrategy",
     "MACHINE_UNIQUENESS_STRATEGY",
     "machine uniqueness strategy",
     {"UNIQUE_PER_ACCOUNT", "UNIQUE_PER_PRODUCT", "UNIQUE_PER_POLICY", "UNIQUE_PER_LICENSE",
      "UNIQUE_PER_MACHINE"}},
    {"componentUniquenessStrategy",
     "COMPONENT_UNIQUENESS_STRATEGY",
     "component uniqueness strategy",
     {"UNIQUE_PER_ACCOUNT", "UNIQUE_PER_PRODUCT", "UNIQUE_PER_POLICY", "UNIQUE_PER_LICENSE",
      "UNIQUE_PER_MACHINE"}},
    {"machineMatchingStrategy",
     "MACHINE_MATCHING_STRATEGY",
     "machine matching strategy",
     {"MATCH_ANY", "MATCH_TWO", "MATCH_MOST", "MATCH_ALL"}},
    {"componentMatchingStrategy",
     "COMPONENT_MATCHING_STRATEGY",
     "component matching strategy",
     {"MATCH_ANY", "MATCH_TWO", "MATCH_MOST", "MATCH_ALL"}},
    {"expirationStrategy",
     "EXPIRATION_STRATEGY",
     "expiration strategy",
     {"RESTRICT_ACCESS", "REVOKE_ACCESS", "MAINTAIN_ACCESS", "ALLOW_ACCESS"}},
    {"expirationBasis",
     "EXPIRATION_BASIS",
     "expiration basis",
     {"FROM_CREATION", "FROM_FIRST_VALIDATION", "FROM_FIRST_ACTIVATION", "FROM_FIRST_DOWNLOAD",
      "FROM_FIRST_USE"}},
    {"renewalBasis",
     "RENEWAL_BASIS",
     "renewal basis",
     {"FROM_EXPIRY", "FROM_NOW", "FROM_NOW_IF_EXPIRED"}},
    {"transferStrategy", "TRANSFER_STRATEGY", "transfer strategy", {"RESET_EXPIRY", "KEEP_EXPIRY"}},
    {"authenticationStrategy",
     "AUTHENTICATION_STRATEGY",
     "authentication strategy",
     {"TOKEN", "LICENSE", "SESSION", "MIXED", "NONE"}},
    {"machineLeasingStrategy",
     "MACHINE_LEASING_STRATEGY",
     "machine leasing strategy",
     {"PER_LICENSE", "PER_USER"}},
    {"processLeasingStrategy",
     "PROCESS_LEASING_STRATEGY",
     "process leasing strategy",
     {"PER_LICENSE", "PER_MACHINE", "PER_USER"}},
    {"overageStrategy",
     "OVERAGE_STRATEGY",
     "overage strategy",
     {"ALWAYS_ALLOW_OVERAGE", "ALLOW_1_25X_OVERAGE", "ALLOW_1_5X_OVERAGE", "ALLOW_2X_OVERAGE",
      "NO_OVERAGE"}},
    {"heartbeatCullStrategy",
     "HEARTBEAT_CULL_STRATEGY",
     "heartbeat cull strategy",
     {"DEACTIVATE_DEAD", "KEEP_DEAD"}},
    {"heartbeatResurrectionStrategy",
     "HEARTBEAT_RESURRECTION_STRATEGY",
     "heartbeat resurrection strategy",
     {"NO_REVIVE", "1_MINUTE_REVIVE", "2_MINUTE_REVIVE", "5_MINUTE_REVIVE", "10_MINUTE_REVIVE",
      "15_MINUTE_REVIVE", "ALWAYS_REVIVE"}},
    {"heartbeatBasis", "HEARTBEAT_BASIS", "heartbeat basis", {"FROM_CREATION", "FROM_FIRST_PING"}},
};

// Checks only what the client's document gives. For overageStrategy with the text ALLOW_3X_OVERAGE
// the refusal has the code OVERAGE_STRATEGY_NOT_ALLOWED and the detail "unsupported overage
// strategy". With several bad texts, the first in table order is reported.
std::optional<Reply> check_strategies(const json& given) {
    for (const auto& rule : kStrategyRules) {
        auto text = given.find(rule.attribute);
        // An absent attribute is left to the defaults, and an explicit null is accepted for every
        // strategy.
        if (text == given.end() || text->is_null()) continue;
        // The json value itself is compared with the texts, so a number or an object equals none
        // of them and is refused like an unknown word, without a type check.
        if (std::find(rule.texts.begin(), rule.texts.end(), *text) == rule.texts.end())
            return invalid_attribute(rule.attribute, std::string(rule.code) + "_NOT_ALLOWED",
                                     std::string("unsupported ") + rule.what);
    }
    return std::nullopt;
}

/// Every attribute a policy document may set: the defaulted ones and the name.
std::vector<std::string> policy_attributes() {
    // name is added by hand because it has no default: complete refuses a policy without one.
    std::vector<std::string> names = {"name"};
    // Taking the names from the defaults table keeps the two in step: an attribute added there can
    // at once be set on create and update. One that is not there, such as the maxMemory of
    // pol-future, can only come from a seed.
    for (const auto& [attribute, value] : kPolicyDefaults.items()) names.push_back(attribute);
    return names;
}

// Shared by two cases that a client cannot tell apart: a policy without a usable product link, and
// one that names a product the service does not hold.
Reply invalid_product() {
    return error_reply(422, "Unprocessable resource", "must exist", "PRODUCT_BLANK",
                       "/data/relationships/product");
}

// The product a policy links to, or nothing.
std::optional<std::string> product_of(const Record& policy) {
    // Every level is tested before the next is read, as the link may come from a client. The type
    // is not looked at, which is why the seeds can give a bare id and leave the rest to complete.
    auto product = policy.relationships.find("product");
    if (product == policy.relationships.end() || !product->is_object()) return std::nullopt;
    auto data = product->find("data");
    if (data == product->end() || !data->is_object()) return std::nullopt;
    auto id = data->find("id");
    if (id == data->end() || !id->is_string()) return std::nullopt;
    return id->get<std::string>();
}

// Bundles the rules with the service they look products up in. It is a single pointer, so the
// create and update callbacks each keep their own copy of it.
struct PolicyRules {
    // Not owned; the service has to outlive every copy of the rules.
    FakeKeygen* fake;

    // Checks the name and the product, then fills in what is missing. Both checks come before the
    // first write, so a refused policy is unchanged. It serves create, update and the seeds alike:
    // values already present are kept, so running it on a complete policy changes nothing.
    std::optional<Reply> complete(Record& policy) const {
        auto name = policy.attributes.find("name");
        // A name that is missing, not a string or empty gives the same refusal. The order matters:
        // get<std::string> throws on a value of another type, so is_string is tested first.
        if (name == policy.attributes.end() || !name->is_string() ||
            name->get<std::string>().empty())
            return invalid_attribute("name", "NAME_BLANK", "can't be blank");
        auto product = product_of(policy);
        // The lookup needs the products to be in the store before any policy is completed, the
        // seeds included.
        if (!product || !fake->store().find("products", *product)) return invalid_product();
        // Rebuilds the link from the id alone, so a stored policy has the products type even when
        // the link came without one, as it does from the seeds.
        policy.relationships["product"] = {{"data", {{"type", "products"}, {"id", *product}}}};
        for (const auto& [attribute, value] : kPolicyDefaults.items()) {
            // An attribute given as null counts as present. A policy created with maxMachines null
            // therefore keeps null, while one that leaves it out gets 1.
            if (!policy.attributes.contains(attribute)) policy.attributes[attribute] = value;
        }
        return std::nullopt;
    }
};

// One row of the seed table. Strategy texts in a row are not checked against kStrategyRules, which
// is what allows pol-future to hold words that a create would refuse.
struct SeedPolicy {
    const char* id;
    const char* name;
    // The id of a product that must already be stored; complete turns it into a full link.
    const char* product;
    json attributes;  // over the defaults
};

// Between them the first five hold every strategy text the service documents.
const std::vector<SeedPolicy> kSeedPolicies = {
    {"pol-standard",
     "Standard",
     "prod-desktop",
     {{"overageStrategy", "NO_OVERAGE"},
      {"authenticationStrategy", "TOKEN"},
      {"transferStrategy", "KEEP_EXPIRY"},
      {"machineLeasingStrategy", "PER_LICENSE"},
      {"processLeasingStrategy", "PER_LICENSE"},
      {"expirationStrategy", "RESTRICT_ACCESS"},
      {"machineUniquenessStrategy", "UNIQUE_PER_ACCOUNT"},
      {"componentUniquenessStrategy", "UNIQUE_PER_PRODUCT"},
      {"machineMatchingStrategy", "MATCH_ANY"},
      {"componentMatchingStrategy", "MATCH_TWO"},
      {"duration", 31536000},
      {"maxMachines", 3}}},
    {"pol-floating",
     "Floating seats",
     "prod-desktop",
     {{"overageStrategy", "ALWAYS_ALLOW_OVERAGE"},
      {"authenticationStrategy", "LICENSE"},
      {"transferStrategy", "RESET_EXPIRY"},
      {"machineLeasingStrategy", "PER_USER"},
      {"processLeasingStrategy", "PER_MACHINE"},
      {"expirationStrategy", "REVOKE_ACCESS"},
      {"machineUniquenessStrategy", "UNIQUE_PER_PRODUCT"},
      {"componentUniquenessStrategy", "UNIQUE_PER_POLICY"},
      {"machineMatchingStrategy", "MATCH_MOST"},
      {"componentMatchingStrategy", "MATCH_ALL"},
      {"floating", true},
      {"maxMachines", 10},
      {"requireHeartbeat", true},
      {"heartbeatDuration", 600}}},
    {"pol-burst",
     "Burst 1.25x",
     "prod-mobile",
     {{"overageStrategy", "ALLOW_1_25X_OVERAGE"},
      {"authenticationStrategy", "SESSION"},
      {"processLeasingStrategy", "PER_USER"},
      {"expirationStrategy", "MAINTAIN_ACCESS"},
      {"machineUniquenessStrategy", "UNIQUE_PER_POLICY"},
      {"componentUniquenessStrategy", "UNIQUE_PER_LICENSE"},
      {"maxMachines", 4}}},
    {"pol-burst-15",
     "Burst 1.5x",
     "prod-web",
     {{"overageStrategy", "ALLOW_1_5X_OVERAGE"},
      {"authenticationStrategy", "MIXED"},
      {"expirationStrategy", "ALLOW_ACCESS"},
      {"machineUniquenessStrategy", "UNIQUE_PER_MACHINE"},
      {"componentUniquenessStrategy", "UNIQUE_PER_ACCOUNT"},
      {"requireCheckIn", true},
      {"checkInInterval", "week"},
      {"checkInIntervalCount", 2}}},
    // A duration of more than 32 bits, as the service may hold.
    {"pol-double",
     "Double",
     "prod-server",
     {{"overageStrategy", "ALLOW_2X_OVERAGE"},
      {"authenticationStrategy", "NONE"},
      {"duration", 4294967396LL},
      {"protected", true},
      {"metadata", {{"tier", "gold"}, {"seats", 25}}}}},
    // Texts outside every table of the host's.
    {"pol-future",
     "Future strategies",
     "prod-server",
     {{"overageStrategy", "ALLOW_3X_OVERAGE"},
      {"authenticationStrategy", "OIDC"},
      {"transferStrategy", "KEEP_EVERYTHING"},
      {"machineLeasingStrategy", "PER_FLEET"},
      {"machineUniquenessStrategy", "UNIQUE_PER_GALAXY"},
      {"scheme", "ED448_SIGN"},
      {"maxMemory", 68719476736LL}}},
};

}  // namespace

// Sets up the collection with its rules and then stores the seeds, the fixed ones first and the
// bulk ones after. Products must be installed before this, and licenses after it, since their
// seeds name pol-standard and take the last stored policies as the bulk ones.
void install_policies(FakeKeygen& fake) {
    // The callbacks capture this small struct by value, so they stay valid after the function
    // returns.
    PolicyRules rules{&fake};
    install_collection(
        fake,
        {.type = "policies",
         .singular = "policy",
         .filters = {{"product", relationship_is("product")}},
         .create_rules = DocumentRules{.attributes = policy_attributes(),
                                       .relationships = {"product"},
                                       .required_attributes = {"name"},
                                       .required_relationships = {"product"}},
         .update_rules = DocumentRules{.attributes = policy_attributes()},
         .check_given = check_strategies,
         .on_create = [rules](Record& created) { return rules.complete(created); },
         .on_update = [rules](const Record&, Record& after) { return rules.complete(after); }});
    // The seeds bypass the collection and go directly to the store, so check_strategies does not
    // run on them.
    for (const auto& seed : kSeedPolicies) {
        // Copies the row's attributes, leaving the table as it was. The link holds only the id at
        // this point.
        Record policy{.id = seed.id,
                      .type = "policies",
                      .attributes = seed.attributes,
                      .relationships = {{"product", {{"data", {{"id", seed.product}}}}}}};
        // Has to precede complete, which stops at a blank name before it fills in any default.
        policy.attributes["name"] = seed.name;
        // The reply is not looked at. A row whose product is not stored would go in without its
        // defaults, so each row must name a product that exists.
        rules.complete(policy);
        fake.store().insert(std::move(policy));
    }
    // An account of real size, when asked: more policies than one page holds.
    for (std::size_t i = 1; i <= fake.options().policies; ++i) {
        // Only a name is given, so these policies hold the plain defaults, for example maxMachines
        // 1 and a null duration. A license under one of them is therefore renewed by 30 days. All
        // of them share the product of the first fixed policy.
        Record policy{
            .id = "",
            .type = "policies",
            .attributes = {{"name", "Policy " + std::to_string(i)}},
            .relationships = {{"product", {{"data", {{"id", kSeedPolicies.front().product}}}}}}};
        rules.complete(policy);
        fake.store().insert(std::move(policy));
    }
}

}  // namespace fake_keygen
