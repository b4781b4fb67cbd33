#pragma once
// The example files as embedded at build time (core/plan/examples/*.json).
#include <string_view>
#include <vector>

namespace vel::plan {

struct EmbeddedExample {
  std::string_view name;  // file name without .json
  std::string_view text;
};

const std::vector<EmbeddedExample>& embeddedExamples();

}  // namespace vel::plan
