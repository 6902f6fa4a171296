/*
 * Drives the JSON-RPC transport by two routes: through a recording event bridge, where a delivered
 * payload is read, queued, executed and answered by an emitted event, and by direct calls to the
 * listener and to request execution. Most bridge tests share one transport and one recorder, so
 * they clear the recorder before sending. Small helpers build requests and the exact frames
 * expected back, because frames are compared as text. Failures fall into three groups: error
 * frames under the request's id, refusals of the event when no id can be read, and log records.
 */
#include "api/rpc_transport.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

#include "api/result_list.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"
#include "support/recording_event_bridge.hpp"

namespace {

using api::json;
using api::RpcProcedureKind;
using test_support::LogCapture;

/// Holds a handler until the test opens it.
class Gate {
  public:
    // The gate stays open until close(), so handlers that arrive later pass straight through.
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void close() {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    void wait() {
        std::unique_lock lock(m_mutex);
        // The condition is checked under the lock before sleeping and after each wake-up, so an
        // open() that came earlier is not missed and a spurious wake-up does not let the handler
        // through.
        m_changed.wait(lock, [this] { return m_open; });
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

Gate g_gate;
// Shared by the whole process, so tests compare it with a value read just before.
std::atomic<int> g_mutations{0};

// Returning the variant type here lets the resolver lambdas below go without a written return
// type.
api::ResolverOutcome pending(std::function<api::Result<json>()> body) {
    return api::PendingHandler(std::move(body));
}

api::Result<std::string> get_thing(const api::AppContext&, std::string id) {
    return "thing " + id;
}

/// Two records read, and as many left out as the input says.
api::Result<api::ListResult<std::string>> list_things(const api::AppContext&, std::string unread) {
    // The second member is how many entries were left out, taken from the input text: "2" gives
    // two items and a count of 2.
    return api::ListResult<std::string>{{"a", "b"}, std::stoul(unread)};
}

// Registers hand-written resolvers first, to control each kind of outcome directly, and then two
// typed handlers that bring the router's own decoding and encoding into play. The result is shared
// as const, since nothing is added once the transport uses it.
std::shared_ptr<const api::RpcRouter> test_router() {
    auto router = std::make_shared<api::RpcRouter>();
    auto add = [&](RpcProcedureKind kind, const char* key, api::ProcedureResolver resolver) {
        router->add_procedure(kind, key, std::move(resolver), {});
    };
    // The input is copied into the pending handler, because the handler runs after the resolver
    // has returned and its reference may no longer be valid.
    add(RpcProcedureKind::Query, "echo", [](const api::AppContext&, const json& input) {
        return pending([input] { return api::Result<json>(input); });
    });
    add(RpcProcedureKind::Query, "now",
        [](const api::AppContext&, const json&) -> api::ResolverOutcome {
            return json{{"at", "once"}};
        });
    add(RpcProcedureKind::Query, "refuse",
        [](const api::AppContext&, const json&) -> api::ResolverOutcome {
            // The third member must not reach the page: the expected frame has code 401, the
            // message "no entry" and null data.
            return api::RpcError{api::RpcErrorCode::Unauthorized, "no entry", "hidden cause"};
        });
    add(RpcProcedureKind::Query, "fail_later", [](const api::AppContext&, const json&) {
        return pending([]() -> api::Result<json> {
            return tl::unexpected(
                api::RpcError{api::RpcErrorCode::NotFound, "Failed to find thing: gone", {}});
        });
    });
    add(RpcProcedureKind::Query, "throws", [](const api::AppContext&, const json&) {
        return pending([]() -> api::Result<json> { throw std::runtime_error("handler bug"); });
    });
    add(RpcProcedureKind::Query, "not_utf8", [](const api::AppContext&, const json&) {
        // Building the JSON value succeeds; it fails only when the answer is written as text. This
        // reaches the error path after a handler that succeeded.
        return pending([] { return api::Result<json>(json(std::string("bad \xFF"))); });
    });
    add(RpcProcedureKind::Query, "slow", [](const api::AppContext&, const json&) {
        return pending([] {
            g_gate.wait();
            return api::Result<json>("slow done");
        });
    });
    add(RpcProcedureKind::Mutation, "count", [](const api::AppContext&, const json&) {
        // Answers with the new count, so a test can see in the frame itself that the mutation ran
        // exactly once.
        return pending([] { return api::Result<json>(++g_mutations); });
    });
    router->query<std::string>("get_thing", &get_thing);
    router->query<std::string>("list_things", &list_things);
    return router;
}

/// One transport per test process, set up as the shell does it.
struct Transport {
    // Members are initialized in the order they are declared: app needs the bridge and plugin
    // needs the router, so moving them would hand over objects that do not exist yet.
    std::shared_ptr<test_support::RecordingEventBridge> bridge =
        std::make_shared<test_support::RecordingEventBridge>();
    std::shared_ptr<const api::RpcRouter> router = test_router();
    core::AppHandle app{.events = bridge, .exit = {}};
    core::Plugin plugin = api::RpcTransport::plugin(router);

    Transport() {
        // Setup attaches the listener for the request event. An error is thrown, so no test goes
        // on with a transport that never listens.
        auto started = plugin.setup(app);
        if (!started) throw std::runtime_error(started.error());
    }

    void send(const std::string& payload) { bridge->deliver(api::kRequestEvent, payload); }
};

// Built on first use and kept until the process ends, so setup runs once and the bridge has a
// single request listener. Tests that use it share its recorded events.
Transport& transport() {
    static Transport instance;
    return instance;
}

// Both arguments are inserted as raw JSON, so a string id must bring its own quotes. Raw data may
// also add a sibling member: ["a","b"],"unread":2 puts "unread" beside "data" in the result.
std::string answer(const std::string& id, const std::string& data) {
    return R"({"jsonrpc":"2.0","id":)" + id + R"(,"result":{"type":"response","data":)" + data +
           "}}";
}

// The message is inserted without escaping, so it must not contain quotes or backslashes. "data"
// is always null in these frames.
std::string failure(const std::string& id, int code, const std::string& message) {
    return R"({"jsonrpc":"2.0","id":)" + id + R"(,"result":{"type":"error","data":{"code":)" +
           std::to_string(code) + R"(,"message":")" + message + R"(","data":null}}})";
}

// The extra text lands inside params, right after the path, so it has to start with its own comma,
// as in ,"input":42.
std::string query(const std::string& id, const std::string& path, const std::string& extra = "") {
    return R"({"id":)" + id + R"(,"method":"query","params":{"path":")" + path + "\"" + extra +
           "}}";
}

// One text serves for an unknown key, a key of the other kind and a subscription, so the answer
// does not tell these cases apart.
constexpr const char* kNotSupported = "the requested operation is not supported by this server";

struct FrameCase {
    const char* name;
    std::string payload;
    std::string frame;
};

// Names the case in test output instead of its bytes.
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class AnsweredRequest : public testing::TestWithParam<FrameCase> {};

// Sends one payload and compares the emitted event's name and its text byte for byte. Clearing
// comes first because earlier cases left their frames in the shared recorder.
TEST_P(AnsweredRequest, GetsExactlyThisFrame) {
    Transport& t = transport();
    t.bridge->clear();
    t.send(GetParam().payload);
    // Execution goes on outside the send() call, so the frame has to be waited for.
    auto emitted = t.bridge->wait_for(1);
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].event, "plugin:rspc:transport:resp");
    EXPECT_EQ(emitted[0].payload, GetParam().frame);
}

// Ids come back as they were sent: "42" stays a string, null stays null, and 4294967295 is the
// largest 32-bit unsigned value. The subscription case is answered under 7, the request's id, and
// not under "sub-1" from its input. Both a handler that throws and a result that cannot be written
// give the same 500 message.
INSTANTIATE_TEST_SUITE_P(
    Transport, AnsweredRequest,
    testing::Values(
        FrameCase{"PendingResultSortedByMemberName",
                  query("1", "echo",
                        R"(,"input":{"success":true,"message":"ok","list":[{"b":1,"a":2}]})"),
                  answer("1", R"({"list":[{"a":2,"b":1}],"message":"ok","success":true})")},
        FrameCase{"ImmediateResult", query("2", "now"), answer("2", R"({"at":"once"})")},
        FrameCase{"StringIdStaysString", query(R"("42")", "now"),
                  answer(R"("42")", R"({"at":"once"})")},
        FrameCase{"NullId", query("null", "now"), answer("null", R"({"at":"once"})")},
        FrameCase{"LargestId", query("4294967295", "now"),
                  answer("4294967295", R"({"at":"once"})")},
        FrameCase{"CurrentVersion",
                  R"({"jsonrpc":"2.0","id":3,"method":"query","params":{"path":"now"}})",
                  answer("3", R"({"at":"once"})")},
        FrameCase{"NullVersion",
                  R"({"jsonrpc":null,"id":3,"method":"query","params":{"path":"now"}})",
                  answer("3", R"({"at":"once"})")},
        FrameCase{"OtherVersion",
                  R"({"jsonrpc":"1.0","id":4,"method":"query","params":{"path":"now"}})",
                  failure("4", 400, "invalid JSON-RPC version")},
        FrameCase{"UnknownKey", query("5", "nothing.here"), failure("5", 404, kNotSupported)},
        FrameCase{"KeyDiffersInCase", query("5", "Echo"), failure("5", 404, kNotSupported)},
        FrameCase{"KeyWithTrailingBlank", query("5", "echo "), failure("5", 404, kNotSupported)},
        FrameCase{"MutationKeyAsQuery", query("6", "count"), failure("6", 404, kNotSupported)},
        FrameCase{"QueryKeyAsMutation", R"({"id":6,"method":"mutation","params":{"path":"now"}})",
                  failure("6", 404, kNotSupported)},
        FrameCase{
            "SubscriptionUnderTheRequestId",
            R"({"id":7,"method":"subscription","params":{"path":"now","input":["sub-1",null]}})",
            failure("7", 404, kNotSupported)},
        FrameCase{"ResolverError", query("8", "refuse"), failure("8", 401, "no entry")},
        FrameCase{"HandlerError", query("9", "fail_later"),
                  failure("9", 404, "Failed to find thing: gone")},
        FrameCase{"HandlerThrows", query("10", "throws"),
                  failure("10", 500, "error serializing procedure result")},
        FrameCase{"ResultNotWritable", query("11", "not_utf8"),
                  failure("11", 500, "error serializing procedure result")},
        FrameCase{"InputOfTheWrongShape", query("12", "get_thing", R"(,"input":42)"),
                  failure("12", 400, "error deserializing procedure arguments")},
        FrameCase{"TypedHandlerRuns", query("13", "get_thing", R"(,"input":"")"),
                  answer("13", R"("thing ")")},
        FrameCase{"ListCountsWhatItLeftOut", query("14", "list_things", R"(,"input":"2")"),
                  answer("14", R"(["a","b"],"unread":2)")},
        FrameCase{"ListWithNothingLeftOutIsTheListAlone",
                  query("15", "list_things", R"(,"input":"0")"), answer("15", R"(["a","b"])")}),
    [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// Executing a request directly gives the frame it is answered with, if any.
std::optional<std::string> frame_of(const std::string& payload) {
    auto request = api::read_request(payload);
    EXPECT_TRUE(request) << request.error();
    // Bypasses the bridge and the queue, so the returned frame is complete and the caller need not
    // wait.
    return api::RpcTransport::handle_request(transport().app, *transport().router, *request);
}

// Versions are matched exactly: even "2.0 " with a trailing blank is refused. The request is a
// mutation so that the counter would show if it had run despite the error.
TEST(TransportVersion, OtherVersionIsAnsweredOnceAndNotRun) {
    const char* versions[] = {R"("1.0")", R"("")", R"("2.0 ")", R"("2")"};
    for (const char* version : versions) {
        int before = g_mutations;
        auto frame = frame_of(std::string(R"({"jsonrpc":)") + version +
                              R"(,"id":"m","method":"mutation","params":{"path":"count"}})");
        ASSERT_TRUE(frame) << version;
        EXPECT_EQ(*frame, failure(R"("m")", 400, "invalid JSON-RPC version")) << version;
        EXPECT_EQ(g_mutations, before) << version;
    }
}

// A missing version and a null one count as the current version. The frame carries the counter, so
// before + 1 in both places proves a single run.
TEST(TransportVersion, CurrentAbsentOrNullVersionRunsOnce) {
    const char* prefixes[] = {R"("jsonrpc":"2.0",)", R"("jsonrpc":null,)", ""};
    for (const char* prefix : prefixes) {
        int before = g_mutations;
        auto frame = frame_of(std::string("{") + prefix +
                              R"("id":1,"method":"mutation","params":{"path":"count"}})");
        ASSERT_TRUE(frame) << prefix;
        EXPECT_EQ(*frame, answer("1", std::to_string(before + 1))) << prefix;
        EXPECT_EQ(g_mutations, before + 1) << prefix;
    }
}

// A stop request gives no frame, whether its id is a number or null and whatever its input is.
TEST(TransportSubscription, StopIsNeverAnswered) {
    EXPECT_FALSE(frame_of(R"({"id":1,"method":"subscriptionStop","params":{"input":"sub-1"}})"));
    EXPECT_FALSE(frame_of(R"({"id":null,"method":"subscriptionStop","params":{"input":null}})"));
}

// Starts both the log record and the refusal of the event. Answers under an id start with "invalid
// JSON-RPC request: " instead, followed by the same reason.
constexpr const char* kParseFailure = "failed to parse JSON-RPC request: ";

/// What a page's event came to: the answer frame, or the refusal of the event.
struct Settled {
    // At most one of the two is set by a single outcome; both stay empty when the event is settled
    // without a frame.
    std::optional<std::string> frame;
    std::optional<std::string> refusal;
};

struct ListenerCase {
    const char* payload;
    const char* reason;       // the record after "[ERROR][target] " + kParseFailure
    const char* answered_id;  // the id of the 400 answer, or null when the event is refused
};

// The payloads carry the marker SECRET where a page might put private input, and the expected
// reasons give the kind of fault and its position without quoting it. If the id could be read
// before the fault, the page gets a 400 frame; otherwise the event is refused.
TEST(TransportListener, UnreadablePayloadIsLoggedWithoutItsTextAndAnswered) {
    const ListenerCase cases[] = {
        {"", "EOF while parsing a value at line 1 column 0", nullptr},
        {"token SECRET", "expected ident at line 1 column 2", nullptr},
        {R"(["SECRET"])", "invalid type: sequence, expected a request object at line 1 column 10",
         nullptr},
        {R"({"id":true,"method":"query","params":{"path":"now","input":"SECRET"}})",
         "data did not match any variant of untagged enum RequestId at line 1 column 10", nullptr},
        {R"({"id":1,"method":"SECRET","params":{"path":"now"}})",
         "unknown variant, expected one of `query`, `mutation`, `subscription`, `subscriptionStop` "
         "at line 1 column 25",
         "1"},
        {"{\"id\":1,\"method\":\"query\",\n\"params\":{\"path\":\"now\",\"input\":\"SECRET}}",
         "EOF while parsing a string at line 2 column 40", "1"},
        {R"({"id":1,"method":"query","params":{"path":"now"}} SECRET)",
         "trailing characters at line 1 column 51", "1"},
    };
    auto [sender, receiver] = api::make_channel<api::QueuedRequest>();
    for (const auto& c : cases) {
        // Created anew for each case, so the comparison below sees this payload's record and no
        // earlier one.
        LogCapture log;
        Settled settled;
        // An outcome is either an error, which is the refusal, or an optional event. Both levels
        // are checked before the frame is taken, because a settled event may carry nothing.
        core::EventReply reply([&settled](core::EventOutcome outcome) {
            if (!outcome)
                settled.refusal = outcome.error();
            else if (*outcome)
                settled.frame = (*outcome)->payload_json;
            return tl::expected<void, std::string>();
        });
        api::RpcTransport::on_request_event(jsonio::JsonText(c.payload), reply, sender);
        // An unreadable request must not enter the queue, even when its id was found and it gets
        // an answer.
        EXPECT_FALSE(receiver.try_receive()) << c.payload;
        const std::string reason = kParseFailure + std::string(c.reason);
        EXPECT_EQ(log.records(),
                  std::vector<std::string>{"[ERROR][quorlan_lib::api::rpc_transport] " + reason})
            << c.payload;
        if (c.answered_id) {
            EXPECT_EQ(settled.frame, failure(c.answered_id, 400,
                                             "invalid JSON-RPC request: " + std::string(c.reason)))
                << c.payload;
            // A request answered under its id must not be refused as well, or the page would hear
            // of one failure twice.
            EXPECT_FALSE(settled.refusal) << c.payload;
        } else {
            EXPECT_EQ(settled.refusal, reason) << c.payload;
            EXPECT_FALSE(settled.frame) << c.payload;
        }
    }
}

// Calls the listener with its own channel, so the request can be inspected before anything
// executes it. The id 9 must arrive as an unsigned number and not as text.
TEST(TransportListener, ReadablePayloadIsQueuedWithoutARecord) {
    LogCapture log;
    auto [sender, receiver] = api::make_channel<api::QueuedRequest>();
    api::RpcTransport::on_request_event(
        jsonio::JsonText(R"({"id":9,"method":"query","params":{"path":"now"}})"), {}, sender);
    auto queued = receiver.try_receive();
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->request.id, api::RpcRequestId{9u});
    EXPECT_EQ(queued->request.call.path, "now");
    EXPECT_TRUE(log.records().empty());
}

TEST(TransportListener, ClosedQueueDropsTheRequest) {
    LogCapture log;
    // The block after this moves the receiver into a local that dies at its closing brace. That
    // closes the channel while the sender still exists, and the listener must then log one record
    // and return.
    auto [sender, receiver] = api::make_channel<api::QueuedRequest>();
    { auto gone = std::move(receiver); }
    api::RpcTransport::on_request_event(
        jsonio::JsonText(R"({"id":9,"method":"query","params":{"path":"now"}})"), {}, sender);
    EXPECT_EQ(log.records(),
              std::vector<std::string>{"[ERROR][quorlan_lib::api::rpc_transport] failed to send "
                                       "JSON-RPC request: channel closed"});
}

// Nests arrays inside the request object and its params, which add two levels of their own: a
// depth of 127 makes 129 levels in total.
std::string nested_input(const std::string& id, std::size_t depth) {
    return R"({"id":)" + id + R"(,"method":"query","params":{"path":"echo","input":)" +
           std::string(depth, '[') + std::string(depth, ']') + "}}";
}

struct MalformedCase {
    const char* name;
    std::string payload;
    // The empty string marks the case as one without an answer, and the loop below then expects
    // the refusal instead.
    std::string frame;    // the answer, when the id reads
    std::string refusal;  // else the reason the page's event is refused with
};

// Each request that breaks the protocol is answered: under its id when the id reads, else by
// refusing the page's event, so no page waits for an answer that never comes.
TEST(TransportMalformed, EveryRequestIsAnswered) {
    const std::string unreadable = "invalid JSON-RPC request: ";
    // The nested case fails at its 129th opening bracket: the input starts at column 60, so the
    // 127th array opens at column 186. The number 2 to the power 64 still reads as a request and
    // is refused only by the procedure's string input, so its message has no position. 1e400 lies
    // beyond the range of a double and fails while the request is being read.
    const MalformedCase cases[] = {
        {"UnknownMethod", R"({"id":"a","method":"call","params":{"path":"now"}})",
         failure(R"("a")", 400,
                 unreadable + "unknown variant, expected one of `query`, `mutation`, "
                              "`subscription`, `subscriptionStop` at line 1 column 25"),
         ""},
        {"UnknownProcedure", query(R"("b")", "nope.unknown"), failure(R"("b")", 404, kNotSupported),
         ""},
        {"ParamsMissing", R"({"id":"c","method":"query"})",
         failure(R"("c")", 400, unreadable + "missing field `params` at line 1 column 27"), ""},
        {"ParamsNull", R"({"id":"d","method":"query","params":null})",
         failure(R"("d")", 400,
                 unreadable + "invalid type: null, expected a params object at line 1 column 40"),
         ""},
        {"PathANumber", R"({"id":"e","method":"query","params":{"path":5}})",
         failure(R"("e")", 400,
                 unreadable + "invalid type: integer, expected a string at line 1 column 45"),
         ""},
        {"IdMinusOne", R"({"id":-1,"method":"query","params":{"path":"now"}})", "",
         std::string(kParseFailure) +
             "data did not match any variant of untagged enum RequestId at line 1 column 8"},
        {"IdAnObject", R"({"id":{"n":1},"method":"query","params":{"path":"now"}})", "",
         std::string(kParseFailure) +
             "data did not match any variant of untagged enum RequestId at line 1 column 13"},
        {"LimitOf2To64", query(R"("h")", "get_thing", R"(,"input":18446744073709551616)"),
         failure(R"("h")", 400, "error deserializing procedure arguments"), ""},
        {"Nested129Deep", nested_input(R"("i")", 127),
         failure(R"("i")", 400, unreadable + "recursion limit exceeded at line 1 column 186"), ""},
        {"SyntaxError", query(R"("j")", "echo", R"(,"input":[1,})"),
         failure(R"("j")", 400, unreadable + "expected value at line 1 column 63"), ""},
        {"HugeExponent", query(R"("k")", "echo", R"(,"input":{"limit":1e400})"),
         failure(R"("k")", 400, unreadable + "number out of range at line 1 column 73"), ""},
        {"BareString", R"("SECRET")", "",
         std::string(kParseFailure) +
             "invalid type: string, expected a request object at line 1 column 8"},
        {"Number", "5", "",
         std::string(kParseFailure) +
             "invalid type: integer, expected a request object at line 1 column 1"},
        {"Null", "null", "",
         std::string(kParseFailure) +
             "invalid type: null, expected a request object at line 1 column 4"},
    };
    Transport& t = transport();
    for (const auto& c : cases) {
        LogCapture log;
        // Drops the frames and refusals of the previous case; otherwise the exact comparisons
        // below would count them again.
        t.bridge->clear();
        t.send(c.payload);
        if (!c.frame.empty()) {
            auto emitted = t.bridge->wait_for(1);
            ASSERT_EQ(emitted.size(), 1u) << c.name;
            EXPECT_EQ(emitted[0].payload, c.frame) << c.name;
            EXPECT_TRUE(t.bridge->refusals().empty()) << c.name;
        } else {
            // Read without waiting, so the refusal has to be recorded by the time send() returns.
            EXPECT_EQ(t.bridge->refusals(), std::vector<std::string>{c.refusal}) << c.name;
            EXPECT_TRUE(t.bridge->emitted().empty()) << c.name;
        }
    }
}

// Covers a stop, another version, a resolver error, a handler that throws and an unknown key.
// These reach the page as a frame or as silence, and the log must stay empty even for the
// exception.
TEST(TransportExecution, WritesNoRecord) {
    LogCapture log;
    frame_of(R"({"id":1,"method":"subscriptionStop","params":{"input":"sub-1"}})");
    frame_of(R"({"jsonrpc":"1.0","id":1,"method":"query","params":{"path":"now"}})");
    frame_of(query("1", "refuse"));
    frame_of(query("1", "throws"));
    frame_of(query("1", "nothing.here"));
    EXPECT_TRUE(log.records().empty());
}

TEST(TransportConcurrency, SlowProcedureDoesNotHoldUpTheNext) {
    Transport& t = transport();
    t.bridge->clear();
    // Must come before the slow request is sent, since the gate stays open once a test has opened
    // it and the handler would then not block.
    g_gate.close();
    t.send(query("1", "slow"));
    t.send(query("2", "now"));
    // The slow request was sent first, yet the first frame must belong to request 2. A transport
    // that ran requests one after another would give nothing here.
    auto first = t.bridge->wait_for(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].payload, answer("2", R"({"at":"once"})"));
    // Has to come before the next wait, because the slow answer cannot be emitted while its
    // handler is held. That wait counts the frame already seen, so the slow answer is the second
    // entry.
    g_gate.open();
    auto both = t.bridge->wait_for(2);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1].payload, answer("1", R"("slow done")"));
}

