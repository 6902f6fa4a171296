/*
 * Turns a JSON text into a flat list of events plus at most one fault, then lets readers walk that
 * list by index. While the library's lexer pulls bytes through the counting iterator, the
 * recorder's callbacks append events, each with the byte offset where it ends, and a stack of
 * states remembers what the grammar expects next. When the library gives up, that stack and the
 * last event's end decide the reason and place that are reported. The result is shared and
 * constant; a reader only moves its event index and its byte position over it. A fault is held
 * back until the walk runs out of events, and the first failure a reader records is the one it
 * keeps.
 */
#include "json/json_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <set>

namespace jsonio {
namespace {

using json = nlohmann::json;
using Event = JsonReader::Event;
using Fault = JsonReader::Fault;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// These four bytes are all that JSON allows between tokens; std::isspace would also let through a
// form feed or a vertical tab.
bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// How far the library's lexer has read, so that each event has its place in the text.
struct Progress {
    // Start of the text, from which taken is measured.
    const char* begin = nullptr;
    std::size_t taken = 0;
    // Set once the lexer finds no byte left, and not cleared again; number_end relies on it.
    bool asked_past_end = false;
};

// The library takes iterators by value and copies them, so the count lives in a Progress that the
// copies share through a pointer. That Progress must outlive the sax_parse call.
class CountingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* at, Progress* progress) : m_at(at), m_progress(progress) {}
    reference operator*() const { return *m_at; }
    CountingIterator& operator++() {
        ++m_at;
        m_progress->taken = static_cast<std::size_t>(m_at - m_progress->begin);
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    // The lexer compares with the end before each byte it takes; equal means it asked for more.
    bool operator==(const CountingIterator& other) const {
        const bool same = m_at == other.m_at;
        if (same) m_progress->asked_past_end = true;
        return same;
    }
    bool operator!=(const CountingIterator& other) const { return !(*this == other); }

  private:
    const char* m_at;
    Progress* m_progress;
};

// Returns the size of the text when nothing but white space is left, so callers must compare with
// the size before they index.
std::size_t skip_white_space(std::string_view text, std::size_t at) {
    while (at < text.size() && is_white_space(text[at])) ++at;
    return at;
}

/// Where the first sequence that is not UTF-8 at or after `from` fails, as the reader reports
/// it: at a bad lead byte, at a bad continuation byte, at the end of a sequence cut short by the
/// end of the text, or after a whole overlong or surrogate sequence.
std::size_t utf8_fault_end(std::string_view text, std::size_t from) {
    for (std::size_t at = from; at < text.size();) {
        auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t cp = 0;
        // 0xC0 and 0xC1 are left out because they could only begin an overlong form of an ASCII
        // byte, and leads above 0xF4 because they would pass U+10FFFF.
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
            return at + 1;
        }
        // Tested before the continuation bytes are read, so the loop below stays inside the text.
        if (at + length > text.size()) return text.size();
        for (std::size_t i = 1; i < length; ++i) {
            auto next = static_cast<unsigned char>(text[at + i]);
            // The result counts the bytes up to and including the bad one: for the bytes 'a',
            // 0xC3, '(' the lead is at 1, '(' is no continuation byte, and 1 + 1 + 1 gives 3.
            if ((next & 0xC0) != 0x80) return at + i + 1;
            cp = (cp << 6) | (next & 0x3F);
        }
        bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
        // These can be judged only from the whole code point: E0 80 80 decodes to 0, below 0x800,
        // and ED A0 80 decodes to the surrogate 0xD800. Both place the fault after three bytes.
        if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return at + length;
        at += length;
    }
    return text.size();
}

/// Records the parse as events, and turns the library's account of a fault into the reader's
/// reason and place (the procedure channel's texts, which name the fault as the channel's peers
/// do). The place of a fault is found from the state the events left and the text after them.
class EventRecorder {
  public:
    // Keeps references only, so the text, the progress and the three outputs must outlive the
    // recorder.
    EventRecorder(std::string_view text, Progress& progress, std::vector<Event>& events,
                  std::optional<Fault>& fault, std::optional<std::string>& repeated)
        : m_text(text),
          m_progress(progress),
          m_events(events),
          m_fault(fault),
          m_repeated(repeated) {}

