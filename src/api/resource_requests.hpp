#pragma once
// The shared road of a service-backed handler: send one request with the installed configuration,
// read the answer's resource(s) into result records, and turn any failure into the procedure's
// error under the step's fixed context text. Thread: any; blocks for the request.

#include <optional>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "api/map_client_error.hpp"
#include "api/router.hpp"
#include "keygen/client.hpp"
#include "keygen/document.hpp"

namespace api {

template <class Record>
using Converter = tl::expected<Record, keygen::ClientError> (*)(const keygen::Resource&);

/// A request whose answer is a single-resource document.
template <class Record>
Result<Record> request_one(const keygen::Request& request, std::string_view context,
                           Converter<Record> convert) {
    auto converted =
        keygen::request(request)
            .and_then(
                [](const nlohmann::json& document) { return keygen::read_resource(document); })
            .and_then([convert](const keygen::Resource& resource) { return convert(resource); });
    if (!converted) return tl::unexpected(map_client_error(std::move(converted.error()), context));
    return std::move(*converted);
}

/// A request whose answer is a list document; the records keep the service's order.
template <class Record>
Result<std::vector<Record>> request_list(const keygen::Request& request, std::string_view context,
                                         Converter<Record> convert) {
    auto converted = keygen::request(request)
                         .and_then([](const nlohmann::json& document) {
                             return keygen::read_resource_list(document);
                         })
                         .and_then([convert](const std::vector<keygen::Resource>& resources)
                                       -> tl::expected<std::vector<Record>, keygen::ClientError> {
                             std::vector<Record> records;
                             records.reserve(resources.size());
                             for (const auto& resource : resources) {
                                 auto record = convert(resource);
                                 if (!record) return tl::unexpected(std::move(record.error()));
                                 records.push_back(std::move(*record));
                             }
                             return records;
                         });
    if (!converted) return tl::unexpected(map_client_error(std::move(converted.error()), context));
    return std::move(*converted);
}

/// A request that expects no document: success is a 204, or a body that is the JSON text null.
Result<Unit> request_no_content(const keygen::Request& request, std::string_view context);

/// For an empty id, which would address no single resource, the 400 answer
/// "<context>: <what> is empty"; nothing otherwise.
std::optional<RpcError> empty_id_error(std::string_view id, std::string_view context,
                                       std::string_view what);

}  // namespace api
