#pragma once
// Inherited deferred and Roth accounts, drawn down apart from the buckets under the
// beneficiary's distribution rules, and step 8's forced drawdown of the year.
#include <cstdint>
#include <vector>

#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "rules/household/survivors.hpp"

namespace vel::engine {

// The plan's inherited accounts with a positive balance at the start, each at its
// (escalated) start balance.
void setUpInherited(const EnginePlan& p, const AccountVector& startBalances, std::vector<InheritedAccount>& out,
                    std::vector<Diagnostic>& diagnostics);

double inheritedTotal(const std::vector<InheritedAccount>& inherited);

struct InheritedYear {
  double drawn = 0;     // cash of the year
  double ordinary = 0;  // the part that is ordinary income (all but Roth)
};

InheritedYear inheritedDrawdown(int64_t year, std::vector<InheritedAccount>& inherited, YearTrace& trace);

}  // namespace vel::engine
