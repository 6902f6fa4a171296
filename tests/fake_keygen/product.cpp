// Products of the fake licensing service: the standard collection, service defaults on create,
// and a few products to start with (one with a platform text outside the host's table).

#include <string>
#include <vector>

#include "fake_keygen/fake_keygen.hpp"
#include "fake_keygen/resources.hpp"

namespace fake_keygen {

namespace {

// What the service fills in when a create leaves an attribute out.
const json kProductDefaults = {
    {"code", nullptr},        {"distributionStrategy", "LICENSED"},
    {"url", nullptr},         {"platforms", nullptr},
    {"permissions", nullptr}, {"metadata", json::object()},
};

// Refuses a name that is missing, not a string or empty, then fills in defaults; std::nullopt
// means the record is accepted. It works on the record in place, both as the collection's
// on_create and for the seeds below.
std::optional<Reply> complete_product(Record& product) {
    auto name = product.attributes.find("name");
    // The order matters: the iterator must be tested before it is dereferenced, and the type
    // before get<std::string>(), which throws on a value that is not a string.
    if (name == product.attributes.end() || !name->is_string() || name->get<std::string>().empty())
        return invalid_attribute("name", "NAME_BLANK", "can't be blank");
    for (const auto& [attribute, value] : kProductDefaults.items()) {
        // Tests for the key, not its value, so an attribute present as null stays null and is not
        // replaced by its default.
        if (!product.attributes.contains(attribute)) product.attributes[attribute] = value;
    }
    return std::nullopt;
}

const std::vector<std::string> kProductAttributes = {
    "name", "code", "distributionStrategy", "url", "platforms", "permissions", "metadata"};

// An absent or null strategy passes, which leaves the default to complete_product. The comparison
// is exact: "OPEN" passes, while "open" or a number gets the refusal.
std::optional<Reply> check_distribution(const json& given) {
    auto strategy = given.find("distributionStrategy");
    if (strategy == given.end() || strategy->is_null()) return std::nullopt;
    for (const char* known : {"LICENSED", "OPEN", "CLOSED"})
        if (*strategy == known) return std::nullopt;
    return invalid_attribute("distributionStrategy", "DISTRIBUTION_STRATEGY_NOT_ALLOWED",
                             "unsupported distribution strategy");
}

struct SeedProduct {
    const char* id;
    const char* name;
    const char* code;
    const char* distribution;
    std::vector<std::string> platforms;
};

const std::vector<SeedProduct> kSeedProducts = {
    {"prod-desktop", "Desktop Studio", "desktop", "LICENSED", {"macOS", "windows", "linux"}},
    {"prod-mobile", "Mobile Companion", "mobile", "CLOSED", {"iOS", "android"}},
    {"prod-web", "Web Viewer", "web", "OPEN", {"web"}},
    // The service takes any platform text.
    {"prod-server", "Render Server", "server", "LICENSED", {"linux", "FreeBSD"}},
};

}  // namespace

void install_products(FakeKeygen& fake) {
    install_collection(fake, {.type = "products",
                              .singular = "product",
                              .filters = {},
                              .create_rules = DocumentRules{.attributes = kProductAttributes,
                                                            .required_attributes = {"name"}},
                              .update_rules = DocumentRules{.attributes = kProductAttributes},
                              .check_given = check_distribution,
                              .on_create = complete_product,
                              .on_update = nullptr});
    // Seeds go straight into the store, past the document rules and check_distribution, so their
    // values must be right as written in the table.
    for (const auto& seed : kSeedProducts) {
        Record product{.id = seed.id,
                       .type = "products",
                       .attributes = {{"name", seed.name},
                                      {"code", seed.code},
                                      {"distributionStrategy", seed.distribution},
                                      {"platforms", seed.platforms}},
                       .relationships = json::object()};
        // The result can be dropped because each seed has a name. The call adds what the table
        // lacks: null url and permissions, and an empty metadata object.
        complete_product(product);
        fake.store().insert(std::move(product));
    }
}

}  // namespace fake_keygen
