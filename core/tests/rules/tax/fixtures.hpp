#pragma once
// Shared inputs of the tax tests: the 2026 federal tables as published (Rev. Proc.
// 2025-32 and the 2025 act, kept in the built-in reference data) and small state
// records written from the state statutes they name.
#include <fstream>
#include <sstream>
#include <string>

#include "lib/json.hpp"
#include "rules/tax/tax_inputs.hpp"

namespace vel::tax::testing {

inline Json readJsonFile(const std::string& relative) {
  std::ifstream in(std::string(VEL_SOURCE_DIR) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return parseJsonText(text.str());
}

inline const Json& federal2026Json() {
  static const Json j = readJsonFile("core/refdata/data/federal.json");
  return j;
}

inline const FederalTaxData& federal2026() {
  static const FederalTaxData f = readFederalTaxData(federal2026Json());
  return f;
}

// A state table holding the given state records (code → rules JSON).
inline StateTaxData statesOf(const Json& statesByCode, int year = 2026) {
  Json j = Json::object();
  j["year"] = year;
  j["states"] = statesByCode;
  return readStateTaxData(j);
}

// A state with no income tax (Texas, Florida).
inline Json noIncomeTaxState(const char* name) {
  Json s = Json::object();
  s["name"] = name;
  s["hasIncomeTax"] = false;
  for (const char* k : {"single", "marriedFilingJointly", "headOfHousehold", "marriedFilingSeparately"})
    s[k] = Json{{"standardDeduction", 0}, {"brackets", Json::array()}};
  return s;
}

// A flat-rate state with the same schedule for every status.
inline Json flatState(const char* name, double rate, double standardDeduction = 0) {
  Json s = Json::object();
  s["name"] = name;
  s["hasIncomeTax"] = true;
  for (const char* k : {"single", "marriedFilingJointly", "headOfHousehold", "marriedFilingSeparately"})
    s[k] = Json{{"standardDeduction", standardDeduction},
                {"brackets", Json::array({Json{{"rate", rate}, {"min", 0}, {"max", nullptr}}})}};
  return s;
}

inline TaxConfig taxesFor(FilingStatus status, const std::string& state) {
  TaxConfig c;
  c.filingStatus = status;
  c.state = state;
  return c;
}

}  // namespace vel::tax::testing
