#pragma once
// Small plans whose first years are worked out by hand in the engine tests; the
// same files are projected in wasm and natively by the page's tests.
#include <fstream>
#include <sstream>
#include <string>

#include "lib/json.hpp"

namespace vel {

inline Json fixturePlan(const std::string& name) {
  std::ifstream in(std::string(VEL_SOURCE_DIR) + "/core/tests/projection/fixtures/" + name + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return parseJsonText(text.str());
}

}  // namespace vel
