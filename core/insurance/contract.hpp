#pragma once
// One single-premium income annuity priced against the open plan: the contract record
// built from the panel's inputs (an insurer's quote, or an estimate from the published
// payout rates), the accounts that can pay for it, the premium that would close the
// income gap, the checks it must pass, and the guaranteed-income coverage of the plan
// before and after the purchase. Every run is on a copy; the plan is never changed.
#include <cstdint>
#include <optional>
#include <vector>

#include "decisions/annuity.hpp"
#include "decisions/comparison.hpp"
#include "health/coverage.gen.hpp"
#include "insurance/contract.gen.hpp"
#include "insurance/contract_reads.gen.hpp"
#include "insurance/lifetime_income.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/store.hpp"
#include "rules/benefits/rmd.hpp"

namespace vel::insurance {

struct ContractPricingArgs {
  int64_t currentYear = 0;
  double qlacPremiumLimit = benefits::kDefaultQlacPremiumLimit;
  // The headline monthly gap the portfolio funds, used when there is no gap path.
  std::optional<double> gapMonthly;
  // The coverage years of the plan's projection; none when the panel has none.
  std::optional<std::vector<decisions::IncomeGapRow>> gapPath;
};

// The reference data's total QLAC premium limit (210,000 without one).
double qlacPremiumLimitOf(const refdata::RefDataHandle& refData);

// The contract as the purchase search takes it.
decisions::AnnuityPurchase purchaseOf(const GuaranteedIncomeContract& contract);

// The contract the inputs describe, with its estimate, gap target and checks. An
// estimate prices only income that starts this year: the published rates are for an
// immediate annuity, and a deferred start (a QLAC, or any later year) would be priced
// at the start age's immediate rate, about half the income of a ten-year deferral.
PricedContract priceContract(const plan::Plan& plan, const ContractInputs& inputs, const ContractPricingArgs& args);

// The plan with and without the purchase, as the panel shows it; none when the
// contract does not validate. Two projections.
std::optional<PurchaseComparison> comparePurchase(const plan::Plan& plan, const GuaranteedIncomeContract& contract,
                                                  const decisions::SearchContext& ctx);

// The life expectancy at which buying and not buying trade places, each swept plan
// compared afresh with the same contract.
decisions::BreakEvenResult purchaseBreakEven(const plan::Plan& plan, const GuaranteedIncomeContract& contract,
                                             const decisions::SearchContext& ctx);

// The coverage of the plan's own projection and of the plan with the annuity bought.
ContractFloors contractFloors(const plan::Plan& plan, const plan::Plan& withAnnuity,
                              const refdata::RefDataHandle& refData, int64_t currentYear);

}  // namespace vel::insurance
