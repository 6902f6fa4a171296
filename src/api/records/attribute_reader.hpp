#pragma once
// Strict reading of a service resource's attributes, member by member, for the values a record
// carries; attributes the record does not carry are never looked at. The first member that breaks
// its rule is kept and reported as the client's JSON error, so no partial record escapes.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "api/vocabulary.hpp"
#include "keygen/client_error.hpp"
#include "keygen/document.hpp"

namespace api::records {

using json = nlohmann::json;

class AttributeReader {
  public:
    /// Reads resource.attributes; unknown enumerated texts are logged under log_target.
    AttributeReader(const keygen::Resource& resource, std::string_view log_target);

    std::string text(std::string_view name);
    std::optional<std::string> optional_text(std::string_view name);
    bool flag(std::string_view name);
    std::optional<std::int32_t> optional_int32(std::string_view name);
    std::optional<std::int64_t> optional_int64(std::string_view name);
    std::optional<std::vector<std::string>> optional_texts(std::string_view name);
    /// An object of any JSON values, or null.
    std::optional<json> optional_object(std::string_view name);
    /// Any JSON value, null included, that must be present.
    json value(std::string_view name);
    /// An RFC 3339 date-time with an offset, written again in UTC with the offset "+00:00".
    std::string utc_datetime(std::string_view name);

    /// An enumerated text: the display text of a known one, an unknown one as sent (logged).
    std::string vocabulary(std::string_view name, std::span<const VocabularyEntry> entries,
                           std::string_view what);
    std::optional<std::string> optional_vocabulary(std::string_view name,
                                                   std::span<const VocabularyEntry> entries,
                                                   std::string_view what);
    /// A list of enumerated texts, each read as vocabulary() reads one.
    std::optional<std::vector<std::string>> optional_vocabulary_list(
        std::string_view name, std::span<const VocabularyEntry> entries, std::string_view what);

    /// As optional_vocabulary_list(), but an absent list is the empty one and null is a failure.
    std::vector<std::string> vocabulary_list_or_empty(std::string_view name,
                                                      std::span<const VocabularyEntry> entries,
                                                      std::string_view what);

    /// The id in relationships.<name>.data; nothing when the relationship or its data is absent
    /// or null. Other relationships are never looked at.
    std::optional<std::string> relationship_id(std::string_view name);

    /// The first failure, as the client's JSON error; success when every member read.
    tl::expected<void, keygen::ClientError> finish() const;

  private:
    /// The member, or nullptr when absent or null (also once the reader has failed).
    const json* member(std::string_view name);
    const json* required(std::string_view name);
    void fail(std::string_view name, std::string_view reason);
    template <class Int>
    std::optional<Int> optional_integer(std::string_view name);

    const json& m_attributes;
    const json& m_relationships;
    std::string_view m_resource_id;
    std::string_view m_log_target;
    std::optional<std::string> m_failure;
};

}  // namespace api::records
