#pragma once
// Strict reading of the service's documents into records, member by member: members by exact
// name, others never looked at, kinds checked exactly. The first member that breaks its rule is
// kept and reported as the client's JSON error, so no partial record escapes. Messages name the
// problem and the kinds involved, never the value sent ("missing field `id`", "invalid type: null,
// expected struct LicenseAttributes").
// Thread: one reader per thread; it borrows the document it reads.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "api/datetime.hpp"
#include "api/vocabulary.hpp"
#include "json/json_document.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

using json = nlohmann::json;

/// One JSON object read as the record named struct_name. Readers of nested objects share the
/// failure of the reader they came from; once one read fails, later reads give empty values.
class RecordReader {
  public:
    /// Fails unless value is an object.
    RecordReader(const jsonio::JsonValue& value, std::string_view struct_name);

    /// A resource object read as the record named struct_name: "id" (stored into id) and "type"
    /// must be strings, the type is not kept; unknown enumerated texts are logged under
    /// log_target with the id.
    static RecordReader resource(const jsonio::JsonValue& value, std::string_view struct_name,
                                 std::string_view log_target, std::string& id);
    /// Another object read under this reader's failure and log context.
    RecordReader sibling(const jsonio::JsonValue& value, std::string_view struct_name) const;

    bool has(std::string_view name) const;

    /// A member that must be an object, read as the record named struct_name.
    RecordReader record(std::string_view name, std::string_view struct_name);
    /// As record(), but an absent or null member reads as an empty object (a resource's
    /// attributes and relationships).
    RecordReader record_or_empty(std::string_view name, std::string_view struct_name);
    /// As record(), but an absent member gives nothing; null still fails.
    std::optional<RecordReader> optional_record(std::string_view name,
                                                std::string_view struct_name);

    // Required members: absent fails, and so does null.
    std::string text(std::string_view name);
    /// Absent fails; null reads as false, as the service's database may leave a boolean null.
    bool flag(std::string_view name);
    /// A map of any JSON values.
    json object(std::string_view name);
    Instant datetime(std::string_view name);
    /// An RFC 3339 date-time with an offset, written again in UTC with the offset "+00:00".
    std::string utc_datetime(std::string_view name);
    /// Any JSON value, null included, that must be present.
    json value(std::string_view name);
    /// The same, as it stands in the document.
    std::optional<jsonio::JsonValue> present(std::string_view name) { return required(name); }

    // Optional members: absent and null both give nothing.
    std::optional<std::string> optional_text(std::string_view name);
    std::optional<bool> optional_flag(std::string_view name);
    /// An integer beyond the width (a count or limit the service allows higher) reads as
    /// unset, with a Warn record; another kind fails.
    std::optional<std::int32_t> optional_int32(std::string_view name);
    std::optional<std::int64_t> optional_int64(std::string_view name);
    std::optional<std::vector<std::string>> optional_texts(std::string_view name);
    std::optional<json> optional_object(std::string_view name);
    std::optional<Instant> optional_datetime(std::string_view name);

    /// An enumerated text: the display text of a known one, an unknown one as sent (logged).
    std::string vocabulary(std::string_view name, std::span<const VocabularyEntry> entries,
                           std::string_view what);
    std::optional<std::string> optional_vocabulary(std::string_view name,
                                                   std::span<const VocabularyEntry> entries,
                                                   std::string_view what);
    /// A list of enumerated texts, each read as vocabulary() reads one.
    std::optional<std::vector<std::string>> optional_vocabulary_list(
        std::string_view name, std::span<const VocabularyEntry> entries, std::string_view what);
    /// As optional_vocabulary_list(), but an absent list is the empty one and null fails.
    std::vector<std::string> vocabulary_list_or_empty(std::string_view name,
                                                      std::span<const VocabularyEntry> entries,
                                                      std::string_view what);

    /// Whether a relationship's linkage must also carry a string "type".
    enum class Linkage { IdOnly, IdAndType };
    /// The id in the relationship <name> {"data": {"id": ...}}; nothing when the relationship or
    /// its data is absent or null.
    std::optional<std::string> relationship_id(std::string_view name,
                                               Linkage linkage = Linkage::IdOnly);

    bool failed() const { return m_state->failure.has_value(); }
    /// The first failure, as the client's JSON error; success when every member read.
    tl::expected<void, keygen::ClientError> finish() const;

