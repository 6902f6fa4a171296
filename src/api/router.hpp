#pragma once
// The procedure table. Modules register typed handlers; one template decodes the input (or answers
// 400), runs the handler and encodes its result (or answers 500), so handlers hold only what
// differs. Built once at start-up, immutable afterwards and read without a lock.

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "api/app_context.hpp"
#include "api/json.hpp"
#include "api/result_list.hpp"
#include "api/result_text.hpp"
#include "api/result_value.hpp"
#include "api/rpc_error.hpp"
#include "json/decode.hpp"

namespace api {

enum class RpcProcedureKind { Query, Mutation, Subscription };

/// "query", "mutation" or "subscription": the map's name in start-up refusals.
std::string_view kind_name(RpcProcedureKind kind);

/// A started-later handler: run to its end on a worker thread, it gives the result or an error.
using PendingHandler = std::function<Result<ResultValue>()>;

/// What a resolver gives: a value at once, a pending handler, or an error (400 for bad input).
using ResolverOutcome = std::variant<json, PendingHandler, RpcError>;

/// Shared, immutable, callable from several tasks at once. Returns before any service request.
using ProcedureResolver = std::function<ResolverOutcome(const AppContext&, const json& input)>;

struct ProcedureDescription {
    std::string input;
    std::string result;
};

struct RpcProcedure {
    ProcedureResolver resolver;
    ProcedureDescription description;
};

template <class T>
struct IsOptionalRecord : std::false_type {};
template <class R>
struct IsOptionalRecord<jsonio::OptionalRecord<R>> : std::true_type {
    using record = R;
};
template <class T>
struct IsIdAndRecord : std::false_type {};
template <class R>
struct IsIdAndRecord<jsonio::IdAndRecord<R>> : std::true_type {
    using record = R;
};

/// Handlers' "nothing" result: travels as JSON null.
struct Unit {};
inline void to_json(json& j, const Unit&) {
    j = nullptr;
}

class RpcRouter {
  public:
    /// Enters a procedure. Refuses (a fatal start-up error) an empty key, "ws", keys beginning
    /// with "rpc." or "rspc.", and a key already in the map of the same kind.
    void add_procedure(RpcProcedureKind kind, std::string key, ProcedureResolver resolver,
                       ProcedureDescription description);

    /// Enters every procedure of module under prefix + name and takes over its type map.
    /// Refuses (fatal) a prefix beginning with "rpc." or "rspc.".
    void merge(std::string_view prefix, RpcRouter module);

    /// Exact, byte-for-byte lookup in the map of that kind.
    const RpcProcedure* find(RpcProcedureKind kind, std::string_view key) const;

    /// Adds a record's description unless the type map has it already; a record that some
    /// procedure answers with stays described as a result.
    void add_type(jsonio::TypeDescription description);

    const std::map<std::string, RpcProcedure>& procedures(RpcProcedureKind kind) const;
    const std::map<std::string, jsonio::TypeDescription>& types() const { return m_types; }

    // --- typed registration -----------------------------------------------------------------
    // Shape is the input shape (NoInput, std::string id, a record, OptionalRecord<R>,
    // IdAndRecord<R>, IdPair, StringMap). The handler takes the context and the decoded input
    // unpacked: (ctx), (ctx, id), (ctx, record), (ctx, std::optional<R>), (ctx, id, record),
    // (ctx, first, second), (ctx, map), and returns Result<T> for any T that converts to JSON.

    /// A handler run later on a worker thread (every service-backed procedure).
    template <class Shape, class Handler>
    void query(std::string name, Handler handler) {
        add_typed<Shape, false>(RpcProcedureKind::Query, std::move(name), std::move(handler));
    }
    template <class Shape, class Handler>
    void mutation(std::string name, Handler handler) {
        add_typed<Shape, false>(RpcProcedureKind::Mutation, std::move(name), std::move(handler));
    }
    /// A handler run inside the resolver, answering at once (the settings procedures).
    template <class Shape, class Handler>
    void query_now(std::string name, Handler handler) {
        add_typed<Shape, true>(RpcProcedureKind::Query, std::move(name), std::move(handler));
    }
    template <class Shape, class Handler>
    void mutation_now(std::string name, Handler handler) {
        add_typed<Shape, true>(RpcProcedureKind::Mutation, std::move(name), std::move(handler));
    }

  private:
    template <class Shape, class Handler>
    static auto invoke(const Handler& handler, const AppContext& ctx, Shape&& input) {
        if constexpr (std::is_same_v<Shape, jsonio::NoInput>) {
            return handler(ctx);
        } else if constexpr (IsOptionalRecord<Shape>::value) {
            return handler(ctx, std::move(input.value));
        } else if constexpr (IsIdAndRecord<Shape>::value) {
            return handler(ctx, std::move(input.id), std::move(input.record));
        } else if constexpr (std::is_same_v<Shape, jsonio::IdPair>) {
            return handler(ctx, std::move(input.first), std::move(input.second));
        } else {
            return handler(ctx, std::move(input));
        }
    }

