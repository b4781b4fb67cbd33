/*
 * Turns a plan, its finished projection and a list of findings into seven scored factors, each
 * with the points earned, the most it can earn and a sentence of detail. The factors are worked
 * out one after another and appended in a fixed order, and none depends on the points of an
 * earlier one. The maxima are 30, 20 and five times 10, so the total, summed from the earned
 * points at the end, cannot pass 100. The band and then its color follow from that total. Nothing
 * is kept between calls.
 */
#include "health/readiness.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "health/finding_text.hpp"
#include "lib/text.hpp"
#include "rules/accounts/accounts.hpp"

namespace vel::health {
namespace {

// Partial scores pass through here, so 6.67 points become 7 before they are added to the total.
int64_t rounded(double x) { return static_cast<int64_t>(roundHalfUp(x)); }

ReadinessFactor factor(const char* label, int64_t earned, int64_t max, std::string detail) {
  return {label, earned, max, std::move(detail)};
}

// The plan's bucket is carried over to the engine's own enum by its text id, and the engine's
// account profile then decides the tax class. A bucket the engine does not know counts as not
// Roth: its balance still weighs in the total but not in the Roth share.
bool isRothBucket(plan::Bucket bucket) {
  const auto b = engine::bucketFromId(plan::toString(bucket));
  return b && engine::accountProfile(*b).taxClass == engine::TaxClass::roth;
}

}  // namespace

ReadinessScore readinessScore(const plan::Plan& plan, const engine::SimulationResult& result,
                              const std::vector<Finding>& findings) {
  ReadinessScore score;
  const auto& summary = result.summary;
  const std::string terminal = std::to_string(summary.terminalYear);
  score.factors.push_back(factor("Money lasts the full horizon", summary.moneyLastedFullHorizon ? 30 : 0, 30,
                                 summary.moneyLastedFullHorizon
                                     ? "Plan funded through year " + terminal + "."
                                     : "Runs short — funded only through year " + terminal + "."));

  const auto critical = std::count_if(findings.begin(), findings.end(),
                                      [](const Finding& f) { return f.severity == FindingSeverity::critical; });
  // One critical finding leaves 13 points and two leave 6; from three on the subtraction falls
  // below zero and is held at 0.
  score.factors.push_back(factor("Zero critical findings", std::max<int64_t>(0, 20 - 7 * critical), 20,
                                 critical == 0
                                     ? std::string("No critical issues flagged.")
                                     : std::to_string(critical) + " critical " +
                                           std::string(plural(critical, "finding", "findings")) + " flagged."));

  int64_t medicareYears = 0, lowTierYears = 0;
  for (const auto& y : result.yearResults) {
    // Years without Medicare stay out of both counts, so a long stretch before it does not change
    // the ratio.
    if (!y.irmaa.applies) continue;
    ++medicareYears;
    // A year with no tier recorded is read as tier 0 and so counts as a low one.
    if (y.irmaa.tier.value_or(0) <= 2) ++lowTierYears;
  }
  // Without a Medicare year the full 10 points are given, which also avoids dividing by zero.
  // Otherwise 7 low years out of 9 give 7.78, rounded to 8.
  score.factors.push_back(factor(
      "IRMAA tier ≤ 2 most of the time",
      medicareYears == 0 ? 10 : rounded(10.0 * double(lowTierYears) / double(medicareYears)), 10,
      medicareYears == 0
          ? std::string("No Medicare years yet — neutral score.")
          : std::to_string(lowTierYears) + " of " + std::to_string(medicareYears) + " Medicare years at tier 1 or 2."));

  // The set drops duplicates: three accounts in the same bucket count as one type and earn 2
  // points, not 10.
  std::set<plan::Bucket> buckets;
  for (const auto& inv : plan.investments) buckets.insert(inv.bucket);
  const auto k = static_cast<int64_t>(buckets.size());
  score.factors.push_back(factor("Investment bucket diversification",
                                 k >= 3   ? 10
                                 : k == 2 ? 6
                                 : k == 1 ? 2
                                          : 0,
                                 10,
                                 k >= 3 ? std::to_string(k) + " distinct bucket types — diversified."
                                        : std::to_string(k) + " bucket " + std::string(plural(k, "type", "types")) +
                                              " only — limited tax flexibility."));

  // Every Roth kind the account profiles know counts (IRA, 401(k), 403(b), 457(b), TSP).
  double total = 0, roth = 0;
  for (const auto& inv : plan.investments) {
    total += inv.balance;
    if (isRothBucket(inv.bucket)) roth += inv.balance;
  }
  // Guarded because a plan without balances would divide by zero. Below the 25% mark the points
  // grow in proportion: a share of 0.10 earns 4.
  const double share = total != 0 ? roth / total : 0;
  score.factors.push_back(factor("Roth share of investments ≥ 25%",
                                 total == 0      ? 0
                                 : share >= 0.25 ? 10
                                                 : rounded(share / 0.25 * 10),
                                 10,
                                 total == 0 ? std::string("No investments yet — neutral.")
                                            : toFixed(share * 100, 0) + "% of investments in Roth."));

  const auto warnings = std::count_if(findings.begin(), findings.end(),
                                      [](const Finding& f) { return f.severity == FindingSeverity::warning; });
  // The first two warnings cost nothing and each further one costs a point, so 3 warnings earn 9
  // and 12 or more earn 0.
  score.factors.push_back(
      factor("Few warnings", std::max<int64_t>(0, 10 - std::max<int64_t>(0, warnings - 2)), 10,
             std::to_string(warnings) + " " + std::string(plural(warnings, "warning", "warnings")) + " flagged."));

  double cash = 0;
  for (const auto& account : plan.cashAccounts) cash += account.balance;
  const double budget = result.yearResults.empty() ? 0 : result.yearResults.front().budget;
  // A zero budget, or a projection without years, is read as 12 months, which is past the 6 month
  // mark and earns all 10 points. With 20,000 in cash and a budget of 60,000 the result is 4
  // months, or 7 points.
  const double months = budget > 0 ? cash / (budget / 12) : 12;
  score.factors.push_back(factor("Cash buffer ≥ 6 months of year-1 budget", months >= 6 ? 10 : rounded(months / 6 * 10),
                                 10,
                                 budget == 0 ? std::string("Year-1 budget is zero — cash buffer not assessable.")
                                             : toFixed(months, 1) + " months of year-1 spending in cash."));

  for (const auto& f : score.factors) score.total += f.earned;
  // Both limits are inclusive: 80 is high, 79 and 50 are medium, 49 is low.
  score.band = score.total >= 80 ? ReadinessBand::high : score.total >= 50 ? ReadinessBand::medium : ReadinessBand::low;
  score.bandColor = score.band == ReadinessBand::high     ? ReadinessBandColor::green
                    : score.band == ReadinessBand::medium ? ReadinessBandColor::amber
                                                          : ReadinessBandColor::red;
  return score;
}

}  // namespace vel::health
