#pragma once
// Guaranteed income and portfolio risk: how much of the essentials guaranteed income
// already pays each year, and the plan replayed through every stretch of market
// history at a chosen stock/bond mix, beside the household's own mix and, optionally,
// after part of the portfolio buys a life-only annuity. A larger income floor changes
// how much of the essentials depends on markets, not how risky markets are; the plan
// itself is never changed.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "insurance/risk_shift.gen.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/store.hpp"
#include "risk/history.gen.hpp"

namespace vel::insurance {

// The stock/bond mix of a risk level 1..10 (rounded to the nearest whole level and
// kept in range): 30 % stocks at 1 to 90 % at 10 in equal steps, to two decimals.
risk::AssetMix allocationForRisk(double risk);

// The balance-weighted mix, in `year`, of the investments with a positive balance
// that declare an allocation or glide path; none when no such investment exists.
std::optional<risk::AssetMix> currentPortfolioMix(const plan::Plan& plan, int64_t year);

// The id of the recurring income the annuity side adds to the plan copy.
inline constexpr const char* kRiskShiftAnnuityId = "__riskshift-annuity";

// The plan with `premium` taken from its investments, every positive balance reduced
// by the same share (never below 0), and the annuity's monthly income added from the
// retirement start year; the plan unchanged when no balance is positive.
plan::Plan planWithConsideredAnnuity(const plan::Plan& plan, double premium, double monthlyIncome);

// The coverage years from the retirement start year on (all of them when none is),
// each with its guaranteed income by kind; empty without a coverage record.
std::vector<RiskShiftYear> riskShiftYears(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                          int64_t currentYear);

struct RiskShiftArgs {
  double risk = 5;
  int64_t currentYear = 0;
  double annuityPremium = 0;  // 0: no annuity side
  // Called after each backtest with the backtests done and in total; false stops.
  std::function<bool(int64_t, int64_t)> onProgress;
};

// Two or three historical backtests over the first built-in series.
RiskShiftResult computeRiskShift(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                 const RiskShiftArgs& args);

}  // namespace vel::insurance
