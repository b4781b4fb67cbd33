// The plan's saving, read from the plan record, and the federal limits it is held to.
#include <cmath>

#include "projection/compile_helpers.hpp"
#include "projection/compile_household.hpp"

namespace vel::engine {

ContributionAccount compileContributionAccount(const plan::Investment& inv) {
  ContributionAccount a;
  a.id = inv.id;
  a.bucket = std::string(plan::toString(inv.bucket));
  a.ownedBy = std::string(plan::toString(inv.ownedBy));
  a.annualContribution = inv.annualContribution;
  a.employerMatchTodayDollars = inv.employerMatchTodayDollars;
  if (const auto* tiers = inv.employerMatchTiers.value())
    for (const auto& t : *tiers) a.employerMatchTiers.push_back({t.matchPercent, t.uptoPercentOfPay});
  if (const auto* src = inv.contributionSource.value())
    a.contributionSource = ContributionSource{src->incomeId, src->percentOfPay, linkOf(src->overflowAccountId)};
  a.applyAgeBasedCatchUp = inv.applyAgeBasedCatchUp;
  const auto* stop = inv.jointContributionStopRule.value();
  a.jointContributionStopRule =
      stop && *stop == plan::JointContributionStopRule::both ? JointStopRule::Both : JointStopRule::Either;
  return a;
}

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

namespace {

const Json& member(const Json& j, const char* key) {
  static const Json kNull = nullptr;
  if (!j.is_object()) return kNull;
  const auto it = j.find(key);
  return it == j.end() ? kNull : *it;
}

std::optional<double> optNumber(const Json& j, const char* key) {
  const Json& v = member(j, key);
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

double number(const Json& j, const char* key) { return optNumber(j, key).value_or(0); }

}  // namespace

ContributionTables contributionTablesFrom(const Json& federal) {
  ContributionTables t;
  const Json& d = member(federal, "electiveDeferralLimits");
  if (d.is_object()) {
    t.electiveDeferral = ElectiveDeferralLimits{number(d, "base"), number(d, "catchUp50"), number(d, "catchUp60to63"),
                                                optNumber(d, "annualAdditionsLimit")};
    t.catchUps.deferral50 = optNumber(d, "catchUp50");
    t.catchUps.deferral60to63 = optNumber(d, "catchUp60to63");
  }
  const Json& h = member(federal, "hsaContributionLimits");
  if (h.is_object()) {
    t.hsa = HsaContributionLimits{number(h, "selfOnly"), number(h, "family"), number(h, "catchUp55")};
    t.catchUps.hsa55 = optNumber(h, "catchUp55");
  }
  t.catchUps.ira50 = optNumber(member(federal, "iraContributionLimits"), "catchUp50");
  const Json& simple = member(federal, "simpleContributionLimits");
  t.catchUps.simple50 = optNumber(simple, "catchUp50");
  t.catchUps.simple60to63 = optNumber(simple, "catchUp60to63");
  return t;
}

}  // namespace vel::engine
