#include "api/wire.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "json/json_reader.hpp"

namespace api {
namespace {

using json = nlohmann::json;

constexpr std::string_view kBadId = "data did not match any variant of untagged enum RequestId";
// The method sent is not quoted back: the reason goes to the log, which never shows payload text.
constexpr std::string_view kUnknownMethod =
    "unknown variant, expected one of `query`, `mutation`, `subscription`, `subscriptionStop`";

// The id is built in its place: moving a temporary variant into the optional made GCC 12 warn of
// an uninitialised string (a false alarm, but one that stops the sanitizer build).
std::optional<RpcRequestId> request_id_from(const json& value) {
    std::optional<RpcRequestId> id;
    if (value.is_null()) {
        id.emplace();
    } else if (value.is_string()) {
        id.emplace().value.emplace<std::string>(value.get_ref<const std::string&>());
    } else if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number <= UINT32_MAX) id.emplace().value = static_cast<std::uint32_t>(number);
    }
    return id;
}

std::optional<RpcCall::Method> method_from(const std::string& name) {
    if (name == "query") return RpcCall::Method::Query;
    if (name == "mutation") return RpcCall::Method::Mutation;
    if (name == "subscription") return RpcCall::Method::Subscription;
    if (name == "subscriptionStop") return RpcCall::Method::SubscriptionStop;
    return std::nullopt;
}

/// A member's value and the place just after it, where a failure about it is reported.
struct Member {
    json value;
    std::size_t end = 0;
};

/// What the envelope's members gave, before they are checked against the method.
struct Envelope {
    std::optional<Member> jsonrpc;
    std::optional<Member> id;
    std::optional<Member> method;
    std::optional<Member> params;  // value unused: "path" and "input" are kept apart
    std::optional<Member> path;
    std::optional<Member> input;
};

bool read_once(jsonio::JsonReader& reader, std::optional<Member>& slot, std::string_view name) {
    if (slot) return reader.fail("duplicate field `" + std::string(name) + "`");
    Member member;
    if (!reader.read_value(member.value)) return false;
    member.end = reader.position();
    slot = std::move(member);
    return true;
}

