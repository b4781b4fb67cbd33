#pragma once
// One estate decision: keep a cash-value policy, or surrender it and invest the
// proceeds, judged by projecting the plan both ways. The federal exemption and a
// gift-funded trust's value come from plan/estate_values.hpp.
#include <optional>
#include <string>
#include <vector>

#include "decisions/comparison.hpp"
#include "decisions/frame.hpp"
#include "plan/estate_values.hpp"

namespace vel::decisions {

// The exemption and the trust value are the plan's own figures (the reports read them
// too); they are named here as well for the estate decisions' callers.
using plan::EstateExemption;
using plan::estateExemptionFor;
using plan::kDefaultEstateExemption;
using plan::trustValueInYear;

inline constexpr double kDefaultSurrenderTaxRate = 0.24;

// The plan's taxable, not inherited investment accounts; the largest by balance.
std::vector<const plan::Investment*> surrenderDestinations(const plan::Plan& plan);
const plan::Investment* defaultSurrenderDestination(const plan::Plan& plan);

struct SurrenderProceeds {
  bool basisKnown = true;
  double grossCashValue = 0, surrenderCharge = 0, basisApplied = 0, taxableGain = 0, surrenderTax = 0, netProceeds = 0;
};
SurrenderProceeds surrenderProceeds(const plan::Policy& policy, double ordinaryTaxRate, double surrenderChargePct);

struct SurrenderRequest {
  std::string policyId, destinationAccountId;
  double assumedOrdinaryTaxRate = kDefaultSurrenderTaxRate;
  double assumedSurrenderChargePct = 0;
};

struct SurrenderComparison {
  SurrenderProceeds proceeds;
  // Both with the year-end policy value of the last lasting year added to the balance.
  RunSummary keepPolicy, surrender;
  double keepPolicyTerminalPolicyValue = 0;
  std::optional<double> referenceFederalMarginalRate;
  plan::Plan keepPlan, surrenderPlan;
};

// Nullopt when the policy or the destination is missing or not eligible; a comparison
// without projections (only the proceeds) when an after-tax policy has no basis.
std::optional<SurrenderComparison> compareSurrender(const plan::Plan& plan, const SearchContext& ctx,
                                                    const SurrenderRequest& request);

// The two sides of compareSurrender as ranked options keyed "keepPolicy" and
// "surrender"; empty when it gives no compared result (the staged comparison's rebuild
// for a swept plan).
std::vector<KeyedOutcome> surrenderOutcomes(const plan::Plan& plan, const SearchContext& ctx,
                                            const SurrenderRequest& request);

}  // namespace vel::decisions
