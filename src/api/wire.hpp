#pragma once
// The procedure channel's messages: requests read from the page's payload text, responses written
// as compact JSON text. The envelope keeps its fixed member order; result data keeps the JSON
// library's byte order of member names.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <variant>

#include "api/result_value.hpp"
#include "api/rpc_error.hpp"
#include "json/json_reader.hpp"

namespace api {

/// Null, an unsigned 32-bit integer or a string; written back exactly as it was read.
struct RpcRequestId {
    std::variant<std::nullptr_t, std::uint32_t, std::string> value = nullptr;

    nlohmann::json to_json() const;
    friend bool operator==(const RpcRequestId&, const RpcRequestId&) = default;
};

/// The method with its params.
struct RpcCall {
    enum class Method { Query, Mutation, Subscription, SubscriptionStop };
    Method method = Method::Query;
    /// Query, Mutation, Subscription: the procedure key.
    std::string path;
    /// Query, Mutation, Subscription: the input; null when absent or null.
    nlohmann::json input;
    /// Subscription: its own id; SubscriptionStop: the id of the subscription to stop.
    RpcRequestId subscription_id;
};

struct RpcRequest {
    /// Absent and null both give nullopt.
    std::optional<std::string> jsonrpc;
    RpcRequestId id;
    RpcCall call;
};

/// Reads one request from the payload as the page's message was read, without parsing it again.
/// The error is the reason and its position in the payload ("... at line N column M"); it never
/// quotes the text.
tl::expected<RpcRequest, std::string> read_request(const jsonio::JsonText& payload);
/// The same for a text on its own.
tl::expected<RpcRequest, std::string> read_request(std::string_view text);

/// The id of a request that does not read, when its payload holds one: the first "id" member of
/// the request object, if it comes before the first fault in the text and is of an id's form.
std::optional<RpcRequestId> readable_request_id(const jsonio::JsonText& payload);
std::optional<RpcRequestId> readable_request_id(std::string_view text);

struct RpcErrorBody {
    std::int32_t code = 500;
    std::string message;

    /// The code's number and the message; the cause is dropped.
    static RpcErrorBody from_error(const RpcError& error);
};

/// "response" with the procedure's value (and, after "data", "unread" with the count of records
/// a list left out, when there are any), or "error" with its body.
using RpcResult = std::variant<ResultValue, RpcErrorBody>;

struct RpcResponse {
    RpcRequestId id;
    RpcResult result;
};

/// Compact JSON text of the response. Throws nlohmann::json::type_error when the result data holds
/// text that is not UTF-8 (the transport answers that with 500); an error response never throws.
std::string write_response(const RpcResponse& response);

}  // namespace api
