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
#include "api/records/description.hpp"
#include "api/records/list_input.hpp"
#include "api/records/record_reader.hpp"
#include "api/result_list.hpp"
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

/// One request answered by a list document, read in the service's order; a resource that
/// cannot be read is left out and counted.
template <class Record>
Result<ListResult<Record>> request_list(const keygen::Request& request,
                                        const records::DocumentReader<Record>& documents,
                                        std::string_view context,
                                        keygen::SendPolicy policy = keygen::kServicePolicy) {
    return request_read<ListResult<Record>>(
        request, [&documents](const jsonio::JsonValue& d) { return documents.list(d); }, context,
        policy);
}

/// The response form of records read from the service, in their order: a record built on its
/// response (a machine with its license) loses what only the host keeps.
template <class Response, class Record>
ListResult<Response> responses_of(ListResult<Record> list) {
    static_assert(std::is_base_of_v<Response, Record>);
    ListResult<Response> out{.records = {}, .unread = list.unread};
    out.records.reserve(list.records.size());
    for (auto& record : list.records) out.records.push_back(std::move(record));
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

/// How a change or a deletion finds what it addresses.
enum class Lookup {
    /// GET collection/id read as a bare resource; the change addresses the id the service gives,
    /// and a deletion succeeds on any 2xx answer.
    ResourceId,
    /// GET collection/id read as the whole record; the change addresses the record's id, and a
    /// deletion succeeds only with no content (webhooks).
    WholeRecord,
};

/// The calls of a resource the service keeps under collection, sent under policy: each step's
/// failure reads "Failed to <step> <singular>" ("<plural>" for the list).
template <class Record>
struct CollectionCalls {
    std::string_view collection;
    const records::DocumentReader<Record>& documents;
    std::string_view singular;
    std::string_view plural;
    Lookup lookup = Lookup::ResourceId;
    keygen::SendPolicy policy = keygen::kServicePolicy;

    std::string context(std::string_view step, std::string_view noun) const {
        return "Failed to " + std::string(step) + " " + std::string(noun);
    }
    /// GET collection with the query (none: no "?").
    Result<ListResult<Record>> list(std::optional<keygen::QueryPairs> query) const {
        return request_list({.method = keygen::Method::Get,
                             .segments = {std::string(collection)},
                             .query = std::move(query)},
                            documents, context("fetch", plural), policy);
    }
    /// GET collection with the list query of the input (list_query_of()); a query that cannot be
    /// written fails the list.
    template <class ListInput>
    Result<ListResult<Record>> list_of(const std::optional<ListInput>& in) const {
        auto query = records::list_query_of(in);
        if (!query)
            return tl::unexpected(
                map_client_error(std::move(query.error()), context("fetch", plural)));
        return list(std::move(*query));
    }
    /// GET collection/id read as the record, failing under the step named.
    Result<Record> fetch(std::string id, std::string_view step) const {
        return request_one(
            {.method = keygen::Method::Get, .segments = {std::string(collection), std::move(id)}},
            documents, context(step, singular), policy);
    }
    Result<Record> get(std::string id) const { return fetch(std::move(id), "fetch"); }
    /// POST collection with the document.
    Result<Record> create(nlohmann::json document) const {
        return request_one({.method = keygen::Method::Post,
                            .segments = {std::string(collection)},
                            .body = std::move(document)},
                           documents, context("create", singular), policy);
    }
    /// PATCH collection/<the id found for id> with the document.
    Result<Record> update(std::string id, nlohmann::json document) const {
        return change_found(std::move(id), "update", [&](std::string found) {
            return keygen::Request{.method = keygen::Method::Patch,
                                   .segments = {std::string(collection), std::move(found)},
                                   .body = std::move(document)};
        });
    }
    /// DELETE collection/<the id found for id>.
    Result<Unit> remove(std::string id) const {
        auto found = find(std::move(id));
        if (!found) return tl::unexpected(std::move(found.error()));
        if (lookup == Lookup::WholeRecord)
            return delete_resource_without_content(collection, std::move(*found),
                                                   context("delete", singular));
        return delete_resource(collection, std::move(*found), context("delete", singular));
    }
    /// The request make gives for the id found for id ("find"), read as the record under the
    /// step named.
    template <class MakeRequest>
    Result<Record> change_found(std::string id, std::string_view step, MakeRequest make) const {
        auto found = find(std::move(id));
        if (!found) return tl::unexpected(std::move(found.error()));
        return request_one(make(std::move(*found)), documents, context(step, singular), policy);
    }

  private:
    Result<std::string> find(std::string id) const {
        if (lookup == Lookup::ResourceId)
            return find_resource_id(collection, std::move(id), context("find", singular));
        auto found = fetch(std::move(id), "find");
        if (!found) return tl::unexpected(std::move(found.error()));
        return std::move(found->id);
    }
};

/// The names of a collection's procedures: create and update are entered when their inputs are
/// given, delete when it is named.
struct CollectionProcedureNames {
    std::string list;
    std::string get;
    std::string create{};
    std::string update{};
    std::string remove{};
};

/// Enters the procedures a collection answers the plain way: list (an optional ListInput), get
/// (an id), create (a Create input), update (an id and an Update input) and delete (an id). The
/// create and update documents are the inputs' own (document_of()).
template <class ListInput, class Create = void, class Update = void, class Record>
void add_collection_procedures(RpcRouter& r, const CollectionCalls<Record>& calls,
                               const CollectionProcedureNames& names) {
    r.query<jsonio::OptionalRecord<ListInput>>(
        names.list,
        [&calls](const AppContext&, std::optional<ListInput> in) { return calls.list_of(in); });
    r.query<std::string>(names.get, [&calls](const AppContext&, std::string id) {
        return calls.get(std::move(id));
    });
    if constexpr (!std::is_void_v<Create>) {
        r.mutation<Create>(names.create, [&calls](const AppContext&, Create in) {
            return calls.create(records::document_of(in));
        });
    }
    if constexpr (!std::is_void_v<Update>) {
        r.mutation<jsonio::IdAndRecord<Update>>(
            names.update, [&calls](const AppContext&, std::string id, Update in) {
                return calls.update(std::move(id), records::document_of(in));
            });
    }
    if (!names.remove.empty()) {
        r.mutation<std::string>(names.remove, [&calls](const AppContext&, std::string id) {
            return calls.remove(std::move(id));
        });
    }
}

}  // namespace api::handlers
