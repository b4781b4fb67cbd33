#pragma once
// The full report's spending sections: each vehicle with its expense lines and the
// vehicles' yearly costs, the budget lines by category with the projection's budget by
// category for every year, and the budget mix of the first retirement year as a pie.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/document.gen.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "reports/full_report_spending.gen.hpp"

namespace vel::reports {

// A line as entered with its yearly amount: amount × how often it falls in a year (the
// line's own multiplier when set, 52 ÷ the interval for every-N-weeks lines, else the
// frequency's count).
ReportExpenseLine reportExpenseLine(std::string description, double amount, plan::Frequency frequency,
                                    std::optional<double> multiplier, std::optional<int64_t> weekInterval,
                                    plan::Priority priority, bool inflationApplies);

// `compiled` is the plan as the projection ran it; `years` its results.
ReportVehiclesSection vehiclesSection(const plan::Plan& plan, const engine::EnginePlan& compiled,
                                      const std::vector<engine::YearResult>& years, int64_t currentYear);

ReportBudgetSection budgetSection(const plan::Plan& plan, const engine::EnginePlan& compiled,
                                  const std::vector<engine::YearResult>& years, int64_t currentYear);

// The first retirement year's budget summed by category, categories above 0, largest
// first, each with its wedge of a 160-point pie (centre 80, 80; radius 76).
ReportBudgetMix budgetMixSection(const plan::Plan& plan, const engine::EnginePlan& compiled,
                                 const std::vector<engine::YearResult>& years, int64_t currentYear);

// The wedge from `startAngle` sweeping `sweep` radians clockwise (0 is three o'clock),
// as an SVG path; a sweep of a whole turn is the full circle.
std::string pieWedgePath(double startAngle, double sweep);

}  // namespace vel::reports
