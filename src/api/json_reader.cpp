/*
 * Parses JSON text by recursive descent with a single cursor that only moves forward. A caller
 * either reads a whole value at once or opens an object and alternates between taking a member
 * name and reading its value, then checks that nothing is left over. Both ways share one depth
 * count and one error slot. The first failure is kept and makes later reads return at once, so a
 * caller may test for failure late. After a failure the output may be half filled and the depth
 * count is not unwound.
 */
#include "api/json_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "keygen/text.hpp"

namespace api {
namespace {

using json = nlohmann::json;

// Compares against ASCII directly, so the result depends on neither the locale nor the sign of
// char.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Signed and unsigned integers share one name, since that split only reflects how the reader
// stored the number.
std::string_view json_kind_name(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "integer";
        case json::value_t::number_float:
            return "floating point";
        case json::value_t::string:
            return "string";
        case json::value_t::array:
            return "sequence";
        case json::value_t::object:
            return "map";
        default:
            return "value";
    }
}

bool JsonReader::fail_at(std::string_view reason, std::size_t consumed) {
    // The first failure wins. Callers further up may fail again while unwinding, and that must not
    // replace the original reason and place.
    if (m_error) return false;
    // fail_here passes one past the cursor, which at the end of the text would lie outside it.
    consumed = std::min(consumed, m_text.size());
    std::string_view before = m_text.substr(0, consumed);
    std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    std::size_t last_break = before.rfind('\n');
    std::size_t column =
        last_break == std::string_view::npos ? consumed : consumed - last_break - 1;
    m_error = std::string(reason) + " at line " + std::to_string(line) + " column " +
              std::to_string(column);
    return false;
}

bool JsonReader::fail_here(std::string_view reason) {
    return fail_at(reason, m_pos + 1);
}

void JsonReader::skip_white_space() {
    while (!at_end()) {
        char c = peek();
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
        ++m_pos;
    }
}

// Deeper nesting than any procedure input or page message needs; it keeps hostile text from
// exhausting the stack of whoever walks the value.
bool JsonReader::enter() {
    if (++m_depth <= kMaxDepth) return true;
    // Must be set before fail_here, which makes failed() true. If an earlier failure is already
    // recorded, the flag stays clear, so it describes the error actually reported.
    if (!failed()) m_too_deep = true;
    return fail_here("recursion limit exceeded");
}

bool JsonReader::begin_object(std::string_view expected) {
    skip_white_space();
    if (failed()) return false;
    if (!at_end() && peek() == '{') {
        // The depth is taken before the brace is consumed, so a nesting failure points at the
        // brace itself.
        if (!enter()) return false;
        ++m_pos;
        m_walk_first.push_back(true);
        return true;
    }
    // The wrong value is read in full to learn its kind. If it is malformed, its own syntax error
    // is reported instead of the type mismatch.
    json other;
    if (!read_value(other)) return false;
    return fail(std::string("invalid type: ") + std::string(json_kind_name(other)) + ", expected " +
                std::string(expected));
}

// The caller must read the member's value before calling again, since the next call expects a
// comma or the closing brace. Repeated names are returned each time and not merged.
std::optional<std::string> JsonReader::next_member() {
    if (failed() || m_walk_first.empty()) return std::nullopt;
    skip_white_space();
    if (at_end()) {
        fail("EOF while parsing an object");
        return std::nullopt;
    }
    // Closing undoes both steps of begin_object, the depth and the stack entry, so the enclosing
    // object becomes the innermost one again.
    if (peek() == '}') {
        ++m_pos;
        --m_depth;
        m_walk_first.pop_back();
        return std::nullopt;
    }
    // A comma is required before every member but the first. The look-ahead after it rejects
    // {"a":1,} as a trailing comma rather than as a bad key.
    if (!m_walk_first.back()) {
        if (peek() != ',') {
            fail_here("expected `,` or `}`");
            return std::nullopt;
        }
        ++m_pos;
        skip_white_space();
        if (!at_end() && peek() == '}') {
            fail_here("trailing comma");
            return std::nullopt;
        }
    }
    m_walk_first.back() = false;
    if (at_end()) {
        fail("EOF while parsing an object");
        return std::nullopt;
    }
    if (peek() != '"') {
        fail_here("key must be a string");
        return std::nullopt;
    }
    std::string name;
    if (!read_string(name)) return std::nullopt;
    skip_white_space();
    if (at_end()) {
        fail("EOF while parsing an object");
        return std::nullopt;
    }
    if (peek() != ':') {
        fail_here("expected `:`");
        return std::nullopt;
    }
    ++m_pos;
    return name;
}

// Call this after the last value. Without it, text such as "{} x" would be accepted, because
// reading stops at the end of the value.
bool JsonReader::end_of_text() {
    if (failed()) return false;
    skip_white_space();
    if (!at_end()) return fail_here("trailing characters");
    return true;
}

template <class Json>
bool JsonReader::read_value(Json& out) {
    if (failed()) return false;
    return read_value_at_depth(out);
}

// Does not look for an earlier failure itself: read_value has done so, and the recursive callers
// stop at the first false.
template <class Json>
bool JsonReader::read_value_at_depth(Json& out) {
    skip_white_space();
    if (at_end()) return fail("EOF while parsing a value");
    switch (peek()) {
        case '{':
            return read_object(out);
        case '[':
            return read_array(out);
        case '"': {
            std::string text;
            if (!read_string(text)) return false;
            out = std::move(text);
            return true;
        }
        case 't':
            // The value is stored before the word is checked, so out means nothing when false is
            // returned.
            out = true;
            return read_literal("true");
        case 'f':
            out = false;
            return read_literal("false");
        case 'n':
            out = nullptr;
            return read_literal("null");
        default:
            if (peek() == '-' || is_digit(peek())) return read_number(out);
            return fail_here("expected value");
    }
}

// Only the word itself is matched. In "truex" the x is refused by whatever reads next, which
// expects a comma, a closing bracket or the end.
bool JsonReader::read_literal(std::string_view word) {
    for (char expected : word) {
        if (at_end()) return fail("EOF while parsing a value");
        if (peek() != expected) return fail_here("expected ident");
        ++m_pos;
    }
    return true;
}

template <class Json>
bool JsonReader::read_object(Json& out) {
    if (!enter()) return false;
    ++m_pos;  // '{'
    out = Json::object();
    skip_white_space();
    if (!at_end() && peek() == '}') {
        ++m_pos;
        --m_depth;
        return true;
    }
    for (;;) {
        skip_white_space();
        if (at_end()) return fail("EOF while parsing an object");
        if (peek() != '"') return fail_here("key must be a string");
        std::string name;
        if (!read_string(name)) return false;
        skip_white_space();
        if (at_end()) return fail("EOF while parsing an object");
        if (peek() != ':') return fail_here("expected `:`");
        ++m_pos;
        // A member named twice keeps its later value.
        if (!read_value_at_depth(out[name])) return false;
        skip_white_space();
        if (at_end()) return fail("EOF while parsing an object");
        if (peek() == '}') {
            ++m_pos;
            --m_depth;
            return true;
        }
        if (peek() != ',') return fail_here("expected `,` or `}`");
        ++m_pos;
        skip_white_space();
        if (!at_end() && peek() == '}') return fail_here("trailing comma");
    }
}

template <class Json>
bool JsonReader::read_array(Json& out) {
    if (!enter()) return false;
    ++m_pos;  // '['
    out = Json::array();
    skip_white_space();
    if (!at_end() && peek() == ']') {
        ++m_pos;
        --m_depth;
        return true;
    }
    for (;;) {
        // A null placeholder is added first and then filled in place, so a nested value is built
        // where it stays instead of being copied in.
        out.push_back(nullptr);
        if (!read_value_at_depth(out.back())) return false;
        skip_white_space();
        if (at_end()) return fail("EOF while parsing a list");
        if (peek() == ']') {
            ++m_pos;
            --m_depth;
            return true;
        }
        if (peek() != ',') return fail_here("expected `,` or `]`");
        ++m_pos;
        skip_white_space();
        if (!at_end() && peek() == ']') return fail_here("trailing comma");
    }
}

// Appends to out without clearing it, so callers pass an empty string. The cursor must be on the
// opening quote.
bool JsonReader::read_string(std::string& out) {
    ++m_pos;  // opening quote
    for (;;) {
        std::size_t run = m_pos;
        // Plain ASCII is gathered into a run and appended in one go. The loop stops at anything
        // that needs a decision: a quote, a backslash, a control byte or the start of a multi-byte
        // sequence.
        while (run < m_text.size()) {
            // Where char is signed, bytes from 0x80 up would be negative and pass for control
            // characters without this cast.
            auto c = static_cast<unsigned char>(m_text[run]);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++run;
        }
        out.append(m_text.substr(m_pos, run - m_pos));
        m_pos = run;
        if (at_end()) return fail("EOF while parsing a string");
        auto c = static_cast<unsigned char>(peek());
        if (c == '"') {
            ++m_pos;
            return true;
        }
        if (c == '\\') {
            if (!read_escape(out)) return false;
        } else if (c < 0x20) {
            return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
        } else if (!read_utf8_sequence(out)) {
            return false;
        }
    }
}

bool JsonReader::read_escape(std::string& out) {
    ++m_pos;  // backslash
    if (at_end()) return fail("EOF while parsing a string");
    char c = peek();
    ++m_pos;
    switch (c) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return fail("invalid escape");
    }
    auto read_hex4 = [this](std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_end()) return fail("EOF while parsing a string");
            int digit = hex_value(peek());
            if (digit < 0) return fail_here("invalid escape");
            value = value * 16 + static_cast<std::uint32_t>(digit);
            ++m_pos;
        }
        return true;
    };
    std::uint32_t unit = 0;
    if (!read_hex4(unit)) return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return fail("lone trailing surrogate in hex escape");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        // Near the end of the text substr returns fewer than two characters, which compares
        // unequal, so no separate length check is needed.
        if (m_text.substr(m_pos, 2) != "\\u") return fail("lone leading surrogate in hex escape");
        m_pos += 2;
        std::uint32_t low = 0;
        if (!read_hex4(low)) return false;
        if (low < 0xDC00 || low > 0xDFFF) return fail("lone leading surrogate in hex escape");
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    keygen::append_utf8(out, unit);
    return true;
}