    // Returning true from a callback lets the library read on; returning false, as stop does, ends
    // the parse without a call of parse_error.
    bool null() { return scalar(json(nullptr)); }
    bool boolean(bool value) { return scalar(json(value)); }
    bool number_unsigned(json::number_unsigned_t value) {
        return number(json(value), number_end());
    }
    // The library comes here only for integers written with a minus sign, which is why a zero here
    // must have been "-0".
    bool number_integer(json::number_integer_t value) {
        // Negative zero is not an integer: it reads as the floating-point -0.0.
        return number(value == 0 ? json(-0.0) : json(value), number_end());
    }
    bool number_float(json::number_float_t, const std::string& raw) {
        // Read again as the channel has always read numbers: one below the range of a double is
        // zero. One above it reaches parse_error (the library's 406).
        const std::size_t end = number_end();
        double value = 0;
        auto [last, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
        // A number too large has already gone to parse_error, so out of range here means too
        // small. from_chars leaves value untouched then, and the sign is taken from the text:
        // "-1e-400" becomes -0.0.
        if (ec == std::errc::result_out_of_range) {
            value = raw.front() == '-' ? -0.0 : 0.0;
        } else if (ec != std::errc() || last != raw.data() + raw.size()) {
            return stop("number out of range", end);
        }
        return number(json(value), end);
    }
    bool string(std::string& value) { return scalar(json(std::move(value))); }
    // A JSON text holds no binary values, but the library's SAX interface demands the callback.
    bool binary(json::binary_t&) { return stop("expected value", m_progress.taken); }
    bool start_object(std::size_t) {
        // Checked before anything is pushed, so m_names, m_events and m_states stay in step when
        // the depth is refused.
        if (!enter()) return false;
        m_names.emplace_back();
        m_events.push_back({Event::Kind::BeginObject, m_progress.taken, {}});
        m_states.push_back(State::FirstKey);
        return true;
    }
    bool key(std::string& name) {
        // The set and m_repeated take copies first, because the name is moved into the event
        // below. Only the first repetition in the whole text reaches m_repeated, while the flag on
        // the event marks each one.
        const bool repeated = !m_names.back().insert(name).second;
        if (repeated && !m_repeated) m_repeated = name;
        m_events.push_back({Event::Kind::Key, m_progress.taken, json(std::move(name)), repeated});
        m_states.back() = State::Colon;
        return true;
    }
    bool end_object() {
        // Only objects have a set of names, so end_array has nothing to pop here.
        m_names.pop_back();
        return leave(Event::Kind::EndObject);
    }
    bool start_array(std::size_t) {
        if (!enter()) return false;
        m_events.push_back({Event::Kind::BeginArray, m_progress.taken, {}});
        m_states.push_back(State::FirstItem);
        return true;
    }
    bool end_array() { return leave(Event::Kind::EndArray); }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) {
        std::string_view what = error.what();
        // The library reports a number beyond the range of a double under this id. It is
        // well-formed JSON, so it gets no library_text.
        if (error.id == 406) return stop("number out of range", position);
        m_fault = locate(position, what);
        // The library quotes the text it was reading after this mark. Cutting there keeps the
        // payload out of the message; without the mark, find gives npos and the message is kept
        // whole.
        m_fault->library_text = std::string(what.substr(0, what.find("; last read: ")));
        m_fault->library_byte = position;
        return false;
    }

    /// The place of a fault found before the library saw the text.
    bool stop(std::string_view reason, std::size_t end, bool too_deep = false) {
        // The library's text and byte stay empty, which is how library_error tells the reader's
        // own refusals from the library's syntax faults.
        m_fault = Fault{std::string(reason), end, too_deep, {}, 0};
        return false;
    }

  private:
    // What one nesting level waits for. The library reports no event for a colon or a comma, so
    // Colon lasts from a name until its value is complete, and the separators are looked up in the
    // text when a fault is placed.
    enum class State { Top, FirstKey, Colon, NextKey, FirstItem, NextItem, End };

    std::size_t number_end() const {
        // The lexer reads one byte past a number, unless the text ends with it.
        return m_progress.asked_past_end ? m_text.size() : m_progress.taken - 1;
    }

    bool number(json value, std::size_t end) {
        // The library ends a number after a leading zero and would blame the next token. For "01"
        // the number ends at 1, a digit stands there, and the fault is "invalid number" after byte
        // 2.
        if (end < m_text.size() && is_digit(m_text[end])) return stop("invalid number", end + 1);
        return push_value(std::move(value), end);
    }

