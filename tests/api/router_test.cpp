/*
 * Exercises the RPC router in three steps: raw procedures stored under a kind and a key, modules
 * merged under a prefix, and typed handlers whose input and result shapes the router converts
 * itself. A resolver gives a finished JSON value, an error, or a pending handler that the caller
 * has to invoke; the helper run() folds these into one JSON value that the tests can compare.
 * Names that are refused or registered twice end the process, so those cases run as death tests.
 * The last part checks the type descriptions that registration records.
 */
#include "api/router.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using api::json;
using api::RpcProcedureKind;

// Builds a resolver that ignores context and input and answers at once with its own copy of the
// value, so a lookup test can tell which procedure it found.
api::ProcedureResolver constant(json value) {
    return [value](const api::AppContext&, const json&) -> api::ResolverOutcome { return value; };
}

// Turns whatever the resolver gives into one JSON value: the immediate value, the result of the
// pending handler, or an error as an object with "code" and "message". A null procedure is
// recorded as a failure and gives "missing", so a failed lookup does not crash the test.
json run(const api::RpcProcedure* procedure, const json& input = nullptr) {
    EXPECT_NE(procedure, nullptr);
    if (procedure == nullptr) return "missing";
    auto outcome = procedure->resolver(api::AppContext{}, input);
    if (auto* value = std::get_if<json>(&outcome)) return *value;
    if (auto* pending = std::get_if<api::PendingHandler>(&outcome)) {
        // Nothing else invokes a pending handler; it runs here, on the calling thread.
        auto result = (*pending)();
        if (result) return *result;
        return {{"code", static_cast<int>(result.error().code)},
                {"message", result.error().message}};
    }
    const auto& error = std::get<api::RpcError>(outcome);
    return {{"code", static_cast<int>(error.code)}, {"message", error.message}};
}

TEST(RouterLookup, KeysMatchExactlyAndPerKind) {
    api::RpcRouter module;
    module.add_procedure(RpcProcedureKind::Query, "list_things", constant("query"), {});
    module.add_procedure(RpcProcedureKind::Mutation, "list_things", constant("mutation"), {});
    module.add_procedure(RpcProcedureKind::Mutation, "create_thing", constant("created"), {});
    api::RpcRouter root;
    // Merging puts the prefix in front of each name as plain text: "thing." and "list_things"
    // become "thing.list_things". The dot is part of the prefix and is not added by the router.
    root.merge("thing.", std::move(module));

    EXPECT_EQ(run(root.find(RpcProcedureKind::Query, "thing.list_things")), "query");
    EXPECT_EQ(run(root.find(RpcProcedureKind::Mutation, "thing.list_things")), "mutation");
    EXPECT_EQ(run(root.find(RpcProcedureKind::Mutation, "thing.create_thing")), "created");
    // The first key exists, but as a mutation, so a query lookup must miss it. The others differ
    // from "thing.list_things" by a missing or changed prefix, case, a blank at either end, or
    // being cut short.
    const char* absent[] = {
        "thing.create_thing", "list_things",        "thing.List_things", "thing.list_things ",
        " thing.list_things", "things.list_things", "thing.list",        "thing."};
    for (const char* key : absent)
        EXPECT_EQ(root.find(RpcProcedureKind::Query, key), nullptr) << key;
    EXPECT_EQ(root.find(RpcProcedureKind::Subscription, "thing.list_things"), nullptr);
    // The same name under two kinds counts once in each, which leaves one query and two mutations
    // after the merge.
    EXPECT_EQ(root.procedures(RpcProcedureKind::Query).size(), 1u);
    EXPECT_EQ(root.procedures(RpcProcedureKind::Mutation).size(), 2u);
}

