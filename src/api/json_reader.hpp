#pragma once
// A strict JSON reader for the procedure channel. A failure is reported as a reason and a position
// only, never with an excerpt of the text: a payload can carry an API token. Objects can be walked
// member by member, so the request reader sees every member name (and each repetition of one);
// values read whole keep the later value of a member named twice. Nesting is limited, so that no
// reader of the value (copy, dump, destruction) recurses deeper than kMaxDepth levels.
// Thread: one reader per thread; it borrows the text.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace api {

class JsonReader {
  public:
    /// Objects and arrays nested deeper than this fail with "recursion limit exceeded".
    static constexpr std::size_t kMaxDepth = 128;

    explicit JsonReader(std::string_view text) : m_text(text) {}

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

  private:
    template <class Json>
    bool read_value_at_depth(Json& out);
    template <class Json>
    bool read_object(Json& out);
    template <class Json>
    bool read_array(Json& out);
    bool read_string(std::string& out);
    bool read_escape(std::string& out);
    bool read_utf8_sequence(std::string& out);
    template <class Json>
    bool read_number(Json& out);
    bool read_literal(std::string_view word);
    bool enter();
    void skip_white_space();
    bool at_end() const { return m_pos >= m_text.size(); }
    char peek() const { return m_text[m_pos]; }
    /// A failure at the unexpected byte under the cursor (or at the end of the text).
    bool fail_here(std::string_view reason);

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_depth = 0;
    std::vector<bool> m_walk_first;  // per object opened by begin_object: no member read yet
    std::optional<std::string> m_error;
    bool m_too_deep = false;
};

extern template bool JsonReader::read_value(nlohmann::json&);
extern template bool JsonReader::read_value(nlohmann::ordered_json&);

/// Kind names for "invalid type" messages; they never quote the value.
std::string_view json_kind_name(const nlohmann::json& value);

}  // namespace api
