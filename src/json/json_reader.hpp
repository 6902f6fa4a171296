#pragma once
// The program's strict JSON reader, on the JSON library's SAX parser. A failure is reported as a
// reason and a position only, never with an excerpt of the text: a payload can carry an API token.
// Objects can be walked member by member, so the request reader sees every member name (and each
// repetition of one); values read whole keep the later value of a member named twice, and the
// first name repeated anywhere is kept for readers that refuse repetitions. Nesting is limited, so
// that no reader of the value (copy, dump, destruction) recurses deeper than kMaxDepth levels.
// The text is parsed once, into a JsonText; a fault in it is reported once the walk reaches it,
// so that a fault in what was read before it is reported first. A value read out of a text as a
// JsonText is walked again by a reader of its own without a second parse, with places counted
// from the value's first byte, as if it were a text of its own.
// Thread: one reader per thread; JsonTexts may be shared, as they are never changed.

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace jsonio {

/// Builds a JSON object member by member in time linear in its size: a name given twice keeps
/// its first place and its later value. (The ordered object type finds a name by walking its
/// members, which made a wide object cost the square of its width.)
template <class Json>
class ObjectBuilder {
  public:
    explicit ObjectBuilder(Json& object) : m_object(object) { m_object = Json::object(); }

    /// The value slot of the member, new or the one already given under that name.
    Json& slot(std::string name) {
        if constexpr (std::is_same_v<Json, nlohmann::ordered_json>) {
            auto& members = m_object.template get_ref<typename Json::object_t&>();
            auto [at, added] = m_index.try_emplace(name, members.size());
            if (!added) return (members.begin() + static_cast<std::ptrdiff_t>(at->second))->second;
            members.Container::emplace_back(std::move(name), Json());
            return members.back().second;
        } else {
            return m_object[std::move(name)];
        }
    }

  private:
    Json& m_object;
    std::unordered_map<std::string, std::size_t> m_index;
};

/// A JSON text as the reader parsed it: a whole text (which may hold a fault), or one well-formed
/// value read out of one. Copies share the parse.
class JsonText {
  public:
    /// Parses the text, which it keeps.
    explicit JsonText(std::string text);

    /// The text, or the value's own bytes within the text it was read from.
    std::string_view text() const { return m_text; }

  private:
    friend class JsonReader;
    struct Parse;
    JsonText(std::shared_ptr<const Parse> parse, std::size_t first_event, std::size_t end_event,
             std::string_view text);

    std::shared_ptr<const Parse> m_parse;
    // The parse's events of this text, and whether it is the parse's whole text (whose fault,
    // if any, is its own).
    std::size_t m_first_event = 0;
    std::size_t m_end_event = 0;
    bool m_whole = true;
    std::string_view m_text;
};

class JsonReader {
  public:
    /// Objects and arrays nested deeper than this fail with "recursion limit exceeded".
    static constexpr std::size_t kMaxDepth = 128;

    /// Parses a copy of the text.
    explicit JsonReader(std::string_view text);
    /// Walks a text already parsed.
    explicit JsonReader(const JsonText& text);

    /// Opens an object to walk with next_member. Any other value fails with
    /// "invalid type: <kind>, expected <expected>".
    bool begin_object(std::string_view expected);

    /// The next member's name of the innermost open object, positioned at its value; nullopt
    /// once the object's closing brace is read, or on a failure (see failed()).
    std::optional<std::string> next_member();

    /// Reads one whole value; never throws. Json is nlohmann::json, or nlohmann::ordered_json to
    /// keep members in the order the text gives them.
    template <class Json>
    bool read_value(Json& out);
    /// The same, and gives the first member name that an object inside the value repeats.
    template <class Json>
    bool read_value(Json& out, std::optional<std::string>& repeated);

    /// Reads one whole value, the text's own or a member's (after next_member), as the text that
    /// holds it, without building it. The view lives as long as the reader or a JsonText of it.
    bool read_text(std::string_view& out);
    /// The same, as a JsonText that a reader of its own walks without parsing it again; nothing
    /// on a failure (see failed()).
    std::optional<JsonText> read_json_text();

    /// Whether the next value is an object, or null, without reading it; false on a failure.
    bool at_object();
    bool at_null();

    /// Only white space may remain.
    bool end_of_text();

    /// Records the first failure, positioned after what has been read so far; returns false.
    bool fail(std::string_view reason) { return fail_at(reason, m_pos); }
    /// The same, positioned after the first `consumed` bytes of the text.
    bool fail_at(std::string_view reason, std::size_t consumed);

    /// Bytes read so far, for failures reported later at this place.
    std::size_t position() const { return m_pos; }
    bool failed() const { return m_error.has_value(); }
    /// The failure was nesting deeper than kMaxDepth.
    bool too_deep() const { return m_too_deep; }
    /// "<reason> at line <n> column <m>".
    const std::string& error() const { return *m_error; }

    /// The first member name that an object of the text repeats, once the text has been read.
    std::optional<std::string> repeated_member() const;
    /// The JSON library's own account of a syntax fault it found ("[json.exception.parse_error...
    /// syntax error while parsing value - invalid literal"), without its excerpt of the text, and
    /// the byte it names; empty when the text has no such fault.
    std::string library_error() const;
    std::size_t library_error_byte() const;

    /// One step of the parse: a scalar, a member name or a bracket, and where it ends. Public
    /// only for the parser's event recorder.
    struct Event {
        enum class Kind { Value, Key, BeginObject, EndObject, BeginArray, EndArray };
        Kind kind;
        std::size_t end;
        nlohmann::json value;   // the scalar, or the member name
        bool repeated = false;  // a member name its object gave before
    };
    /// Where the parse stopped, if the text is not one well-formed value.
    struct Fault {
        std::string reason;
        std::size_t end = 0;
        bool too_deep = false;
        std::string library_text;
        std::size_t library_byte = 0;
    };

  private:
    template <class Json>
    bool read_event_value(Json& out);
    const Event* peek();
    /// Where an event ends, counted from the start of this reader's text.
    std::size_t end_of(const Event& event) const { return event.end - m_base; }
    /// The parse's fault, when it lies in this reader's text.
    const Fault* fault() const;
    /// Reports the parse's fault where the walk has reached it; returns false.
    bool fail_with_fault();
    /// The first repeated member name among the events from `first` up to the walk.
    std::optional<std::string> repeated_since(std::size_t first) const;

    JsonText m_source;
    const std::vector<Event>* m_events = nullptr;  // the parse's
    std::string_view m_text;
    std::size_t m_base = 0;  // where m_text starts in the parse's text
    std::size_t m_next = 0;
    std::size_t m_pos = 0;
    std::size_t m_open_walks = 0;  // objects opened by begin_object and not yet closed
    std::optional<std::string> m_error;
    bool m_too_deep = false;
};

extern template bool JsonReader::read_value(nlohmann::json&);
extern template bool JsonReader::read_value(nlohmann::ordered_json&);
extern template bool JsonReader::read_value(nlohmann::json&, std::optional<std::string>&);
extern template bool JsonReader::read_value(nlohmann::ordered_json&, std::optional<std::string>&);

/// Kind names for "invalid type" messages; they never quote the value.
std::string_view json_kind_name(const nlohmann::json& value);

/// "invalid type: <kind>, expected <expected>": the one wording of every reader for a value of
/// the wrong kind.
std::string invalid_type(std::string_view kind, std::string_view expected);
std::string invalid_type(const nlohmann::json& value, std::string_view expected);

}  // namespace jsonio