// The refusals below cover the empty name, "ws", and names starting with "rpc." or "rspc.". These
// keys come close without matching: "rpc" lacks the dot, "x.rpc." has it further in, "ws." is
// longer than "ws", and "RPC.x" differs in case.
TEST(RouterLookup, NamesCloseToRefusedOnesAreAllowed) {
    api::RpcRouter router;
    const char* allowed[] = {"rpc", "rspc", "wss", "ws.", "x.rpc.", "rspcx.y", "RPC.x", "Ws"};
    for (const char* key : allowed)
        router.add_procedure(RpcProcedureKind::Query, key, constant(key), {});
    for (const char* key : allowed) EXPECT_EQ(run(router.find(RpcProcedureKind::Query, key)), key);
}

struct RefusalCase {
    const char* name;
    // Called inside the death test's child process, so ending the process there does not end the
    // test run.
    std::function<void()> build;
    const char* message;  // regular expression on standard error
};

// Names the case in test output instead of its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RouterRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(RouterRefusal, StopsStartUpWithExitCode101) {
    // The threadsafe style starts the test binary afresh for the child instead of continuing from
    // a bare fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Returning normally from build() fails the test too: the child has to exit with 101 and its
    // standard error has to match the message.
    EXPECT_EXIT(GetParam().build(), testing::ExitedWithCode(101), GetParam().message);
}

void add_query(api::RpcRouter& router, const std::string& key) {
    router.add_procedure(RpcProcedureKind::Query, key, constant(nullptr), {});
}

// Makes a module with a single procedure, ready to be merged. The name is checked here without a
// prefix, before merge() sees the full key.
api::RpcRouter module_with(RpcProcedureKind kind, const std::string& name) {
    api::RpcRouter module;
    module.add_procedure(kind, name, constant(nullptr), {});
    return module;
}

