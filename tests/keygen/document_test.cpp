/*
 * Checks both directions of the JSON documents exchanged with the service. Parsed answers go
 * through kResourceDocuments, whose one and list yield records or a JsonError, and
 * resource_document and linkage build request bodies that are compared as text. A single resource
 * that does not read is an error, while inside a list it is skipped and counted.
 */
#include "keygen/document.hpp"

#include <gtest/gtest.h>

#include "api/records/resource.hpp"

namespace {

using keygen::json;

TEST(Documents, ReadOneResourceAndAList) {
    auto one =
        api::records::kResourceDocuments.one(json::parse(R"({"data":{"id":"p1","type":"products",
        "attributes":{"name":"A"},"relationships":{"account":{"data":null}},"links":{}}})"));
    ASSERT_TRUE(one) << one.error().text;
    EXPECT_EQ(one->id, "p1");
    EXPECT_EQ(one->type, "products");
    EXPECT_EQ(one->attributes, json::parse(R"({"name":"A"})"));
    EXPECT_EQ(one->relationships, json::parse(R"({"account":{"data":null}})"));

    auto bare = api::records::kResourceDocuments.one(
        json::parse(R"({"data":{"id":"p1","type":"products"}})"));
    ASSERT_TRUE(bare);
    // Attributes and relationships may be left out of an answer; they then read as empty objects,
    // not null, so callers can look members up without a check.
    EXPECT_EQ(bare->attributes, json::object());
    EXPECT_EQ(bare->relationships, json::object());

    auto list = api::records::kResourceDocuments.list(json::parse(
        R"({"data":[{"id":"b","type":"users","attributes":{}},{"id":"a","type":"users"}],"meta":{}})"));
    ASSERT_TRUE(list) << list.error().text;
    ASSERT_EQ(list->records.size(), 2u);
    // The service's order is kept: "b" stays before "a".
    EXPECT_EQ(list->records[0].id, "b");
    EXPECT_EQ(list->records[1].id, "a");

    auto empty = api::records::kResourceDocuments.list(json::parse(R"({"data":[]})"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->records.empty());
    EXPECT_EQ(empty->unread, 0u);
}

TEST(Documents, AMismatchIsAJsonError) {
    // Each text breaks one thing: no data, a list in place of a resource, a missing or numeric id,
    // a missing type, or members that are not objects.
    const char* single[] = {
        "null",
        R"({"data":null})",
        R"({"errors":[]})",
        R"({"data":[]})",
        R"({"data":{"type":"products"}})",
        R"({"data":{"id":1,"type":"products"}})",
        R"({"data":{"id":"p1"}})",
        R"({"data":{"id":"p1","type":"products","attributes":[]}})",
        R"({"data":{"id":"p1","type":"products","relationships":"x"}})",
    };
    for (const char* text : single) {
        auto result = api::records::kResourceDocuments.one(json::parse(text));
        ASSERT_FALSE(result) << text;
        EXPECT_EQ(result.error().kind, keygen::ClientErrorKind::JsonError) << text;
        EXPECT_FALSE(result.error().text.empty()) << text;
    }
    const char* lists[] = {
        "[]",
        R"({"data":{"id":"p1","type":"products"}})",
        R"({"data":null})",
    };
    for (const char* text : lists) {
        auto result = api::records::kResourceDocuments.list(json::parse(text));
        ASSERT_FALSE(result) << text;
        EXPECT_EQ(result.error().kind, keygen::ClientErrorKind::JsonError) << text;
    }
    // A resource that does not read is left out of its list and counted.
    auto partly = api::records::kResourceDocuments.list(
        json::parse(R"({"data":[{"id":"p1","type":"products"},{"id":"p2"},null]})"));
    ASSERT_TRUE(partly) << partly.error().text;
    // Of the three entries, "p2" has no type and the last is null, so one record is read and two
    // are counted as unread.
    ASSERT_EQ(partly->records.size(), 1u);
    EXPECT_EQ(partly->records[0].id, "p1");
    EXPECT_EQ(partly->unread, 2u);
}

TEST(Documents, RequestDocumentsComeOutInByteOrder) {
    // The name is given before the code, yet "code" is written first: keys are sorted, so equal
    // content gives equal text.
    EXPECT_EQ(keygen::resource_document("products", {{"name", "A"}, {"code", "a"}}).dump(),
              R"({"data":{"attributes":{"code":"a","name":"A"},"type":"products"}})");
    EXPECT_EQ(
        keygen::resource_document("policies", {{"name", "P"}},
                                  json{{"product", keygen::linkage("products", "p1")}})
            .dump(),
        R"({"data":{"attributes":{"name":"P"},"relationships":{"product":{"data":{"id":"p1","type":"products"}}},"type":"policies"}})");
    // A linkage brings its own "data" wrapper, so it goes into a relationship as it is.
    EXPECT_EQ(keygen::linkage("users", "u1").dump(), R"({"data":{"id":"u1","type":"users"}})");
}

}  // namespace
