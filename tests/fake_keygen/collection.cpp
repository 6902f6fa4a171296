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
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

struct Window {
    std::size_t offset = 0;
    std::size_t size = 10;
};

/// page[size] and page[number], else limit; or the 400 answer for a bad value.
std::variant<Window, Reply> window_of(const Call& call) {
    auto size = call.query_value("page[size]");
    auto number = call.query_value("page[number]");
    Window window;
    if (size || number) {
        auto n_size = size ? whole_number(*size) : 10;
        auto n_number = number ? whole_number(*number) : 1;
        if (!n_size || *n_size < 1 || *n_size > 100)
            return invalid_parameter(
                "page[size]",
                "page size must be a number between 1 and 100 (got " + size.value_or("") + ")");
        if (!n_number || *n_number < 1)
            return invalid_parameter(
                "page[number]",
                "page number must be a number greater than 0 (got " + number.value_or("") + ")");
        window.size = static_cast<std::size_t>(*n_size);
        window.offset = static_cast<std::size_t>(*n_number - 1) * window.size;
        return window;
    }
    if (auto limit = call.query_value("limit")) {
        auto n_limit = whole_number(*limit);
        if (!n_limit || *n_limit < 1 || *n_limit > 100)
            return invalid_parameter(
                "limit", "limit must be a number between 1 and 100 (got " + *limit + ")");
        window.size = static_cast<std::size_t>(*n_limit);
    }
    return window;
}

Reply bad_document(std::string detail) {
    return error_reply(400, "Bad request", std::move(detail), "PARAMETER_INVALID");
}

/// The "data" object of a create or update document, checked against the collection's type.
std::variant<json, Reply> data_of(const Call& call, const std::string& type) {
    if (!call.body.is_object() || !call.body.contains("data") || !call.body["data"].is_object())
        return bad_document("The request document must have an object \"data\"");
    const json& data = call.body["data"];
    if (!data.contains("type") || data["type"] != type)
        return error_reply(409, "Conflict", "type mismatch (expected \"" + type + "\")",
                           "TYPE_MISMATCH");
    for (const char* member : {"attributes", "relationships"}) {
        if (data.contains(member) && !data[member].is_object())
            return bad_document(std::string("\"") + member + "\" must be an object");
    }
    return data;
}

}  // namespace

Filter attribute_is(std::string attribute) {
    return [attribute](const Record& record, const std::string& value) {
        auto it = record.attributes.find(attribute);
        return it != record.attributes.end() && it->is_string() && *it == value;
    };
}

Filter relationship_is(std::string relationship) {
    return [relationship](const Record& record, const std::string& value) {
        auto it = record.relationships.find(relationship);
        if (it == record.relationships.end() || !it->is_object()) return false;
        auto data = it->find("data");
        return data != it->end() && data->is_object() && data->value("id", json()) == value;
    };
}

json resource_json(const FakeKeygen& fake, const Record& record) {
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
        auto window = window_of(call);
        if (auto* refused = std::get_if<Reply>(&window)) return *refused;
        auto [offset, size] = std::get<Window>(window);
        std::vector<Record> kept;
        for (auto& record : service->store().all(shared->type)) {
            bool keep = true;
            for (const auto& [key, value] : call.query) {
                auto filter = shared->filters.find(key);
                if (filter != shared->filters.end() && !filter->second(record, value)) keep = false;
            }
            if (keep) kept.push_back(std::move(record));
        }
        json data = json::array();
        for (std::size_t i = offset; i < kept.size() && i < offset + size; ++i)
            data.push_back(resource_json(*service, kept[i]));
        Reply reply;
        reply.body = {{"data", std::move(data)},
                      {"links", {{"self", service->link(shared->type)}}},
                      {"meta", {{"count", kept.size()}}}};
        return reply;
    });

    fake.route("GET", type + "/:id", [service, shared, document](const Call& call) {
        auto record = service->store().find(shared->type, call.param("id"));
        if (!record) return not_found(shared->singular, call.param("id"));
        return document(*record, 200);
    });

    fake.route("POST", type, [service, shared, document](const Call& call) {
        auto data = data_of(call, shared->type);
        if (auto* refused = std::get_if<Reply>(&data)) return *refused;
        const json& given = std::get<json>(data);
        Record record;
        record.type = shared->type;
        record.attributes = given.value("attributes", json::object());
        record.relationships = given.value("relationships", json::object());
        if (shared->on_create) {
            if (auto refused = shared->on_create(record)) return *refused;
        }
        return document(service->store().insert(std::move(record)), 201);
    });

    fake.route("PATCH", type + "/:id", [service, shared, document](const Call& call) {
        auto before = service->store().find(shared->type, call.param("id"));
        if (!before) return not_found(shared->singular, call.param("id"));
        auto data = data_of(call, shared->type);
        if (auto* refused = std::get_if<Reply>(&data)) return *refused;
        const json& given = std::get<json>(data);
        Record after = *before;
        const json attributes = given.value("attributes", json::object());
        const json relationships = given.value("relationships", json::object());
        for (const auto& [name, value] : attributes.items()) after.attributes[name] = value;
        for (const auto& [name, value] : relationships.items()) after.relationships[name] = value;
        if (shared->on_update) {
            if (auto refused = shared->on_update(*before, after)) return *refused;
        }
        if (!service->store().replace(after)) return not_found(shared->singular, call.param("id"));
        return document(*service->store().find(shared->type, after.id), 200);
    });

    fake.route("DELETE", type + "/:id", [service, shared](const Call& call) {
        if (!service->store().remove(shared->type, call.param("id")))
            return not_found(shared->singular, call.param("id"));
        Reply reply;
        reply.status = 204;
        return reply;
    });
}

}  // namespace fake_keygen
