/*
 * Turns a request URL into an answer built from the embedded table. The URL is cut to its path,
 * percent-decoded and normalised to a key, and the first of four candidate keys that yields bytes
 * supplies the body. Found and failed answers alike leave through the same helper, which attaches
 * the origin and policy headers. Nothing is kept between calls.
 */
#include "shell/asset_server.hpp"

#include <array>

#include "shell/content_type.hpp"
#include "shell/origin.hpp"
#include "shell/text_encoding.hpp"

namespace shell {
namespace {

// The request's path: the URL up to its first "?" or "#", without scheme and authority.
std::string_view request_path(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    if (const auto scheme_end = url.find("://"); scheme_end != std::string_view::npos) {
        const auto path_start = url.find('/', scheme_end + 3);
        return path_start == std::string_view::npos ? std::string_view{} : url.substr(path_start);
    }
    return url;
}

AssetAnswer with_headers(AssetAnswer answer) {
    // The pairs hold views, so only text that outlives the answer may be listed here.
    answer.headers = {{"Access-Control-Allow-Origin", kAppOrigin},
                      {"Content-Security-Policy", kContentSecurityPolicy}};
    return answer;
}

}  // namespace

// A ".." segment is kept as an ordinary name and never climbs: "docs//./a" gives "/docs/a", while
// "../a" gives "/../a".
std::string asset_key(std::string_view path) {
    std::string key;
    std::size_t start = 0;
    // The bound includes path.size() because a path ending in a separator leaves start there;
    // substr then yields an empty segment, which is dropped.
    while (start <= path.size()) {
        const auto end = path.find_first_of("/\\", start);
        const auto segment =
            path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        if (!segment.empty() && segment != ".") {
            key += '/';
            key += segment;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return key.empty() ? "/" : key;
}

AssetAnswer serve(const AssetTable& table, std::string_view url) {
    std::string_view raw = request_path(url);
    if (raw.ends_with('/')) raw.remove_suffix(1);
    // Decoding follows the cut at "?" and "#", so an encoded "%3F" stays part of the file name.
    std::string path = to_valid_utf8(percent_decode(raw));
    if (path.empty()) {
        path = "index.html";
    } else if (path.front() == '/') {
        path.erase(0, 1);
    }

    const std::string key = asset_key(path);
    // For "/docs" these are "/docs", "/docs.html", "/docs/index.html" and "/index.html". The last
    // lets an unknown path receive the index page with status 200.
    const std::array<std::string, 4> candidates = {key, key + ".html", key + "/index.html",
                                                   "/index.html"};
    for (const auto& candidate : candidates) {
        auto bytes = table.get(candidate);
        if (!bytes) continue;
        if (candidate.ends_with(".html")) *bytes = to_valid_utf8(*bytes);
        AssetAnswer answer;
        answer.content_type = content_type_for(path, *bytes);
        answer.body = std::move(*bytes);
        return with_headers(std::move(answer));
    }
    return with_headers(AssetAnswer{
        .status = 500, .content_type = "text/plain", .body = "asset not found: " + path});
}

}  // namespace shell
