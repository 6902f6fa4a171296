#pragma once
// Answers the application origin's requests from the embedded asset table. Thread: any.

#include <string>
#include <string_view>

#include "shell/asset_table.hpp"

namespace shell {

struct AssetAnswer {
    int status = 200;
    std::string content_type;
    std::string body;
};

/// The answer for a request URL (or a bare path): query and fragment ignored, the path
/// normalised to a table key, then the key, key + ".html", key + "/index.html" and "/index.html"
/// tried in turn. Every answer carries "Access-Control-Allow-Origin" with the application origin
/// (added by the scheme adapter); status 500 when not even the index page decodes.
AssetAnswer serve(const AssetTable& table, std::string_view url);

/// The table key for a request path: segments split at "/" and "\", empty and "." segments
/// dropped, joined after a leading "/".
std::string asset_key(std::string_view path);

}  // namespace shell