bool JsonReader::read_utf8_sequence(std::string& out) {
    auto lead = static_cast<unsigned char>(peek());
    std::size_t length = 0;
    std::uint32_t cp = 0;
    // Leads 0xC0 and 0xC1 could only begin overlong forms, and those above 0xF4 only values past
    // 0x10FFFF, so they are refused outright. Each mask keeps the lead's payload bits.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return fail_here("invalid UTF-8");
    }
    if (m_pos + length > m_text.size()) return fail_at("invalid UTF-8", m_text.size());
    for (std::size_t i = 1; i < length; ++i) {
        auto next = static_cast<unsigned char>(m_text[m_pos + i]);
        if ((next & 0xC0) != 0x80) return fail_at("invalid UTF-8", m_pos + i + 1);
        // Every continuation byte adds six bits. For C3 A9, 3 << 6 is 0xC0, and adding 0x29 gives
        // 0xE9.
        cp = (cp << 6) | (next & 0x3F);
    }
    // The lead byte alone cannot rule these out. E0 80 80 decodes to 0, which needs one byte, and
    // ED A0 80 decodes to the surrogate 0xD800. Two-byte forms need no test, as the lowest lead,
    // 0xC2, already starts at 0x80.
    bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        return fail_at("invalid UTF-8", m_pos + length);
    }
    out.append(m_text.substr(m_pos, length));
    m_pos += length;
    return true;
}

