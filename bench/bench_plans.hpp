#pragma once
// The 40-year couple every benchmark runs on, read from bench/plans/ beside this file,
// as text, as JSON or as the plan record.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lib/error.hpp"
#include "lib/json.hpp"
#include "plan/load.hpp"

namespace vel::bench {

inline std::string couplePlanText() {
  const auto path = std::filesystem::path(__FILE__).parent_path() / "plans" / "couple-40-years.json";
  std::ifstream in(path);
  if (!in) throw Error("The benchmark plan " + path.string() + " cannot be read.");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline Json couplePlanJson() { return parseJsonText(couplePlanText()); }

inline plan::Plan couplePlanRecord() {
  schema::Context ctx;
  plan::PlanParse parsed = plan::parsePlanDocument(couplePlanJson(), ctx);
  if (!parsed.plan) throw Error(plan::planIssuesReport(parsed.issues));
  return std::move(*parsed.plan);
}

}  // namespace vel::bench
