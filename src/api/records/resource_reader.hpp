#pragma once
// Reads the attributes and relationships of one service resource into a record. Each getter gives
// a value and keeps the first failure, so a converter reads its members in a row and checks once.
// Only the attributes a record carries are read: anything else the service sends is never looked
// at, whatever its type or size. Thread: any; one reader per resource.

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

class ResourceReader {
  public:
    /// kind names the resource in failure descriptions ("user"); log_target is where unknown
    /// enumerated texts are reported.
    ResourceReader(const keygen::Resource& resource, std::string_view kind,
                   std::string_view log_target);

    std::string required_string(std::string_view name);
    std::optional<std::string> optional_string(std::string_view name);
    /// Absent or null gives nothing; otherwise every element must be a string.
    std::optional<std::vector<std::string>> optional_strings(std::string_view name);
    /// Absent gives the empty list; null, or an element that is not a string, is a failure.
    std::vector<std::string> strings_or_empty(std::string_view name);
    std::optional<json> optional_object(std::string_view name);
    std::optional<std::int32_t> optional_int32(std::string_view name);
    /// Present, of any JSON kind, null included.
    json required_value(std::string_view name);

    /// A required text of an enumeration: a known text gives its display text, an unknown one is
    /// passed on as sent and logged at Warn with the resource id.
    std::string required_vocabulary(std::string_view name, std::span<const VocabularyEntry> entries,
                                    std::string_view what);

    /// A required RFC 3339 date-time with an offset, written again in UTC with "+00:00".
    std::string required_utc_datetime(std::string_view name);

    /// The id in relationships.<name>.data; nothing when the relationship or its data is absent
    /// or null.
    std::optional<std::string> relationship_id(std::string_view name);

    const std::string& id() const { return m_resource.id; }

    /// The first failure met, as the client's JSON-error kind.
    std::optional<keygen::ClientError> failure() const { return m_failure; }

    /// value when every getter succeeded, else the first failure.
    template <class T>
    tl::expected<T, keygen::ClientError> finish(T value) const {
        if (m_failure) return tl::unexpected(*m_failure);
        return value;
    }

  private:
    const json* find(std::string_view name) const;
    void fail(std::string_view place, std::string_view name, std::string_view problem);
    void fail(std::string_view name, std::string_view problem);

    const keygen::Resource& m_resource;
    std::string_view m_kind;
    std::string_view m_log_target;
    std::optional<keygen::ClientError> m_failure;
};

}  // namespace api::records
