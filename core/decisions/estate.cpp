#include "decisions/estate.hpp"

#include <algorithm>

#include "lib/dmath.hpp"

namespace vel::decisions {

EstateExemption estateExemptionFor(const plan::Plan& plan, const refdata::RefDataHandle& refData) {
  EstateExemption e;
  if (refData && refData->typed.federal.estateExemption) {
    e.perIndividualExemption = refData->typed.federal.estateExemption->perIndividual;
    e.topRate = refData->typed.federal.estateExemption->topRate;
  }
  const bool joint = plan.taxes.filingStatus == plan::FilingStatus::MarriedFilingJointly;
  e.exemption = e.perIndividualExemption * (joint ? 2 : 1);
  return e;
}

double trustValueInYear(const plan::Trust& trust, const std::vector<plan::LifetimeGift>& gifts, int64_t year) {
  double contributions = 0;
  for (const plan::LifetimeGift& g : gifts) {
    if (!g.enabled || !g.fundsTrustId || *g.fundsTrustId.value() != trust.id) continue;
    const int64_t n = std::min(g.stopYear.value_or(year), year) - g.startYear + 1;
    if (n > 0) contributions += g.annualAmountTodayDollars * static_cast<double>(n);
  }
  const int64_t years = std::max<int64_t>(0, year - trust.establishedYear.value_or(year));
  return contributions * dmath::pow(1 + trust.assumedGrowthRate, static_cast<double>(years));
}

std::vector<const plan::Investment*> surrenderDestinations(const plan::Plan& plan) {
  std::vector<const plan::Investment*> out;
  for (const plan::Investment& inv : plan.investments)
    if (inv.bucket == plan::Bucket::taxable && !inv.inheritedInfo) out.push_back(&inv);
  return out;
}

const plan::Investment* defaultSurrenderDestination(const plan::Plan& plan) {
  const plan::Investment* best = nullptr;
  for (const plan::Investment* inv : surrenderDestinations(plan))
    if (!best || inv->balance > best->balance) best = inv;
  return best;
}

SurrenderProceeds surrenderProceeds(const plan::Policy& policy, double ordinaryTaxRate, double surrenderChargePct) {
  SurrenderProceeds p;
  p.grossCashValue = policy.cashValue;
  p.surrenderCharge = policy.cashValue * surrenderChargePct;
  const bool preTax = policy.moneyType == plan::PolicyMoneyType::pre_tax;
  if (!preTax && !policy.costBasisTodayDollars) {
    p.basisKnown = false;
    return p;
  }
  p.basisApplied = preTax ? 0 : *policy.costBasisTodayDollars.value();
  p.taxableGain = std::max(0.0, policy.cashValue - p.surrenderCharge - p.basisApplied);
  p.surrenderTax = p.taxableGain * ordinaryTaxRate;
  p.netProceeds = std::max(0.0, policy.cashValue - p.surrenderCharge - p.surrenderTax);
  return p;
}

namespace {

// The summary with the policy's year-end value of the last lasting year added.
RunSummary withPolicyValue(const engine::SimulationResult& r, double& policyValue) {
  RunSummary s = summarize(r);
  const int64_t at = s.yearsLasted - 1;
  policyValue = at >= 0 && at < static_cast<int64_t>(r.yearResults.size())
                    ? r.yearResults[static_cast<size_t>(at)].endingPolicyValue
                    : 0;
  s.terminalBalance += policyValue;
  return s;
}

}  // namespace

std::optional<SurrenderComparison> compareSurrender(const plan::Plan& plan, const SearchContext& ctx,
                                                    const SurrenderRequest& request) {
  const plan::Policy* policy = nullptr;
  for (const plan::Policy& p : plan.policies)
    if (p.id == request.policyId) policy = &p;
  const auto eligible = surrenderDestinations(plan);
  const auto dest = std::find_if(eligible.begin(), eligible.end(),
                                 [&](const plan::Investment* inv) { return inv->id == request.destinationAccountId; });
  if (!policy || dest == eligible.end()) return std::nullopt;
  SurrenderComparison out;
  out.proceeds = surrenderProceeds(*policy, request.assumedOrdinaryTaxRate, request.assumedSurrenderChargePct);
  if (!out.proceeds.basisKnown) return out;

  SearchProgress progress(ctx, 2);
  out.keepPlan = plan;
  const engine::SimulationResult keep = projectCandidate(plan, ctx, progress);
  out.keepPolicy = withPolicyValue(keep, out.keepPolicyTerminalPolicyValue);
  if (!keep.yearResults.empty())
    out.referenceFederalMarginalRate = keep.yearResults.front().bracketReading.marginalRate;

  out.surrenderPlan = plan;
  std::erase_if(out.surrenderPlan.policies, [&](const plan::Policy& p) { return p.id == request.policyId; });
  for (plan::Investment& inv : out.surrenderPlan.investments)
    if (inv.id == request.destinationAccountId) {
      inv.balance += out.proceeds.netProceeds;
      if (inv.costBasis) *inv.costBasis += out.proceeds.netProceeds;
    }
  double ignored = 0;
  out.surrender = withPolicyValue(projectCandidate(out.surrenderPlan, ctx, progress), ignored);
  return out;
}

std::vector<KeyedOutcome> surrenderOutcomes(const plan::Plan& plan, const SearchContext& ctx,
                                            const SurrenderRequest& request) {
  const auto r = compareSurrender(plan, ctx, request);
  if (!r || !r->proceeds.basisKnown) return {};
  return {{"keepPolicy", r->keepPolicy}, {"surrender", r->surrender}};
}

}  // namespace vel::decisions