    // The lexer stops on the last byte of a literal and on a string's closing quote, so the bytes
    // taken are already the end of the value.
    bool scalar(json value) { return push_value(std::move(value), m_progress.taken); }

    bool push_value(json value, std::size_t end) {
        m_events.push_back({Event::Kind::Value, end, std::move(value)});
        after_value();
        return true;
    }

    // Moves the level that holds the finished value on to what may follow it: the end of the text,
    // the next member, or the next item.
    void after_value() {
        State& state = m_states.back();
        if (state == State::Top) {
            state = State::End;
        } else if (state == State::Colon) {
            state = State::NextKey;
        } else {
            state = State::NextItem;
        }
    }

    bool enter() {
        // The stack holds Top and one state per open bracket. At the 128th bracket its size is 128
        // and passes; at the 129th it is 129 and is refused.
        if (m_states.size() > JsonReader::kMaxDepth)
            return stop("recursion limit exceeded", m_progress.taken, true);
        return true;
    }

    bool leave(Event::Kind kind) {
        m_events.push_back({kind, m_progress.taken, {}});
        // The container's own state must go first, because the closed container then counts as a
        // finished value of the level around it.
        m_states.pop_back();
        after_value();
        return true;
    }

    std::size_t last_end() const { return m_events.empty() ? 0 : m_events.back().end; }
    bool at_end(std::size_t at) const { return at >= m_text.size(); }
    Fault at(std::string_view reason, std::size_t end) const {
        // The library counts its attempt to read past the end as a byte, so a position can exceed
        // the text by one; it is cut back here.
        return Fault{std::string(reason), std::min(end, m_text.size()), false, {}, 0};
    }

    Fault locate(std::size_t position, std::string_view what) {
        // The first byte after the last event that is not white space is where the expected token
        // should stand. In {"a":1 "b":2} the last value ends at 6, so p is 7, and the quote there
        // instead of a comma gives "expected `,` or `}`" after byte 8.
        std::size_t p = skip_white_space(m_text, last_end());
        switch (m_states.back()) {
            case State::Top:
            case State::FirstItem:
                return value_fault(p, position, what);
            case State::FirstKey:
                if (at_end(p)) return at("EOF while parsing an object", p);
                if (m_text[p] == '"') return string_fault(p, position, what);
                return at("key must be a string", p + 1);
            case State::Colon:
                if (at_end(p)) return at("EOF while parsing an object", p);
                if (m_text[p] != ':') {
                    m_events.pop_back();  // the name is not a member's until its colon is read
                    return at("expected `:`", p + 1);
                }
                return value_fault(skip_white_space(m_text, p + 1), position, what);
            case State::NextKey:
                if (at_end(p)) return at("EOF while parsing an object", p);
                if (m_text[p] != ',') return at("expected `,` or `}`", p + 1);
                p = skip_white_space(m_text, p + 1);
                if (at_end(p)) return at("EOF while parsing an object", p);
                if (m_text[p] == '}') return at("trailing comma", p + 1);
                if (m_text[p] != '"') return at("key must be a string", p + 1);
                return string_fault(p, position, what);
            case State::NextItem:
                if (at_end(p)) return at("EOF while parsing a list", p);
                if (m_text[p] != ',') return at("expected `,` or `]`", p + 1);
                p = skip_white_space(m_text, p + 1);
                // The end of the text is let through on purpose: value_fault reports it as a
                // missing value.
                if (!at_end(p) && m_text[p] == ']') return at("trailing comma", p + 1);
                return value_fault(p, position, what);
            case State::End:
                break;
        }
        // Reached from State::End: the text's one value is complete, so whatever comes next does
        // not belong there.
        return at("trailing characters", p + 1);
    }

    Fault value_fault(std::size_t p, std::size_t position, std::string_view what) const {
        if (at_end(p)) return at("EOF while parsing a value", p);
        const char c = m_text[p];
        if (c == '"') return string_fault(p, position, what);
        // Tells a token cut short from a wrong one. For "tru" the library's position is 4 in a
        // text of 3 bytes, so the value ended early; for "trux" it is 4 of 4, so the last letter
        // is wrong.
        const bool past_end = position > m_text.size();
        if (c == 't' || c == 'f' || c == 'n')
            return past_end ? at("EOF while parsing a value", position)
                            : at("expected ident", position);
        if (c == '-' || is_digit(c))
            return past_end ? at("EOF while parsing a value", position)
                            : at("invalid number", position);
        return at("expected value", p + 1);
    }