// First walks the JSON grammar to find where the number ends, then converts that span. The walk is
// needed because from_chars would accept forms that JSON forbids, such as 01.
template <class Json>
bool JsonReader::read_number(Json& out) {
    const std::size_t start = m_pos;
    const bool negative = peek() == '-';
    if (negative) ++m_pos;
    if (at_end()) return fail("EOF while parsing a value");
    if (!is_digit(peek())) return fail_here("invalid number");
    if (peek() == '0') {
        ++m_pos;
        if (!at_end() && is_digit(peek())) return fail_here("invalid number");
    } else {
        while (!at_end() && is_digit(peek())) ++m_pos;
    }
    bool integral = true;
    bool negative_exponent = false;
    if (!at_end() && peek() == '.') {
        integral = false;
        ++m_pos;
        if (at_end()) return fail("EOF while parsing a value");
        if (!is_digit(peek())) return fail_here("invalid number");
        while (!at_end() && is_digit(peek())) ++m_pos;
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
        integral = false;
        ++m_pos;
        if (!at_end() && (peek() == '+' || peek() == '-')) {
            negative_exponent = peek() == '-';
            ++m_pos;
        }
        if (at_end()) return fail("EOF while parsing a value");
        if (!is_digit(peek())) return fail_here("invalid number");
        while (!at_end() && is_digit(peek())) ++m_pos;
    }
    const char* first = m_text.data() + start;
    const char* last = m_text.data() + m_pos;
    if (integral) {
        // Non-negative integers are stored unsigned, which covers values up to
        // 18446744073709551615. One more than that fails here and falls through to the double
        // below.
        if (!negative) {
            std::uint64_t value = 0;
            if (std::from_chars(first, last, value).ec == std::errc()) {
                out = value;
                return true;
            }
        } else {
            std::int64_t value = 0;
            // Negative zero is not an integer: it reads as the floating-point -0.0.
            if (std::from_chars(first, last, value).ec == std::errc() && value != 0) {
                out = value;
                return true;
            }
        }
    }
    // Integers beyond 64 bits read as floating point, as in most JSON readers.
    double value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // A number too small for a double, such as 1e-400, becomes a zero that keeps its sign. One too
    // large, such as 1e400, is an error.
    if (ec == std::errc::result_out_of_range && negative_exponent) {
        value = negative ? -0.0 : 0.0;
    } else if (ec != std::errc() || end != last) {
        return fail("number out of range");
    }
    out = value;
    return true;
}

// The template bodies exist only in this source file, so these two types are the ones other
// sources can link against.
template bool JsonReader::read_value(json&);
template bool JsonReader::read_value(nlohmann::ordered_json&);

}  // namespace api