INSTANTIATE_TEST_SUITE_P(
    Router, RouterRefusal,
    testing::Values(
        RefusalCase{"EmptyName",
                    [] {
                        api::RpcRouter r;
                        add_query(r, "");
                    },
                    "error creating query operation with name '': this name is not allowed"},
        RefusalCase{"Ws",
                    [] {
                        api::RpcRouter r;
                        add_query(r, "ws");
                    },
                    "error creating query operation with name 'ws'"},
        RefusalCase{"RpcPrefix",
                    [] {
                        api::RpcRouter r;
                        r.add_procedure(RpcProcedureKind::Mutation, "rpc.x", constant(nullptr), {});
                    },
                    "error creating mutation operation with name 'rpc.x'"},
        RefusalCase{"PluginNamePrefix",
                    [] {
                        api::RpcRouter r;
                        add_query(r, "rspc.x");
                    },
                    "error creating query operation with name 'rspc.x'"},
        RefusalCase{"DuplicateInOneKind",
                    [] {
                        api::RpcRouter r;
                        add_query(r, "get_thing");
                        add_query(r, "get_thing");
                    },
                    "query already has resolver with name 'get_thing'"},
        RefusalCase{"RefusedModulePrefix",
                    [] {
                        api::RpcRouter r;
                        // The name "a" is fine by itself and the message quotes the prefix, so the
                        // refusal concerns the prefix and not the joined key "rpc.a".
                        r.merge("rpc.", module_with(RpcProcedureKind::Query, "a"));
                    },
                    "merging a router with prefix 'rpc.' is not allowed"},
        RefusalCase{"PluginNameModulePrefix",
                    [] {
                        api::RpcRouter r;
                        r.merge("rspc.m.", module_with(RpcProcedureKind::Query, "a"));
                    },
                    "merging a router with prefix 'rspc.m.' is not allowed"},
        RefusalCase{"FullKeyRefusedOnMerge",
                    [] {
                        api::RpcRouter r;
                        // Neither part is refused alone, but "rsp" and "c.a" join to "rspc.a".
                        // Checking only the prefix and the name would let this key through, so
                        // merge() has to check the joined key as well.
                        r.merge("rsp", module_with(RpcProcedureKind::Mutation, "c.a"));
                    },
                    "error creating mutation operation with name 'rspc.a'"},
        RefusalCase{"DuplicateAcrossModules",
                    [] {
                        api::RpcRouter r;
                        r.merge("m.", module_with(RpcProcedureKind::Mutation, "a"));
                        // Each module is valid alone; the clash appears only when the second "a"
                        // also becomes "m.a".
                        r.merge("m.", module_with(RpcProcedureKind::Mutation, "a"));
                    },
                    "mutation already has resolver with name 'm.a'"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Uniqueness holds within a kind, so the key "m.a" may stand for a query and a mutation at the
// same time. Both must remain reachable after the second merge.
TEST(RouterMerge, SameKeyUnderBothKindsDoesNotStopStartUp) {
    api::RpcRouter root;
    root.merge("m.", module_with(RpcProcedureKind::Query, "a"));
    root.merge("m.", module_with(RpcProcedureKind::Mutation, "a"));
    EXPECT_NE(root.find(RpcProcedureKind::Query, "m.a"), nullptr);
    EXPECT_NE(root.find(RpcProcedureKind::Mutation, "m.a"), nullptr);
}

// --- typed registration ---------------------------------------------------------------------

struct ThingDto {
    std::string name;
    // Absent and null both read as no value in the object form. In the array form the position
    // must be present, as the cases below show.
    std::optional<std::uint32_t> size;
    static constexpr std::string_view type_name = "ThingDto";
    // The order matters here: the array form of the input is read by position, and the type map
    // lists members in this order.
    static constexpr auto fields() {
        return std::make_tuple(jsonio::field("name", &ThingDto::name),
                               jsonio::field("size", &ThingDto::size));
    }
};

struct ThingResponse {
    std::string name;
    std::uint32_t size = 0;
    static constexpr std::string_view type_name = "ThingResponse";
    static constexpr auto fields() {
        return std::make_tuple(jsonio::field("name", &ThingResponse::name),
                               jsonio::field("size", &ThingResponse::size));
    }
};
// Sets "size" first on purpose of comparison: the JSON object sorts its keys, so the expected
// texts below still show "name" before "size".
void to_json(json& j, const ThingResponse& r) {
    j = json{{"size", r.size}, {"name", r.name}};
}

/// A result whose conversion to JSON fails.
struct Unwritable {};
// The exception leaves the conversion after the handler has succeeded. The router must turn it
// into a 500 error instead of letting it reach the caller.
void to_json(json&, const Unwritable&) {
    throw std::runtime_error("cannot write");
}

// Counts runs of create_thing across the whole process, so a test must compare it with an earlier
// reading and not with a fixed number.
std::atomic<int> g_started{0};

// An absent size becomes 1 here but 0 in update_thing.
api::Result<ThingResponse> create_thing(const api::AppContext&, ThingDto in) {
    ++g_started;
    return ThingResponse{in.name, in.size.value_or(1)};
}
api::Result<std::vector<ThingResponse>> list_things(const api::AppContext&,
                                                    std::optional<ThingDto> filter) {
    if (!filter) return std::vector<ThingResponse>{};
    return std::vector<ThingResponse>{{filter->name, 0}};
}
// Joins id and name in a fixed order, so swapped arguments would show: "7" and "b" must give
// "7:b".
api::Result<ThingResponse> update_thing(const api::AppContext&, std::string id, ThingDto in) {
    return ThingResponse{id + ":" + in.name, in.size.value_or(0)};
}
// Equal ids make the handler itself fail, which lets a test tell a handler's own message from the
// router's decoding message. Success carries no data and is written as null.
api::Result<api::Unit> detach(const api::AppContext&, std::string first, std::string second) {
    if (first == second) return tl::unexpected(api::RpcError::bad_request("same ids"));
    return api::Unit{};
}
api::Result<std::optional<ThingResponse>> active(const api::AppContext&) {
    return std::nullopt;
}
api::Result<bool> select(const api::AppContext&, jsonio::StringMap selector) {
    return selector.contains("account_id");
}
api::Result<Unwritable> unwritable(const api::AppContext&) {
    return Unwritable{};
}

// Registers one procedure for each input shape under test. The _now variants run the handler
// inside the resolver and give its value at once; the others only decode there and leave the
// handler pending.
api::RpcRouter typed_router() {
    api::RpcRouter r;
    r.mutation<ThingDto>("create_thing", &create_thing);
    r.query<jsonio::OptionalRecord<ThingDto>>("list_things", &list_things);
    r.mutation<jsonio::IdAndRecord<ThingDto>>("update_thing", &update_thing);
    r.mutation<jsonio::IdPair>("detach", &detach);
    r.query_now<jsonio::NoInput>("active", &active);
    r.mutation_now<jsonio::StringMap>("select", &select);
    r.query<jsonio::NoInput>("unwritable", &unwritable);
    return r;
}

struct TypedCase {
    RpcProcedureKind kind;
    const char* key;
    const char* input;
    const char* result;
};

// The array ["a",null] fills both members by position and gives size 1, while ["a"] is refused
// because the second position is missing. Null is refused for a required record, accepted for an
// optional one, and is the input that "active" takes, where {} is refused. Decoding failures share
// one fixed message, and a result that cannot be written gives code 500.
TEST(RouterTyped, DecodesRunsAndEncodes) {
    const TypedCase cases[] = {
        {RpcProcedureKind::Mutation, "create_thing", R"({"name":"a","size":2})",
         R"({"name":"a","size":2})"},
        {RpcProcedureKind::Mutation, "create_thing", R"(["a",null])", R"({"name":"a","size":1})"},
        {RpcProcedureKind::Mutation, "create_thing", R"(["a"])",
         R"({"code":400,"message":"error deserializing procedure arguments"})"},
        {RpcProcedureKind::Mutation, "create_thing", "null",
         R"({"code":400,"message":"error deserializing procedure arguments"})"},
        {RpcProcedureKind::Query, "list_things", "null", "[]"},
        {RpcProcedureKind::Query, "list_things", R"({"name":"f"})", R"([{"name":"f","size":0}])"},
        {RpcProcedureKind::Query, "list_things", R"({"name":"f","size":5.0})",
         R"({"code":400,"message":"error deserializing procedure arguments"})"},
        {RpcProcedureKind::Mutation, "update_thing", R"(["7",{"name":"b"}])",
         R"({"name":"7:b","size":0})"},
        {RpcProcedureKind::Mutation, "update_thing", R"({"name":"b"})",
         R"({"code":400,"message":"error deserializing procedure arguments"})"},
        {RpcProcedureKind::Mutation, "detach", R"(["l","m"])", "null"},
        {RpcProcedureKind::Mutation, "detach", R"(["l","l"])",
         R"({"code":400,"message":"same ids"})"},
        {RpcProcedureKind::Query, "active", "null", "null"},
        {RpcProcedureKind::Query, "active", "{}",
         R"({"code":400,"message":"error deserializing procedure arguments"})"},
        {RpcProcedureKind::Mutation, "select", R"({"account_id":"x","note":"y"})", "true"},
        {RpcProcedureKind::Mutation, "select", R"({"account_id":"x","note":1})",
         R"({"code":400,"message":"error deserializing procedure arguments"})"},
        {RpcProcedureKind::Query, "unwritable", "null",
         R"({"code":500,"message":"error serializing procedure result"})"},
    };
    api::RpcRouter router = typed_router();
    for (const auto& c : cases) {
        EXPECT_EQ(run(router.find(c.kind, c.key), json::parse(c.input)).dump(), c.result)
            << c.key << " " << c.input;
    }
}

TEST(RouterTyped, ResolverAnswersSettingsAtOnceAndStartsNothingElse) {
    api::RpcRouter router = typed_router();
    auto now = router.find(RpcProcedureKind::Query, "active")->resolver({}, nullptr);
    EXPECT_TRUE(std::holds_alternative<json>(now));

    // Read before resolving, since other tests may have run create_thing already.
    int before = g_started;
    auto later =
        router.find(RpcProcedureKind::Mutation, "create_thing")->resolver({}, json{{"name", "a"}});
    ASSERT_TRUE(std::holds_alternative<api::PendingHandler>(later));
    // Resolving has decoded the input, but the handler must not have started until the pending
    // call is made.
    EXPECT_EQ(g_started, before);
    EXPECT_TRUE(std::get<api::PendingHandler>(later)());
    EXPECT_EQ(g_started, before + 1);

    // The required name is missing, so decoding fails in the resolver and the handler count stays
    // as it was.
    auto refused =
        router.find(RpcProcedureKind::Mutation, "create_thing")->resolver({}, json{{"size", 1}});
    ASSERT_TRUE(std::holds_alternative<api::RpcError>(refused));
    EXPECT_EQ(g_started, before + 1);
}

// Reads the descriptions after a merge, so it also proves that they and the type map travel with
// the module. Keys gain the prefix "thing.", while type names such as "ThingDto" stay as they are.
TEST(RouterTyped, DescriptionsAndTypeMap) {
    api::RpcRouter root;
    root.merge("thing.", typed_router());
    const struct {
        RpcProcedureKind kind;
        const char* key;
        const char* input;
        const char* result;
    } described[] = {
        {RpcProcedureKind::Mutation, "thing.create_thing", "ThingDto", "ThingResponse"},
        {RpcProcedureKind::Query, "thing.list_things", "ThingDto | null", "ThingResponse[]"},
        {RpcProcedureKind::Mutation, "thing.update_thing", "[string, ThingDto]", "ThingResponse"},
        {RpcProcedureKind::Mutation, "thing.detach", "[string, string]", "()"},
        {RpcProcedureKind::Query, "thing.active", "()", "ThingResponse | null"},
        {RpcProcedureKind::Mutation, "thing.select", "Record<string, string>", "boolean"},
    };
    for (const auto& d : described) {
        const auto* procedure = root.find(d.kind, d.key);
        ASSERT_NE(procedure, nullptr) << d.key;
        EXPECT_EQ(procedure->description.input, d.input) << d.key;
        EXPECT_EQ(procedure->description.result, d.result) << d.key;
    }
    ASSERT_TRUE(root.types().contains("ThingDto"));
    ASSERT_TRUE(root.types().contains("ThingResponse"));
    // The optional size is described as "uint32 | null", and the members keep the order given by
    // fields().
    EXPECT_EQ(root.types().at("ThingDto").members,
              (std::vector<std::pair<std::string, std::string>>{{"name", "string"},
                                                                {"size", "uint32 | null"}}));
    // Only what a procedure answers with is a result, once its module is merged too.
    EXPECT_FALSE(root.types().at("ThingDto").result);
    EXPECT_TRUE(root.types().at("ThingResponse").result);
}

/// A shape whose decoder throws, as a hand-written one might.
struct Exploding {};

}  // namespace

// A specialization must stand in a namespace that encloses the template, hence the break in the
// unnamed namespace. It must also come before the first registration that uses Exploding.
template <>
struct jsonio::InputShape<Exploding> {
    static jsonio::Decoded<Exploding> decode(const api::json& j) {
        (void)j.at("missing");  // throws out_of_range
        return Exploding{};
    }
    static std::string describe() { return "Exploding"; }
};

namespace {

TEST(RouterTyped, ThrowingDecoderIsADecodingFailure) {
    api::RpcRouter router;
    router.query<Exploding>(
        "explode", [](const api::AppContext&, Exploding) { return api::Result<bool>(true); });
    // The input is an empty object so that at() fails on the missing key. The exception must come
    // out as the same 400 answer that a shape gives when it refuses its input.
    EXPECT_EQ(run(router.find(RpcProcedureKind::Query, "explode"), json::object()).dump(),
              R"({"code":400,"message":"error deserializing procedure arguments"})");
}

}  // namespace
