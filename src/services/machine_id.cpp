/*
 * Reads the machine's identifier from the first candidate file that opens. Only a file that cannot
 * be opened passes the search on to the next; a read error or a blank file ends it with a failure.
 */
#include "services/machine_id.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace services {
namespace {

// Compares characters directly, so it depends on no locale and takes negative char values, which
// std::isspace does not.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// For text of blanks alone begin reaches end, and the result is empty.
std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_blank(text[begin])) ++begin;
    while (end > begin && is_blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

const std::vector<std::filesystem::path>& machine_id_files() {
    static const std::vector<std::filesystem::path> files{"/etc/machine-id",
                                                          "/var/lib/dbus/machine-id"};
    return files;
}

tl::expected<std::string, std::string> read_machine_id(
    const std::vector<std::filesystem::path>& candidates) {
    std::optional<std::string> first_error;
    for (const auto& file : candidates) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            // The first failure is kept, so the message names the preferred file.
            if (!first_error) first_error = file.string() + ": " + std::strerror(errno);
            continue;
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return tl::unexpected(file.string() + ": read error");
        auto id = trimmed(text);
        if (id.empty()) return tl::unexpected(file.string() + " holds an empty machine identifier");
        return id;
    }
    // The fallback text is for an empty candidate list.
    return tl::unexpected(first_error.value_or("no machine identifier file"));
}

}  // namespace services
