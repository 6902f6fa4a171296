// Licenses of the fake licensing service: the collection, the suspend, reinstate and renew
// actions and revocation, with the service's refusals. Seeded with licenses that a client meets
// in practice, one of them in a status the client's table does not list.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>

#include "fake_keygen/fake_keygen.hpp"
#include "fake_keygen/resources.hpp"

namespace fake_keygen {
namespace {

// 30 * 24 * 3600 comes to 2,592,000 seconds; duration_of falls back on it when it finds no usable
// policy duration.
constexpr long long kDefaultDurationSeconds = 30LL * 24 * 3600;

// Writes the form that parse_utc reads, so an expiry can be renewed again and again. A time_t here
// counts whole seconds, so the fraction is fixed: 0 gives 1970-01-01T00:00:00.000Z, 24 characters
// that fit the buffer with room to spare.
std::string format_utc(std::time_t seconds) {
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
    return text;
}

/// Whole seconds of an expiry written as YYYY-MM-DDTHH:MM:SS[.fff]Z, or none.
std::optional<std::time_t> parse_utc(const json& value) {
    // A license that does not expire holds null here, and renew also passes null when the
    // attribute is missing; both give none.
    if (!value.is_string()) return std::nullopt;
    std::tm utc{};
    const std::string& text = value.get_ref<const std::string&>();
    // strptime stops at the end of its format, so whatever follows the seconds is left unread:
    // 2030-12-31T23:59:59.000Z is read up to the 59 and the fraction is dropped.
    if (strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &utc) == nullptr) return std::nullopt;
    // timegm takes the fields as UTC. mktime would apply the local time zone and shift the expiry
    // at every renewal.
    return timegm(&utc);
}

// Makes four groups of six characters joined by hyphens, 27 characters in all. Nothing here
// compares the key with those already stored; uniqueness rests on the random draw.
std::string new_key() {
    static std::mt19937_64 random{std::random_device{}()};
    // All callers draw from the one static generator, whose state changes with every draw, so they
    // must take turns.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const char* alphabet = "ABCDEF0123456789";
    std::string key;
    for (int group = 0; group < 4; ++group) {
        if (group > 0) key += '-';
        for (int i = 0; i < 6; ++i) key += alphabet[random() % 16];
    }
    return key;
}

json linkage(const std::string& type, const std::string& id) {
    return {{"data", {{"type", type}, {"id", id}}}};
}

// Reads the id of a to-one link in the shape linkage builds. A missing link, a null one, null data
// and an id that is not a string all give none, so callers need a single test. The link's type is
// not compared.
std::optional<std::string> related_id(const Record& record, const std::string& name) {
    auto it = record.relationships.find(name);
    if (it == record.relationships.end() || !it->is_object()) return std::nullopt;
    auto data = it->find("data");
    // contains has to come before the [] lookup: on a const json object, [] with a missing key is
    // undefined behaviour.
    if (data == it->end() || !data->is_object() || !data->contains("id") ||
        !(*data)["id"].is_string())
        return std::nullopt;
    return (*data)["id"].get<std::string>();
}

// What the service fills in when a create leaves an attribute out (a key is made for it).
const json kLicenseDefaults = {
    {"name", nullptr},
    {"expiry", nullptr},
    {"maxMachines", nullptr},
    {"maxCores", nullptr},
    {"maxUses", nullptr},
    {"maxProcesses", nullptr},
    {"maxUsers", nullptr},
    {"protected", false},
    {"suspended", false},
    {"permissions", json::array({"license.read"})},
    {"metadata", json::object()},
};

// Completes a license in place, or returns the refusal when its policy link is missing or names no
// stored policy. The policy is checked before anything is written, so a refused license is
// unchanged. Storing the result is left to the caller.
std::optional<Reply> fill_license_defaults(FakeKeygen& fake, Record& license) {
    auto policy_id = related_id(license, "policy");
    auto policy = policy_id ? fake.store().find("policies", *policy_id) : std::nullopt;
    if (!policy) {
        return error_reply(422, "Unprocessable resource", "must exist", "POLICY_BLANK",
                           "/data/relationships/policy");
    }
    // The product comes from the policy, not from the client: the create rules do not list it as a
    // relationship. The product filter relies on this link.
    if (auto product = related_id(*policy, "product"))
        license.relationships["product"] = linkage("products", *product);
    json& a = license.attributes;
    // Only absence counts as left out, here and in the loop below; an attribute given as null
    // stays null.
    if (!a.contains("key")) a["key"] = new_key();
    for (const auto& [attribute, value] : kLicenseDefaults.items()) {
        if (!a.contains(attribute)) a[attribute] = value;
    }
    a["uses"] = 0;
    // Must follow the loop, which makes sure suspended is present. A create that gives suspended
    // as true therefore starts as SUSPENDED, and any status set earlier is overwritten.
    a["status"] = a["suspended"] == true ? "SUSPENDED" : "ACTIVE";
    return std::nullopt;
}

Reply license_document(const FakeKeygen& fake, const Record& license) {
    Reply reply;
    reply.body = {{"data", resource_json(fake, license)}};
    return reply;
}

/// Runs change on the stored license and answers with it, or with the refusal change gives.
Reply change_license(FakeKeygen& fake, const Call& call,
                     const std::function<std::optional<Reply>(Record&)>& change) {
    // find hands out a copy, so what change does to it reaches the store only through replace. A
    // refusal returns before that and leaves the stored license as it was.
    auto license = fake.store().find("licenses", call.param("id"));
    if (!license) return not_found("license", call.param("id"));
    if (auto refused = change(*license)) return *refused;
    fake.store().replace(*license);
    // Reads the license back so that the answer shows what the store now holds.
    return license_document(fake, *fake.store().find("licenses", license->id));
}

// The suspended flag and the status text say the same thing twice and must change together;
// reinstate is the mirror image. Returning nothing tells change_license to store the record.
std::optional<Reply> suspend(Record& license) {
    if (license.attributes.value("suspended", false)) {
        return state_refusal("LICENSE_SUSPENDED_INVALID", "is already suspended",
                             "/data/attributes/suspended");
    }
    license.attributes["suspended"] = true;
    license.attributes["status"] = "SUSPENDED";
    return std::nullopt;
}

std::optional<Reply> reinstate(Record& license) {
    if (!license.attributes.value("suspended", false)) {
        return state_refusal("LICENSE_NOT_SUSPENDED", "is not suspended",
                             "/data/attributes/suspended");
    }
    license.attributes["suspended"] = false;
    license.attributes["status"] = "ACTIVE";
    return std::nullopt;
}

/// The policy's duration in seconds when the service holds the policy, else 30 days.
long long duration_of(FakeKeygen& fake, const Record& license) {
    auto policy_id = related_id(license, "policy");
    auto policy = policy_id ? fake.store().find("policies", *policy_id) : std::nullopt;
    if (policy) {
        // value returns a temporary, which the const reference keeps alive to the end of the
        // block. A null, missing, zero or negative duration falls through to the default.
        const json& duration = policy->attributes.value("duration", json());
        if (duration.is_number_integer() && duration.get<long long>() > 0)
            return duration.get<long long>();
    }
    return kDefaultDurationSeconds;
}

// Extends the expiry by the policy's duration and refuses a license without a readable expiry.
// lic-studio, due 2030-12-31T23:59:59 under pol-standard's 31536000 seconds (365 days), moves to
// 2031-12-31T23:59:59 if renewed before it is due.
std::optional<Reply> renew(FakeKeygen& fake, Record& license) {
    auto expiry = parse_utc(license.attributes.value("expiry", json()));
    if (!expiry) {
        return state_refusal("LICENSE_NOT_RENEWABLE",
                             "cannot be renewed because it does not expire",
                             "/data/attributes/expiry");
    }
    std::time_t now = std::time(nullptr);
    // An expiry already past counts from now; otherwise a license that lapsed long ago could be
    // renewed and still be expired.
    std::time_t from = *expiry > now ? *expiry : now;
    license.attributes["expiry"] =
        format_utc(from + static_cast<std::time_t>(duration_of(fake, license)));
    // Renewing does not lift a suspension: a suspended license gets the new expiry but keeps its
    // status.
    if (!license.attributes.value("suspended", false)) license.attributes["status"] = "ACTIVE";
    return std::nullopt;
}

/// The ids of the last `count` records of a type stored so far, oldest first.
std::vector<std::string> last_stored_ids(FakeKeygen& fake, const std::string& type,
                                         std::size_t count) {
    // The store lists the newest first, so the front of the list holds the last ones stored. With
    // p1 to p5 stored and a count of 2, the resize leaves p5 and p4, and the reverse walk returns
    // p4 and p5.
    auto newest_first = fake.store().all(type);
    newest_first.resize(std::min(count, newest_first.size()));
    std::vector<std::string> ids;
    for (auto it = newest_first.rbegin(); it != newest_first.rend(); ++it) ids.push_back(it->id);
    return ids;
}

// Needs the policies, and any users, to be stored already: the reply of fill_license_defaults is
// not looked at here, and the bulk licenses take their links from those lists.
void seed_licenses(FakeKeygen& fake) {
    auto seed = [&fake](std::string id, json attributes, const std::string& policy,
                        const std::string& owner) {
        Record license;
        license.id = std::move(id);
        license.type = "licenses";
        license.attributes = std::move(attributes);
        license.relationships = {{"policy", linkage("policies", policy)}};
        if (!owner.empty()) license.relationships["owner"] = linkage("users", owner);
        fill_license_defaults(fake, license);
        // seed_status is a private note between the seeds and this lambda. It is applied after the
        // defaults, which would overwrite a status, and erased so that clients do not see it.
        if (license.attributes.contains("seed_status")) {
            license.attributes["status"] = license.attributes["seed_status"];
            license.attributes.erase("seed_status");
        }
        fake.store().insert(std::move(license));
    };
    seed("lic-studio",
         {{"name", "Studio seat"},
          {"key", "STUDIO-0001"},
          {"expiry", "2030-12-31T23:59:59.000Z"},
          {"maxMachines", 3}},
         "pol-standard", "");
    // A status word the client's table does not list: it must still be listed.
    seed("lic-legacy", {{"name", "Legacy seat"}, {"key", "LEGACY-0001"}, {"seed_status", "LAPSED"}},
         "pol-standard", "");
    // Enough licenses to page past what page numbers reach, when asked for; in an account of
    // real size they name policies and owners from every page of those lists.
    const auto& options = fake.options();
    // options.policies is also the number of bulk policies, which are stored after the fixed ones,
    // so this picks just the bulk ones. With a count of 0 the list is empty and pol-standard
    // stands in.
    auto policies = last_stored_ids(fake, "policies", options.policies);
    if (policies.empty()) policies.push_back("pol-standard");
    const auto owners = last_stored_ids(fake, "users", options.users);
    // The remainder deals policies and owners out in turn: with three policies, licenses 1 to 4
    // get the first, second, third and first again.
    for (std::size_t i = 0; i < options.licenses; ++i) {
        seed("", {{"name", "License " + std::to_string(i + 1)}}, policies[i % policies.size()],
             owners.empty() ? "" : owners[i % owners.size()]);
    }
}

// What a client may set. The uses and status attributes are left out because fill_license_defaults
// sets them itself.
const std::vector<std::string> kLicenseAttributes = {
    "name",         "key",      "expiry",    "maxMachines", "maxCores",    "maxUses",
    "maxProcesses", "maxUsers", "protected", "suspended",   "permissions", "metadata"};

}  // namespace

