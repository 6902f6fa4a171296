#include "api/rpc_transport.hpp"

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/task_runtime.hpp"
#include "logging/log.hpp"

namespace api {
namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::api::rpc_transport";

constexpr const char* kVersionError = "invalid JSON-RPC version";
constexpr const char* kNotSupported = "the requested operation is not supported by this server";
// Followed by the reader's reason and position, which never quote the payload.
constexpr std::string_view kUnreadableRequest = "invalid JSON-RPC request: ";

RpcResult error_result(RpcErrorCode code, std::string message) {
    return RpcErrorBody::from_error(RpcError{code, std::move(message), {}});
}

RpcResult result_of(Result<ResultValue> outcome) {
    if (!outcome) return RpcErrorBody::from_error(outcome.error());
    return std::move(*outcome);
}

/// The answer to a query or mutation; the pending handler, if any, runs here on the caller's task.
RpcResult run_procedure(const core::AppHandle& app, const RpcRouter& router, RpcProcedureKind kind,
                        const RpcCall& call) {
    const RpcProcedure* procedure = router.find(kind, call.path);
    if (procedure == nullptr) return error_result(RpcErrorCode::NotFound, kNotSupported);
    ResolverOutcome outcome = procedure->resolver(app, call.input);
    return std::visit(
        [](auto&& value) -> RpcResult {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, json>) {
                return std::move(value);
            } else if constexpr (std::is_same_v<T, PendingHandler>) {
                return result_of(value());
            } else {
                return RpcErrorBody::from_error(value);
            }
        },
        std::move(outcome));
}

/// Nothing for a subscription stop: no subscription is ever live, so there is nothing to stop.
std::optional<RpcResult> execute(const core::AppHandle& app, const RpcRouter& router,
                                 const RpcCall& call) {
    switch (call.method) {
        case RpcCall::Method::Query:
            return run_procedure(app, router, RpcProcedureKind::Query, call);
        case RpcCall::Method::Mutation:
            return run_procedure(app, router, RpcProcedureKind::Mutation, call);
        case RpcCall::Method::Subscription:
            // No procedure yields a stream, so every subscription is unknown.
            return error_result(RpcErrorCode::NotFound, kNotSupported);
        case RpcCall::Method::SubscriptionStop:
            return std::nullopt;
    }
    return std::nullopt;
}

ResponseFrame serialize_error_frame(const RpcRequestId& id) {
    return write_response({id, error_result(RpcErrorCode::InternalServerError, kSerializeError)});
}

}  // namespace

core::Plugin RpcTransport::plugin(std::shared_ptr<const RpcRouter> router) {
    core::Plugin plugin;
    plugin.name = "rspc";
    plugin.setup = [router = std::move(router)](const core::AppHandle& app) {
        return setup(app, router);
    };
    return plugin;
}

tl::expected<void, std::string> RpcTransport::setup(const core::AppHandle& app,
                                                    std::shared_ptr<const RpcRouter> router) {
    if (!app.events) return tl::unexpected(std::string("the application has no event bridge"));
    auto [request_sender, request_receiver] = make_channel<QueuedRequest>();

    // Task bodies must be copyable; the receiving end is not, so the loop shares it.
    auto requests = std::make_shared<Receiver<QueuedRequest>>(std::move(request_receiver));
    core::spawn([app, requests, router = std::move(router)]() mutable {
        request_loop(app, *requests, std::move(router));
    });

    // Sending never changes the sending end, so pages read on several threads share one.
    app.events->listen_with_reply(
        kRequestEvent, [requests = std::move(request_sender)](
                           const jsonio::JsonText& payload, const core::EventReply& reply) mutable {
            on_request_event(payload, reply, requests);
        });
    return {};
}

void RpcTransport::on_request_event(const jsonio::JsonText& payload, const core::EventReply& reply,
                                    Sender<QueuedRequest>& requests) {
    auto request = read_request(payload);
    if (!request) {
        const std::string reason = "failed to parse JSON-RPC request: " + request.error();
        logging::error(kLogTarget, reason);
        if (auto id = readable_request_id(payload)) {
            respond(reply,
                    write_response({std::move(*id), error_result(RpcErrorCode::BadRequest,
                                                                 std::string(kUnreadableRequest) +
                                                                     request.error())}));
        } else {
            (void)reply.refuse(reason);  // a page that is gone needs no answer
        }
        return;
    }
    if (!requests.send({std::move(*request), reply})) {
        logging::error(kLogTarget, "failed to send JSON-RPC request: channel closed");
    }
}

void RpcTransport::request_loop(core::AppHandle app, Receiver<QueuedRequest>& requests,
                                std::shared_ptr<const RpcRouter> router) {
    while (auto queued = requests.receive()) {
        core::spawn([app, router, queued = std::move(*queued)] {
            if (auto frame = handle_request(app, *router, queued.request))
                respond(queued.reply, *frame);
        });
    }
}

std::optional<ResponseFrame> RpcTransport::handle_request(const core::AppHandle& app,
                                                          const RpcRouter& router,
                                                          const RpcRequest& request) {
    if (request.jsonrpc && *request.jsonrpc != "2.0") {
        // Answered once and not run: a change made while the operator is told it failed would
        // be worse than either.
        return write_response({request.id, error_result(RpcErrorCode::BadRequest, kVersionError)});
    }
    // The task boundary: whatever a procedure throws ends as a 500 answer, never as a silence.
    try {
        std::optional<RpcResult> result = execute(app, router, request.call);
        if (!result) return std::nullopt;
        return write_response({request.id, std::move(*result)});
    } catch (const std::exception&) {
        return serialize_error_frame(request.id);
    } catch (...) {
        return serialize_error_frame(request.id);
    }
}

void RpcTransport::respond(const core::EventReply& reply, const ResponseFrame& frame) {
    // A page that is gone (the process is ending) is told nothing.
    if (auto answered = reply.answer(kResponseEvent, frame); !answered) {
        logging::error(kLogTarget, "failed to emit JSON-RPC response: " + answered.error());
    }
}

}  // namespace api
