#pragma once
// The full report's figures: which chosen sections have something to show for a plan,
// the bottom line, the year-by-year rows and the chart sections' series with their
// scale, axis labels and the rows of their value tables. The page lays them out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plan/document.gen.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "refdata/benefits.gen.hpp"
#include "refdata/store.hpp"
#include "reports/full_report.gen.hpp"

namespace vel::reports {

// The axis maximum of a chart: 1 for x <= 0, else the next of 1, 2, 5 or 10 times a
// power of ten at or above x (450 → 500, 501 → 1,000).
double niceCeiling(double x);

// An axis label: "$2.5M" from a million, "$2K" from a thousand, else "$999"; halves
// round up ("$-1K" for −1,500).
std::string axisMoneyLabel(double v);

// The chart frame: a 500 × 200 point drawing whose points run from x = 50 to x = 492.
inline constexpr double kChartLeft = 50;
inline constexpr double kChartWidth = 442;
// Where the i-th of n points is drawn (the middle, 271, for a single point).
double chartPointX(std::size_t i, std::size_t n);
// Every k-th point carries its year under the axis: k = max(1, ceil(n / 8)).
std::size_t chartLabelStep(std::size_t n);
// The positions a value table prints: 0, 3, 6, … and the last.
std::vector<int64_t> everyThirdRows(std::size_t n);

// The full report's sections in document order (the reserved ids of features this
// build has no screen for included; they never show anything).
const std::vector<std::string>& fullReportSectionOrder();

// The Monte Carlo run the report draws: the 10th, 50th and 90th percentile of wealth
// for each band year, the share of paths whose money lasted and the number of paths.
struct ReportMonteCarloBands {
  std::vector<int64_t> years;
  std::vector<double> p10, p50, p90;
  double successRate = 0;
  int64_t nPaths = 0;
};

struct ReportInputs {
  const plan::Plan& plan;
  const engine::SimulationResult& result;
  bool hasMonteCarloBands = false;
  // The year taken as today (homes grow from it).
  int64_t currentYear = 0;
  // The same plan run without Roth conversions, and the Medicare surcharge table the
  // projection used; the Roth conversion section is left out without them.
  const engine::SimulationResult* noConversionResult = nullptr;
  const refdata::IrmaaData* irmaa = nullptr;
  // The reference data the projection used, for the estate's exemption (none: the
  // published default).
  refdata::RefDataHandle refData = nullptr;
  // The plan as the projection ran it: the budget, vehicle and medical sections read
  // their yearly amounts from it; they are left out without it.
  const engine::EnginePlan* compiled = nullptr;
  // The Monte Carlo run, when one was made; its chart is left out without it.
  const ReportMonteCarloBands* monteCarlo = nullptr;
};

// Those of `ids`, in the given order, whose section has nothing to show for the plan.
std::vector<std::string> emptyReportSectionIds(const std::vector<std::string>& ids, const ReportInputs& in);

FullReportFigures fullReportFigures(const std::vector<std::string>& sections, const ReportInputs& in);

}  // namespace vel::reports
