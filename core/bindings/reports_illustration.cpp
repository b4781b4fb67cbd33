// The client illustration's figures at the boundary: the net-worth chart from the
// series the page's what-if answers hold, and the plan's family commitments.
#include <cmath>
#include <string>
#include <vector>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "reports/illustration.hpp"

namespace vel::reports {
namespace {

namespace args = ::vel::ssa::args;

// A series handed in as [{year, netWorth}]; an absent key is an empty series.
std::vector<NetWorthSample> illustrationSeriesArg(const Json& a, const char* key) {
  std::vector<NetWorthSample> out;
  const Json* given = args::find(a, key);
  if (!given || given->is_null()) return out;
  if (!given->is_array()) throw Error(std::string("The value of ") + key + " must be a list.");
  for (const Json& p : *given) {
    const double netWorth = args::number(p, "netWorth");
    if (!std::isfinite(netWorth)) throw Error(std::string("Every netWorth of ") + key + " must be a number.");
    out.push_back({args::integer(p, "year"), netWorth});
  }
  return out;
}

void illustrationChartText(const Json& a, std::string& out) {
  writeJson(out, illustrationChart(illustrationSeriesArg(a, "current"), illustrationSeriesArg(a, "scenario")));
}

void familyLegacyReportText(const Json& a, std::string& out) {
  out += '[';
  bool first = true;
  for (const FamilyLegacyRow& row : familyLegacyReport(args::planRecord(a))) {
    if (!first) out += ',';
    first = false;
    writeJson(out, row);
  }
  out += ']';
}

}  // namespace

VEL_EXPORT_TEXT("illustrationChart", illustrationChartText);
VEL_EXPORT_TEXT("familyLegacyReport", familyLegacyReportText);

}  // namespace vel::reports
