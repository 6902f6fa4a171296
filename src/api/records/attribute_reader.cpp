/*
 * Reads typed values out of a resource's attributes and relationships while holding at most one
 * failure, the first. Once that is set, further reads give empty values and leave the message as
 * it is, so a caller can read a whole record without checking each step. The values mean something
 * only if finish() then reports success. Most readers build on member(), which treats null as
 * absent; those that must tell the two apart search the attributes themselves.
 */
#include "api/records/attribute_reader.hpp"

#include <limits>

#include "api/datetime.hpp"

namespace api::records {

namespace {
// Has static storage because the reader's reference members may bind to it and go on using it
// after the constructor returns.
const json kNotAnObject = json::object();
}

// The reader keeps references and string views, not copies, so the resource and the log target's
// text must outlive it. Relationships that are not an object read as empty without a failure; only
// the attributes are held to being one.
AttributeReader::AttributeReader(const keygen::Resource& resource, std::string_view log_target)
    : m_attributes(resource.attributes.is_object() ? resource.attributes : kNotAnObject),
      m_relationships(resource.relationships.is_object() ? resource.relationships : kNotAnObject),
      m_resource_id(resource.id),
      m_log_target(log_target) {
    if (!resource.attributes.is_object()) m_failure = "attributes: expected an object";
}

void AttributeReader::fail(std::string_view name, std::string_view reason) {
    // The first reason wins. Later calls, including those set off by reads that gave nothing
    // because of an earlier failure, change nothing.
    if (!m_failure) m_failure = "attribute " + std::string(name) + ": " + std::string(reason);
}

const json* AttributeReader::member(std::string_view name) {
    if (m_failure) return nullptr;
    auto it = m_attributes.find(name);
    if (it == m_attributes.end() || it->is_null()) return nullptr;
    return &*it;
}

const json* AttributeReader::required(std::string_view name) {
    const json* value = member(name);
    // After an earlier failure member() gives nullptr even for a present attribute; the "missing"
    // passed here is then ignored by fail().
    if (value == nullptr) fail(name, "missing");
    return value;
}

std::string AttributeReader::text(std::string_view name) {
    const json* value = required(name);
    if (value == nullptr) return {};
    if (!value->is_string()) {
        fail(name, "expected a string");
        return {};
    }
    return value->get<std::string>();
}

std::optional<std::string> AttributeReader::optional_text(std::string_view name) {
    const json* value = member(name);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) {
        fail(name, "expected a string");
        return std::nullopt;
    }
    return value->get<std::string>();
}

bool AttributeReader::flag(std::string_view name) {
    const json* value = required(name);
    if (value == nullptr) return false;
    if (!value->is_boolean()) {
        fail(name, "expected a boolean");
        return false;
    }
    return value->get<bool>();
}

// For 32 bits, 2147483647 is accepted, while 2147483648 falls out of the branches to the range
// failure. A number with a fraction part, even 5.0, is stored as floating point and fails as not
// an integer.
template <class Int>
std::optional<Int> AttributeReader::optional_integer(std::string_view name) {
    const json* value = member(name);
    if (value == nullptr) return std::nullopt;
    // Must be tested first: is_number_integer() is also true for unsigned values, and reading one
    // above the signed 64-bit maximum as int64_t would give a wrong number.
    if (value->is_number_unsigned()) {
        auto v = value->get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
            return static_cast<Int>(v);
    } else if (value->is_number_integer()) {
        auto v = value->get<std::int64_t>();
        if (v >= static_cast<std::int64_t>(std::numeric_limits<Int>::min()) &&
            v <= static_cast<std::int64_t>(std::numeric_limits<Int>::max()))
            return static_cast<Int>(v);
    } else {
        fail(name, "expected an integer");
        return std::nullopt;
    }
    fail(name, "integer out of range");
    return std::nullopt;
}

std::optional<std::int32_t> AttributeReader::optional_int32(std::string_view name) {
    return optional_integer<std::int32_t>(name);
}

std::optional<std::int64_t> AttributeReader::optional_int64(std::string_view name) {
    return optional_integer<std::int64_t>(name);
}

std::optional<std::vector<std::string>> AttributeReader::optional_texts(std::string_view name) {
    const json* value = member(name);
    if (value == nullptr) return std::nullopt;
    if (!value->is_array()) {
        fail(name, "expected an array");
        return std::nullopt;
    }
    // One element that is not a string, null included, fails the whole list. An empty array gives
    // a set, empty vector, distinct from the unset result for an absent or null attribute.
    std::vector<std::string> out;
    for (const auto& element : *value) {
        if (!element.is_string()) {
            fail(name, "expected an array of strings");
            return std::nullopt;
        }
        out.push_back(element.get<std::string>());
    }
    return out;
}

