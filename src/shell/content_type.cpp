/*
 * Picks the content type sent with an asset from its bytes first and its path second.
 * content_type_for lets ".svg" win outright, then asks sniff_content_type, which walks the
 * signature table before it tries the XML and HTML markup tests. Only when the bytes say nothing
 * does the text after the last dot decide, and the final fallback is "text/html". The tables are
 * constant and nothing is kept between calls, so the order of the tests is the only state that
 * matters.
 */
#include "shell/content_type.hpp"

#include <array>
#include <utility>

namespace shell {
namespace {

// The size test comes first because substr throws when at lies past the end. "WEBP" at offset 8
// therefore needs at least 12 bytes, and shorter input simply does not match.
bool starts_with_bytes(std::string_view bytes, std::string_view prefix, std::size_t at = 0) {
    return bytes.size() >= at + prefix.size() && bytes.substr(at, prefix.size()) == prefix;
}

char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only the content is folded to upper case, so the patterns must be written in upper case to match
// at all.
bool is_html(std::string_view bytes) {
    static constexpr std::array<std::string_view, 17> kPatterns = {"<!DOCTYPE HTML",
                                                                   "<HTML",
                                                                   "<HEAD",
                                                                   "<SCRIPT",
                                                                   "<IFRAME",
                                                                   "<H1",
                                                                   "<DIV",
                                                                   "<FONT",
                                                                   "<TABLE",
                                                                   "<A",
                                                                   "<STYLE",
                                                                   "<TITLE",
                                                                   "<B",
                                                                   "<BODY",
                                                                   "<BR",
                                                                   "<P",
                                                                   "<!--"};
    std::size_t start = 0;
    while (start < bytes.size() &&
           (bytes[start] == '\t' || bytes[start] == '\n' || bytes[start] == '\f' ||
            bytes[start] == '\r' || bytes[start] == ' ')) {
        ++start;
    }
    // When the input is empty or all white space, rest is empty and each pattern is skipped by the
    // size test below.
    const auto rest = bytes.substr(start);
    for (auto pattern : kPatterns) {
        // One byte must follow the pattern, which also keeps the read of next within bounds: the
        // five bytes "<HTML" alone are not recognised.
        if (rest.size() <= pattern.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < pattern.size() && same; ++i)
            same = ascii_upper(rest[i]) == pattern[i];
        const char next = rest[pattern.size()];
        // The closing byte keeps short tags from matching longer ones: "<a href" matches "<A",
        // while "<abbr>" has 'b' after it and does not.
        if (same && (next == ' ' || next == '>')) return true;
    }
    return false;
}

struct Signature {
    std::string_view prefix;
    std::size_t offset;
    std::string_view type;
};

// Keeps the literal's full length, zero bytes included. Built from a plain pointer, the icon
// prefix would end at its first zero byte, become empty and match every input.
constexpr std::string_view operator""_b(const char* s, std::size_t n) {
    return {s, n};
}

// The first matching row wins. The array size must equal the number of rows, since a left-over row
// would have an empty prefix and match everything. Two literals are split in the middle because a
// hex escape takes in all hex digits that follow: the 'a' of "asm" and the 'E' of "ELF" would
// otherwise become part of the escape.
const std::array<Signature, 19> kSignatures = {{
    {"\x89PNG\r\n\x1A\n"_b, 0, "image/png"},
    {"\xFF\xD8\xFF"_b, 0, "image/jpeg"},
    {"GIF87a"_b, 0, "image/gif"},
    {"GIF89a"_b, 0, "image/gif"},
    {"WEBP"_b, 8, "image/webp"},
    {"\x00\x00\x01\x00"_b, 0, "image/vnd.microsoft.icon"},
    {"%PDF-"_b, 0, "application/pdf"},
    {"PK\x03\x04"_b, 0, "application/zip"},
    {"\x1F\x8B\x08"_b, 0, "application/gzip"},
    {"wOFF"_b, 0, "font/woff"},
    {"wOF2"_b, 0, "font/woff2"},
    {"\x00\x01\x00\x00\x00"_b, 0, "font/ttf"},
    {"OTTO"_b, 0, "font/otf"},
    {"\x00"
     "asm"_b,
     0, "application/wasm"},
    {"OggS"_b, 0, "audio/ogg"},
    {"ID3"_b, 0, "audio/mpeg"},
    {"ftyp"_b, 4, "video/mp4"},
    {"\x7F"
     "ELF"_b,
     0, "application/x-executable"},
    {"#!/"_b, 0, "application/x-sh"},
}};

// Keys are in lower case and without the dot, and they compare exactly, so "APP.JS" is not found
// here.
const std::array<std::pair<std::string_view, std::string_view>, 16> kExtensions = {{
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"bin", "application/octet-stream"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
}};

}  // namespace

std::string_view sniff_content_type(std::string_view bytes) {
    for (const auto& signature : kSignatures) {
        if (starts_with_bytes(bytes, signature.prefix, signature.offset)) {
            // Offset 8 marks the WebP row, whose file starts with "RIFF" and four more bytes
            // before "WEBP". Without "RIFF" the search goes on with the remaining rows.
            if (signature.offset == 8 && !starts_with_bytes(bytes, "RIFF")) continue;
            return signature.type;
        }
    }
    // Unlike the HTML test, this one neither skips leading white space nor ignores case.
    if (starts_with_bytes(bytes, "<?xml")) return "text/xml";
    if (is_html(bytes)) return "text/html";
    return {};
}

std::string content_type_for(std::string_view path, std::string_view bytes) {
    // Must come before sniffing: an SVG that opens with "<?xml" would otherwise be served as
    // "text/xml".
    if (path.ends_with(".svg")) return "image/svg+xml";
    if (auto sniffed = sniff_content_type(bytes); !sniffed.empty() && sniffed != "text/plain") {
        return std::string(sniffed);
    }
    const auto dot = path.rfind('.');
    if (dot != std::string_view::npos) {
        // A dot in a folder name does no harm: "v1.2/readme" gives "2/readme", which no row holds,
        // so the fallback applies.
        const auto extension = path.substr(dot + 1);
        for (const auto& [known, type] : kExtensions) {
            if (extension == known) return std::string(type);
        }
    }
    return "text/html";
}

}  // namespace shell