  private:
    struct State {
        std::optional<std::string> failure;
        std::string log_target;
        std::string resource_id;
    };

    RecordReader(const jsonio::JsonValue& value, std::string_view struct_name,
                 std::shared_ptr<State> state);

    /// Unknown enumerated texts from here on are logged under log_target with resource_id.
    void log_unknown_texts_as(std::string_view log_target, std::string resource_id);
    /// The member, or nothing when absent (also once a read has failed).
    std::optional<jsonio::JsonValue> find(std::string_view name) const;
    /// The member, or nothing after "missing field `name`".
    std::optional<jsonio::JsonValue> required(std::string_view name);
    /// The member, or nothing when absent or null.
    std::optional<jsonio::JsonValue> optional(std::string_view name) const;
    /// Keeps the first failure only.
    void fail(std::string reason);
    /// "invalid type: <kind of value>, expected <expected>".
    void fail_type(const jsonio::JsonValue& value, std::string_view expected);

    std::optional<std::string> read_text(const jsonio::JsonValue& value);
    /// An integer of the member name; one beyond Int reads as unset, logged once per member and
    /// resource.
    template <class Int>
    std::optional<Int> read_count(std::string_view name, const jsonio::JsonValue& value,
                                  std::string_view kind);
    std::optional<std::vector<std::string>> read_texts(const jsonio::JsonValue& value);
    std::optional<Instant> read_datetime(const jsonio::JsonValue& value);
    std::optional<json> read_map(const jsonio::JsonValue& value);

    std::optional<jsonio::JsonValue> m_object;  // nothing: the empty object
    std::shared_ptr<State> m_state;
};

/// The "data" member of the document read as the record named envelope, or a JSON error.
tl::expected<jsonio::JsonValue, keygen::ClientError> envelope_data(
    const jsonio::JsonValue& document, std::string_view envelope);

/// {"data": resource} read with read_data.
template <class T, class F>
tl::expected<T, keygen::ClientError> read_single_document(const jsonio::JsonValue& document,
                                                          std::string_view envelope, F read_data) {
    return envelope_data(document, envelope).and_then([&](const jsonio::JsonValue& data) {
        return read_data(data);
    });
}

/// The "data" member, which must be an array, of the document read as the record named envelope.
tl::expected<jsonio::JsonValue, keygen::ClientError> envelope_list(
    const jsonio::JsonValue& document, std::string_view envelope);

/// {"data": [resources]} read with read_data, in the service's order; one bad resource fails all.
template <class T, class F>
tl::expected<std::vector<T>, keygen::ClientError> read_list_document(
    const jsonio::JsonValue& document, std::string_view envelope, F read_data) {
    auto data = envelope_list(document, envelope);
    if (!data) return tl::unexpected(std::move(data.error()));
    const std::vector<jsonio::JsonValue> elements = data->elements();
    std::vector<T> records;
    records.reserve(elements.size());
    for (const jsonio::JsonValue& element : elements) {
        auto record = read_data(element);
        if (!record) return tl::unexpected(std::move(record.error()));
        records.push_back(std::move(*record));
    }
    return records;
}

/// The one envelope reader of a resource's documents: {"data": resource} and
/// {"data": [resources]}, each resource object read with read_data. The names are the records'
/// as the reader's messages give them ("invalid type: null, expected struct MachineDocument").
template <class T>
struct DocumentReader {
    std::string_view single_name;
    std::string_view list_name;
    tl::expected<T, keygen::ClientError> (*read_data)(const jsonio::JsonValue& value);

    tl::expected<T, keygen::ClientError> one(const jsonio::JsonValue& document) const {
        return read_single_document<T>(document, single_name, read_data);
    }
    tl::expected<std::vector<T>, keygen::ClientError> list(
        const jsonio::JsonValue& document) const {
        return read_list_document<T>(document, list_name, read_data);
    }
    /// The same for a document already held as the JSON library's tree.
    tl::expected<T, keygen::ClientError> one(const json& document) const {
        return one(jsonio::JsonDocument::of(document).root());
    }
    tl::expected<std::vector<T>, keygen::ClientError> list(const json& document) const {
        return list(jsonio::JsonDocument::of(document).root());
    }
};

}  // namespace api::records
