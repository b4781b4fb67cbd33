#pragma once
// One projection year of the plan as the overview's nine boxes: where the year's money
// came from and went, what the household holds, owes, is covered by and would leave.
// Every amount is the projection's nominal dollars of that year; the page converts.
#include <string>
#include <string_view>
#include <vector>

#include "health/findings.gen.hpp"
#include "plan/document.gen.hpp"
#include "projection/simulate.hpp"
#include "reports/year_view.gen.hpp"
#include "tax/results.gen.hpp"

namespace vel::reports {

// The year's taxes in parts that add up to `tax.total`: the early-withdrawal penalty is
// one of them, and the home sale's share of the gains tax is already counted in the
// gains tax, so it is never added a second time. `gains` is the whole tax on gains;
// `stateGains`, the state's part of it, counts as state tax, not federal.
struct TaxParts {
  double federalIncome = 0, stateIncome = 0, local = 0, gains = 0, stateGains = 0, niit = 0, recapture = 0, penalty = 0;
  double federal() const { return federalIncome + (gains - stateGains) + recapture + niit + penalty; }
  double state() const { return stateIncome + stateGains; }
  double total() const { return federal() + state() + local; }
};
TaxParts taxParts(const tax::YearTax& tax);

// `findings` may be null: every count is then zero.
YearView buildYearView(const plan::Plan& plan, const engine::YearResult& year,
                       const std::vector<health::Finding>* findings);

// The box of that key ("income", …, "legacy"); null for another key.
const YearViewNode* yearViewBox(const YearView& view, std::string_view key);

// Row labels of the nine boxes whose amount, to the nearest dollar, is not zero in at
// least one year; in the order they first appear.
std::vector<std::string> everActiveLabels(const plan::Plan& plan, const std::vector<engine::YearResult>& years);

// The amount of the first leaf, over the nine boxes of each year's view, whose source
// has that kind and id (and, for a source without an id, that label); 0 when none.
std::vector<LeafPoint> leafTrend(const plan::Plan& plan, const std::vector<engine::YearResult>& years,
                                 LeafSourceKind kind, std::string_view id, std::string_view label);

}  // namespace vel::reports