    Fault string_fault(std::size_t p, std::size_t position, std::string_view what) const {
        // The cases are told apart by the words of the library's messages. If the library rewords
        // one, it matches no test and falls through to the reasons further down, so check these
        // phrases when the library is updated.
        auto says = [&](std::string_view words) { return what.find(words) != std::string::npos; };
        if (says("control character")) {
            return at("control character (\\u0000-\\u001F) found while parsing a string", position);
        }
        // The place comes from a scan of the string's own bytes, from just after its opening
        // quote, and not from the library's position.
        if (says("ill-formed UTF-8")) return at("invalid UTF-8", utf8_fault_end(m_text, p + 1));
        if (says("must be followed by U+DC00")) {
            return at("lone leading surrogate in hex escape", leading_surrogate_end(position));
        }
        // Must come before the escape tests: an escape cut off by the end of the text also draws
        // the "4 hex digits" message, but is reported as an early end. The leading surrogate is
        // tested above this, so it keeps its reason even at the end of the text.
        if (position > m_text.size()) return at("EOF while parsing a string", position);
        if (says("must follow U+D800"))
            return at("lone trailing surrogate in hex escape", position);
        if (says("after backslash") || says("4 hex digits")) return at("invalid escape", position);
        return at("EOF while parsing a string", position);
    }

    /// The lexer reads on after a leading surrogate's escape ("\uD83D") to look for the trailing
    /// one; the fault is placed just after the leading one, or after a second escape that does
    /// not hold a trailing surrogate.
    std::size_t leading_surrogate_end(std::size_t position) const {
        if (position <= m_text.size() && position >= 12 && m_text[position - 6] == '\\' &&
            m_text[position - 5] == 'u')
            return position;
        if (position >= 2 && position - 2 < m_text.size() && m_text[position - 2] == '\\')
            return position - 2;
        // Only one byte was read after the surrogate, as when the string closes there, so one byte
        // is given back.
        return position - 1;
    }

    std::string_view m_text;
    Progress& m_progress;
    std::vector<Event>& m_events;
    std::optional<Fault>& m_fault;
    std::optional<std::string>& m_repeated;
    // Top lies at the bottom and is replaced by End rather than popped, so back() has an entry
    // throughout the parse.
    std::vector<State> m_states{State::Top};
    // One set of names for each open object, the innermost last.
    std::vector<std::set<std::string>> m_names;
};

}  // namespace

std::string invalid_type(std::string_view kind, std::string_view expected) {
    return "invalid type: " + std::string(kind) + ", expected " + std::string(expected);
}

std::string invalid_type(const json& value, std::string_view expected) {
    return invalid_type(json_kind_name(value), expected);
}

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
        // Covers the library's binary and discarded values.
        default:
            return "value";
    }
}

// Events and the fault hold offsets, not pointers, into text. JsonText does hold views into it,
// which stay valid because the Parse is created on the heap and shared, not moved.
struct JsonText::Parse {
    std::string text;
    std::vector<Event> events;
    std::optional<Fault> fault;
    std::optional<std::string> repeated;

    explicit Parse(std::string owned) : text(std::move(owned)) {
        Progress progress{text.data(), 0, false};
        EventRecorder recorder(text, progress, events, fault, repeated);
        // The library would skip a byte-order mark; the channel's peers refuse it as a value.
        if (!text.empty() && text.front() == '\xEF') {
            recorder.stop("expected value", 1);
            return;
        }
        // False once a fault has been recorded, which the check below must not overwrite. For the
        // three bytes '1', zero, '2' the library is content, but the value ends at 1 and text
        // remains, so the fault is placed after byte 2.
        const bool whole =
            json::sax_parse(CountingIterator(text.data(), &progress),
                            CountingIterator(text.data() + text.size(), &progress), &recorder);
        // The library takes a zero byte for the end of the text.
        if (std::size_t rest = skip_white_space(text, events.empty() ? 0 : events.back().end);
            whole && rest < text.size())
            recorder.stop("trailing characters", rest + 1);
    }
};

JsonText::JsonText(std::string text) : m_parse(std::make_shared<const Parse>(std::move(text))) {
    m_end_event = m_parse->events.size();
    // Points into the shared parse, not into the argument, which has been moved from.
    m_text = m_parse->text;
}

