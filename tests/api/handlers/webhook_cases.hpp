#pragma once
// What the webhook tests share: the table case of a call that must send exactly these requests and
// answer exactly this record.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "api/router.hpp"
#include "support/procedure_call.hpp"
#include "support/procedure_checks.hpp"
#include "support/recording_server.hpp"

namespace test_support {

struct ExchangeCase {
    std::string name;
    api::RpcProcedureKind kind;
    std::string key;
    std::string input;
    std::vector<ExpectedRequest> sent;
    std::string result;
};

inline void PrintTo(const ExchangeCase& c, std::ostream* os) {
    *os << c.name;
}

inline void check_exchange(const api::RpcRouter& router, const RecordingServer& server,
                           const ExchangeCase& c) {
    auto answer = call_procedure(router, c.kind, c.key, nlohmann::json::parse(c.input));
    ASSERT_TRUE(answer.ok) << answer.code << " " << answer.message;
    EXPECT_EQ(answer.data.dump(), c.result);
    expect_requests(server.requests(), c.sent);
}

}  // namespace test_support
