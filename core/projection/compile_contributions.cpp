// The plan's saving, read from the plan record. The federal limits it is held to are
// read from the typed reference data (rules/household/contributions.hpp).
#include "projection/compile_helpers.hpp"
#include "projection/compile_household.hpp"

namespace vel::engine {

// Amounts and percentages are copied as entered; no limit is applied here.
ContributionAccount compileContributionAccount(const plan::Investment& inv) {
  ContributionAccount a;
  a.id = inv.id;
  a.bucket = std::string(plan::toString(inv.bucket));
  a.ownedBy = std::string(plan::toString(inv.ownedBy));
  a.annualContribution = inv.annualContribution;
  a.employerMatchTodayDollars = inv.employerMatchTodayDollars;
  // Without tiers the list stays empty and the flat match above stands alone. Tiers keep the
  // plan's order.
  if (const auto* tiers = inv.employerMatchTiers.value())
    for (const auto& t : *tiers) a.employerMatchTiers.push_back({t.matchPercent, t.uptoPercentOfPay});
  // Left unset when the plan names no source, so a reader can tell that from a source with a
  // percentage of 0.
  if (const auto* src = inv.contributionSource.value())
    a.contributionSource = ContributionSource{src->incomeId, src->percentOfPay, linkOf(src->overflowAccountId)};
  a.applyAgeBasedCatchUp = inv.applyAgeBasedCatchUp;
  // Only an explicit `both` gives Both; a missing rule counts as Either.
  const auto* stop = inv.jointContributionStopRule.value();
  a.jointContributionStopRule =
      stop && *stop == plan::JointContributionStopRule::both ? JointStopRule::Both : JointStopRule::Either;
  return a;
}

// Accounts follow the plan's investment order, one for each investment, including those with no
// contribution.
ContributionPlan compileContributionPlan(const plan::Plan& j) {
  ContributionPlan p;
  for (const auto& ind : j.individuals)
    p.persons.push_back({std::string(plan::toString(ind.id)), birthYearOf(ind), optionalOf(ind.retirementYear)});
  p.startYear = j.retirement.startYear;
  p.inflation = rateTableOf(j.retirement.inflation);
  p.accounts.reserve(j.investments.size());
  for (const auto& inv : j.investments) p.accounts.push_back(compileContributionAccount(inv));
  return p;
}

}  // namespace vel::engine
