/*
 * Checks how a content type is chosen from the first bytes of an asset and the extension of its
 * path. Each row pairs a path with some bytes and the type expected, and many rows set the two
 * against each other to show which one wins.
 */
#include "shell/content_type.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct Case {
    std::string path;
    // A std::string, not a character pointer, because some signatures contain zero bytes. Those
    // rows use the s suffix, which keeps the full length where a plain literal would end at the
    // first zero.
    std::string bytes;
    std::string type;
};

// A known signature beats the extension, so PNG bytes in "image.js" give image/png, but .svg beats
// any signature tried here. Without a signature the extension decides, and a missing or unknown
// one gives text/html. Extensions are matched with case, so "upper.JS" counts as unknown, while
// HTML signatures ignore case and leading whitespace.
TEST(ContentType, SignatureThenExtension) {
    const Case cases[] = {
        {"index.html", "<!DOCTYPE html><html>", "text/html"},
        {"a.js", "  \n\t<!doctype HTML>", "text/html"},
        {"a.js", "<p>hi", "text/html"},
        {"a.js", "<!-- note -->", "text/html"},
        {"a.js", "<a>", "text/html"},
        // "<b" must be followed by a space or ">": "<br" is its own pattern, "<bx" is nothing.
        {"a.js", "<bx>", "text/javascript"},
        {"a.js", "<PX", "text/javascript"},
        {"a.css", "body{}", "text/css"},
        {"a.mjs", "export {}", "text/javascript"},
        {"a.styl", "x", "text/css"},
        {"data.csv", "a,b", "text/csv"},
        {"favicon.ico", "\x00\x00\x01\x00rest"s, "image/vnd.microsoft.icon"},
        {"x.json", "{}", "application/json"},
        {"x.jsonld", "{}", "application/ld+json"},
        {"x.bin", "\x01\x02", "application/octet-stream"},
        {"x.rtf", "{\\rtf1", "application/rtf"},
        {"x.mp4", "xxxx", "video/mp4"},
        {"x.txt", "words", "text/plain"},
        {"image.png", "\x89PNG\r\n\x1A\n....", "image/png"},
        {"image.js", "\x89PNG\r\n\x1A\n....", "image/png"},
        {"logo.svg", "\x89PNG\r\n\x1A\n....", "image/svg+xml"},
        {"logo.svg", "<html>", "image/svg+xml"},
        {"font.woff2", "wOF2....", "font/woff2"},
        {"archive", "PK\x03\x04", "application/zip"},
        {"noextension", "words", "text/html"},
        {"upper.JS", "words", "text/html"},
        {"photo.webp", "RIFF\x10\x00\x00\x00WEBPVP8 "s, "image/webp"},
        {"feed.js", "<?xml version=\"1.0\"?>", "text/xml"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shell::content_type_for(c.path, c.bytes), c.type) << c.path << " / " << c.bytes;
    }
}

}  // namespace
