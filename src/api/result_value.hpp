#pragma once
// A procedure's result as it travels to the page: the JSON library's value, or the compact JSON
// text of one, written straight from result records (lists of them are the largest answers, and
// a tree built only to be written out again cost more than the rest of the host's work); for a
// list, also how many of the service's records were left out.
// Thread: any; a value is not shared.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "json/json_reader.hpp"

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

    /// The same value, of a list that left out unread of the service's records.
    ResultValue with_unread(std::size_t unread) && {
        m_unread = unread;
        return std::move(*this);
    }
    /// How many records the list left out; the response carries it beside the data when not 0.
    std::size_t unread() const { return m_unread; }

    std::string dump() const {
        std::string out;
        dump_to(out);
        return out;
    }

    /// The value as the JSON library's tree; written text is read back by the strict reader,
    /// which reads it whole (the writer wrote one well-formed value).
    nlohmann::json value() const {
        const auto* text = std::get_if<std::string>(&m_value);
        if (!text) return std::get<nlohmann::json>(m_value);
        nlohmann::json read;
        jsonio::JsonReader reader(*text);
        if (!reader.read_value(read) || !reader.end_of_text())
            throw std::logic_error("written result text does not read: " + reader.error());
        return read;
    }
    operator nlohmann::json() const { return value(); }

  private:
    std::variant<nlohmann::json, std::string> m_value;
    std::size_t m_unread = 0;
};

}  // namespace api