std::optional<json> AttributeReader::optional_object(std::string_view name) {
    const json* value = member(name);
    if (value == nullptr) return std::nullopt;
    if (!value->is_object()) {
        fail(name, "expected an object");
        return std::nullopt;
    }
    return *value;
}

// Searches directly because member() would turn a legitimate null into "missing". A null result
// can therefore be the sent value or a failure, and only finish() tells which.
json AttributeReader::value(std::string_view name) {
    if (m_failure) return nullptr;
    auto it = m_attributes.find(name);
    if (it == m_attributes.end()) {
        fail(name, "missing");
        return nullptr;
    }
    return *it;
}

std::string AttributeReader::utc_datetime(std::string_view name) {
    std::string sent = text(name);
    // An empty string from text() may be a failure or a sent value. Stopping here on failure
    // avoids parsing a placeholder; a sent empty string goes on to the parser.
    if (m_failure) return {};
    auto instant = parse_rfc3339(sent);
    if (!instant) {
        fail(name, "expected an RFC 3339 date-time with an offset");
        return {};
    }
    // The instant is kept and only its notation changes: 12:00 at +02:00 is written as 10:00 at
    // +00:00.
    return format_rfc3339(*instant, OffsetForm::NumericUtc);
}

std::string AttributeReader::vocabulary(std::string_view name,
                                        std::span<const VocabularyEntry> entries,
                                        std::string_view what) {
    // Turns absent or null into a failure, which optional_vocabulary() alone would let through as
    // unset. The empty fallback below then stands only for a value that is not a string.
    if (required(name) == nullptr) return {};
    return optional_vocabulary(name, entries, what).value_or(std::string());
}

std::optional<std::string> AttributeReader::optional_vocabulary(
    std::string_view name, std::span<const VocabularyEntry> entries, std::string_view what) {
    auto sent = optional_text(name);
    if (!sent) return std::nullopt;
    return read_vocabulary(entries, *sent, what, m_resource_id, m_log_target);
}

std::optional<std::vector<std::string>> AttributeReader::optional_vocabulary_list(
    std::string_view name, std::span<const VocabularyEntry> entries, std::string_view what) {
    auto sent = optional_texts(name);
    if (!sent) return std::nullopt;
    // Each text is replaced in place, so the list keeps its length and order, duplicates included.
    for (auto& text : *sent)
        text = read_vocabulary(entries, text, what, m_resource_id, m_log_target);
    return sent;
}

std::vector<std::string> AttributeReader::vocabulary_list_or_empty(
    std::string_view name, std::span<const VocabularyEntry> entries, std::string_view what) {
    auto it = m_attributes.find(name);
    // Null has to be caught before the call below, which would read it as absent and give an empty
    // list.
    if (it != m_attributes.end() && it->is_null()) {
        fail(name, "expected an array, got null");
        return {};
    }
    return optional_vocabulary_list(name, entries, what).value_or(std::vector<std::string>{});
}

std::optional<std::string> AttributeReader::relationship_id(std::string_view name) {
    if (m_failure) return std::nullopt;
    auto it = m_relationships.find(name);
    if (it == m_relationships.end() || it->is_null()) return std::nullopt;
    std::string where = "relationship " + std::string(name);
    if (!it->is_object()) {
        // Set directly, since fail() would word it as an attribute. The check at the top has
        // already ruled out an earlier failure that this could overwrite.
        m_failure = where + ": expected an object";
        return std::nullopt;
    }
    auto data = it->find("data");
    if (data == it->end() || data->is_null()) return std::nullopt;
    // find() gives end() on anything that is not an object.
    auto id = data->find("id");
    auto type = data->find("type");
    // The type must be a string but its text is not compared with anything; only the id is
    // returned.
    if (id == data->end() || !id->is_string() || type == data->end() || !type->is_string()) {
        m_failure = where + ": expected data with string id and type";
        return std::nullopt;
    }
    return id->get<std::string>();
}

// Call after the last read. It leaves the stored failure in place, so calling it again gives the
// same answer.
tl::expected<void, keygen::ClientError> AttributeReader::finish() const {
    if (m_failure) return tl::unexpected(keygen::ClientError::json_error(*m_failure));
    return {};
}

}  // namespace api::records
