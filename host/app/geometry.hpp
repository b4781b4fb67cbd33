#pragma once
// The main window's remembered placement, `window-geometry.json`.
#include <optional>
#include <string>
#include <string_view>

namespace vel::host {

struct WinGeometry {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// Reads the file's bytes: an object with x, y, width and height each exactly once
// (other keys skipped), or an array of exactly four numbers; only white space may
// follow. Anything else is a parse error, reported through `error` when given.
std::optional<WinGeometry> parse_win_geometry(std::string_view bytes, std::string* error = nullptr);

// One compact object, keys x, y, width, height, whole values with ".0".
std::string serialize_win_geometry(const WinGeometry& g);

// A decimal number as the geometry file writes it.
std::string geometry_number_text(double v);

}  // namespace vel::host
