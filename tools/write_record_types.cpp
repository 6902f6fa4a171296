// Writes the interface's record types (ui/src/api/records.ts) from the router's type map, or
// checks that the committed file is what it would write:
//   write-record-types <file>            writes the file
//   write-record-types --check <file>    fails, saying how to write it again, when it differs
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "api/handlers/modules.hpp"
#include "api/router.hpp"
#include "api/typescript_records.hpp"

namespace {

constexpr std::string_view kWriteAgain = "cmake --build build --target record_types";

/// The line where two texts first differ, counted from 1.
std::size_t first_differing_line(const std::string& a, const std::string& b) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
        if (a[i] == '\n') ++line;
    }
    return line;
}

int check(const std::string& path, const std::string& expected) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << " cannot be read; write it with: " << kWriteAgain << "\n";
        return 1;
    }
    std::ostringstream committed;
    committed << in.rdbuf();
    if (committed.str() == expected) return 0;
    std::cerr << path << " differs from the host's records from line "
              << first_differing_line(committed.str(), expected)
              << " on; write it again with: " << kWriteAgain << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool checking = argc == 3 && std::string_view(argv[1]) == "--check";
    if (argc != 2 && !checking) {
        std::cerr << "usage: write-record-types [--check] <file>\n";
        return 2;
    }
    const std::string path = argv[argc - 1];
    auto types = api::build_router().types();
    // The account records stay the interface's own: the page's account leaves out the token,
    // which the page never reads.
    const api::RpcRouter settings = api::handlers::settings_router();
    for (const auto& [name, type] : settings.types()) types.erase(name);
    auto text = api::typescript_records(types);
    if (!text) {
        std::cerr << "write-record-types: " << text.error() << "\n";
        return 1;
    }
    if (checking) return check(path, *text);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << *text;
    out.close();
    if (!out) {
        std::cerr << "write-record-types: cannot write " << path << "\n";
        return 1;
    }
    return 0;
}
