#pragma once
// Strict reading of the service's documents into records, member by member: members by exact
// name, others never looked at, kinds checked exactly. A required member or a part of the
// resource's structure that breaks its rule is kept as the record's fault, so no partial record
// escapes; an optional member whose value is odd (of another kind, beyond its width, a date that
// does not read) reads as unset for that record alone, with one Warn record naming the record,
// the field and what was wrong. Messages name the problem and the kinds involved, never a value
// the page could be shown ("missing field `id`", "invalid type: null, expected struct
// LicenseAttributes").
// Thread: one reader per thread; it borrows the document it reads.

#include <cstddef>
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
#include "api/result_list.hpp"
#include "api/vocabulary.hpp"
#include "json/json_document.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

using json = nlohmann::json;

/// Why a resource did not read: the member at fault as a path in the resource ("id",
/// "attributes.name", "relationships"; empty for the resource itself), what was wrong with it, and
/// the resource's id when that read.
struct RecordFault {
    std::string field;
    std::string reason;
    std::string id;
};

/// The fault as the client's JSON error text names it: "field `attributes.name` of license
/// lic-1: invalid type: map, expected a string". A resource whose id did not read is "the
/// <noun>", or "the <noun> at index <n>" in a list.
std::string describe(const RecordFault& fault, std::string_view noun,
                     std::optional<std::size_t> index = std::nullopt);

/// One JSON object read as the record named struct_name. Readers of nested objects share the
/// fault of the reader they came from; once one read fails, later reads give empty values.
class RecordReader {
  public:
    /// Fails unless value is an object.
    RecordReader(const jsonio::JsonValue& value, std::string_view struct_name);

    /// A resource object read as the record named struct_name: "id" (stored into id) and "type"
    /// must be strings, the type is not kept. Unknown enumerated texts and odd optional values
    /// are logged under log_target, naming the resource as noun and id ("license lic-1").
    static RecordReader resource(const jsonio::JsonValue& value, std::string_view struct_name,
                                 std::string_view log_target, std::string_view noun,
                                 std::string& id);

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
    /// A map of any JSON values; absent and null read as the empty map.
    json object_or_empty(std::string_view name);
    Instant datetime(std::string_view name);
    /// An RFC 3339 date-time with an offset, written again in UTC with the offset "+00:00".
    std::string utc_datetime(std::string_view name);
    /// Any JSON value, null included, that must be present.
    json value(std::string_view name);
    /// The same, as it stands in the document.
    std::optional<jsonio::JsonValue> present(std::string_view name) { return required(name); }

    // Optional members: absent and null both give nothing, and so does an odd value (logged).
    std::optional<std::string> optional_text(std::string_view name);
    std::optional<bool> optional_flag(std::string_view name);
    /// An integer beyond the width (a count or limit the service allows higher) also reads as
    /// unset, and so does a number too large for a double.
    std::optional<std::int32_t> optional_int32(std::string_view name);
    std::optional<std::int64_t> optional_int64(std::string_view name);
    std::optional<std::vector<std::string>> optional_texts(std::string_view name);
    std::optional<json> optional_object(std::string_view name);
    /// As optional_object(), but the empty map reads as unset, and null is odd.
    std::optional<json> non_empty_map(std::string_view name);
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
    /// A required list of enumerated texts, but an absent list is the empty one; null fails.
    std::vector<std::string> vocabulary_list_or_empty(std::string_view name,
                                                      std::span<const VocabularyEntry> entries,
                                                      std::string_view what);

    /// Whether a relationship's linkage must also carry a string "type".
    enum class Linkage { IdOnly, IdAndType };
    /// The id in the relationship <name> {"data": {"id": ...}}; nothing when the relationship or
    /// its data is absent or null, or odd (a relationship is never required).
    std::optional<std::string> relationship_id(std::string_view name,
                                               Linkage linkage = Linkage::IdOnly);

    bool failed() const { return m_state->fault.has_value(); }
    /// The fault, once a required read failed.
    const std::optional<RecordFault>& fault() const { return m_state->fault; }
    /// The fault as the client's JSON error ("missing field `data`"); success when every member
    /// read. For documents that are not a resource (an envelope).
    tl::expected<void, keygen::ClientError> finish() const;

