/*
 * Keeps a dated list of balance snapshots and derives from it the yearly return achieved and the
 * money moved in and out. The recording function returns its list sorted by date, and the return
 * calculation relies on that order. The resulting rate can then be graded against the plan's
 * assumed one. Fee drag stands apart: it uses no snapshots and compares two simulations of the
 * plan.
 */
#include "health/balance_history.hpp"

#include <algorithm>
#include <cmath>

#include "lib/calendar.hpp"
#include "lib/dmath.hpp"
#include "lib/error.hpp"
#include "projection/compile.hpp"
#include "projection/simulate.hpp"

namespace vel::health {
namespace {

constexpr std::size_t kKeptSnapshots = 500;

double terminalBalance(const plan::Plan& p, const refdata::RefDataHandle& refData) {
  engine::SimulateOptions options;
  options.refData = refData;
  options.trace = false;
  return engine::simulate(engine::compilePlan(p), options).summary.terminalBalance;
}

}  // namespace

std::vector<plan::BalanceSnapshot> recordBalanceSnapshot(std::vector<plan::BalanceSnapshot> history,
                                                         const plan::BalanceSnapshot& snapshot) {
  // A second snapshot for the same date replaces the earlier one instead of standing beside it.
  std::erase_if(history, [&](const plan::BalanceSnapshot& s) { return s.date == snapshot.date; });
  history.push_back(snapshot);
  std::stable_sort(history.begin(), history.end(),
                   [](const plan::BalanceSnapshot& a, const plan::BalanceSnapshot& b) { return a.date < b.date; });
  // The list is sorted by now, so erasing from the front drops the oldest snapshots.
  if (history.size() > kKeptSnapshots)
    history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(kKeptSnapshots));
  return history;
}

// Chains the growth between neighbouring snapshots, so deposits and withdrawals do not pass for
// returns. Needs the history oldest first.
std::optional<double> realizedAnnualReturn(const std::vector<plan::BalanceSnapshot>& history) {
  if (history.size() < 2) return std::nullopt;
  const auto days = engine::daysBetweenDates(history.front().date, history.back().date);
  // Annualising a shorter span would raise its growth to a power above 12 and magnify small
  // movements.
  if (!days || *days < 30) return std::nullopt;
  double factor = 1;
  for (std::size_t i = 1; i < history.size(); ++i) {
    const plan::BalanceSnapshot &earlier = history[i - 1], &later = history[i];
    // Written as a negated comparison so that NaN is rejected along with zero and negative
    // balances; the step below is tested the same way.
    if (!(earlier.balance > 0)) return std::nullopt;
    // Undoes the flows of the interval: 100,000 growing to 108,000 with 3,000 contributed gives
    // 105,000 / 100,000 = 1.05.
    const double step = (later.balance + later.withdrawalSincePrior - later.contributionSincePrior) / earlier.balance;
    if (!(step > 0)) return std::nullopt;
    factor *= step;
  }
  // A factor of 1.4641 over 1,461 days is four years, so the result is 1.4641^(1/4) - 1 = 0.10.
  return dmath::pow(factor, 1 / (static_cast<double>(*days) / 365.25)) - 1;
}

ReturnComparison compareWithAssumedReturn(std::optional<double> realized, double assumed) {
  if (!realized) return ReturnComparison::unknown;
  // In fractions, not percent: against an assumed 0.07, a realized 0.065 is near, 0.05 is below
  // and 0.03 is wayBelow.
  const double difference = *realized - assumed;
  if (difference >= 0) return ReturnComparison::above;
  if (difference >= -0.01) return ReturnComparison::near;
  if (difference >= -0.03) return ReturnComparison::below;
  return ReturnComparison::wayBelow;
}

BalanceFlowTotals balanceFlowTotals(const std::vector<plan::BalanceSnapshot>& history) {
  BalanceFlowTotals out;
  // Counts the first snapshot's flows too, which realizedAnnualReturn leaves out because they
  // precede its first interval.
  for (const plan::BalanceSnapshot& s : history) {
    out.totalContributions += s.contributionSincePrior;
    out.totalWithdrawals += s.withdrawalSincePrior;
  }
  out.netFlow = out.totalContributions - out.totalWithdrawals;
  return out;
}

double feeDrag(const plan::Plan& p, const refdata::RefDataHandle& refData) {
  const bool anyRatio = std::any_of(p.investments.begin(), p.investments.end(),
                                    [](const plan::Investment& i) { return i.expenseRatio && *i.expenseRatio > 0; });
  const bool advisory = p.retirement.advisoryFeeRate && *p.retirement.advisoryFeeRate > 0;
  // With no positive fee there is nothing to compare, so both simulations are skipped.
  if (!anyRatio && !advisory) return 0;
  plan::Plan withoutFees = p;
  withoutFees.retirement.advisoryFeeRate = std::nullopt;
  for (plan::Investment& i : withoutFees.investments) i.expenseRatio = std::nullopt;
  try {
    // The cost is the terminal balance lost to fees, floored at 0. An Error from either simulation
    // also yields 0, so 0 does not prove that the plan has no fees.
    return std::max(0.0, terminalBalance(withoutFees, refData) - terminalBalance(p, refData));
  } catch (const Error&) { return 0; }
}

}  // namespace vel::health
