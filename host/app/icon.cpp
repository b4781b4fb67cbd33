/*
 * Paints the icon by formula, pixel by pixel. The colour comes from one sample at the pixel's
 * centre, the alpha from sixteen samples against the rounded outline, so the outline is smoothed
 * and the colour is not multiplied by the alpha.
 */
#include "app/icon.hpp"

#include <cmath>

namespace vel::host {
namespace {

struct Rgb {
  double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Coverage of pixel (px, py) by the rounded square, by 4×4 supersampling.
double coverage(int px, int py) {
  constexpr double kRadius = 7.0;
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx) {
      double x = px + (sx + 0.5) / 4, y = py + (sy + 0.5) / 4;
      // The nearest point of the inner square from 7 to 25. Sample (0.125, 0.125) is measured from
      // (7, 7): its squared distance of about 94.5 exceeds 49, so it lies outside.
      double cx = std::fmin(std::fmax(x, kRadius), kIconSize - kRadius);
      double cy = std::fmin(std::fmax(y, kRadius), kIconSize - kRadius);
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= kRadius * kRadius) ++inside;
    }
  return inside / 16.0;
}

Rgb scene(double x, double y) {
  const Rgb paleYellow{255, 241, 189}, peach{250, 190, 150}, sun{255, 214, 102}, teal{0x70, 0xc2, 0xb8},
      deepTeal{47, 128, 122}, path{255, 236, 190};
  const double horizon = 21.0, sunX = 23.0, sunY = 20.5, sunR = 5.0;
  if (y < horizon) {
    // Tested only above the horizon, which cuts off the lower part of the disc.
    if ((x - sunX) * (x - sunX) + (y - sunY) * (y - sunY) <= sunR * sunR) return sun;
    return mix(paleYellow, peach, y / horizon);
  }
  // The path narrows from the bottom left towards the sun on the horizon.
  double t = (y - horizon) / (kIconSize - horizon);
  // At the horizon t is 0, giving centre 23 and half-width 0.5; at the bottom edge they reach 10
  // and 2.
  double centre = sunX + (10.0 - sunX) * t;
  double halfWidth = 0.5 + 1.5 * t;
  if (std::fabs(x - centre) <= halfWidth) return path;
  return mix(teal, deepTeal, t);
}

}  // namespace

std::vector<uint8_t> default_window_icon() {
  std::vector<uint8_t> rgba(kIconSize * kIconSize * 4);
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      Rgb c = scene(x + 0.5, y + 0.5);
      uint8_t* p = &rgba[(y * kIconSize + x) * 4];
      p[0] = static_cast<uint8_t>(std::lround(c.r));
      p[1] = static_cast<uint8_t>(std::lround(c.g));
      p[2] = static_cast<uint8_t>(std::lround(c.b));
      p[3] = static_cast<uint8_t>(std::lround(255 * coverage(x, y)));
    }
  return rgba;
}

}  // namespace vel::host
