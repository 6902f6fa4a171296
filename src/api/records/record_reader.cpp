/*
 * Reads JSON objects member by member into record fields, with one State shared by a resource's
 * reader and the readers of its nested objects. The first fault in a required member is kept
 * there; after it, lookups find nothing and the getters return defaults, so a caller reads
 * straight through and asks finish() once at the end. An optional member of the wrong kind is no
 * fault: it is logged and read as unset. The envelope functions use the same reader to take "data"
 * out of a whole document.
 */
#include "api/records/record_reader.hpp"

#include <limits>

#include "logging/log.hpp"

namespace api::records {
namespace {

// Values shared by every reader: never freed, as readers may run while the process ends.
const jsonio::JsonValue& parsed(const char* text) {
    return (new jsonio::JsonDocument(*jsonio::JsonDocument::parse(text)))->root();
}
// Stands in for a nested object that is absent, so that its reader has an object to look in and
// adds no fault of its own.
const jsonio::JsonValue& empty_object() {
    static const jsonio::JsonValue& value = parsed("{}");
    return value;
}

constexpr std::string_view kMissing = "missing";
constexpr std::string_view kNotADate = "invalid value: string, expected an RFC 3339 date-time";
// A number's text in a log record is cut here: the service may send hundreds of digits.
constexpr std::size_t kLongestNumberShown = 32;

tl::expected<std::string, std::string> read_text(const jsonio::JsonValue& value) {
    if (!value.is_string()) return tl::unexpected(jsonio::invalid_type(value, "a string"));
    return std::string(value.string());
}

tl::expected<bool, std::string> read_flag(const jsonio::JsonValue& value) {
    if (value.kind() != jsonio::JsonValue::Kind::Boolean)
        return tl::unexpected(jsonio::invalid_type(value, "a boolean"));
    return value.boolean();
}

// One wrong element rejects the whole list: ["a", 1] is an error, not a list of one. The error
// describes the element but not its position. An empty array is a valid, empty list.
tl::expected<std::vector<std::string>, std::string> read_texts(const jsonio::JsonValue& value) {
    if (!value.is_array()) return tl::unexpected(jsonio::invalid_type(value, "a sequence"));
    std::vector<std::string> out;
    for (const jsonio::JsonValue& element : value.elements()) {
        auto text = read_text(element);
        if (!text) return tl::unexpected(std::move(text.error()));
        out.push_back(std::move(*text));
    }
    return out;
}

tl::expected<Instant, std::string> read_datetime(const jsonio::JsonValue& value) {
    if (!value.is_string())
        return tl::unexpected(jsonio::invalid_type(value, "an RFC 3339 date-time string"));
    auto instant = parse_rfc3339(std::string(value.string()));
    if (!instant) return tl::unexpected(std::string(kNotADate));
    return *instant;
}

tl::expected<json, std::string> read_map(const jsonio::JsonValue& value) {
    if (!value.is_object()) return tl::unexpected(jsonio::invalid_type(value, "a map"));
    return value.to_json();
}

std::string shown_number(std::string text) {
    // A 40-digit number shows its first 32 characters and then "...", while one of exactly 32 is
    // shown whole.
    if (text.size() > kLongestNumberShown) text = text.substr(0, kLongestNumberShown) + "...";
    return text;
}

}  // namespace

// Names the record by the best means at hand: its id, else its place in the list, else the noun
// alone. A missing field `name` gives "field `name` of product p1: missing" with an id, and "field
// `name` of the product at index 3: missing" without one. With no id, index or field, only the
// reason is left.
std::string describe(const RecordFault& fault, std::string_view noun,
                     std::optional<std::size_t> index) {
    std::string who;
    if (!fault.id.empty()) {
        who = std::string(noun) + " " + fault.id;
    } else if (index) {
        who = "the " + std::string(noun) + " at index " + std::to_string(*index);
    } else if (!fault.field.empty()) {
        who = "the " + std::string(noun);
    }
    std::string out;
    if (!fault.field.empty()) {
        out = "field `" + fault.field + "` of " + who + ": ";
    } else if (!who.empty()) {
        out = who + ": ";
    }
    return out + fault.reason;
}

void log_left_out(std::string_view log_target, std::string_view noun, const RecordFault& fault,
                  std::size_t index) {
    // A record with an id is told once whatever its place; one without, once per place.
    const std::string text = describe(fault, noun, index);
    // The prefix before the zero byte keeps these keys apart from the "unset" ones of set_aside(),
    // so the same text can be logged once for each kind of event.
    logging::warn_once(log_target, std::string("left out") + '\0' + text,
                       "Left out of the list: " + text);
}

// A top-level reader starts a fresh State and an empty path, so its faults are independent of
// those of other resources.
RecordReader::RecordReader(const jsonio::JsonValue& value, std::string_view struct_name)
    : RecordReader(value, struct_name, std::make_shared<State>(), "") {}

// A nested reader gets its parent's State and a path ending in a dot, such as "attributes.", to
// which member names are appended. If the value is not an object, m_object stays unset and the
// fault is recorded at once.
RecordReader::RecordReader(const jsonio::JsonValue& value, std::string_view struct_name,
                           std::shared_ptr<State> state, std::string path)
    : m_state(std::move(state)), m_path(std::move(path)) {
    if (value.is_object()) {
        m_object = value;
    } else {
        // The object itself is at fault: its path without the trailing dot.
        std::string field = m_path.empty() ? "" : m_path.substr(0, m_path.size() - 1);
        fail(std::move(field), jsonio::invalid_type(value, "struct " + std::string(struct_name)));
    }
}

// The order matters: the log target and noun are set before anything is read, and the id is stored
// before the other members so that later faults and warnings can name the resource. If the id
// itself is missing or not a string, id becomes empty and the fault carries no id.
RecordReader RecordReader::resource(const jsonio::JsonValue& value, std::string_view struct_name,
                                    std::string_view log_target, std::string_view noun,
                                    std::string& id) {
    RecordReader reader(value, struct_name);
    reader.m_state->log_target = std::string(log_target);
    reader.m_state->noun = std::string(noun);
    id = reader.text("id");
    reader.m_state->resource_id = id;
    // Read only to require that it is there and is a string; the text itself is dropped.
    reader.text("type");
    return reader;
}

std::string RecordReader::path_of(std::string_view name) const {
    return m_path + std::string(name);
}

void RecordReader::fail(std::string field, std::string reason) {
    // Only the first fault is kept, together with the id known at that moment.
    if (!m_state->fault)
        m_state->fault = RecordFault{std::move(field), std::move(reason), m_state->resource_id};
}

// Logs the oddity without recording a fault, so the rest of the record is still read. It returns
// nullopt so that a getter can end with it directly.
std::nullopt_t RecordReader::set_aside(std::string_view field, std::string_view reason) const {
    const RecordFault odd{std::string(field), std::string(reason), m_state->resource_id};
    const std::string text = describe(odd, m_state->noun);
    logging::warn_once(m_state->log_target, std::string("unset") + '\0' + text,
                       "Read as unset: " + text);
    return std::nullopt;
}

// The required getters rest on this. An absent member or a failed read records a fault and yields
// T{}, a placeholder that must not be used before finish() has reported success. A null member
// counts as present and is handed to read, which decides whether to accept it.
template <class T, class F>
T RecordReader::must(std::string_view name, F read) {
    auto value = required(name);
    if (!value) return T{};
    tl::expected<T, std::string> read_value = read(*value);
    if (!read_value) {
        fail(path_of(name), std::move(read_value.error()));
        return T{};
    }
    return std::move(*read_value);
}

// The optional getters rest on this. Absent and null are unset without a word, while a value that
// read refuses is unset with a warning. Neither makes the record fail.
template <class T, class F>
std::optional<T> RecordReader::may(std::string_view name, F read) {
    auto value = optional(name);
    if (!value) return std::nullopt;
    tl::expected<T, std::string> read_value = read(*value);
    if (!read_value) return set_aside(path_of(name), read_value.error());
    return std::move(*read_value);
}

// True for a member that is null, and false for every name once a fault is recorded.
bool RecordReader::has(std::string_view name) const {
    return find(name).has_value();
}

std::optional<jsonio::JsonValue> RecordReader::find(std::string_view name) const {
    // This check is what makes reading stop after the first fault: every later lookup answers as
    // if the member were absent.
    if (failed() || !m_object) return std::nullopt;
    return m_object->member(name);
}

std::optional<jsonio::JsonValue> RecordReader::required(std::string_view name) {
    if (failed()) return std::nullopt;
    auto value = find(name);
    if (!value) fail(path_of(name), std::string(kMissing));
    return value;
}

std::optional<jsonio::JsonValue> RecordReader::optional(std::string_view name) const {
    auto value = find(name);
    // Null is treated as absent here, unlike in required() and find().
    if (value && value->is_null()) return std::nullopt;
    return value;
}

RecordReader RecordReader::record(std::string_view name, std::string_view struct_name) {
    auto value = required(name);
    return RecordReader(value ? *value : empty_object(), struct_name, m_state, path_of(name) + ".");
}

// An absent or null member is no fault in itself, but a required member then read from the empty
// object still fails as missing.
RecordReader RecordReader::record_or_empty(std::string_view name, std::string_view struct_name) {
    auto value = optional(name);
    return RecordReader(value ? *value : empty_object(), struct_name, m_state, path_of(name) + ".");
}

std::optional<RecordReader> RecordReader::optional_record(std::string_view name,
                                                          std::string_view struct_name) {
    // find() is used rather than optional(), so only an absent member gives nullopt. A null one
    // gets a reader, whose constructor records the fault.
    auto value = find(name);
    if (!value) return std::nullopt;
    return RecordReader(*value, struct_name, m_state, path_of(name) + ".");
}

// Converts only when the value fits Int, so nothing is wrapped or cut off. For i32, 2147483647 is
// returned, while 3000000000 gives "invalid value: integer 3000000000, beyond i32". Negative
// numbers within range are accepted. A kind outside the three integer and huge-number cases is an
// invalid type.
template <class Int>
RecordReader::Read<Int> RecordReader::read_count(const jsonio::JsonValue& value,
                                                 std::string_view kind) {
    constexpr auto kMin = std::numeric_limits<Int>::min();
    constexpr auto kMax = std::numeric_limits<Int>::max();
    std::string sent;
    switch (value.kind()) {
        case jsonio::JsonValue::Kind::Unsigned: {
            auto number = value.unsigned_integer();
            // kMax is widened to the unsigned type, so the comparison is made without any sign
            // conversion of the value sent.
            if (number <= static_cast<std::uint64_t>(kMax)) return static_cast<Int>(number);
            sent = "integer " + std::to_string(number);
            break;
        }
        case jsonio::JsonValue::Kind::Signed: {
            auto number = value.signed_integer();
            if (number >= kMin && number <= kMax) return static_cast<Int>(number);
            sent = "integer " + std::to_string(number);
            break;
        }
        case jsonio::JsonValue::Kind::HugeNumber:
            sent = "number " + shown_number(std::string(value.string()));
            break;
        default:
            return tl::unexpected(jsonio::invalid_type(value, kind));
    }
    // A count or limit the record cannot hold is the service's own value, not a broken answer.
    return tl::unexpected("invalid value: " + sent + ", beyond " + std::string(kind));
}

std::string RecordReader::text(std::string_view name) {
    return must<std::string>(name, read_text);
}

bool RecordReader::flag(std::string_view name) {
    // The service's database leaves such a column null: it reads as the record's default.
    return must<bool>(name, [](const jsonio::JsonValue& value) -> Read<bool> {
        // Only null reads as false; an absent flag is still a missing field.
        if (value.is_null()) return false;
        return read_flag(value);
    });
}

json RecordReader::object(std::string_view name) {
    json map = must<json>(name, read_map);
    // After a failure must() returns a null json, which is replaced here so that callers get an
    // object in every case.
    return map.is_object() ? map : json::object();
}

json RecordReader::object_or_empty(std::string_view name) {
    // Only absent and null become an empty object; a text or an array goes on to object() and is a
    // fault.
    if (!optional(name)) return json::object();
    return object(name);
}

Instant RecordReader::datetime(std::string_view name) {
    return must<Instant>(name, read_datetime);
}

std::string RecordReader::utc_datetime(std::string_view name) {
    Instant instant = datetime(name);
    // After a fault the instant is only a default value, so it is not formatted into a date that
    // looks real.
    if (failed()) return {};
    return format_rfc3339(instant, OffsetForm::NumericUtc);
}

json RecordReader::value(std::string_view name) {
    // A null member is a valid value here. It looks the same as the null returned for a missing
    // one, and only finish() tells them apart.
    auto value = required(name);
    return value ? value->to_json() : json(nullptr);
}

std::optional<std::string> RecordReader::optional_text(std::string_view name) {
    return may<std::string>(name, read_text);
}

std::optional<bool> RecordReader::optional_flag(std::string_view name) {
    return may<bool>(name, read_flag);
}

std::optional<std::int32_t> RecordReader::optional_int32(std::string_view name) {
    return may<std::int32_t>(name, [](const jsonio::JsonValue& value) {
        return read_count<std::int32_t>(value, "i32");
    });
}

std::optional<std::int64_t> RecordReader::optional_int64(std::string_view name) {
    return may<std::int64_t>(name, [](const jsonio::JsonValue& value) {
        return read_count<std::int64_t>(value, "i64");
    });
}

std::optional<std::vector<std::string>> RecordReader::optional_texts(std::string_view name) {
    return may<std::vector<std::string>>(name, read_texts);
}

std::optional<json> RecordReader::optional_object(std::string_view name) {
    return may<json>(name, read_map);
}

// An empty map is unset without a warning. Null is looked for with find() because
// optional_object() would pass over it silently, and here it is to be logged.
std::optional<json> RecordReader::non_empty_map(std::string_view name) {
    auto value = find(name);
    if (!value) return std::nullopt;
    if (value->is_null()) return set_aside(path_of(name), jsonio::invalid_type(*value, "a map"));
    auto map = optional_object(name);
    if (map && map->empty()) return std::nullopt;
    return map;
}

std::optional<Instant> RecordReader::optional_datetime(std::string_view name) {
    return may<Instant>(name, read_datetime);
}

std::string RecordReader::vocabulary(std::string_view name,
                                     std::span<const VocabularyEntry> entries,
                                     std::string_view what) {
    std::string sent = text(name);
    // Without this return, the empty text left by a fault would be looked up as if the service had
    // sent it.
    if (failed()) return {};
    return read_vocabulary(entries, sent, what, m_state->resource_id, m_state->log_target);
}

std::optional<std::string> RecordReader::optional_vocabulary(
    std::string_view name, std::span<const VocabularyEntry> entries, std::string_view what) {
    auto sent = optional_text(name);
    if (!sent) return std::nullopt;
    return read_vocabulary(entries, *sent, what, m_state->resource_id, m_state->log_target);
}

std::optional<std::vector<std::string>> RecordReader::optional_vocabulary_list(
    std::string_view name, std::span<const VocabularyEntry> entries, std::string_view what) {
    auto sent = optional_texts(name);
    if (!sent) return std::nullopt;
    // Each text is replaced in place, so order, length and duplicates stay as sent.
    for (auto& text : *sent)
        text = read_vocabulary(entries, text, what, m_state->resource_id, m_state->log_target);
    return sent;
}

std::vector<std::string> RecordReader::vocabulary_list_or_empty(
    std::string_view name, std::span<const VocabularyEntry> entries, std::string_view what) {
    // Only an absent member gives the empty list quietly. Null passes has() and is then refused by
    // read_texts(), which makes the record fail, unlike in optional_vocabulary_list().
    if (!has(name)) return {};
    auto sent = must<std::vector<std::string>>(name, read_texts);
    for (auto& text : sent)
        text = read_vocabulary(entries, text, what, m_state->resource_id, m_state->log_target);
    return sent;
}

// Walks from the relationship to "data" and then "id", and never records a fault. An absent or
// null relationship or "data" means nothing is linked and is not logged; any other wrong shape is
// logged with the path where it was found, such as `relationships.policy.data.id`, and read as
// unset.
std::optional<std::string> RecordReader::relationship_id(std::string_view name, Linkage linkage) {
    auto relationship = optional(name);
    if (!relationship) return std::nullopt;
    const std::string field = path_of(name);
    if (!relationship->is_object())
        return set_aside(field, jsonio::invalid_type(*relationship, "struct RelationshipData"));
    auto data = relationship->member("data");
    if (!data || data->is_null()) return std::nullopt;
    if (!data->is_object())
        return set_aside(field + ".data", jsonio::invalid_type(*data, "struct RelationshipId"));
    auto id = data->member("id");
    if (!id) return set_aside(field + ".data.id", kMissing);
    if (!id->is_string())
        return set_aside(field + ".data.id", jsonio::invalid_type(*id, "a string"));
    // The type is only checked, not returned, but with this linkage an id without a text type
    // beside it is set aside too.
    if (linkage == Linkage::IdAndType) {
        auto type = data->member("type");
        if (!type) return set_aside(field + ".data.type", kMissing);
        if (!type->is_string())
            return set_aside(field + ".data.type", jsonio::invalid_type(*type, "a string"));
    }
    return std::string(id->string());
}

// Reports the shared fault, so asking any reader of the resource gives the same answer. A missing
// member is named by its full path, as in "missing field `attributes.name`"; for other faults the
// error holds the reason alone, without the field.
tl::expected<void, keygen::ClientError> RecordReader::finish() const {
    const auto& fault = m_state->fault;
    if (!fault) return {};
    if (fault->reason == kMissing)
        return tl::unexpected(
            keygen::ClientError::json_error("missing field `" + fault->field + "`"));
    return tl::unexpected(keygen::ClientError::json_error(fault->reason));
}

tl::expected<jsonio::JsonValue, keygen::ClientError> envelope_data(
    const jsonio::JsonValue& document, std::string_view envelope) {
    RecordReader reader(document, envelope);
    auto data = reader.present("data");
    // The fault check comes before data is dereferenced, as a document that is not an object
    // leaves nothing to read.
    if (auto done = reader.finish(); !done) return tl::unexpected(std::move(done.error()));
    return *data;
}

tl::expected<jsonio::JsonValue, keygen::ClientError> envelope_list(
    const jsonio::JsonValue& document, std::string_view envelope) {
    auto data = envelope_data(document, envelope);
    // An error from envelope_data() is passed on unchanged; the array check applies only when
    // there is a value. An empty array is accepted.
    if (data && !data->is_array())
        return tl::unexpected(
            keygen::ClientError::json_error(jsonio::invalid_type(*data, "a sequence")));
    return data;
}

}  // namespace api::records
