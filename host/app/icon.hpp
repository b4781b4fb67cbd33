#pragma once
#include <cstdint>
#include <vector>

namespace vel::host {

inline constexpr int kIconSize = 32;

// The default window icon: 32×32 straight RGBA, rows top to bottom. A rounded
// square with a pale-yellow-to-peach sky, a low sun over teal water and a thin
// path leading to it; the corners are transparent.
std::vector<uint8_t> default_window_icon();

}  // namespace vel::host
