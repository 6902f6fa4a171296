#pragma once
// A procedure's result as it travels to the page: the JSON library's value, or the compact JSON
// text of one, written straight from result records (lists of them are the largest answers, and
// a tree built only to be written out again cost more than the rest of the host's work).
// Thread: any; a value is not shared.

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <variant>

namespace api {

class ResultValue {
  public:
    ResultValue(nlohmann::json value = nullptr) : m_value(std::move(value)) {}

    /// Text written as the JSON library writes the value it stands for.
    static ResultValue from_text(std::string text) {
        ResultValue value(nullptr);
        value.m_value = std::move(text);
        return value;
    }

    /// Appends the compact JSON text. Throws nlohmann::json::type_error for a value holding text
    /// that is not UTF-8 (written text was checked when it was written).
    void dump_to(std::string& out) const {
        if (const auto* text = std::get_if<std::string>(&m_value)) {
            out += *text;
        } else {
            out += std::get<nlohmann::json>(m_value).dump();
        }
    }

    std::string dump() const {
        std::string out;
        dump_to(out);
        return out;
    }

    /// The value as the JSON library's tree; written text is read back.
    nlohmann::json value() const {
        if (const auto* text = std::get_if<std::string>(&m_value))
            return nlohmann::json::parse(*text);
        return std::get<nlohmann::json>(m_value);
    }
    operator nlohmann::json() const { return value(); }

  private:
    std::variant<nlohmann::json, std::string> m_value;
};

}  // namespace api
