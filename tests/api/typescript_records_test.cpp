/*
 * Feeds hand-made type descriptions to api::typescript_records and compares the TypeScript it
 * returns, or the error it gives for a kind it cannot express. Each test fills a map through add
 * and passes it on whole. The map is sorted by name, and the interfaces are expected in that
 * order, whatever order the types were added in.
 */
#include "api/typescript_records.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Members = std::vector<std::pair<std::string, std::string>>;
using Types = std::map<std::string, jsonio::TypeDescription>;

// Stores the description under its own name, so adding the same name twice replaces the first. The
// result flag decides how nullable members are written.
void add(Types& types, std::string name, bool result, Members members) {
    types[name] = jsonio::TypeDescription{name, std::move(members), result};
}

TEST(TypescriptRecords, ResultsHoldEveryMemberAndInputsMayLeaveNullableOnesOut) {
    Types types;
    add(types, "ThingResponse", true,
        {{"id", "string"},
         {"size", "int64 | null"},
         {"count", "uint32"},
         {"tags", "string[] | null"},
         {"metadata", "object | null"},
         {"payload", "json"},
         {"parent", "ThingRef | null"},
         {"headers", "Record<string, string>"},
         {"first-seen", "boolean"}});
    // The same "| null" kinds as above, but for an input: size becomes "size?: number | null" here
    // and "size: number | null" in the result.
    add(types, "ThingInput", false,
        {{"name", "string"},
         {"size", "int32 | null"},
         {"metadata", "object | null"},
         {"parts", "ThingRef[]"},
         {"notes", "string | null[]"}});
    // Added after the types that refer to it, which is allowed because references are looked up in
    // the finished map.
    add(types, "ThingRef", false, {{"id", "string"}});

    auto text = api::typescript_records(types);
    ASSERT_TRUE(text) << text.error();
    EXPECT_THAT(*text,
                testing::HasSubstr("\nimport type { JsonObject, JsonValue } from \"./common\";\n"));
    // Pins the tail of the text exactly. In notes, the [] applies to the whole of "string | null"
    // and so needs parentheses, and first-seen is quoted because a hyphen cannot stand in a bare
    // member name.
    EXPECT_THAT(*text, testing::EndsWith(R"(
export interface ThingInput {
  name: string;
  size?: number | null;
  metadata?: JsonObject | null;
  parts: ThingRef[];
  notes: (string | null)[];
}

export interface ThingRef {
  id: string;
}

export interface ThingResponse {
  id: string;
  size: number | null;
  count: number;
  tags: string[] | null;
  metadata: JsonObject | null;
  payload: JsonValue;
  parent: ThingRef | null;
  headers: Record<string, string>;
  "first-seen": boolean;
}
)"));
}

TEST(TypescriptRecords, RefusesAKindItHasNoTypescriptFor) {
    const struct {
        const char* kind;
        const char* message;
    } cases[] = {
        {"Instant", "Thing.when: no TypeScript for the kind 'Instant'"},
        {"Elsewhere | null", "Thing.when: no TypeScript for the kind 'Elsewhere | null'"},
        {"int", "Thing.when: no TypeScript for the kind 'int'"},
    };
    for (const auto& c : cases) {
        Types types;
        // The valid id comes first, so the message has to name the member that failed.
        add(types, "Thing", true, {{"id", "string"}, {"when", c.kind}});
        auto text = api::typescript_records(types);
        ASSERT_FALSE(text) << c.kind;
        EXPECT_EQ(text.error(), c.message);
    }
}

}  // namespace