/// A member name fit to quote in a failure: the names records declare. Any other name (a metadata
/// key, say) is page text and is not quoted.
bool is_plain_name(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// A value read whole keeps the later value of a member named twice, so the input is read with
// the first name repeated anywhere inside it, which refuses it.
bool read_input(jsonio::JsonReader& reader, std::optional<Member>& slot) {
    if (slot) return reader.fail("duplicate field `input`");
    Member member;
    std::optional<std::string> repeated;
    if (!reader.read_value(member.value, repeated)) return false;
    if (repeated) {
        return reader.fail(is_plain_name(*repeated) ? "duplicate field `" + *repeated + "`"
                                                    : std::string("duplicate field"));
    }
    member.end = reader.position();
    slot = std::move(member);
    return true;
}

bool read_params(jsonio::JsonReader& reader, Envelope& envelope) {
    if (envelope.params) return reader.fail("duplicate field `params`");
    if (!reader.begin_object("a params object")) return false;
    while (auto name = reader.next_member()) {
        if (*name == "path") {
            if (!read_once(reader, envelope.path, "path")) return false;
        } else if (*name == "input") {
            if (!read_input(reader, envelope.input)) return false;
        } else {
            json ignored;
            if (!reader.read_value(ignored)) return false;
        }
    }
    if (reader.failed()) return false;
    envelope.params = Member{json(), reader.position()};
    return true;
}

bool read_envelope_member(jsonio::JsonReader& reader, const std::string& name, Envelope& envelope) {
    if (name == "jsonrpc") {
        if (!read_once(reader, envelope.jsonrpc, "jsonrpc")) return false;
        const json& v = envelope.jsonrpc->value;
        if (!v.is_null() && !v.is_string())
            return reader.fail(jsonio::invalid_type(v, "a string or null"));
        return true;
    }
    if (name == "id") {
        if (!read_once(reader, envelope.id, "id")) return false;
        if (!request_id_from(envelope.id->value)) return reader.fail(kBadId);
        return true;
    }
    if (name == "method") {
        if (!read_once(reader, envelope.method, "method")) return false;
        const json& v = envelope.method->value;
        if (!v.is_string()) return reader.fail(jsonio::invalid_type(v, "a method name"));
        if (!method_from(v.get<std::string>())) return reader.fail(kUnknownMethod);
        return true;
    }
    if (name == "params") return read_params(reader, envelope);
    json ignored;
    return reader.read_value(ignored);
}

bool read_envelope(jsonio::JsonReader& reader, Envelope& envelope) {
    if (!reader.begin_object("a request object")) return false;
    while (auto name = reader.next_member()) {
        if (!read_envelope_member(reader, *name, envelope)) return false;
    }
    if (reader.failed()) return false;
    if (!envelope.id) return reader.fail("missing field `id`");
    if (!envelope.method) return reader.fail("missing field `method`");
    if (!envelope.params) return reader.fail("missing field `params`");
    return true;
}

bool take_path(jsonio::JsonReader& reader, const Envelope& envelope, RpcCall& call) {
    if (!envelope.path) return reader.fail_at("missing field `path`", envelope.params->end);
    if (!envelope.path->value.is_string()) {
        return reader.fail_at(jsonio::invalid_type(envelope.path->value, "a string"),
                              envelope.path->end);
    }
    call.path = envelope.path->value.get<std::string>();
    return true;
}

bool take_subscription_input(jsonio::JsonReader& reader, const Envelope& envelope, RpcCall& call) {
    if (!envelope.input) return reader.fail_at("missing field `input`", envelope.params->end);
    const json& input = envelope.input->value;
    const std::size_t end = envelope.input->end;
    if (!input.is_array())
        return reader.fail_at(jsonio::invalid_type(input, "a tuple of size 2"), end);
    if (input.size() != 2) {
        return reader.fail_at(
            "invalid length " + std::to_string(input.size()) + ", expected a tuple of size 2", end);
    }
    auto id = request_id_from(input[0]);
    if (!id) return reader.fail_at(kBadId, end);
    call.subscription_id = std::move(*id);
    call.input = input[1];
    return true;
}

bool take_call(jsonio::JsonReader& reader, Envelope& envelope, RpcCall& call) {
    call.method = *method_from(envelope.method->value.get<std::string>());
    switch (call.method) {
        case RpcCall::Method::Query:
        case RpcCall::Method::Mutation:
            if (!take_path(reader, envelope, call)) return false;
            if (envelope.input) call.input = std::move(envelope.input->value);
            return true;
        case RpcCall::Method::Subscription:
            return take_path(reader, envelope, call) &&
                   take_subscription_input(reader, envelope, call);
        case RpcCall::Method::SubscriptionStop: {
            if (!envelope.input) {
                return reader.fail_at("missing field `input`", envelope.params->end);
            }
            auto id = request_id_from(envelope.input->value);
            if (!id) return reader.fail_at(kBadId, envelope.input->end);
            call.subscription_id = std::move(*id);
            return true;
        }
    }
    return false;
}

// Text from elsewhere (a service's answer, an id) may hold bytes that are not UTF-8; an error
// answer must still go out, so such bytes are replaced.
std::string dump_lenient(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

json RpcRequestId::to_json() const {
    return std::visit([](const auto& v) { return json(v); }, value);
}

tl::expected<RpcRequest, std::string> read_request(std::string_view text) {
    return read_request(jsonio::JsonText(std::string(text)));
}

tl::expected<RpcRequest, std::string> read_request(const jsonio::JsonText& payload) {
    jsonio::JsonReader reader(payload);
    Envelope envelope;
    RpcRequest request;
    bool ok = read_envelope(reader, envelope) && take_call(reader, envelope, request.call) &&
              reader.end_of_text();
    if (!ok) return tl::unexpected(reader.error());
    if (envelope.jsonrpc && envelope.jsonrpc->value.is_string()) {
        request.jsonrpc = envelope.jsonrpc->value.get<std::string>();
    }
    request.id = *request_id_from(envelope.id->value);
    return request;
}

std::optional<RpcRequestId> readable_request_id(std::string_view text) {
    return readable_request_id(jsonio::JsonText(std::string(text)));
}

std::optional<RpcRequestId> readable_request_id(const jsonio::JsonText& payload) {
    jsonio::JsonReader reader(payload);
    if (!reader.begin_object("a request object")) return std::nullopt;
    while (auto name = reader.next_member()) {
        if (*name == "id") {
            json id;
            if (!reader.read_value(id)) return std::nullopt;
            return request_id_from(id);
        }
        // Skipped whole, without building what the id does not need.
        if (std::string_view skipped; !reader.read_text(skipped)) return std::nullopt;
    }
    return std::nullopt;
}

RpcErrorBody RpcErrorBody::from_error(const RpcError& error) {
    return {static_cast<std::int32_t>(error.code), error.message};
}

std::string write_response(const RpcResponse& response) {
    // The envelope's member order is fixed, unlike the JSON library's sorted objects, so it is
    // laid out here; every value inside it is written by the JSON library.
    std::string out = R"({"jsonrpc":"2.0","id":)";
    out += dump_lenient(response.id.to_json());
    out += R"(,"result":{"type":)";
    if (const auto* data = std::get_if<ResultValue>(&response.result)) {
        out += R"("response","data":)";
        data->dump_to(out);
        if (data->unread() > 0) {
            out += R"(,"unread":)";
            out += std::to_string(data->unread());
        }
    } else {
        const auto& body = std::get<RpcErrorBody>(response.result);
        out += R"("error","data":{"code":)";
        out += std::to_string(body.code);
        out += R"(,"message":)";
        out += dump_lenient(json(body.message));
        out += R"(,"data":null})";
    }
    out += "}}";
    return out;
}

}  // namespace api
