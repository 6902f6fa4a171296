/*
 * Turns the attributes and relationships of one parsed resource into typed C++ values. The
 * attribute getters look a member up through find(), check its JSON kind and hand a mismatch to
 * fail(), which stores the first problem in m_failure; relationship_id() walks the relationships
 * itself. A getter that fails still returns, with an empty or unset value, so what was read counts
 * only once finish() or failure() shows that nothing went wrong.
 */
#include "api/records/resource_reader.hpp"

#include <limits>

#include "api/datetime.hpp"

namespace api::records {

// Keeps a reference and two views and copies none of them, so the resource and both texts must
// outlive the reader.
ResourceReader::ResourceReader(const keygen::Resource& resource, std::string_view kind,
                               std::string_view log_target)
    : m_resource(resource), m_kind(kind), m_log_target(log_target) {}

// Attributes that are not an object count as having no members, so a required getter then reports
// its member as missing. A null pointer means absent; a member sent as JSON null comes back as a
// valid pointer, which callers test separately. The pointer aims into the resource.
const json* ResourceReader::find(std::string_view name) const {
    if (!m_resource.attributes.is_object()) return nullptr;
    auto it = m_resource.attributes.find(std::string(name));
    if (it == m_resource.attributes.end()) return nullptr;
    return &*it;
}

void ResourceReader::fail(std::string_view place, std::string_view name, std::string_view problem) {
    // Later problems are dropped, so the order in which a converter calls the getters decides
    // which one is reported.
    if (m_failure) return;
    // Gives texts such as: user "u1": attribute "email" is missing.
    m_failure = keygen::ClientError::json_error(std::string(m_kind) + " \"" + m_resource.id +
                                                "\": " + std::string(place) + " \"" +
                                                std::string(name) + "\" " + std::string(problem));
}

void ResourceReader::fail(std::string_view name, std::string_view problem) {
    fail("attribute", name, problem);
}

std::string ResourceReader::required_string(std::string_view name) {
    const json* value = find(name);
    if (value == nullptr || value->is_null()) {
        fail(name, "is missing");
        return {};
    }
    if (!value->is_string()) {
        fail(name, "is not a string");
        return {};
    }
    return value->get<std::string>();
}

std::optional<std::string> ResourceReader::optional_string(std::string_view name) {
    const json* value = find(name);
    if (value == nullptr || value->is_null()) return std::nullopt;
    if (!value->is_string()) {
        fail(name, "is not a string");
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<std::vector<std::string>> ResourceReader::optional_strings(std::string_view name) {
    const json* value = find(name);
    if (value == nullptr || value->is_null()) return std::nullopt;
    if (!value->is_array()) {
        fail(name, "is not an array");
        return std::nullopt;
    }
    std::vector<std::string> out;
    out.reserve(value->size());
    for (const auto& element : *value) {
        // One bad element discards the whole list: ["a", 1] gives nothing and a failure, whereas
        // [] gives an empty list rather than an unset one.
        if (!element.is_string()) {
            fail(name, "holds an element that is not a string");
            return std::nullopt;
        }
        out.push_back(element.get<std::string>());
    }
    return out;
}

std::vector<std::string> ResourceReader::strings_or_empty(std::string_view name) {
    const json* value = find(name);
    if (value == nullptr) return {};
    // Null is caught here because optional_strings() would take it for an absent list and report
    // nothing.
    if (value->is_null()) {
        fail(name, "is null");
        return {};
    }
    return optional_strings(name).value_or(std::vector<std::string>{});
}

std::optional<json> ResourceReader::optional_object(std::string_view name) {
    const json* value = find(name);
    if (value == nullptr || value->is_null()) return std::nullopt;
    if (!value->is_object()) {
        fail(name, "is not an object");
        return std::nullopt;
    }
    return *value;
}

std::optional<std::int32_t> ResourceReader::optional_int32(std::string_view name) {
    const json* value = find(name);
    if (value == nullptr || value->is_null()) return std::nullopt;
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    constexpr auto high = std::numeric_limits<std::int32_t>::max();
    // Unsigned is tested first because is_number_integer() is true for unsigned values as well:
    // 18446744073709551615 read as int64 would turn into -1 and pass the range check below.
    if (value->is_number_unsigned()) {
        auto v = value->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(high)) {
            fail(name, "is beyond 32 bits");
            return std::nullopt;
        }
        return static_cast<std::int32_t>(v);
    }
    if (value->is_number_integer()) {
        auto v = value->get<std::int64_t>();
        if (v < low || v > high) {
            fail(name, "is beyond 32 bits");
            return std::nullopt;
        }
        return static_cast<std::int32_t>(v);
    }
    // Floating-point numbers end up here too, even whole ones such as 3.0.
    fail(name, "is not an integer");
    return std::nullopt;
}

json ResourceReader::required_value(std::string_view name) {
    const json* value = find(name);
    if (value == nullptr) {
        fail(name, "is missing");
        // The caller gets the same JSON null as for a member sent as null; only m_failure tells
        // the two apart.
        return nullptr;
    }
    return *value;
}

std::string ResourceReader::required_vocabulary(std::string_view name,
                                                std::span<const VocabularyEntry> entries,
                                                std::string_view what) {
    std::string text = required_string(name);
    // The failure may come from an earlier getter; the text then goes back untranslated, and
    // finish() withholds the record anyway.
    if (m_failure) return text;
    return read_vocabulary(entries, text, what, m_resource.id, m_log_target);
}

std::string ResourceReader::required_utc_datetime(std::string_view name) {
    std::string text = required_string(name);
    if (m_failure) return text;
    auto instant = parse_rfc3339(text);
    if (!instant) {
        fail(name, "is not an RFC 3339 date-time");
        return {};
    }
    // For example, 2024-05-01T02:00:00+02:00 becomes 2024-05-01T00:00:00+00:00.
    return format_rfc3339(*instant, OffsetForm::NumericUtc);
}

std::optional<std::string> ResourceReader::relationship_id(std::string_view name) {
    const json& relationships = m_resource.relationships;
    if (!relationships.is_object()) return std::nullopt;
    auto it = relationships.find(std::string(name));
    if (it == relationships.end() || it->is_null()) return std::nullopt;
    if (!it->is_object()) {
        fail("relationship", name, "is not an object");
        return std::nullopt;
    }
    auto data = it->find("data");
    if (data == it->end() || data->is_null()) return std::nullopt;
    if (!data->is_object()) {
        fail("relationship", name, "has data that is not an object");
        return std::nullopt;
    }
    auto id = data->find("id");
    auto type = data->find("type");
    // Each end() test must precede the use of its iterator, which points at no member when the
    // name is absent. The type has to be a string although only the id is returned.
    if (id == data->end() || !id->is_string() || type == data->end() || !type->is_string()) {
        fail("relationship", name, "has data without string \"id\" and \"type\"");
        return std::nullopt;
    }
    return id->get<std::string>();
}

}  // namespace api::records
