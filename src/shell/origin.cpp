/*
 * Classifies URLs by their text alone, without parsing them, and derives the navigation verdict
 * from that.
 */
#include "shell/origin.hpp"

namespace shell {
namespace {

// Only text is folded to lower case, so prefix must be given in lower case.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool is_app_origin(std::string_view url) {
    if (!url.starts_with(kAppOrigin)) return false;
    const auto rest = url.substr(kAppOrigin.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool is_web_url(std::string_view url) {
    return starts_with_ignoring_case(url, "http://") || starts_with_ignoring_case(url, "https://");
}

NavigationVerdict decide_navigation(std::string_view url, bool requested_by_user) {
    if (is_app_origin(url)) return NavigationVerdict::Allow;
    if (requested_by_user && is_web_url(url)) return NavigationVerdict::OpenExternally;
    return NavigationVerdict::Refuse;
}

}  // namespace shell
