#include "api/typescript_records.hpp"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>

namespace api {
namespace {

constexpr std::string_view kBanner =
    "// Written by write-record-types from the host's records (src/api/records/): do not edit.\n"
    "// After a change of a record, `cmake --build build --target record_types` writes it "
    "again.\n";

constexpr std::string_view kNullable = " | null";
constexpr std::string_view kList = "[]";

bool is_integer_kind(std::string_view kind) {
    if (kind.starts_with("uint")) {
        kind.remove_prefix(4);
    } else if (kind.starts_with("int")) {
        kind.remove_prefix(3);
    } else {
        return false;
    }
    return !kind.empty() && std::all_of(kind.begin(), kind.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

class Writer {
  public:
    explicit Writer(const std::map<std::string, jsonio::TypeDescription>& types) : m_types(types) {}

    /// The TypeScript of a kind of the type map; nothing for a kind it does not know.
    std::optional<std::string> type_of(std::string_view kind) {
        if (kind.ends_with(kNullable)) {
            auto inner = type_of(kind.substr(0, kind.size() - kNullable.size()));
            if (!inner) return std::nullopt;
            return *inner + " | null";
        }
        if (kind.ends_with(kList)) {
            auto element = type_of(kind.substr(0, kind.size() - kList.size()));
            if (!element) return std::nullopt;
            if (element->find(" | ") != std::string::npos) return "(" + *element + ")[]";
            return *element + "[]";
        }
        if (kind == "string" || kind == "boolean" || kind == "Record<string, string>") {
            return std::string(kind);
        }
        if (is_integer_kind(kind)) return "number";
        if (kind == "object") return imported("JsonObject");
        if (kind == "json") return imported("JsonValue");
        if (m_types.contains(std::string(kind))) return std::string(kind);
        return std::nullopt;
    }

    const std::set<std::string>& imports() const { return m_imports; }

  private:
    std::string imported(std::string name) {
        m_imports.insert(name);
        return name;
    }

    const std::map<std::string, jsonio::TypeDescription>& m_types;
    std::set<std::string> m_imports;
};

/// A member name as a property key: bare when it is an identifier, else quoted.
std::string property_key(const std::string& name) {
    const bool identifier =
        !name.empty() && std::isdigit(static_cast<unsigned char>(name.front())) == 0 &&
        std::all_of(name.begin(), name.end(),
                    [](unsigned char c) { return std::isalnum(c) != 0 || c == '_' || c == '$'; });
    return identifier ? name : nlohmann::json(name).dump();
}

}  // namespace

tl::expected<std::string, std::string> typescript_records(
    const std::map<std::string, jsonio::TypeDescription>& types) {
    Writer writer(types);
    std::string declarations;
    for (const auto& [name, record] : types) {
        declarations += "\nexport interface " + name + " {\n";
        for (const auto& [member, kind] : record.members) {
            auto type = writer.type_of(kind);
            if (!type) {
                return tl::unexpected(name + "." + member + ": no TypeScript for the kind '" +
                                      kind + "'");
            }
            const bool may_be_left_out = !record.result && kind.ends_with(kNullable);
            declarations +=
                "  " + property_key(member) + (may_be_left_out ? "?: " : ": ") + *type + ";\n";
        }
        declarations += "}\n";
    }
    std::string out(kBanner);
    if (!writer.imports().empty()) {
        std::string names;
        for (const auto& imported : writer.imports()) {
            names += (names.empty() ? "" : ", ") + imported;
        }
        out += "import type { " + names + " } from \"./common\";\n";
    }
    return out + declarations;
}

}  // namespace api