void install_licenses(FakeKeygen& fake) {
    // The handlers below keep this pointer after the function returns, so the service must outlive
    // them and stay at the same address.
    FakeKeygen* service = &fake;
    CollectionSpec spec;
    spec.type = "licenses";
    spec.singular = "license";
    // user and owner are two names for one filter; both look at the owner relationship.
    spec.filters = {{"status", attribute_is("status")},
                    {"product", relationship_is("product")},
                    {"policy", relationship_is("policy")},
                    {"owner", relationship_is("owner")},
                    {"user", relationship_is("owner")}};
    spec.create_rules = DocumentRules{.attributes = kLicenseAttributes,
                                      .relationships = {"policy", "owner", "group"},
                                      .required_relationships = {"policy"}};
    std::vector<std::string> changeable = kLicenseAttributes;
    // A key can be chosen at creation but not changed by an update.
    std::erase(changeable, "key");
    spec.update_rules = DocumentRules{.attributes = changeable};
    spec.on_create = [service](Record& license) {
        return fill_license_defaults(*service, license);
    };
    install_collection(fake, std::move(spec));

    fake.route("POST", "licenses/:id/actions/suspend",
               [service](const Call& call) { return change_license(*service, call, suspend); });
    fake.route("POST", "licenses/:id/actions/reinstate",
               [service](const Call& call) { return change_license(*service, call, reinstate); });
    fake.route("POST", "licenses/:id/actions/renew", [service](const Call& call) {
        return change_license(*service, call,
                              [service](Record& license) { return renew(*service, license); });
    });
    fake.route("DELETE", "licenses/:id/actions/revoke", [service](const Call& call) {
        // Revoking deletes the record outright, so a second revoke of the same id is answered as
        // not found.
        if (!service->store().remove("licenses", call.param("id")))
            return not_found("license", call.param("id"));
        Reply reply;
        reply.status = 204;
        return reply;
    });
    seed_licenses(fake);
}

}  // namespace fake_keygen
