#pragma once
// The estate figures the estate, insurance and report screens share (the federal
// exemption and top rate, a trust funded by lifetime
// gifts) and one decision: keep a cash-value policy, or surrender it and invest the
// proceeds, judged by projecting the plan both ways.
#include <optional>
#include <string>
#include <vector>

#include "decisions/comparison.hpp"
#include "decisions/frame.hpp"

namespace vel::decisions {

inline constexpr double kDefaultEstateExemption = 15000000;  // per person, 2026 (IRC §2010(c), as amended 2025)
inline constexpr double kDefaultSurrenderTaxRate = 0.24;

struct EstateExemption {
  double perIndividualExemption = kDefaultEstateExemption;
  double exemption = kDefaultEstateExemption;  // doubled for a married couple filing jointly
  double topRate = 0.4;
};
EstateExemption estateExemptionFor(const plan::Plan& plan, const refdata::RefDataHandle& refData);

// Gifts into the trust up to `year`, all grown at its rate from its establishment year.
double trustValueInYear(const plan::Trust& trust, const std::vector<plan::LifetimeGift>& gifts, int64_t year);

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
