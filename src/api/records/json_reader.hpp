#pragma once
// Strict reading of service documents into records: members by exact name, others never looked
// at, kinds checked exactly. A failure carries a message naming the problem ("missing field
// `id`", "invalid type: null, expected struct LicenseAttributes"), which becomes the JsonError.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "api/datetime.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

using json = nlohmann::json;

template <class T>
using Read = tl::expected<T, std::string>;

/// "invalid type: <what value is>, expected <expected>".
tl::unexpected<std::string> invalid_type(const json& value, std::string_view expected);

/// One JSON object read as the record named struct_name.
class ObjectReader {
  public:
    /// Fails unless value is an object.
    static Read<ObjectReader> open(const json& value, std::string_view struct_name);

    /// The member, or nullptr when absent.
    const json* find(std::string_view name) const;
    /// The member, or "missing field `name`".
    Read<const json*> require(std::string_view name) const;

    Read<std::string> required_string(std::string_view name) const;
    Read<bool> required_bool(std::string_view name) const;
    Read<Instant> required_datetime(std::string_view name) const;

    // Absent and null both give nothing.
    Read<std::optional<std::string>> optional_string(std::string_view name) const;
    Read<std::optional<std::int32_t>> optional_i32(std::string_view name) const;
    Read<std::optional<bool>> optional_bool(std::string_view name) const;
    Read<std::optional<Instant>> optional_datetime(std::string_view name) const;
    Read<std::optional<std::vector<std::string>>> optional_strings(std::string_view name) const;
    Read<std::optional<json>> optional_object(std::string_view name) const;

  private:
    explicit ObjectReader(const json& object) : m_object(&object) {}
    const json* m_object;
};

Read<std::string> read_string(const json& value);
Read<std::int32_t> read_i32(const json& value);
Read<Instant> read_datetime(const json& value);

/// The id of a relationship {"data": {"id": ...}}; nothing when the relationship or its data is
/// absent or null. Linkage members other than "id" are not read.
Read<std::optional<std::string>> relationship_id(const ObjectReader& relationships,
                                                 std::string_view name);

/// The "data" member of an envelope object named envelope.
Read<const json*> envelope_data(const json& document, std::string_view envelope);

/// {"data": resource} read with read_data; any failure is the JsonError.
template <class T, class F>
tl::expected<T, keygen::ClientError> read_single_document(const json& document,
                                                          std::string_view envelope, F read_data) {
    auto data = envelope_data(document, envelope);
    if (!data) return tl::unexpected(keygen::ClientError::json_error(data.error()));
    Read<T> record = read_data(**data);
    if (!record) return tl::unexpected(keygen::ClientError::json_error(record.error()));
    return std::move(*record);
}

/// {"data": [resources]} read with read_data, in the service's order; one bad resource fails all.
template <class T, class F>
tl::expected<std::vector<T>, keygen::ClientError> read_list_document(const json& document,
                                                                     std::string_view envelope,
                                                                     F read_data) {
    auto data = envelope_data(document, envelope);
    if (!data) return tl::unexpected(keygen::ClientError::json_error(data.error()));
    if (!(*data)->is_array()) {
        return tl::unexpected(
            keygen::ClientError::json_error(invalid_type(**data, "a sequence").value()));
    }
    std::vector<T> records;
    for (const auto& element : **data) {
        Read<T> record = read_data(element);
        if (!record) return tl::unexpected(keygen::ClientError::json_error(record.error()));
        records.push_back(std::move(*record));
    }
    return records;
}

}  // namespace api::records

/// Assigns the value of a Read<...> expression to target, or returns its failure.
#define QUORLAN_READ_INTO(target, expression)                         \
    do {                                                              \
        auto read_value_ = (expression);                              \
        if (!read_value_) return tl::unexpected(read_value_.error()); \
        target = std::move(*read_value_);                             \
    } while (false)
