/*
 * Weighs keeping a cash-value policy against surrendering it and investing what is left. The
 * proceeds are worked out first from the policy, a tax rate and a surrender charge. Then the plan
 * is projected twice: once unchanged, and once with the policy removed and the net proceeds added
 * to a taxable account. Both summaries have policy value added to their final balance, so the two
 * sides are measured alike.
 */
#include "decisions/estate.hpp"

#include <algorithm>

#include "lib/dmath.hpp"

namespace vel::decisions {

// The pointers refer into the given plan and are valid only while it lives unchanged.
std::vector<const plan::Investment*> surrenderDestinations(const plan::Plan& plan) {
  std::vector<const plan::Investment*> out;
  for (const plan::Investment& inv : plan.investments)
    if (inv.bucket == plan::Bucket::taxable && !inv.inheritedInfo) out.push_back(&inv);
  return out;
}

// The strict comparison lets the first account win a tie, and null is returned when none is
// eligible.
const plan::Investment* defaultSurrenderDestination(const plan::Plan& plan) {
  const plan::Investment* best = nullptr;
  for (const plan::Investment* inv : surrenderDestinations(plan))
    if (!best || inv->balance > best->balance) best = inv;
  return best;
}

// With a cash value of 100,000, a charge of 0.05 and a basis of 60,000, the gain is 100,000 -
// 5,000 - 60,000 = 35,000. At a rate of 0.24 the tax is 8,400, leaving 86,600.
SurrenderProceeds surrenderProceeds(const plan::Policy& policy, double ordinaryTaxRate, double surrenderChargePct) {
  SurrenderProceeds p;
  p.grossCashValue = policy.cashValue;
  p.surrenderCharge = policy.cashValue * surrenderChargePct;
  const bool preTax = policy.moneyType == plan::PolicyMoneyType::pre_tax;
  if (!preTax && !policy.costBasisTodayDollars) {
    p.basisKnown = false;
    return p;
  }
  // Pre-tax money has no basis to subtract, so everything left after the charge is taxed.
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
  // Ten lasting years read index 9. If no year lasted the index is -1, and the policy value is 0.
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
  // Reported for reference only; the surrender tax uses the rate in the request.
  if (!keep.yearResults.empty())
    out.referenceFederalMarginalRate = keep.yearResults.front().bracketReading.marginalRate;

  out.surrenderPlan = plan;
  std::erase_if(out.surrenderPlan.policies, [&](const plan::Policy& p) { return p.id == request.policyId; });
  for (plan::Investment& inv : out.surrenderPlan.investments)
    if (inv.id == request.destinationAccountId) {
      inv.balance += out.proceeds.netProceeds;
      // Raising the basis by the same amount keeps the new money from looking like a gain. A
      // balance of 50,000 with a basis of 40,000 becomes 136,600 and 126,600, still a gain of
      // 10,000.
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
