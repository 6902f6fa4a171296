#pragma once
// Runs a procedure against a loopback service and checks the exact requests it sent, or the
// error it answered; the service's canned answers.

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

/// {"data": resource}
inline nlohmann::json one(const nlohmann::json& resource) {
    return {{"data", resource}};
}
/// The same document as text.
inline std::string single(const nlohmann::json& resource) {
    return one(resource).dump();
}
inline std::string listing(const nlohmann::json& resources) {
    return one(resources).dump();
}

inline CannedResponse json_answer(int status, const nlohmann::json& body) {
    return {.status = status, .body = body.dump()};
}

inline CannedResponse text_answer(int status, std::string body, std::string type = "text/html") {
    return {.status = status, .body = std::move(body), .content_type = std::move(type)};
}

/// 204 without a body.
inline CannedResponse no_content() {
    return text_answer(204, "", "application/vnd.api+json");
}

inline CannedResponse error_answer(int status, const std::string& code, const std::string& detail) {
    return json_answer(status, {{"errors", {{{"code", code}, {"detail", detail}}}}});
}

/// A fixture holding one module's procedures, with the client pointed at a loopback service.
template <class Base, api::RpcRouter (*Module)()>
class LoopbackModule : public Base {
  protected:
    void SetUp() override { point_client_at(server.base_url()); }

    ProcedureAnswer call(api::RpcProcedureKind kind, const std::string& key,
                         const nlohmann::json& input) {
        return call_procedure(router, kind, key, input);
    }

    RecordingServer server;
    api::RpcRouter router = Module();
};

/// A module router called the way the transport does, against a recording server installed as
/// the licensing service.
class ProcedureHarness {
  public:
    explicit ProcedureHarness(api::RpcRouter router) : m_router(std::move(router)) {
        point_client_at(server.base_url());
    }
    ~ProcedureHarness() { (void)keygen::install_config(keygen::default_config()); }

    /// The procedure's JSON result or its error, as the page would receive it.
    api::Result<nlohmann::json> call(api::RpcProcedureKind kind, const std::string& name,
                                     const nlohmann::json& input) {
        auto answer = call_procedure(m_router, kind, name, input);
        if (answer.ok) return answer.data;
        return tl::unexpected(
            api::RpcError{static_cast<api::RpcErrorCode>(answer.code), answer.message, {}});
    }
    api::Result<nlohmann::json> query(const std::string& name, const nlohmann::json& input) {
        return call(api::RpcProcedureKind::Query, name, input);
    }
    api::Result<nlohmann::json> mutation(const std::string& name, const nlohmann::json& input) {
        return call(api::RpcProcedureKind::Mutation, name, input);
    }

    /// Points the client at a port where nothing listens.
    void refuse_connections() {
        EXPECT_TRUE(keygen::install_config(
            config_for("http://127.0.0.1:" + std::to_string(closed_port()))));
    }

    RecordingServer server;

  private:
    api::RpcRouter m_router;
};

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

/// A resource of a list answer that does not fully read: the member that reads as unset, the
/// rest reading as the good resource does; none when the resource is left out.
struct PartlyReadCase {
    std::string name;
    nlohmann::json resource;
    std::string unset;
};

inline void PrintTo(const PartlyReadCase& c, std::ostream* os) {
    *os << c.name;
}

/// The list procedure key, answered with the case's resource before the good one, gives both
/// (the case's member unset), or the good one alone with one record counted as left out.
inline void check_partly_read(const api::RpcRouter& router, RecordingServer& server,
                              const std::string& key, const nlohmann::json& good_resource,
                              const nlohmann::json& good_record, const PartlyReadCase& c) {
    SCOPED_TRACE(c.name);
    server.respond({.body = listing(nlohmann::json::array({c.resource, good_resource}))});
    auto answer = call_procedure(router, api::RpcProcedureKind::Query, key, nullptr);
    ASSERT_TRUE(answer.ok) << answer.message;
    nlohmann::json expected = nlohmann::json::array();
    if (!c.unset.empty()) {
        nlohmann::json shown = good_record;
        shown[c.unset] = nullptr;
        expected.push_back(std::move(shown));
    }
    expected.push_back(good_record);
    EXPECT_EQ(answer.data, expected);
    EXPECT_EQ(answer.unread, c.unset.empty() ? 1u : 0u);
}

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

/// A success answer to a delete after its find.
struct DeletionAnswer {
    std::string name;
    CannedResponse response;
};

// Test names rather than bytes in failure reports.
inline void PrintTo(const DeletionAnswer& c, std::ostream* os) {
    *os << c.name;
}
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