// For a value read out of a larger text. All its events were there when it was read, so a fault of
// the parse lies behind it and m_whole is false to keep that fault out of its reader.
JsonText::JsonText(std::shared_ptr<const Parse> parse, std::size_t first_event,
                   std::size_t end_event, std::string_view text)
    : m_parse(std::move(parse)),
      m_first_event(first_event),
      m_end_event(end_event),
      m_whole(false),
      m_text(text) {}

JsonReader::JsonReader(std::string_view text) : JsonReader(JsonText(std::string(text))) {}

// m_source keeps the parse alive for the pointer and the view. For the value [1] of {"a":[1]} the
// base is 5, so its closing bracket, which ends at 8 in the parse, ends at 3 for this reader.
JsonReader::JsonReader(const JsonText& text)
    : m_source(text),
      m_events(&text.m_parse->events),
      m_text(text.m_text),
      m_base(static_cast<std::size_t>(text.m_text.data() - text.m_parse->text.data())),
      m_next(text.m_first_event) {}

const Fault* JsonReader::fault() const {
    const auto& fault = m_source.m_parse->fault;
    return m_source.m_whole && fault ? &*fault : nullptr;
}

std::optional<std::string> JsonReader::repeated_member() const {
    if (m_source.m_whole) return m_source.m_parse->repeated;
    // A value read out of a text is whole: its events are all there to look through.
    for (std::size_t i = m_source.m_first_event; i < m_source.m_end_event; ++i) {
        if ((*m_events)[i].repeated) return (*m_events)[i].value.get<std::string>();
    }
    return std::nullopt;
}

std::optional<std::string> JsonReader::repeated_since(std::size_t first) const {
    for (std::size_t i = first; i < m_next; ++i) {
        if ((*m_events)[i].repeated) return (*m_events)[i].value.get<std::string>();
    }
    return std::nullopt;
}

std::string JsonReader::library_error() const {
    const Fault* found = fault();
    return found ? found->library_text : std::string();
}

std::size_t JsonReader::library_error_byte() const {
    const Fault* found = fault();
    return found ? found->library_byte : 0;
}

