#pragma once
// Runs a procedure against a loopback service and checks the exact requests it sent, or the
// error it answered.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "api/router.hpp"
#include "support/procedure_call.hpp"
#include "support/recording_server.hpp"

namespace test_support {

inline std::string single(const nlohmann::json& resource) {
    return nlohmann::json{{"data", resource}}.dump();
}
inline std::string listing(const nlohmann::json& resources) {
    return nlohmann::json{{"data", resources}}.dump();
}

inline CannedResponse error_answer(int status, const std::string& code, const std::string& detail) {
    return {.status = status,
            .body = nlohmann::json{{"errors", {{{"code", code}, {"detail", detail}}}}}.dump()};
}

struct ExpectedRequest {
    std::string method;
    std::string path;
    std::optional<std::string> query;  // nothing: no "?" at all
    std::string body;                  // empty: no body
};

inline void expect_requests(const std::vector<RecordedRequest>& received,
                            const std::vector<ExpectedRequest>& expected) {
    ASSERT_EQ(received.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("request " + std::to_string(i));
        const auto& r = received[i];
        const auto& e = expected[i];
        EXPECT_EQ(r.method, e.method);
        EXPECT_EQ(r.path, e.path);
        EXPECT_EQ(r.has_query, e.query.has_value());
        if (e.query) {
            EXPECT_EQ(r.query, *e.query);
        }
        EXPECT_EQ(r.body, e.body);
        EXPECT_EQ(r.header("Accept"), "application/vnd.api+json");
        // The media type goes with parameters: a body, or the query object of a list.
        const bool parameters = !e.body.empty() || e.query.has_value();
        EXPECT_EQ(r.has_header("Content-Type"), parameters);
        if (parameters) {
            EXPECT_EQ(r.header("Content-Type"), "application/vnd.api+json");
        }
    }
}

struct RequestCase {
    std::string name;
    api::RpcProcedureKind kind;
    std::string key;
    nlohmann::json input;
    std::vector<ExpectedRequest> requests;
};

/// The procedure succeeds against the server's answers and sent exactly these requests.
inline void check_requests(const api::RpcRouter& router, const RecordingServer& server,
                           const RequestCase& c) {
    auto answer = call_procedure(router, c.kind, c.key, c.input);
    ASSERT_TRUE(answer.ok) << answer.code << " " << answer.message;
    expect_requests(server.requests(), c.requests);
}

struct FailureCase {
    std::string name;
    api::RpcProcedureKind kind;
    std::string key;
    nlohmann::json input;
    std::vector<CannedResponse> answers;  // in turn; none: no request may be sent
    int code;
    std::string message;  // the whole message, or its beginning when it ends in "..."
    std::size_t requests;
};

/// The procedure fails with exactly this code and message after this many requests.
inline void check_failure(const api::RpcRouter& router, RecordingServer& server,
                          const FailureCase& c) {
    if (!c.answers.empty()) server.respond_sequence(c.answers);
    auto answer = call_procedure(router, c.kind, c.key, c.input);
    ASSERT_FALSE(answer.ok);
    EXPECT_EQ(answer.code, c.code);
    if (c.message.ends_with("...")) {
        EXPECT_TRUE(answer.message.starts_with(c.message.substr(0, c.message.size() - 3)))
            << answer.message;
    } else {
        EXPECT_EQ(answer.message, c.message);
    }
    EXPECT_EQ(server.requests().size(), c.requests);
}

// Test names rather than bytes in failure reports.
inline void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}
inline void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

inline const char* const kBadInput = "error deserializing procedure arguments";

/// An input that must be refused before any request.
inline FailureCase bad_input(std::string name, api::RpcProcedureKind kind, std::string key,
                             nlohmann::json input) {
    return {std::move(name), kind, std::move(key), std::move(input), {}, 400, kBadInput, 0};
}

}  // namespace test_support
