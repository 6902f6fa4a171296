#pragma once
// The application origin and what the web view may navigate to. Thread: any.

#include <string_view>

namespace shell {

inline constexpr std::string_view kAppScheme = "app";
inline constexpr std::string_view kAppOrigin = "app://localhost";

/// Whether the URL belongs to the application origin: exactly "app://localhost", then the end,
/// "/", "?" or "#". A port, user information or any other host is a different origin.
bool is_app_origin(std::string_view url);

/// Whether the URL is an http or https address (scheme compared without regard to case).
bool is_web_url(std::string_view url);

enum class NavigationVerdict { Allow, Refuse, OpenExternally };

/// The web view stays on the application origin: its own pages load, everything else is refused,
/// and a web address the user asked for (a clicked link or a new window) goes to the link opener.
NavigationVerdict decide_navigation(std::string_view url, bool requested_by_user);

}  // namespace shell
