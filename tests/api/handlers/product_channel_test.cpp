// The product procedures over the procedure channel against the fake licensing service.

#include <gtest/gtest.h>

#include <string>

#include "support/channel_host.hpp"

namespace {

using nlohmann::json;

// One product is followed from creation to deletion on a single host. The id taken from the create
// answer feeds the later steps, so their order matters: the last two calls expect 404 because the
// deletion has already happened.
TEST(ProductChannel, AProductsLifeAgainstTheService) {
    test_support::ChannelHost host;

    auto listed = host.call("query", "product.list_products");
    ASSERT_TRUE(listed.ok) << listed.message;
    // The starting count also fixes the page check further down, so a changed product set must
    // change both numbers.
    ASSERT_EQ(listed.data.size(), 4u);
    // This stays null when no id matches. Indexing it then yields null values, and the
    // expectations below fail instead of crashing.
    json server;
    for (const auto& product : listed.data) {
        if (product["id"] == "prod-server") server = product;
    }
    // A platform the host has no name for is passed on as the service wrote it.
    EXPECT_EQ(server["platforms"], json::parse(R"(["linux", "FreeBSD"])"));
    EXPECT_EQ(server["distribution_strategy"], "licensed");

    // The strategy and platforms are matched whatever their case. "plan9" is unknown, so it is
    // dropped and two of the three platforms come back.
    auto created = host.call("mutation", "product.create_product",
                             {{"name", "Toolkit"},
                              {"code", "tool"},
                              {"distribution_strategy", "Open"},
                              {"platforms", {"Linux", "MacOS", "plan9"}},
                              {"metadata", {{"team", "core"}}}});
    ASSERT_TRUE(created.ok) << created.message;
    const std::string id = created.data["id"];
    EXPECT_EQ(created.data["distribution_strategy"], "open");
    EXPECT_EQ(created.data["platforms"], json::parse(R"(["linux", "macos"])"));
    EXPECT_EQ(created.data["metadata"], json::parse(R"({"team": "core"})"));

    auto read = host.call("query", "product.get_product", id);
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.data, created.data);

    // The input is an array of the id and the changes. An empty code or platform list is a value
    // to store, while the strategy is not named and stays "open".
    auto updated = host.call(
        "mutation", "product.update_product",
        json::array({id, {{"name", "Toolkit 2"}, {"platforms", json::array()}, {"code", ""}}}));
    ASSERT_TRUE(updated.ok) << updated.message;
    EXPECT_EQ(updated.data["name"], "Toolkit 2");
    EXPECT_EQ(updated.data["code"], "");
    EXPECT_EQ(updated.data["platforms"], json::array());
    EXPECT_EQ(updated.data["distribution_strategy"], "open");

    // Four listed products plus the created one make five, so with two to a page the third page
    // holds one.
    auto page = host.call("query", "product.list_products", {{"page_size", 2}, {"page_number", 3}});
    ASSERT_TRUE(page.ok) << page.message;
    EXPECT_EQ(page.data.size(), 1u);

    auto deleted = host.call("mutation", "product.delete_product", id);
    ASSERT_TRUE(deleted.ok) << deleted.message;
    EXPECT_EQ(deleted.data, json(nullptr));

    auto gone = host.call("query", "product.get_product", id);
    EXPECT_EQ(gone.code, 404);
    EXPECT_TRUE(gone.message.starts_with("Failed to fetch product: Resource not found NOT_FOUND: "))
        << gone.message;
    // Deletion fetches the product first, so a second attempt fails at the fetch and says "find",
    // not "delete".
    auto not_again = host.call("mutation", "product.delete_product", id);
    EXPECT_EQ(not_again.code, 404);
    EXPECT_TRUE(not_again.message.starts_with("Failed to find product: ")) << not_again.message;
}

TEST(ProductChannel, TheServicesRefusalReachesThePage) {
    test_support::ChannelHost host;
    // Empty texts still count as given, so the input decodes and the refusal comes from the
    // service.
    auto refused = host.call("mutation", "product.create_product", {{"name", ""}, {"code", ""}});
    EXPECT_EQ(refused.code, 400);
    EXPECT_EQ(refused.message, "Failed to create product: API Error NAME_BLANK: can't be blank");
}

}  // namespace
