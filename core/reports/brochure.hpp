#pragma once
// The brochure's figures: which chosen pages are drawn for a plan (a conditional page
// only when the plan has something for it), the projection's years as its tables and
// charts read them, each chart's scale and labelled years, the budget of the budget
// year, the budget timeline, the plan's events and the glossary's reference values.
// The page lays them out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/document.gen.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "refdata/store.hpp"
#include "reports/brochure.gen.hpp"

namespace vel::reports {

// The brochure's pages this build draws, in document order.
const std::vector<std::string>& brochureSectionOrder();

// A brochure axis maximum: 1 for x <= 0; else x rounded up at its leading digit
// (1,234,567 → 2,000,000; 480 → 500; 3.1M → 4M).
double brochureScaleMax(double x);

// The snapshot tables' rows: positions 0, 2, 4 … below the last, then the last.
std::vector<int64_t> brochureSnapshotRows(std::size_t n);

// The years printed under a chart's axis: the first, the last and every position that
// is a multiple of max(1, ceil(n / 8)).
std::vector<int64_t> brochureLabelledYears(std::size_t n);

// A colour moved towards white: each channel c becomes round(c + (255 − c) × t), written
// "#rrggbb" in lower case. Null for text that is not "#" and six hex digits.
std::optional<std::string> lightenColor(std::string_view hex, double t);

struct BrochureInputs {
  const plan::Plan& plan;
  const engine::EnginePlan& compiled;
  const engine::SimulationResult& result;
  // The year taken as today.
  int64_t currentYear = 0;
  // The reference data the projection used (the estate exemption is read from it);
  // none: the published defaults.
  refdata::RefDataHandle refData = nullptr;
};

// The assumptions page's policy rows: the senior bonus deduction (its amount, its last
// year and who is old enough for it) and the Social Security trust-fund reduction.
std::vector<BrochureLabelValue> brochurePolicyRows(const plan::Plan& plan);

// The estate page: heirs, trusts, gifts and linked heir plans at today's values, and
// the projection's last year against the federal exemption of `refData` (none: the
// published default).
BrochureEstate brochureEstate(const plan::Plan& plan, const engine::SimulationResult& result,
                              const refdata::RefDataHandle& refData, int64_t currentYear);

// `sections`: the chosen page ids (none: every page); ids that name no page choose nothing.
BrochureFigures brochureFigures(const std::optional<std::vector<std::string>>& sections, const BrochureInputs& in);

}  // namespace vel::reports
