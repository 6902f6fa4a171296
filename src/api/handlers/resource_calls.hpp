#pragma once
// The service calls the resource handlers share: one request whose answer is one resource or a
// list of them, the fetch that precedes a change, and a deletion. Every client failure becomes the
// procedure's error under the context text of the step that failed.

#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

#include "api/map_client_error.hpp"
#include "api/router.hpp"
#include "api/rpc_error.hpp"
#include "keygen/client.hpp"
#include "keygen/document.hpp"

namespace api::handlers {

template <class Record>
using ResourceConverter = tl::expected<Record, keygen::ClientError> (*)(const keygen::Resource&);

/// One request answered by a single-resource document, converted into its record.
template <class Record>
Result<Record> request_one(const keygen::Request& request, ResourceConverter<Record> convert,
                           std::string_view context) {
    auto converted =
        keygen::request(request)
            .and_then([](const keygen::json& document) { return keygen::read_resource(document); })
            .and_then([convert](const keygen::Resource& resource) { return convert(resource); });
    if (!converted) return tl::unexpected(map_client_error(std::move(converted.error()), context));
    return std::move(*converted);
}

/// One request answered by a list document, each resource converted in the service's order; one
/// resource that cannot be read fails the whole list.
template <class Record>
Result<std::vector<Record>> request_list(const keygen::Request& request,
                                         ResourceConverter<Record> convert,
                                         std::string_view context) {
    auto resources = keygen::request(request).and_then(
        [](const keygen::json& document) { return keygen::read_resource_list(document); });
    if (!resources) return tl::unexpected(map_client_error(std::move(resources.error()), context));
    std::vector<Record> records;
    records.reserve(resources->size());
    for (const auto& resource : *resources) {
        auto record = convert(resource);
        if (!record) return tl::unexpected(map_client_error(std::move(record.error()), context));
        records.push_back(std::move(*record));
    }
    return records;
}

/// GET collection/id before a change: the id the service's resource carries, which the change
/// then addresses.
Result<std::string> find_resource_id(std::string_view collection, std::string id,
                                     std::string_view context);

/// DELETE collection/id. Any 2xx answer is a success, whatever its body.
Result<Unit> delete_resource(std::string_view collection, std::string id, std::string_view context);

/// DELETE collection/id where only a 204, or a body that is the JSON text null, is a success; any
/// other success answer is the client's JSON error (the user and webhook deletions).
Result<Unit> delete_resource_without_content(std::string_view collection, std::string id,
                                             std::string_view context);

}  // namespace api::handlers
