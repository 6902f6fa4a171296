/*
 * Serves one type of record over list, read, create, update and delete routes, all driven by a
 * single CollectionSpec. A list request is first turned into a page window, then the store is
 * walked and the records that pass the filters are gathered. Create and update requests have their
 * document checked before a record is built or merged, and the spec's hooks can still refuse it
 * before the store changes. A refusal travels as a ready Reply in a variant or optional, and the
 * handler returns it at once. The handlers share the spec, while the records live in the service's
 * store.
 */
#include <algorithm>
#include <charconv>
#include <memory>
#include <variant>

#include "fake_keygen/fake_keygen.hpp"

namespace fake_keygen {
namespace {

/// A whole decimal number, or none.
std::optional<long long> whole_number(const std::string& text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12a" is caught by the end check.
    // Signs such as "+5", leading spaces and values too large for long long give none as well.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

/// Which records of the filtered list a page holds.
struct Window {
    /// The page number asked for: the answer then carries links.
    std::optional<std::size_t> number;
    /// Keyset paging: the records after the one with this id.
    std::optional<std::string> cursor;
    // Stays at 10 when the query gives neither page[size] nor limit.
    std::size_t size = 10;
};

Reply page_shape_refused() {
    return invalid_parameter("page",
                             "page must be an object containing a cursor or number and optional "
                             "size");
}

/// page[number] or page[cursor] (each with an optional page[size]), else limit; or the service's
/// 400 answer: a size alone, a number and a cursor together, a value out of range.
std::variant<Window, Reply> window_of(const Call& call) {
    auto size = call.query_value("page[size]");
    auto number = call.query_value("page[number]");
    auto cursor = call.query_value("page[cursor]");
    Window window;
    // Any page key takes precedence and limit is then not even read, so limit=500 beside
    // page[number]=1 is accepted.
    if (size || number || cursor) {
        // Past this check exactly one of number and cursor is set, which is what allows *number to
        // be read further down.
        if ((number && cursor) || (!number && !cursor)) return page_shape_refused();
        auto n_size = size ? whole_number(*size) : 10;
        if (!n_size || *n_size < 1 || *n_size > 100)
            return invalid_parameter(
                "page[size]",
                "page size must be a number between 1 and 100 (got " + size.value_or("") + ")");
        window.size = static_cast<std::size_t>(*n_size);
        if (cursor) {
            window.cursor = *cursor;
            return window;
        }
        auto n_number = whole_number(*number);
        // The advice is given only for a number that was read and is above 100: "101" gets it,
        // while "0", "abc" and a number too long for long long do not.
        if (!n_number || *n_number < 1 || *n_number > 100) {
            std::string advice =
                n_number && *n_number > 100 ? ", please use cursor-based pagination instead" : "";
            return invalid_parameter(
                "page[number]",
                "page number must be a number between 1 and 100 (got " + *number + advice + ")");
        }
        window.number = static_cast<std::size_t>(*n_number);
        return window;
    }
    // A limit sets the size alone. With neither number nor cursor the list starts at the first
    // kept record and carries no links.
    if (auto limit = call.query_value("limit")) {
        auto n_limit = whole_number(*limit);
        if (!n_limit || *n_limit < 1 || *n_limit > 100)
            return invalid_parameter(
                "limit", "limit must be a number between 1 and 100 (got " + *limit + ")");
        window.size = static_cast<std::size_t>(*n_limit);
    }
    return window;
}

/// Whether the record passes every filter of the query: a plain key's each value, a "[]" key's
/// any value; a filter the query leaves out takes its default values.
bool kept_by(const CollectionSpec& spec, const Call& call, const Record& record) {
    // The loop runs over the spec's filters, not over the query, so query keys without a filter
    // are ignored.
    for (const auto& [key, filter] : spec.filters) {
        std::vector<std::string> values;
        for (const auto& [name, value] : call.query)
            if (name == key) values.push_back(value);
        // A single value in the query replaces the defaults entirely; the two are never combined.
        // A filter with neither query values nor defaults is skipped.
        if (values.empty()) {
            auto fallback = spec.default_filters.find(key);
            if (fallback == spec.default_filters.end()) continue;
            values = fallback->second;
        }
        auto keeps = [&](const std::string& value) { return filter(record, value); };
        // The two differ on an empty default list too: a "[]" key then drops every record, a plain
        // key keeps them all.
        bool kept = key.ends_with("[]") ? std::any_of(values.begin(), values.end(), keeps)
                                        : std::all_of(values.begin(), values.end(), keeps);
        if (!kept) return false;
    }
    return true;
}

/// The list's own link for another page ("/v1/accounts/<account>/<type>?page%5Bnumber%5D=..").
json page_link(const FakeKeygen& fake, const std::string& type, std::size_t number,
               std::size_t size) {
    return fake.link(type) + "?page%5Bnumber%5D=" + std::to_string(number) +
           "&page%5Bsize%5D=" + std::to_string(size);
}

json page_links(const FakeKeygen& fake, const CollectionSpec& spec, std::size_t number,
                std::size_t size, std::size_t count) {
    // Rounds up, so 21 records at size 10 give (21 + 9) / 10 = 3 pages. With no records the
    // division gives 0, which is raised to 1 so that "last" still names a page.
    std::size_t last = std::max<std::size_t>(1, (count + size - 1) / size);
    // "prev" and "next" stay present as null where there is no such page. For a number past the
    // end, say 5 of 3 pages, "prev" is page 4 and "next" is null.
    json links = {{"self", page_link(fake, spec.type, number, size)},
                  {"prev", number > 1 ? page_link(fake, spec.type, number - 1, size) : json()},
                  {"next", number < last ? page_link(fake, spec.type, number + 1, size) : json()}};
    if (spec.first_and_last_links) {
        links["first"] = page_link(fake, spec.type, 1, size);
        links["last"] = page_link(fake, spec.type, last, size);
    }
    return links;
}

bool named_in(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

/// The service's checks of a document's members: every one permitted, every required one there.
std::optional<Reply> check_members(const json& data, const DocumentRules& rules) {
    // A missing member reads as an empty object, so it is refused only if something in it is
    // required. The first failure decides the answer, and unpermitted names are reported before
    // missing ones. Members that are present must already be known to be objects, which data_of
    // ensures.
    const json attributes = data.value("attributes", json::object());
    const json relationships = data.value("relationships", json::object());
    for (const auto& [name, value] : attributes.items())
        if (!named_in(rules.attributes, name))
            return document_refusal("unpermitted parameter", "/data/attributes/" + name);
    for (const auto& [name, value] : relationships.items())
        if (!named_in(rules.relationships, name))
            return document_refusal("unpermitted parameter", "/data/relationships/" + name);
    for (const auto& name : rules.required_attributes)
        if (!attributes.contains(name))
            return document_refusal("is missing", "/data/attributes/" + name);
    for (const auto& name : rules.required_relationships)
        if (!relationships.contains(name))
            return document_refusal("is missing", "/data/relationships/" + name);
    return std::nullopt;
}

/// The "data" object of a create or update document, checked against the collection's type and
/// the rules.
std::variant<json, Reply> data_of(const Call& call, const CollectionSpec& spec,
                                  const std::optional<DocumentRules>& rules) {
    // The checks go from the outside in, because each relies on the one before: looking up "type"
    // needs "data" to be an object, and the rules need its members to be objects.
    if (!call.body.is_object() || !call.body.contains("data"))
        return document_refusal("is missing", "/data");
    const json& data = call.body["data"];
    if (!data.is_object())
        return document_refusal(
            "type mismatch (received " + std::string(data.type_name()) + " expected object)",
            "/data");
    // This has to come before the comparison, since reading an absent key of a const json with []
    // is undefined.
    if (!data.contains("type")) return document_refusal("is missing", "/data/type");
    if (data["type"] != spec.type) return document_refusal("is invalid", "/data/type");
    for (const char* member : {"attributes", "relationships"}) {
        if (data.contains(member) && !data[member].is_object())
            return document_refusal("type mismatch (received " +
                                        std::string(data[member].type_name()) + " expected object)",
                                    std::string("/data/") + member);
    }
    // Without rules any attribute or relationship name is accepted.
    if (rules) {
        if (auto refused = check_members(data, *rules)) return *refused;
    }
    // The check sees only the attributes sent in this document. On an update that is the change
    // and not the merged record, which on_update gets later.
    if (spec.check_given) {
        if (auto refused = spec.check_given(data.value("attributes", json::object())))
            return *refused;
    }
    return data;
}

}  // namespace

Filter attribute_is(std::string attribute) {
    // The name is captured by value because the filter outlives this call.
    return [attribute](const Record& record, const std::string& value) {
        auto it = record.attributes.find(attribute);
        if (it == record.attributes.end()) return false;
        // Query values are text, so a true attribute matches "true" but not "1". Attributes that
        // are neither boolean nor string, such as numbers and null, match nothing.
        if (it->is_boolean()) return value == (it->get<bool>() ? "true" : "false");
        return it->is_string() && *it == value;
    };
}

Filter relationship_is(std::string relationship) {
    return [relationship](const Record& record, const std::string& value) {
        auto it = record.relationships.find(relationship);
        if (it == record.relationships.end() || !it->is_object()) return false;
        auto data = it->find("data");
        // Only a relationship whose data is a single object can match; null or an array does not.
        // An absent id becomes null, which equals no string.
        return data != it->end() && data->is_object() && data->value("id", json()) == value;
    };
}

json resource_json(const FakeKeygen& fake, const Record& record) {
    // The account is added to a copy, so the stored record stays without it. A record that has its
    // own account relationship keeps that one.
    json relationships = record.relationships;
    if (!relationships.contains("account")) {
        relationships["account"] = {
            {"links", {{"related", "/v1/accounts/" + fake.options().account}}},
            {"data", {{"type", "accounts"}, {"id", fake.options().account}}}};
    }
    return {{"id", record.id},
            {"type", record.type},
            {"attributes", record.attributes},
            {"relationships", std::move(relationships)},
            {"links", {{"self", fake.link(record.type + "/" + record.id)}}}};
}

void install_collection(FakeKeygen& fake, CollectionSpec spec) {
    // The handlers outlive this call, so each holds a share of the spec. The service is captured
    // as a plain pointer and must therefore outlive its routes.
    auto shared = std::make_shared<CollectionSpec>(std::move(spec));
    const std::string& type = shared->type;
    FakeKeygen* service = &fake;
    auto document = [service](const Record& record, int status) {
        Reply reply;
        reply.status = status;
        reply.body = {{"data", resource_json(*service, record)}};
        return reply;
    };

    fake.route("GET", type, [service, shared](const Call& call) {
        auto paged = window_of(call);
        if (auto* refused = std::get_if<Reply>(&paged)) return *refused;
        const Window& window = std::get<Window>(paged);
        // Only the page's records are copied: an account of real size holds 100,000 licenses,
        // and the real service answers a page of them in well under 100 ms.
        std::size_t offset = window.number ? (*window.number - 1) * window.size : 0;
        // Without a cursor, collecting starts with the first kept record; with one, it waits until
        // that record has gone by.
        bool after_cursor = !window.cursor;
        std::size_t kept = 0;
        json data = json::array();
        service->store().each(shared->type, [&](const Record& record) {
            // Returning true moves on to the next record. A filtered-out record is not counted, so
            // offsets refer to the filtered list.
            if (!kept_by(*shared, call, record)) return true;
            if (!after_cursor) {
                // The cursor's own record is skipped and the page starts with the one after it. A
                // cursor that matches no kept record gives an empty list.
                after_cursor = record.id == *window.cursor;
                return true;
            }
            // kept still holds the number of records before this one, so page 3 at size 10 has
            // offset 20 and takes records 20 to 29, counted from 0.
            if (kept >= offset && data.size() < window.size)
                data.push_back(resource_json(*service, record));
            ++kept;
            // The page's links count every kept record; a cursor's page has none.
            return window.number.has_value() || data.size() < window.size;
        });
        Reply reply;
        reply.body = {{"data", std::move(data)}};
        // kept is the full total here, because a numbered page does not stop the walk when it is
        // full.
        if (window.number)
            reply.body["links"] = page_links(*service, *shared, *window.number, window.size, kept);
        return reply;
    });

    fake.route("GET", type + "/:id", [service, shared, document](const Call& call) {
        auto record = service->store().find(shared->type, call.param("id"));
        if (!record) return not_found(shared->singular, call.param("id"));
        return document(*record, 200);
    });

    fake.route("POST", type, [service, shared, document](const Call& call) {
        auto data = data_of(call, *shared, shared->create_rules);
        if (auto* refused = std::get_if<Reply>(&data)) return *refused;
        const json& given = std::get<json>(data);
        Record record;
        record.type = shared->type;
        record.attributes = given.value("attributes", json::object());
        record.relationships = given.value("relationships", json::object());
        // The hook runs before the insert, so a refused record never reaches the store.
        if (shared->on_create) {
            if (auto refused = shared->on_create(record)) return *refused;
        }
        // No id is set on the record here, so the answer is built from what insert returns.
        return document(service->store().insert(std::move(record)), 201);
    });

    fake.route("PATCH", type + "/:id", [service, shared, document](const Call& call) {
        auto before = service->store().find(shared->type, call.param("id"));
        // The id is looked up before the document is checked, so an unknown id gives the not-found
        // answer even when the body is invalid too.
        if (!before) return not_found(shared->singular, call.param("id"));
        auto data = data_of(call, *shared, shared->update_rules);
        if (auto* refused = std::get_if<Reply>(&data)) return *refused;
        const json& given = std::get<json>(data);
        // Changes go to a copy, which lets on_update compare both states and refuse without the
        // store having changed.
        Record after = *before;
        const json attributes = given.value("attributes", json::object());
        const json relationships = given.value("relationships", json::object());
        // The merge goes one level deep: {"a": 1, "b": 2} patched with {"b": 3} becomes {"a": 1,
        // "b": 3}. An object value is replaced whole, and a null is stored as null rather than
        // removing the name.
        for (const auto& [name, value] : attributes.items()) after.attributes[name] = value;
        for (const auto& [name, value] : relationships.items()) after.relationships[name] = value;
        if (shared->on_update) {
            if (auto refused = shared->on_update(*before, after)) return *refused;
        }
        if (!service->store().replace(after)) return not_found(shared->singular, call.param("id"));
        // Read back from the store, so that the answer shows the record as it is now held.
        return document(*service->store().find(shared->type, after.id), 200);
    });

    fake.route("DELETE", type + "/:id", [service, shared](const Call& call) {
        // The result of remove itself chooses between not found and 204, so no lookup is needed
        // first.
        if (!service->store().remove(shared->type, call.param("id")))
            return not_found(shared->singular, call.param("id"));
        Reply reply;
        reply.status = 204;
        return reply;
    });
}

}  // namespace fake_keygen
