#include "api/records/record_reader.hpp"

#include <limits>

#include "logging/log.hpp"

namespace api::records {
namespace {

// Values shared by every reader: never freed, as readers may run while the process ends.
const jsonio::JsonValue& parsed(const char* text) {
    return (new jsonio::JsonDocument(*jsonio::JsonDocument::parse(text)))->root();
}
const jsonio::JsonValue& empty_object() {
    static const jsonio::JsonValue& value = parsed("{}");
    return value;
}

}  // namespace

RecordReader::RecordReader(const jsonio::JsonValue& value, std::string_view struct_name)
    : RecordReader(value, struct_name, std::make_shared<State>()) {}

RecordReader::RecordReader(const jsonio::JsonValue& value, std::string_view struct_name,
                           std::shared_ptr<State> state)
    : m_state(std::move(state)) {
    if (value.is_object()) {
        m_object = value;
    } else {
        fail_type(value, "struct " + std::string(struct_name));
    }
}

RecordReader RecordReader::resource(const jsonio::JsonValue& value, std::string_view struct_name,
                                    std::string_view log_target, std::string& id) {
    RecordReader reader(value, struct_name);
    id = reader.text("id");
    reader.text("type");
    reader.log_unknown_texts_as(log_target, id);
    return reader;
}

RecordReader RecordReader::sibling(const jsonio::JsonValue& value,
                                   std::string_view struct_name) const {
    return RecordReader(value, struct_name, m_state);
}

void RecordReader::log_unknown_texts_as(std::string_view log_target, std::string resource_id) {
    m_state->log_target = std::string(log_target);
    m_state->resource_id = std::move(resource_id);
}

void RecordReader::fail(std::string reason) {
    if (!m_state->failure) m_state->failure = std::move(reason);
}

void RecordReader::fail_type(const jsonio::JsonValue& value, std::string_view expected) {
    if (!m_state->failure) m_state->failure = jsonio::invalid_type(value, expected);
}

bool RecordReader::has(std::string_view name) const {
    return find(name).has_value();
}

std::optional<jsonio::JsonValue> RecordReader::find(std::string_view name) const {
    if (failed() || !m_object) return std::nullopt;
    return m_object->member(name);
}

std::optional<jsonio::JsonValue> RecordReader::required(std::string_view name) {
    if (failed()) return std::nullopt;
    auto value = find(name);
    if (!value) fail("missing field `" + std::string(name) + "`");
    return value;
}

std::optional<jsonio::JsonValue> RecordReader::optional(std::string_view name) const {
    auto value = find(name);
    if (value && value->is_null()) return std::nullopt;
    return value;
}

RecordReader RecordReader::record(std::string_view name, std::string_view struct_name) {
    auto value = required(name);
    return RecordReader(value ? *value : empty_object(), struct_name, m_state);
}

RecordReader RecordReader::record_or_empty(std::string_view name, std::string_view struct_name) {
    auto value = optional(name);
    return RecordReader(value ? *value : empty_object(), struct_name, m_state);
}

std::optional<RecordReader> RecordReader::optional_record(std::string_view name,
                                                          std::string_view struct_name) {
    auto value = find(name);
    if (!value) return std::nullopt;
    return RecordReader(*value, struct_name, m_state);
}

std::optional<std::string> RecordReader::read_text(const jsonio::JsonValue& value) {
    if (!value.is_string()) {
        fail_type(value, "a string");
        return std::nullopt;
    }
    return std::string(value.string());
}

template <class Int>
std::optional<Int> RecordReader::read_count(std::string_view name, const jsonio::JsonValue& value,
                                            std::string_view kind) {
    constexpr auto kMin = std::numeric_limits<Int>::min();
    constexpr auto kMax = std::numeric_limits<Int>::max();
    std::string sent;
    if (value.kind() == jsonio::JsonValue::Kind::Unsigned) {
        auto number = value.unsigned_integer();
        if (number <= static_cast<std::uint64_t>(kMax)) return static_cast<Int>(number);
        sent = std::to_string(number);
    } else if (value.kind() == jsonio::JsonValue::Kind::Signed) {
        auto number = value.signed_integer();
        if (number >= kMin && number <= kMax) return static_cast<Int>(number);
        sent = std::to_string(number);
    } else {
        fail_type(value, kind);
        return std::nullopt;
    }
    // A count or limit the record cannot hold is the service's own value, not a broken answer:
    // this record shows it as unset, the others are read as usual.
    const std::string& id = m_state->resource_id;
    logging::warn_once(m_state->log_target, std::string(name) + '\0' + id,
                       "Attribute `" + std::string(name) + "` of " + id + " is " + sent +
                           ", beyond " + std::string(kind) + "; read as unset");
    return std::nullopt;
}

std::optional<std::vector<std::string>> RecordReader::read_texts(const jsonio::JsonValue& value) {
    if (!value.is_array()) {
        fail_type(value, "a sequence");
        return std::nullopt;
    }
    std::vector<std::string> out;
    for (const jsonio::JsonValue& element : value.elements()) {
        auto text = read_text(element);
        if (!text) return std::nullopt;
        out.push_back(std::move(*text));
    }
    return out;
}

std::optional<Instant> RecordReader::read_datetime(const jsonio::JsonValue& value) {
    if (!value.is_string()) {
        fail_type(value, "an RFC 3339 date-time string");
        return std::nullopt;
    }
    auto instant = parse_rfc3339(std::string(value.string()));
    if (!instant) fail("invalid value: string, expected an RFC 3339 date-time");
    return instant;
}

std::optional<json> RecordReader::read_map(const jsonio::JsonValue& value) {
    if (!value.is_object()) {
        fail_type(value, "a map");
        return std::nullopt;
    }
    return value.to_json();
}

std::string RecordReader::text(std::string_view name) {
    auto value = required(name);
    if (!value) return {};
    return read_text(*value).value_or(std::string());
}

bool RecordReader::flag(std::string_view name) {
    auto value = required(name);
    // The service's database leaves such a column null: it reads as the record's default.
    if (!value || value->is_null()) return false;
    if (value->kind() != jsonio::JsonValue::Kind::Boolean) {
        fail_type(*value, "a boolean");
        return false;
    }
    return value->boolean();
}

json RecordReader::object(std::string_view name) {
    auto value = required(name);
    if (!value) return json::object();
    return read_map(*value).value_or(json::object());
}

Instant RecordReader::datetime(std::string_view name) {
    auto value = required(name);
    if (!value) return {};
    return read_datetime(*value).value_or(Instant{});
}

std::string RecordReader::utc_datetime(std::string_view name) {
    Instant instant = datetime(name);
    if (failed()) return {};
    return format_rfc3339(instant, OffsetForm::NumericUtc);
}

json RecordReader::value(std::string_view name) {
    auto value = required(name);
    return value ? value->to_json() : json(nullptr);
}

std::optional<std::string> RecordReader::optional_text(std::string_view name) {
    auto value = optional(name);
    if (!value) return std::nullopt;
    return read_text(*value);
}

std::optional<bool> RecordReader::optional_flag(std::string_view name) {
    auto value = optional(name);
    if (!value) return std::nullopt;
    if (value->kind() != jsonio::JsonValue::Kind::Boolean) {
        fail_type(*value, "a boolean");
        return std::nullopt;
    }
    return value->boolean();
}

std::optional<std::int32_t> RecordReader::optional_int32(std::string_view name) {
    auto value = optional(name);
    if (!value) return std::nullopt;
    return read_count<std::int32_t>(name, *value, "i32");
}

std::optional<std::int64_t> RecordReader::optional_int64(std::string_view name) {
    auto value = optional(name);
    if (!value) return std::nullopt;
    return read_count<std::int64_t>(name, *value, "i64");
}

std::optional<std::vector<std::string>> RecordReader::optional_texts(std::string_view name) {
    auto value = optional(name);
    if (!value) return std::nullopt;
    return read_texts(*value);
}

std::optional<json> RecordReader::optional_object(std::string_view name) {
    auto value = optional(name);
    if (!value) return std::nullopt;
    return read_map(*value);
}

std::optional<Instant> RecordReader::optional_datetime(std::string_view name) {
    auto value = optional(name);
    if (!value) return std::nullopt;
    return read_datetime(*value);
}

std::string RecordReader::vocabulary(std::string_view name,
                                     std::span<const VocabularyEntry> entries,
                                     std::string_view what) {
    std::string sent = text(name);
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
    for (auto& text : *sent)
        text = read_vocabulary(entries, text, what, m_state->resource_id, m_state->log_target);
    return sent;
}

std::vector<std::string> RecordReader::vocabulary_list_or_empty(
    std::string_view name, std::span<const VocabularyEntry> entries, std::string_view what) {
    if (auto value = find(name); value && value->is_null()) {
        fail_type(*value, "a sequence");
        return {};
    }
    return optional_vocabulary_list(name, entries, what).value_or(std::vector<std::string>{});
}

std::optional<std::string> RecordReader::relationship_id(std::string_view name, Linkage linkage) {
    auto relationship = optional(name);
    if (!relationship) return std::nullopt;
    RecordReader holder = sibling(*relationship, "RelationshipData");
    auto data = holder.optional("data");
    if (!data) return std::nullopt;
    RecordReader identifier = sibling(*data, "RelationshipId");
    std::string id = identifier.text("id");
    if (linkage == Linkage::IdAndType) identifier.text("type");
    if (failed()) return std::nullopt;
    return id;
}

tl::expected<void, keygen::ClientError> RecordReader::finish() const {
    if (m_state->failure) return tl::unexpected(keygen::ClientError::json_error(*m_state->failure));
    return {};
}

tl::expected<jsonio::JsonValue, keygen::ClientError> envelope_data(
    const jsonio::JsonValue& document, std::string_view envelope) {
    RecordReader reader(document, envelope);
    auto data = reader.present("data");
    if (auto done = reader.finish(); !done) return tl::unexpected(std::move(done.error()));
    return *data;
}

tl::expected<jsonio::JsonValue, keygen::ClientError> envelope_list(
    const jsonio::JsonValue& document, std::string_view envelope) {
    auto data = envelope_data(document, envelope);
    if (data && !data->is_array())
        return tl::unexpected(
            keygen::ClientError::json_error(jsonio::invalid_type(*data, "a sequence")));
    return data;
}

}  // namespace api::records
