// The default window icon's shape.
#include <gtest/gtest.h>

#include "app/icon.hpp"

namespace vel::host {
namespace {

TEST(DefaultWindowIcon, IsA32PixelSquareWithTransparentRoundedCorners) {
  std::vector<uint8_t> rgba = default_window_icon();
  ASSERT_EQ(rgba.size(), 4096u);
  auto alpha = [&](int x, int y) { return rgba[(y * 32 + x) * 4 + 3]; };
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
  // The edges' middles and the inside are opaque; only the curves are cut away.
  for (auto [x, y] : {std::pair{16, 0}, {0, 16}, {31, 16}, {16, 31}, {16, 16}}) EXPECT_EQ(alpha(x, y), 255);
  int transparent = 0, opaque = 0;
  for (int i = 3; i < 4096; i += 4) {
    transparent += rgba[i] == 0;
    opaque += rgba[i] == 255;
  }
  EXPECT_GT(transparent, 4 * 4);   // a curve, not a single missing pixel per corner
  EXPECT_LT(transparent, 4 * 40);  // and no more than the corners
  EXPECT_GT(opaque, 600);
}

}  // namespace
}  // namespace vel::host