// The transport must not use the id as a key for running requests, or one answer would replace the
// other.
TEST(TransportConcurrency, RequestsSharingAnIdAreBothAnswered) {
    Transport& t = transport();
    t.bridge->clear();
    t.send(query(R"("same")", "now"));
    t.send(query(R"("same")", "echo", R"(,"input":1)"));
    auto emitted = t.bridge->wait_for(2);
    ASSERT_EQ(emitted.size(), 2u);
    // The two may finish in either order, so the frames are compared without regard to order,
    // while a duplicate would still count.
    std::multiset<std::string> frames{emitted[0].payload, emitted[1].payload};
    EXPECT_EQ(frames, (std::multiset<std::string>{answer(R"("same")", R"({"at":"once"})"),
                                                  answer(R"("same")", "1")}));
}

TEST(TransportResponses, FailedEmitIsLoggedAndTheLoopGoesOn) {
    LogCapture log;
    Transport& t = transport();
    t.bridge->clear();
    // Set before sending, so that the first emit fails. Two requests therefore leave one frame,
    // and the second must still get through.
    t.bridge->fail_next_emits({"the window is gone"});
    t.send(query("1", "now"));
    t.send(query("2", "refuse"));
    auto emitted = t.bridge->wait_for(1);
    ASSERT_EQ(emitted.size(), 1u);
    // Which of the two was lost depends on which task finished first.
    EXPECT_TRUE(emitted[0].payload == answer("1", R"({"at":"once"})") ||
                emitted[0].payload == failure("2", 401, "no entry"))
        << emitted[0].payload;
    // The failed emit is logged on its own task, which can finish after the other answer.
    const std::vector<std::string> logged{
        "[ERROR][quorlan_lib::api::rpc_transport] "
        "failed to emit JSON-RPC response: the window is gone"};
    // Asks for exactly this one record, so a second failure logged by then would not match.
    EXPECT_TRUE(test_support::eventually([&] { return log.records() == logged; }))
        << testing::PrintToString(log.records());
}

TEST(TransportPlugin, IsRspcListeningOnTheRequestEvent) {
    Transport& t = transport();
    EXPECT_EQ(t.plugin.name, "rspc");
    EXPECT_TRUE(t.plugin.commands.empty());
    // The name is spelled out instead of using the constant, so a change to the event that pages
    // send on would be noticed. The count is 1 because the shared transport is set up once.
    EXPECT_EQ(t.bridge->listener_count("plugin:rspc:transport"), 1u);
    core::AppHandle no_bridge;
    // Without an event bridge there is nothing to listen on, and setup must report that as an
    // error to its caller.
    EXPECT_FALSE(t.plugin.setup(no_bridge));
}

}  // namespace