  private:
    struct State {
        std::optional<RecordFault> fault;
        std::string log_target;
        std::string noun;
        std::string resource_id;
    };
    /// A value read, or what was wrong with it.
    template <class T>
    using Read = tl::expected<T, std::string>;

    RecordReader(const jsonio::JsonValue& value, std::string_view struct_name,
                 std::shared_ptr<State> state, std::string path);

    /// The member's path in the resource.
    std::string path_of(std::string_view name) const;
    /// The member, or nothing when absent (also once a read has failed).
    std::optional<jsonio::JsonValue> find(std::string_view name) const;
    /// The member, or nothing after "missing field `name`".
    std::optional<jsonio::JsonValue> required(std::string_view name);
    /// The member, or nothing when absent or null.
    std::optional<jsonio::JsonValue> optional(std::string_view name) const;
    /// Keeps the first fault only.
    void fail(std::string field, std::string reason);
    /// Reads as unset an optional member that is odd: one Warn record per record and field.
    std::nullopt_t set_aside(std::string_view field, std::string_view reason) const;

    /// The required member read by read; an empty T after a fault.
    template <class T, class F>
    T must(std::string_view name, F read);
    /// The optional member read by read; nothing when absent, null or odd.
    template <class T, class F>
    std::optional<T> may(std::string_view name, F read);

    template <class Int>
    static Read<Int> read_count(const jsonio::JsonValue& value, std::string_view kind);

    std::optional<jsonio::JsonValue> m_object;  // nothing: the empty object
    std::shared_ptr<State> m_state;
    std::string m_path;  // the members' path prefix: "" or "attributes."
};

/// The "data" member of the document read as the record named envelope, or a JSON error.
tl::expected<jsonio::JsonValue, keygen::ClientError> envelope_data(
    const jsonio::JsonValue& document, std::string_view envelope);

/// The "data" member, which must be an array, of the document read as the record named envelope.
tl::expected<jsonio::JsonValue, keygen::ClientError> envelope_list(
    const jsonio::JsonValue& document, std::string_view envelope);

/// Logs, once for the record and its fault, a resource left out of a list.
void log_left_out(std::string_view log_target, std::string_view noun, const RecordFault& fault,
                  std::size_t index);

/// The one envelope reader of a resource's documents: {"data": resource} and
/// {"data": [resources]}, each resource object read with read_data. The names are the records'
/// as the reader's messages give them ("invalid type: null, expected struct MachineDocument");
/// noun names one resource in them ("machine").
template <class T>
struct DocumentReader {
    std::string_view single_name;
    std::string_view list_name;
    std::string_view noun;
    std::string_view log_target;
    tl::expected<T, RecordFault> (*read_data)(const jsonio::JsonValue& value);

    /// The resource, or a JSON error naming the resource and its field at fault.
    tl::expected<T, keygen::ClientError> one(const jsonio::JsonValue& document) const {
        return envelope_data(document, single_name)
            .and_then([&](const jsonio::JsonValue& data) -> tl::expected<T, keygen::ClientError> {
                auto record = read_data(data);
                if (!record)
                    return tl::unexpected(
                        keygen::ClientError::json_error(describe(record.error(), noun)));
                return std::move(*record);
            });
    }
    /// The resources that read, in the service's order; one that does not is left out, counted
    /// and logged. Only an envelope that does not read fails the list.
    tl::expected<ListResult<T>, keygen::ClientError> list(const jsonio::JsonValue& document) const {
        auto data = envelope_list(document, list_name);
        if (!data) return tl::unexpected(std::move(data.error()));
        const std::vector<jsonio::JsonValue> elements = data->elements();
        ListResult<T> out;
        out.records.reserve(elements.size());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            auto record = read_data(elements[i]);
            if (record) {
                out.records.push_back(std::move(*record));
            } else {
                ++out.unread;
                log_left_out(log_target, noun, record.error(), i);
            }
        }
        return out;
    }
    /// The same for a document already held as the JSON library's tree.
    tl::expected<T, keygen::ClientError> one(const json& document) const {
        return one(jsonio::JsonDocument::of(document).root());
    }
    tl::expected<ListResult<T>, keygen::ClientError> list(const json& document) const {
        return list(jsonio::JsonDocument::of(document).root());
    }
};

}  // namespace api::records
