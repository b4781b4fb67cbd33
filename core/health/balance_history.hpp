#pragma once
// An account's recorded balances: the history kept, the return it shows against the
// plan's assumption, the money that flowed in and out, and what fees cost the plan.
#include <optional>
#include <vector>

#include "health/entry.gen.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/store.hpp"

namespace vel::health {

// The history with `snapshot` (missing flows as 0) replacing any of its date, sorted by
// date, the newest 500 kept.
std::vector<plan::BalanceSnapshot> recordBalanceSnapshot(std::vector<plan::BalanceSnapshot> history,
                                                         const plan::BalanceSnapshot& snapshot);
// The yearly return the snapshots show, net of flows; none over less than 30 days, with
// fewer than two snapshots, or when a balance or a growth factor is not positive.
std::optional<double> realizedAnnualReturn(const std::vector<plan::BalanceSnapshot>& history);
ReturnComparison compareWithAssumedReturn(std::optional<double> realized, double assumed);
BalanceFlowTotals balanceFlowTotals(const std::vector<plan::BalanceSnapshot>& history);

// What fees take from the plan's terminal balance: the plan projected without any fee
// against the plan as it is; 0 without fees or when a projection fails.
double feeDrag(const plan::Plan& plan, const refdata::RefDataHandle& refData);

}  // namespace vel::health
