#pragma once
// An API token. It has no stream operator, formats as "***" and wipes its memory when freed, so it
// cannot reach a log by accident. reveal() is for the Authorization header and the settings file.

#include <string>
#include <string_view>

namespace keygen {

class Token {
  public:
    Token() = default;
    explicit Token(std::string value) : m_value(std::move(value)) { zero(value); }
    Token(const Token&) = default;
    Token(Token&& other) noexcept : m_value(std::move(other.m_value)) { zero(other.m_value); }
    Token& operator=(const Token& other) {
        if (this != &other) {
            wipe();
            m_value = other.m_value;
        }
        return *this;
    }
    Token& operator=(Token&& other) noexcept {
        if (this != &other) {
            wipe();
            m_value = std::move(other.m_value);
            zero(other.m_value);
        }
        return *this;
    }
    ~Token() { wipe(); }

    const std::string& reveal() const { return m_value; }
    bool empty() const { return m_value.empty(); }
    std::string_view masked() const { return "***"; }
    bool operator==(const Token& other) const = default;

  private:
    void wipe() noexcept { zero(m_value); }

    // The whole buffer, not only the text: a move leaves a short text (held inside the string
    // object) behind in the moved-from string, whose size is then zero.
    static void zero(std::string& text) noexcept {
        text.resize(text.capacity());  // within the capacity: no allocation, so no throw
        volatile char* p = text.data();
        for (std::size_t i = 0; i < text.size(); ++i) p[i] = 0;
        text.clear();
    }

    std::string m_value;
};

}  // namespace keygen
