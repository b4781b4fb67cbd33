#pragma once
// Ways of paying for a care event, put on one footing: the household's own quote
// and a practice rate card become funding options, and the timing, market and cost
// figures the comparison of those options rests on.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "plan/plan.gen.hpp"
#include "projection/model.hpp"
#include "refdata/care.hpp"
#include "refdata/refdata.gen.hpp"

namespace vel::care {

using refdata::FundingOption;

// The household's quote as an option (key "quote"); none without a quote or when
// its monthly benefit is not above 0.
std::optional<FundingOption> quoteFundingOption(const std::optional<plan::LtcQuote>& quote);

// A rate card priced for the household (key "rateCard"): the card's reference
// policy scaled to the monthly benefit, with the premium the card lookup gave.
FundingOption rateCardFundingOption(const refdata::LtcRateCard& card, const refdata::CardQuote& premium,
                                    double monthlyBenefit, std::optional<double> benefitGrowth);

// The household type of the published premium figures: a couple with two people, else
// the one person's sex; none when it is not recorded.
std::optional<refdata::LtcHousehold> priceIndexHousehold(const plan::Plan& plan);

// A new quote for the quote editor, dated `today` (an ISO date).
plan::LtcQuote blankLtcQuote(const std::string& today);

enum class CarePerson { primary, spouse };

struct CareTiming {
  int64_t startAge;
  int64_t startYear;
  int64_t endYearExclusive;
  int64_t yearsModeled;
};
// When the person's care begins (at 82, or now when already older) and how many of
// its years fall inside the horizon.
CareTiming careTiming(const engine::EnginePlan& plan, int64_t currentYear, CarePerson person, double durationYears);

struct ReturnScenarios {
  double good, moderate, bad, stepPct, crashPct;
  std::optional<std::pair<double, double>> accountRateRange;  // lowest, highest
};
// Good, moderate and bad returns one spread of the plan's Monte Carlo standard
// deviation (`stdDev`, as the plan's Monte Carlo settings give it) over the horizon
// apart, and the crash the stress test applies.
ReturnScenarios returnScenarios(const engine::EnginePlan& plan, double stdDev);

struct CareCostToday {
  double amountTodayDollars;
  std::optional<double> shareOfPortfolio;  // none when the plan holds nothing
  CareTiming timing;
};
// What the scenario's care years cost in today's dollars, and that against the
// household's investments and cash.
CareCostToday careCostTodayDollars(const engine::EnginePlan& plan, int64_t currentYear, CarePerson person,
                                   const refdata::CareScenario& scenario, double careInflation);

}  // namespace vel::care