bool JsonReader::fail_at(std::string_view reason, std::size_t consumed) {
    // The first failure stays, so callers may report again on their way out without hiding the
    // cause.
    if (m_error) return false;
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

// Does not advance the walk. A null result means that a failure is recorded, by this call if the
// events have run out, so callers just return.
const Event* JsonReader::peek() {
    if (failed()) return nullptr;
    if (m_next < m_source.m_end_event) return &(*m_events)[m_next];
    fail_with_fault();
    return nullptr;
}

bool JsonReader::fail_with_fault() {
    const Fault* found = fault();
    // A walk past the one value of the text.
    if (!found) return fail_at("EOF while parsing a value", m_text.size());
    // Set before fail_at, and only if no failure stands yet, so that the flag describes the error
    // that is kept.
    if (!failed()) m_too_deep = found->too_deep;
    // fault() gives a fault only to the reader of a whole text, whose base is 0, so the offset
    // needs no conversion.
    return fail_at(found->reason, found->end);
}

bool JsonReader::begin_object(std::string_view expected) {
    const Event* event = peek();
    if (!event) return false;
    if (event->kind == Event::Kind::BeginObject) {
        ++m_next;
        ++m_open_walks;
        m_pos = end_of(*event);
        return true;
    }
    // The wrong value is read to its end, so the failure is placed after it and a syntax fault
    // inside it is reported in place of the wrong type.
    json other;
    if (!read_value(other)) return false;
    return fail(invalid_type(other, expected));
}

std::optional<std::string> JsonReader::next_member() {
    // With no object open the walk is simply over, which is not a failure.
    if (m_open_walks == 0) return std::nullopt;
    const Event* event = peek();
    if (!event) return std::nullopt;
    // The event is taken as a name or a closing brace without a further check, so the caller must
    // have read the previous member's value before calling again.
    ++m_next;
    if (event->kind == Event::Kind::EndObject) {
        --m_open_walks;
        m_pos = end_of(*event);
        return std::nullopt;
    }
    // Positioned after the colon, as the value's reader starts there.
    m_pos = skip_white_space(m_text, end_of(*event)) + 1;
    return event->value.get<std::string>();
}

bool JsonReader::at_object() {
    // Asking can itself record a failure, since peek reports the parse's fault when the walk has
    // reached it.
    const Event* event = peek();
    return event && event->kind == Event::Kind::BeginObject;
}

bool JsonReader::at_null() {
    const Event* event = peek();
    return event && event->kind == Event::Kind::Value && event->value.is_null();
}

bool JsonReader::end_of_text() {
    if (failed()) return false;
    // The parse has already refused anything but white space after the value, so only its fault is
    // left to report.
    if (fault()) return fail_with_fault();
    return true;
}

template <class Json>
bool JsonReader::read_value(Json& out) {
    return read_event_value(out);
}

template <class Json>
bool JsonReader::read_value(Json& out, std::optional<std::string>& repeated) {
    // Noted before the value is read, since reading moves m_next. On a failure the caller's
    // repeated is left as it was.
    const std::size_t first = m_next;
    if (!read_event_value(out)) return false;
    repeated = repeated_since(first);
    return true;
}

// Calls itself for each nested value; the parse refuses nesting beyond kMaxDepth, which bounds the
// recursion. On a failure, out can be left partly built.
template <class Json>
bool JsonReader::read_event_value(Json& out) {
    const Event* event = peek();
    if (!event) return false;
    ++m_next;
    switch (event->kind) {
        case Event::Kind::Value:
            // Copied rather than moved, because other readers may walk the same events.
            out = Json(event->value);
            break;
        case Event::Kind::BeginObject: {
            // Each slot is filled before the next is asked for. The ordered object keeps its
            // members in a vector, so adding one can move the others and leave an older reference
            // dangling.
            ObjectBuilder<Json> members(out);
            for (;;) {
                const Event* member = peek();
                if (!member) return false;
                ++m_next;
                if (member->kind == Event::Kind::EndObject) {
                    m_pos = end_of(*member);
                    return true;
                }
                // A member named twice keeps its later value.
                if (!read_event_value(members.slot(member->value.template get<std::string>())))
                    return false;
            }
        }
        case Event::Kind::BeginArray:
            out = Json::array();
            for (;;) {
                const Event* item = peek();
                if (!item) return false;
                // Only the closing bracket is consumed here; an item's first event is left for the
                // recursive call, which takes it itself.
                if (item->kind == Event::Kind::EndArray) {
                    ++m_next;
                    m_pos = end_of(*item);
                    return true;
                }
                // The item is built in place, in a null put there for it, so no finished tree has
                // to be moved or copied into the array.
                out.push_back(nullptr);
                if (!read_event_value(out.back())) return false;
            }
        default:
            return fail("expected value");  // not reached: the events nest as the text does
    }
    m_pos = end_of(*event);
    return true;
}

bool JsonReader::read_text(std::string_view& out) {
    // The walk must stand at a value. In {"a": [1, 2]} the position after the name is 5, the
    // bracket is at 6, and its closing one ends at 12, so the view is the six bytes [1, 2].
    const std::size_t start = skip_white_space(m_text, m_pos);
    std::size_t open = 0;
    // A scalar leaves open at zero and ends the loop after one event; a container runs on until
    // its own closing bracket.
    do {
        const Event* event = peek();
        if (!event) return false;
        ++m_next;
        m_pos = end_of(*event);
        if (event->kind == Event::Kind::BeginObject || event->kind == Event::Kind::BeginArray) {
            ++open;
        } else if (event->kind == Event::Kind::EndObject || event->kind == Event::Kind::EndArray) {
            --open;
        }
    } while (open > 0);
    out = m_text.substr(start, m_pos - start);
    return true;
}

std::optional<JsonText> JsonReader::read_json_text() {
    const std::size_t first = m_next;
    std::string_view text;
    if (!read_text(text)) return std::nullopt;
    // The event indexes count from the start of the parse, not of this reader's text, so a value
    // can in turn be read out of such a part.
    return JsonText(m_source.m_parse, first, m_next, text);
}

// The templates are defined only in this source, and the header declares these instances extern;
// another Json type needs its lines in both places.
template bool JsonReader::read_value(json&);
template bool JsonReader::read_value(nlohmann::ordered_json&);
template bool JsonReader::read_value(json&, std::optional<std::string>&);
template bool JsonReader::read_value(nlohmann::ordered_json&, std::optional<std::string>&);

}  // namespace jsonio
