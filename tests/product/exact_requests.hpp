#pragma once
// Checks the requests a loopback service received against the exact ones a procedure must send.
// Shared by the product and policy tests.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/recording_server.hpp"

namespace test_support {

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

}  // namespace test_support
