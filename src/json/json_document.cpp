#include "json/json_document.hpp"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <utility>

#include "json/json_reader.hpp"

namespace jsonio {
namespace {

namespace dom = simdjson::dom;

static_assert(sizeof(dom::element) == sizeof(JsonValue) && alignof(dom::element) <= 8 &&
                  std::is_trivially_copyable_v<dom::element>,
              "a value keeps the parser's element as its bytes");

/// The scalar, or the fallback when the value is of another kind.
template <class T>
T scalar_or(simdjson::simdjson_result<T> result, T fallback) {
    T value;
    return std::move(result).get(value) == simdjson::SUCCESS ? value : fallback;
}

dom::element element_of(const unsigned char* handle) {
    dom::element element;
    std::memcpy(static_cast<void*>(&element), handle, sizeof element);
    return element;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

/// The length of the JSON number at the start of text, or 0 when none starts there.
std::size_t number_length(std::string_view text) {
    std::size_t at = 0;
    auto digits = [&] {
        const std::size_t from = at;
        while (at < text.size() && is_digit(text[at])) ++at;
        return at > from;
    };
    if (at < text.size() && text[at] == '-') ++at;
    if (at < text.size() && text[at] == '0') {
        ++at;
    } else if (!digits()) {
        return 0;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digits()) return 0;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (!digits()) return 0;
    }
    return at;
}

/// Whether the number's decimal exponent is positive, for a number a double cannot hold: too
/// large, or else too small (which reads as zero).
bool too_large(std::string_view number) {
    const std::size_t exponent_at = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, exponent_at);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return false;
    // The place of the first significant digit: 0 for the units, negative after the point.
    long long place = first < point ? static_cast<long long>(point - first - 1)
                                    : -static_cast<long long>(first - point);
    if (exponent_at != std::string_view::npos) {
        std::string_view exponent = number.substr(exponent_at + 1);
        const bool negative = exponent.front() == '-';
        if (exponent.front() == '+' || negative) exponent.remove_prefix(1);
        long long value = 0;
        constexpr long long kFarPastEitherEnd = 1'000'000'000;
        for (char c : exponent) value = std::min(value * 10 + (c - '0'), kFarPastEitherEnd);
        place += negative ? -value : value;
    }
    return place > 0;
}

/// What a string standing for a number too large for a double starts with, before the number's
/// text: a zero byte and a random token made once per process, which no answer can know, so no
/// string the service sends reads as a number.
const std::string& huge_number_mark() {
    static const std::string mark = [] {
        std::random_device device;
        std::string out(1, '\0');
        for (int i = 0; i < 4; ++i) {
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(device()));
            out += hex;
        }
        return out;
    }();
    return mark;
}

/// The number's text when the string stands for a huge number.
std::optional<std::string_view> huge_number_text(std::string_view string) {
    const std::string& mark = huge_number_mark();
    if (string.empty() || string.front() != '\0' || !string.starts_with(mark)) return std::nullopt;
    return string.substr(mark.size());
}

/// The text with each number beyond a double's range written as a marked string of itself: the
/// service may keep such a number (in a metadata value) and neither parser reads it.
std::string with_huge_numbers_as_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == '"') {
            std::size_t end = at + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
            out.append(text.substr(at, end - at));
            at = end;
            continue;
        }
        const std::size_t length = (c == '-' || is_digit(c)) ? number_length(text.substr(at)) : 0;
        if (length == 0) {
            out.push_back(c);
            ++at;
            continue;
        }
        const std::string_view number = text.substr(at, length);
        double value = 0;
        auto [last, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        (void)last;
        if (ec == std::errc::result_out_of_range && too_large(number)) {
            out += "\"\\u0000";
            out.append(huge_number_mark(), 1);
            out.append(number);
            out.push_back('"');
        } else {
            out.append(number);
        }
        at += length;
    }
    return out;
}

// A parser keeps what it has grown to; one grown past this is let go rather than kept idle.
constexpr std::size_t kLargestKeptCapacity = std::size_t{8} << 20;

}  // namespace

struct JsonDocument::Parser {
    dom::parser parser;
    // The text with the zero bytes the parser may read past its end, kept between parses.
    std::string padded;
};

std::vector<std::unique_ptr<JsonDocument::Parser>>& JsonDocument::idle_parsers() {
    thread_local std::vector<std::unique_ptr<Parser>> parsers;
    return parsers;
}

JsonValue JsonValue::wrap(const void* handle) {
    JsonValue value;
    std::memcpy(value.m_handle, handle, sizeof value.m_handle);
    return value;
}

JsonValue::Kind JsonValue::kind() const {
    const dom::element element = element_of(m_handle);
    switch (element.type()) {
        case dom::element_type::NULL_VALUE:
            return Kind::Null;
        case dom::element_type::BOOL:
            return Kind::Boolean;
        case dom::element_type::INT64:
            // As the JSON library reads it: an integer from zero up is unsigned.
            return scalar_or<std::int64_t>(element.get_int64(), 0) >= 0 ? Kind::Unsigned
                                                                        : Kind::Signed;
        case dom::element_type::UINT64:
            return Kind::Unsigned;
        case dom::element_type::DOUBLE:
            return Kind::Float;
        case dom::element_type::STRING:
            return huge_number_text(scalar_or(element.get_string(), std::string_view()))
                       ? Kind::HugeNumber
                       : Kind::String;
        case dom::element_type::ARRAY:
            return Kind::Array;
        case dom::element_type::OBJECT:
            return Kind::Object;
    }
    return Kind::Null;
}

