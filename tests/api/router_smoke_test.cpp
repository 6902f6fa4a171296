/*
 * Takes one typed query through the router from start to end: registration, lookup by kind and
 * key, decoding of the JSON input, and the deferred handler call whose result comes back as JSON.
 * It also checks that input of the wrong type is refused.
 */
#include <gtest/gtest.h>

#include "api/router.hpp"

namespace {

struct ListThingsDto {
    std::optional<std::uint32_t> limit;
    std::optional<std::string> name;
    static constexpr std::string_view type_name = "ListThingsDto";
    static constexpr auto fields() {
        return std::make_tuple(jsonio::field("limit", &ListThingsDto::limit),
                               jsonio::field("name", &ListThingsDto::name));
    }
};

// Absent members show up as "?" and "0", so a member lost in decoding would be visible in the
// result.
api::Result<std::vector<std::string>> list_things(const api::AppContext&,
                                                  std::optional<ListThingsDto> in) {
    if (!in) return std::vector<std::string>{};
    return std::vector<std::string>{in->name.value_or("?"), std::to_string(in->limit.value_or(0))};
}

TEST(RouterSmoke, TypedQueryDecodesAndRuns) {
    api::RpcRouter router;
    router.query<jsonio::OptionalRecord<ListThingsDto>>("list_things", &list_things);
    const auto* proc = router.find(api::RpcProcedureKind::Query, "list_things");
    ASSERT_NE(proc, nullptr);
    api::AppContext ctx;
    auto outcome = proc->resolver(ctx, api::json::parse(R"({"limit": 5, "name": "x"})"));
    auto* pending = std::get_if<api::PendingHandler>(&outcome);
    ASSERT_NE(pending, nullptr);
    auto result = (*pending)();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->dump(), R"(["x","5"])");
    // 5.0 is a floating-point number in JSON, so it does not fit the unsigned limit. The error is
    // the outcome itself, with no handler to call.
    auto bad = proc->resolver(ctx, api::json::parse(R"({"limit": 5.0})"));
    ASSERT_TRUE(std::holds_alternative<api::RpcError>(bad));
    EXPECT_EQ(std::get<api::RpcError>(bad).message, "error deserializing procedure arguments");
}

}  // namespace
