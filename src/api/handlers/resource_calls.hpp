#pragma once
// The service calls the resource handlers share: one request whose answer document a resource's
// reader reads, the fetch that precedes a change, and the deletions. Every client failure becomes
// the procedure's error under the context text of the step that failed.

#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <type_traits>
#include <utility>
#include <vector>

#include "api/map_client_error.hpp"
#include "api/records/record_reader.hpp"
#include "api/router.hpp"
#include "api/rpc_error.hpp"
#include "json/json_document.hpp"
#include "keygen/client.hpp"

namespace api::handlers {

/// One request whose answer document read gives the value; read is a DocumentReader's one or
/// list. The answer's text is parsed once and read into records in place.
template <class Value, class Read>
Result<Value> request_read(const keygen::Request& request, Read read, std::string_view context,
                           keygen::SendPolicy policy) {
    auto read_answer =
        [&](const keygen::Response& answer) -> tl::expected<Value, keygen::ClientError> {
        auto document = jsonio::JsonDocument::parse(keygen::answer_json_text(answer, policy));
        if (!document) return tl::unexpected(keygen::answer_not_json(answer));
        return read(document->root());
    };
    auto value = keygen::send(request, policy).and_then(read_answer);
    if (!value) return tl::unexpected(map_client_error(std::move(value.error()), context));
    return std::move(*value);
}

/// One request answered by a single-resource document, read into its record.
template <class Record>
Result<Record> request_one(const keygen::Request& request,
                           const records::DocumentReader<Record>& documents,
                           std::string_view context,
                           keygen::SendPolicy policy = keygen::kServicePolicy) {
    return request_read<Record>(
        request, [&documents](const jsonio::JsonValue& d) { return documents.one(d); }, context,
        policy);
}

/// One request answered by a list document, read in the service's order; one resource that
/// cannot be read fails the whole list.
template <class Record>
Result<std::vector<Record>> request_list(const keygen::Request& request,
                                         const records::DocumentReader<Record>& documents,
                                         std::string_view context,
                                         keygen::SendPolicy policy = keygen::kServicePolicy) {
    return request_read<std::vector<Record>>(
        request, [&documents](const jsonio::JsonValue& d) { return documents.list(d); }, context,
        policy);
}

/// The response form of records read from the service, in their order: a record built on its
/// response (a machine with its license) loses what only the host keeps.
template <class Response, class Record>
std::vector<Response> responses_of(std::vector<Record> records) {
    static_assert(std::is_base_of_v<Response, Record>);
    std::vector<Response> out;
    out.reserve(records.size());
    for (auto& record : records) out.push_back(std::move(record));
    return out;
}

/// GET collection/id before a change: the id the service's resource carries, which the change
/// then addresses.
Result<std::string> find_resource_id(std::string_view collection, std::string id,
                                     std::string_view context);

/// One request whose answer must be JSON (or a 204) but is not looked at.
Result<Unit> request_ignoring_answer(const keygen::Request& request, std::string_view context);

/// A deletion: any 2xx answer is a success, whatever its body; under the service's policy, a
/// status the policy does not refuse outside 2xx must at least say "nothing" (JSON null).
Result<Unit> delete_resource(const keygen::Request& request, std::string_view context,
                             keygen::SendPolicy policy = keygen::kServicePolicy);

/// DELETE collection/id, as above.
Result<Unit> delete_resource(std::string_view collection, std::string id, std::string_view context);

/// DELETE collection/id where only a 204, or a body that is the JSON text null, is a success; any
/// other success answer is the client's JSON error (the user and webhook deletions).
Result<Unit> delete_resource_without_content(std::string_view collection, std::string id,
                                             std::string_view context);

/// The calls of a resource the service keeps under collection: each step's failure reads
/// "Failed to <step> <singular>" ("<plural>" for the list).
template <class Record>
struct CollectionCalls {
    std::string_view collection;
    const records::DocumentReader<Record>& documents;
    std::string_view singular;
    std::string_view plural;

    std::string context(std::string_view step, std::string_view noun) const {
        return "Failed to " + std::string(step) + " " + std::string(noun);
    }
    /// GET collection with the query (none: no "?").
    Result<std::vector<Record>> list(std::optional<keygen::QueryPairs> query) const {
        return request_list({.method = keygen::Method::Get,
                             .segments = {std::string(collection)},
                             .query = std::move(query)},
                            documents, context("fetch", plural));
    }
    /// GET collection/id read as the record, failing under the step named.
    Result<Record> fetch(std::string id, std::string_view step) const {
        return request_one(
            {.method = keygen::Method::Get, .segments = {std::string(collection), std::move(id)}},
            documents, context(step, singular));
    }
    Result<Record> get(std::string id) const { return fetch(std::move(id), "fetch"); }
    /// POST collection with the document.
    Result<Record> create(nlohmann::json document) const {
        return request_one({.method = keygen::Method::Post,
                            .segments = {std::string(collection)},
                            .body = std::move(document)},
                           documents, context("create", singular));
    }
    /// PATCH collection/<the id the service gives for id> with the document.
    Result<Record> update_found(std::string id, nlohmann::json document) const {
        auto found = find_resource_id(collection, std::move(id), context("find", singular));
        if (!found) return tl::unexpected(std::move(found.error()));
        return request_one({.method = keygen::Method::Patch,
                            .segments = {std::string(collection), std::move(*found)},
                            .body = std::move(document)},
                           documents, context("update", singular));
    }
    /// The request make gives for the id of the record fetched first ("find"), read as the record
    /// under the step named.
    template <class MakeRequest>
    Result<Record> change_fetched(std::string id, std::string_view step, MakeRequest make) const {
        auto found = fetch(std::move(id), "find");
        if (!found) return tl::unexpected(std::move(found.error()));
        return request_one(make(std::move(found->id)), documents, context(step, singular));
    }
    /// DELETE collection/<the id of the record fetched first>, where only no content succeeds.
    Result<Unit> delete_fetched(std::string id) const {
        auto found = fetch(std::move(id), "find");
        if (!found) return tl::unexpected(std::move(found.error()));
        return delete_resource_without_content(collection, std::move(found->id),
                                               context("delete", singular));
    }
    /// DELETE collection/<the id the service gives for id>.
    Result<Unit> delete_found(std::string id) const {
        auto found = find_resource_id(collection, std::move(id), context("find", singular));
        if (!found) return tl::unexpected(std::move(found.error()));
        return delete_resource(collection, std::move(*found), context("delete", singular));
    }
};

}  // namespace api::handlers
