#pragma once
#include <string>
#include <string_view>

/// The UTF-8 text without leading and trailing Unicode white space (White_Space property).
std::string trim_unicode_whitespace(std::string_view text);
