#pragma once
// Answers the application origin's requests from the embedded asset table. Thread: any.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/asset_table.hpp"

namespace shell {

/// The page loads from and connects to the application origin alone. The interface's libraries
/// add inline style elements, and its images include data: addresses; the host's document-start
/// scripts run whatever it says.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:; object-src 'none'; base-uri 'none'; form-action 'self'; "
    "frame-ancestors 'none'";

struct AssetAnswer {
    int status = 200;
    std::string content_type;
    std::string body;
    /// Sent besides Content-Type, in this order.
    std::vector<std::pair<std::string_view, std::string_view>> headers = {};
};

/// The answer for a request URL (or a bare path): query and fragment ignored, the path
/// normalised to a table key, then the key, key + ".html", key + "/index.html" and "/index.html"
/// tried in turn. Every answer carries "Access-Control-Allow-Origin" with the application origin
/// and "Content-Security-Policy" with kContentSecurityPolicy: any answer can be a document (a
/// missing path gets the index page); status 500 when not even the index page decodes.
AssetAnswer serve(const AssetTable& table, std::string_view url);

/// The table key for a request path: segments split at "/" and "\", empty and "." segments
/// dropped, joined after a leading "/".
std::string asset_key(std::string_view path);

}  // namespace shell
