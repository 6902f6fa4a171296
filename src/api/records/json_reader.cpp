/*
 * Turns JSON values into typed values, returning a message instead of throwing when a member is
 * absent or of the wrong kind. The value readers check the kind first and convert second;
 * ObjectReader finds members by name, and two templates join a lookup to a value reader for its
 * typed methods. A failure message passes up through the layers as it was first worded.
 * ObjectReader keeps just a pointer to the object, and find, require and envelope_data return
 * pointers into the same document, so that document must outlive them all.
 */
#include "api/records/json_reader.hpp"

#include <limits>

#include "api/json_reader.hpp"

namespace api::records {
namespace {

// Absent and null end here as an unset optional, so read runs on real values alone. A present
// value of the wrong kind is still a failure, never unset: "5" given to read_i32 fails the whole
// read.
template <class T, class F>
Read<std::optional<T>> optional_member(const ObjectReader& reader, std::string_view name, F read) {
    const json* value = reader.find(name);
    if (value == nullptr || value->is_null()) return std::optional<T>{};
    auto result = read(*value);
    if (!result) return tl::unexpected(std::move(result.error()));
    return std::optional<T>{std::move(*result)};
}

// Null is not treated as missing. An absent member gives the "missing field" message, while a null
// one reaches read and fails its kind check there.
template <class T, class F>
Read<T> required_member(const ObjectReader& reader, std::string_view name, F read) {
    auto value = reader.require(name);
    if (!value) return tl::unexpected(std::move(value.error()));
    // The first star unwraps the Read, the second follows the pointer into the document.
    return read(**value);
}

Read<bool> read_bool(const json& value) {
    if (!value.is_boolean()) return invalid_type(value, "a boolean");
    return value.get<bool>();
}

// The first element that is not a string fails the whole list, with a message about that element's
// kind but not its position. An empty array gives a set, empty vector, which callers can tell from
// an unset one.
Read<std::vector<std::string>> read_strings(const json& value) {
    if (!value.is_array()) return invalid_type(value, "a sequence");
    std::vector<std::string> out;
    for (const auto& element : value) {
        auto text = read_string(element);
        if (!text) return tl::unexpected(std::move(text.error()));
        out.push_back(std::move(*text));
    }
    return out;
}

// Returns a copy, so the result does not depend on the document's lifetime. An empty object is
// accepted.
Read<json> read_object(const json& value) {
    if (!value.is_object()) return invalid_type(value, "a map");
    return value;
}

}  // namespace

tl::unexpected<std::string> invalid_type(const json& value, std::string_view expected) {
    // Kinds only: a message never quotes what the service sent.
    return tl::unexpected("invalid type: " + std::string(json_kind_name(value)) + ", expected " +
                          std::string(expected));
}

// The one public way to get a reader, so m_object points at an object in every reader. The address
// of value is kept, so a temporary must not be passed.
Read<ObjectReader> ObjectReader::open(const json& value, std::string_view struct_name) {
    if (!value.is_object()) return invalid_type(value, "struct " + std::string(struct_name));
    return ObjectReader(value);
}

const json* ObjectReader::find(std::string_view name) const {
    auto it = m_object->find(name);
    return it == m_object->end() ? nullptr : &*it;
}

Read<const json*> ObjectReader::require(std::string_view name) const {
    const json* value = find(name);
    if (value == nullptr) return tl::unexpected("missing field `" + std::string(name) + "`");
    return value;
}

Read<std::string> read_string(const json& value) {
    if (!value.is_string()) return invalid_type(value, "a string");
    return value.get<std::string>();
}

// nlohmann's parser stores non-negative integers as unsigned and negative ones as signed, and
// is_number_integer is true for both. The unsigned test must therefore come first:
// 18446744073709551615 read as int64 would become -1 and pass the range check.
Read<std::int32_t> read_i32(const json& value) {
    constexpr std::string_view kOutOfRange = "invalid value: integer out of range, expected i32";
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_unsigned()) {
        // Compared at 64 bits before narrowing: 2147483647 passes, 2147483648 is out of range.
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(kMax))
            return tl::unexpected(std::string(kOutOfRange));
        return static_cast<std::int32_t>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number < kMin || number > kMax) return tl::unexpected(std::string(kOutOfRange));
        return static_cast<std::int32_t>(number);
    }
    // Floating-point numbers end here too, even whole ones such as 5.0.
    return invalid_type(value, "i32");
}

Read<Instant> read_datetime(const json& value) {
    if (!value.is_string()) return invalid_type(value, "an RFC 3339 date-time string");
    // get_ref avoids copying the string but throws on another kind, so the check above must stay
    // ahead of it.
    auto instant = parse_rfc3339(value.get_ref<const std::string&>());
    if (!instant)
        return tl::unexpected(std::string("invalid value: string, expected an RFC 3339 date-time"));
    return *instant;
}

Read<std::string> ObjectReader::required_string(std::string_view name) const {
    return required_member<std::string>(*this, name, read_string);
}
Read<bool> ObjectReader::required_bool(std::string_view name) const {
    return required_member<bool>(*this, name, read_bool);
}
Read<Instant> ObjectReader::required_datetime(std::string_view name) const {
    return required_member<Instant>(*this, name, read_datetime);
}
Read<std::optional<std::string>> ObjectReader::optional_string(std::string_view name) const {
    return optional_member<std::string>(*this, name, read_string);
}
Read<std::optional<std::int32_t>> ObjectReader::optional_i32(std::string_view name) const {
    return optional_member<std::int32_t>(*this, name, read_i32);
}
Read<std::optional<bool>> ObjectReader::optional_bool(std::string_view name) const {
    return optional_member<bool>(*this, name, read_bool);
}
Read<std::optional<Instant>> ObjectReader::optional_datetime(std::string_view name) const {
    return optional_member<Instant>(*this, name, read_datetime);
}
Read<std::optional<std::vector<std::string>>> ObjectReader::optional_strings(
    std::string_view name) const {
    return optional_member<std::vector<std::string>>(*this, name, read_strings);
}
Read<std::optional<json>> ObjectReader::optional_object(std::string_view name) const {
    return optional_member<json>(*this, name, read_object);
}

// Only an absent "data" fails; a null one is returned as a pointer to null for the caller's reader
// to judge. The pointer leads into document, not into the local reader, so it stays valid after
// return.
Read<const json*> envelope_data(const json& document, std::string_view envelope) {
    auto reader = ObjectReader::open(document, envelope);
    if (!reader) return tl::unexpected(reader.error());
    return reader->require("data");
}

// Walks relationship, "data", "id", and grows stricter once linkage exists: {"data": null} gives
// nothing, but {"data": {}} fails for the missing id, and an array under "data" fails because it
// is not an object.
Read<std::optional<std::string>> relationship_id(const ObjectReader& relationships,
                                                 std::string_view name) {
    const json* relationship = relationships.find(name);
    if (relationship == nullptr || relationship->is_null()) return std::optional<std::string>{};
    auto data_holder = ObjectReader::open(*relationship, "RelationshipData");
    if (!data_holder) return tl::unexpected(std::move(data_holder.error()));
    const json* data = data_holder->find("data");
    if (data == nullptr || data->is_null()) return std::optional<std::string>{};
    auto linkage = ObjectReader::open(*data, "RelationshipId");
    if (!linkage) return tl::unexpected(std::move(linkage.error()));
    auto id = linkage->required_string("id");
    if (!id) return tl::unexpected(std::move(id.error()));
    return std::optional<std::string>{std::move(*id)};
}

}  // namespace api::records