bool JsonValue::boolean() const {
    return scalar_or(element_of(m_handle).get_bool(), false);
}

std::int64_t JsonValue::signed_integer() const {
    return scalar_or<std::int64_t>(element_of(m_handle).get_int64(), 0);
}

std::uint64_t JsonValue::unsigned_integer() const {
    const dom::element element = element_of(m_handle);
    if (element.type() == dom::element_type::INT64)
        return static_cast<std::uint64_t>(scalar_or<std::int64_t>(element.get_int64(), 0));
    return scalar_or<std::uint64_t>(element.get_uint64(), 0);
}

double JsonValue::number() const {
    return scalar_or(element_of(m_handle).get_double(), 0.0);
}

std::string_view JsonValue::string() const {
    const std::string_view string =
        scalar_or(element_of(m_handle).get_string(), std::string_view());
    return huge_number_text(string).value_or(string);
}

std::optional<JsonValue> JsonValue::member(std::string_view name) const {
    dom::object object;
    if (element_of(m_handle).get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
    std::optional<JsonValue> found;
    // Every member is looked at: of a name given twice, the later value counts.
    for (const dom::key_value_pair field : object) {
        if (field.key == name) found = wrap(&field.value);
    }
    return found;
}

bool JsonValue::empty_object() const {
    dom::object object;
    if (element_of(m_handle).get_object().get(object) != simdjson::SUCCESS) return false;
    return object.begin() == object.end();
}

std::vector<JsonValue> JsonValue::elements() const {
    std::vector<JsonValue> out;
    dom::array array;
    if (element_of(m_handle).get_array().get(array) != simdjson::SUCCESS) return out;
    for (const dom::element element : array) out.push_back(wrap(&element));
    return out;
}

nlohmann::json JsonValue::to_json() const {
    const dom::element element = element_of(m_handle);
    switch (kind()) {
        case Kind::Null:
            return nullptr;
        case Kind::Boolean:
            return boolean();
        case Kind::Signed:
            return signed_integer();
        case Kind::Unsigned:
            return unsigned_integer();
        case Kind::Float:
            return number();
        case Kind::HugeNumber:
        case Kind::String:
            return std::string(string());
        case Kind::Array: {
            nlohmann::json out = nlohmann::json::array();
            for (const JsonValue& item : elements()) out.push_back(item.to_json());
            return out;
        }
        case Kind::Object: {
            nlohmann::json out = nlohmann::json::object();
            dom::object object;
            if (element.get_object().get(object) != simdjson::SUCCESS) return out;
            for (const dom::key_value_pair field : object)
                out[std::string(field.key)] = wrap(&field.value).to_json();
            return out;
        }
    }
    return nullptr;
}

JsonDocument::JsonDocument(std::unique_ptr<Parser> parser, JsonValue root)
    : m_parser(std::move(parser)), m_root(root) {}

JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

JsonDocument::~JsonDocument() {
    if (!m_parser || m_parser->parser.capacity() > kLargestKeptCapacity) return;
    // Kept by the thread that lets it go; two are enough for a document read beside another.
    if (auto& idle = idle_parsers(); idle.size() < 2) idle.push_back(std::move(m_parser));
}

std::optional<JsonDocument> JsonDocument::parse(std::string_view text) {
    std::unique_ptr<Parser> parser;
    if (auto& idle = idle_parsers(); !idle.empty()) {
        parser = std::move(idle.back());
        idle.pop_back();
    } else {
        parser = std::make_unique<Parser>();
    }
    auto parse_padded = [&parser](std::string_view json_text) {
        parser->padded.assign(json_text.data(), json_text.size());
        parser->padded.append(simdjson::SIMDJSON_PADDING, '\0');
        return parser->parser.parse(parser->padded.data(), json_text.size(), false);
    };
    dom::element root;
    if (parse_padded(text).get(root) == simdjson::SUCCESS)
        return JsonDocument(std::move(parser), JsonValue::wrap(&root));
    // This parser refuses a few texts that the JSON library reads: an integer past 64 bits (read
    // as a double), a leading byte-order mark. Those are read through the library's own text of
    // them, so that both accept the same answers. A number beyond a double neither reads.
    nlohmann::json value = nlohmann::json::parse(with_huge_numbers_as_text(text), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    if (parse_padded(value.dump()).get(root) != simdjson::SUCCESS) return std::nullopt;
    return JsonDocument(std::move(parser), JsonValue::wrap(&root));
}

JsonDocument JsonDocument::of(const nlohmann::json& value) {
    auto document = parse(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (document) return std::move(*document);
    return std::move(*parse("null"));
}

std::string invalid_type(const JsonValue& value, std::string_view expected) {
    return invalid_type(json_kind_name(value), expected);
}

std::string_view json_kind_name(const JsonValue& value) {
    switch (value.kind()) {
        case JsonValue::Kind::Null:
            return "null";
        case JsonValue::Kind::Boolean:
            return "boolean";
        case JsonValue::Kind::Signed:
        case JsonValue::Kind::Unsigned:
            return "integer";
        case JsonValue::Kind::Float:
            return "floating point";
        case JsonValue::Kind::HugeNumber:
            return "number too large for a double";
        case JsonValue::Kind::String:
            return "string";
        case JsonValue::Kind::Array:
            return "sequence";
        case JsonValue::Kind::Object:
            return "map";
    }
    return "value";
}

}  // namespace jsonio
