#pragma once
// A JSON text parsed once into a compact read-only tree that readers walk in place: a service's
// answer is read into records without a tree of the JSON library in between. It reads exactly the
// texts the JSON library reads, as the same values: numbers keep their kinds (integers from zero
// up are unsigned, negative ones signed, others floating point) and of a name given twice in an
// object the later value counts. Unlike the library, it reads a number too large for a double: as
// a kind of its own that keeps the number's text, so that a value the service keeps is passed on
// whatever its size, and a reader can tell it from a string.
// Thread: a document and its values may be read from any thread; they are never changed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jsonio {

/// One value inside a parsed document, valid while the document lives.
class JsonValue {
  public:
    /// HugeNumber: a number too large for a double; string() gives its text.
    enum class Kind { Null, Boolean, Signed, Unsigned, Float, HugeNumber, String, Array, Object };

    Kind kind() const;
    bool is_null() const { return kind() == Kind::Null; }
    bool is_object() const { return kind() == Kind::Object; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_string() const { return kind() == Kind::String; }

    /// The scalar of its kind; another kind gives the kind's zero.
    bool boolean() const;
    std::int64_t signed_integer() const;
    std::uint64_t unsigned_integer() const;
    double number() const;
    std::string_view string() const;

    /// The object's member of that name, or nothing (also for a value that is no object).
    std::optional<JsonValue> member(std::string_view name) const;
    /// Whether the object has no members.
    bool empty_object() const;
    /// The array's elements in order (none for a value that is no array).
    std::vector<JsonValue> elements() const;

    /// The value as the JSON library's tree, for what a record keeps whole (maps, payloads); a
    /// number too large for a double becomes the string of its text.
    nlohmann::json to_json() const;

  private:
    friend class JsonDocument;
    /// A value from the parser's own handle of it.
    static JsonValue wrap(const void* handle);

    // The parser's handle of the value, kept as its bytes so that only the document's source
    // sees the parser's header.
    alignas(8) unsigned char m_handle[16] = {};
};

class JsonDocument {
  public:
    /// The text as one JSON value, or nothing when the JSON library would not read it (but for
    /// a number too large for a double, which reads as a HugeNumber).
    static std::optional<JsonDocument> parse(std::string_view text);
    /// A value already in hand, through its text (tests, and trees built in the program).
    static JsonDocument of(const nlohmann::json& value);

    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    ~JsonDocument();

    const JsonValue& root() const { return m_root; }

  private:
    struct Parser;
    JsonDocument(std::unique_ptr<Parser> parser, JsonValue root);
    /// The parsers this thread let go of, reused so that a parse finds its buffers grown.
    static std::vector<std::unique_ptr<Parser>>& idle_parsers();

    std::unique_ptr<Parser> m_parser;
    JsonValue m_root;
};

/// Kind names for "invalid type" messages, as json_kind_name gives them for the JSON library's
/// values; they never quote the value.
std::string_view json_kind_name(const JsonValue& value);

/// invalid_type of json_reader.hpp for a value read in place.
std::string invalid_type(const JsonValue& value, std::string_view expected);

}  // namespace jsonio
