#pragma once
#include <span>

namespace config {

inline constexpr int kWindowIconSize = 32;

/// The default window icon: 32 x 32 pixels, 8-bit RGBA, rows top to bottom (4,096 bytes).
std::span<const unsigned char> window_icon_rgba();

}  // namespace config