    /// The pending handlers' results: result records straight to text, anything else a value;
    /// a list result as its records, with the count of those left out.
    template <class T>
    static Result<ResultValue> encode_result(Result<T>&& result) {
        if constexpr (IsListResult<T>::value) {
            if (!result) return tl::unexpected(std::move(result.error()));
            const std::size_t unread = result->unread;
            using Records = std::vector<typename T::value_type>;
            return encode_result(Result<Records>(std::move(result->records)))
                .map([unread](ResultValue value) { return std::move(value).with_unread(unread); });
        } else if constexpr (WritesAsText<T>::value) {
            if (!result) return tl::unexpected(std::move(result.error()));
            try {
                return ResultValue::from_text(write_result_text(*result));
            } catch (const std::exception& e) {
                return tl::unexpected(
                    RpcError{RpcErrorCode::InternalServerError, kSerializeError, e.what()});
            }
        } else {
            return encode(std::move(result)).map([](json value) {
                return ResultValue(std::move(value));
            });
        }
    }

    template <class T>
    static Result<json> encode(Result<T>&& result) {
        if (!result) return tl::unexpected(std::move(result.error()));
        try {
            if constexpr (jsonio::IsOptional<T>::value) {
                if (!*result) return json(nullptr);
                return json(std::move(**result));
            } else {
                return json(std::move(*result));
            }
        } catch (const std::exception& e) {
            return tl::unexpected(
                RpcError{RpcErrorCode::InternalServerError, kSerializeError, e.what()});
        }
    }

    template <class T>
    static std::string result_name() {
        if constexpr (std::is_same_v<T, Unit>) {
            return "()";
        } else if constexpr (std::is_same_v<T, bool>) {
            return "boolean";
        } else if constexpr (std::is_same_v<T, json>) {
            return "json";
        } else if constexpr (requires { T::type_name; }) {
            return std::string(T::type_name);
        } else if constexpr (jsonio::IsOptional<T>::value) {
            return result_name<typename T::value_type>() + " | null";
        } else if constexpr (requires { typename T::value_type; }) {
            return result_name<typename T::value_type>() + "[]";
        } else {
            return "unknown";
        }
    }

    template <class T>
    void add_types_of(bool result) {
        if constexpr (jsonio::DecodableRecord<T>) {
            jsonio::TypeDescription description = jsonio::describe_record<T>();
            description.result = result;
            add_type(std::move(description));
        } else if constexpr (requires { typename T::value_type; } && !std::is_same_v<T, json> &&
                             !std::is_same_v<T, std::string>) {
            add_types_of<typename T::value_type>(result);
        }
    }

    template <class Shape>
    void add_input_types() {
        if constexpr (IsOptionalRecord<Shape>::value) {
            add_types_of<typename IsOptionalRecord<Shape>::record>(false);
        } else if constexpr (IsIdAndRecord<Shape>::value) {
            add_types_of<typename IsIdAndRecord<Shape>::record>(false);
        } else {
            add_types_of<Shape>(false);
        }
    }

    // The decoders' fence: a decoder that throws (a hand-written pair decoder, the JSON
    // library) is a decoding failure like any other.
    template <class Shape>
    static jsonio::Decoded<Shape> decode_input(const json& input) {
        try {
            return jsonio::InputShape<Shape>::decode(input);
        } catch (const std::exception& e) {
            return tl::unexpected(jsonio::DecodeFailure{e.what()});
        }
    }

    template <class Shape, bool Immediate, class Handler>
    void add_typed(RpcProcedureKind kind, std::string name, Handler handler) {
        using Out = typename decltype(invoke<Shape>(std::declval<const Handler&>(),
                                                    std::declval<const AppContext&>(),
                                                    std::declval<Shape&&>()))::value_type;
        add_input_types<Shape>();
        add_types_of<Out>(true);
        ProcedureResolver resolver = [handler = std::move(handler)](
                                         const AppContext& ctx,
                                         const json& input) -> ResolverOutcome {
            auto decoded = decode_input<Shape>(input);
            if (!decoded) {
                return RpcError{RpcErrorCode::BadRequest, kDeserializeError,
                                decoded.error().reason};
            }
            if constexpr (Immediate) {
                auto result = encode(invoke<Shape>(handler, ctx, std::move(*decoded)));
                if (!result) return std::move(result.error());
                return std::move(*result);
            } else {
                return PendingHandler(
                    [handler, ctx, input = std::move(*decoded)]() mutable -> Result<ResultValue> {
                        return encode_result(invoke<Shape>(handler, ctx, std::move(input)));
                    });
            }
        };
        add_procedure(kind, std::move(name), std::move(resolver),
                      {jsonio::InputShape<Shape>::describe(), result_name<Out>()});
    }

    std::map<std::string, RpcProcedure>& procedures_of(RpcProcedureKind kind);

    std::map<std::string, RpcProcedure> m_queries;
    std::map<std::string, RpcProcedure> m_mutations;
    std::map<std::string, RpcProcedure> m_subscriptions;
    std::map<std::string, jsonio::TypeDescription> m_types;
};

/// The whole table, assembled once from the nine modules in their fixed order.
RpcRouter build_router();

}  // namespace api
