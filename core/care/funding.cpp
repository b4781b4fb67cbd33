/*
 * Puts a household's typed quote or a priced rate card into the common shape of a FundingOption,
 * and derives the figures that options are compared by from a compiled EnginePlan. careTiming sets
 * the span of care years, and careCostTodayDollars walks that span to add up the cost.
 * returnScenarios stands apart and needs only the plan's rates and horizon. No state is kept
 * between calls, and the current year or date comes in as an argument.
 */
#include "care/funding.hpp"

#include <algorithm>
#include <cmath>

#include "lib/dmath.hpp"
#include "lib/schedule.hpp"
#include "lib/text.hpp"
#include "projection/simulate.hpp"

namespace vel::care {
namespace {

// Annual, like any value not listed, falls to the default of one payment a year.
double paymentsPerYear(plan::PremiumFrequency f) {
  switch (f) {
    case plan::PremiumFrequency::semiAnnual: return 2;
    case plan::PremiumFrequency::quarterly: return 4;
    case plan::PremiumFrequency::monthly: return 12;
    default: return 1;
  }
}

// Goes through text because the plan and the reference data have separate enums. The result of
// fromString is not checked: traditional stands unless it writes another kind.
refdata::FundingOptionKind kindOf(std::string_view text) {
  refdata::FundingOptionKind kind = refdata::FundingOptionKind::traditional;
  refdata::fromString(text, kind);
  return kind;
}

// What the household keeps when care is never needed.
std::string valueIfNeverNeeded(std::optional<double> deathBenefit, std::optional<double> lumpSumInContract) {
  // The death benefit is tried first, so a contract with both amounts reports only that one. An
  // amount of 0 counts as absent.
  if (deathBenefit && *deathBenefit > 0) return dollars(*deathBenefit) + " to your heirs";
  if (lumpSumInContract && *lumpSumInContract > 0)
    return "Your " + dollars(*lumpSumInContract) + ", still in the contract";
  return "$0 \u2014 the premiums are gone";
}

}  // namespace

std::optional<FundingOption> quoteFundingOption(const std::optional<plan::LtcQuote>& quote) {
  // The negated comparison also turns away a NaN benefit, which `<= 0` would let through.
  if (!quote || !(quote->monthlyBenefit > 0)) return std::nullopt;
  const plan::LtcQuote& q = *quote;
  FundingOption o;
  o.key = "quote";
  o.kind = kindOf(plan::toString(q.kind));
  // Whichever of the two names the household typed, without a stray space.
  o.label = q.carrier.empty() ? q.product : q.product.empty() ? q.carrier : q.carrier + " " + q.product;
  if (o.label.empty()) o.label = "Your quote";
  // premiumAmount is per payment: 300 paid quarterly becomes 1,200 a year.
  o.annualPremium = q.premiumAmount * paymentsPerYear(q.premiumFrequency);
  o.monthlyBenefit = q.monthlyBenefit;
  o.lifetimeMaxBenefit = q.benefitPool;
  o.benefitInflationRider = q.benefitInflationRider;
  o.eliminationPeriodDays = q.eliminationPeriodDays;
  o.premiumYears = q.premiumYears;
  o.deathBenefit = q.deathBenefit;
  o.deathBenefitReducedByCare = q.deathBenefitReducedByCare;
  // Only an annuity-based contract is bought with a lump sum from the portfolio.
  if (q.kind == plan::LtcQuoteKind::annuity && q.lumpSumFromPortfolio) o.lumpSumFromPortfolio = *q.lumpSumFromPortfolio;
  // Must follow the two fields it reads. A lump sum on a quote that is not an annuity was not
  // copied, so it does not count here.
  o.valueIfNeverNeeded = valueIfNeverNeeded(o.deathBenefit, o.lumpSumFromPortfolio);
  return o;
}

FundingOption rateCardFundingOption(const refdata::LtcRateCard& card, const refdata::CardQuote& premium,
                                    double monthlyBenefit, std::optional<double> benefitGrowth) {
  const auto& ref = card.reference;
  // The reference benefit is the divisor and must not be 0. With a reference of 6,000 and 4,500
  // wanted, scale is 0.75, and a pool of 300,000 becomes 225,000. The premium is not scaled, since
  // it arrives already priced.
  const double scale = monthlyBenefit / ref.monthlyBenefit;
  FundingOption o;
  o.key = "rateCard";
  o.kind = kindOf(refdata::toString(card.kind));
  o.label = card.carrier + " " + card.product;
  o.annualPremium = premium.annual;
  o.rateCardBasis = premium.basis;
  o.monthlyBenefit = monthlyBenefit;
  // A stated pool wins over a benefit period. The period needs no scale because it multiplies the
  // wanted benefit: 4,500 over 36 months gives 162,000. With neither, the maximum stays unset.
  if (ref.benefitPool) o.lifetimeMaxBenefit = *ref.benefitPool * scale;
  else if (ref.benefitPeriodMonths)
    o.lifetimeMaxBenefit = monthlyBenefit * static_cast<double>(*ref.benefitPeriodMonths);
  o.benefitInflationRider = benefitGrowth;
  o.eliminationPeriodDays = ref.eliminationPeriodDays;
  o.premiumYears = ref.premiumYears;
  if (ref.deathBenefit) o.deathBenefit = *ref.deathBenefit * scale;
  o.valueIfNeverNeeded = valueIfNeverNeeded(o.deathBenefit, std::nullopt);
  return o;
}

std::optional<refdata::LtcHousehold> priceIndexHousehold(const plan::Plan& plan) {
  if (plan.individuals.size() >= 2) return refdata::LtcHousehold::couple;
  // The empty check must come first, as front() on an empty list is undefined.
  if (plan.individuals.empty() || !plan.individuals.front().sex) return std::nullopt;
  return *plan.individuals.front().sex == plan::Sex::male ? refdata::LtcHousehold::singleMale
                                                          : refdata::LtcHousehold::singleFemale;
}

plan::LtcQuote blankLtcQuote(const std::string& today) {
  plan::LtcQuote q;  // the schema's defaults are the blank quote
  q.kind = plan::LtcQuoteKind::traditional;
  // While this is 0, quoteFundingOption gives no option for the quote.
  q.monthlyBenefit = 0;
  q.eliminationPeriodDays = 90;
  q.premiumAmount = 0;
  q.premiumFrequency = plan::PremiumFrequency::annual;
  q.deathBenefitReducedByCare = true;
  q.payoutBasis = plan::LtcPayoutBasis::reimbursement;
  q.quotedOn = today;
  return q;
}

CareTiming careTiming(const engine::EnginePlan& plan, int64_t currentYear, CarePerson person, double durationYears) {
  const int64_t y0 = engine::firstSimulatedYear(plan, currentYear);
  const int64_t horizonEnd = plan.startYear + plan.horizonYears;
  const size_t index = person == CarePerson::primary ? 0 : 1;
  // A plan without this person gets an empty span, so loops over the care years do nothing.
  if (index >= plan.persons.size()) return {82, y0, y0, 0};
  const int64_t birthYear = plan.persons[index].birthYear;
  // Born in 1950 with y0 2025, care starts at 82 in 2032, and a duration of 2.5 ends at 2035,
  // three modeled years. Born in 1940, it starts at 85 in 2025.
  const int64_t startAge = std::max<int64_t>(82, y0 - birthYear);
  const int64_t startYear = birthYear + startAge;
  // A fractional duration ends with the year it reaches into.
  const double end = std::min(static_cast<double>(startYear) + durationYears, static_cast<double>(horizonEnd));
  // A NaN duration passes through std::min, and casting it to an integer would be undefined, so it
  // runs to the horizon end.
  const int64_t endYear = std::isfinite(end) ? static_cast<int64_t>(std::ceil(end)) : horizonEnd;
  // Care that starts after the horizon has an end before its start, hence the floor of 0.
  return {startAge, startYear, endYear, std::max<int64_t>(0, endYear - startYear)};
}

ReturnScenarios returnScenarios(const engine::EnginePlan& plan, double stdDev) {
  ReturnScenarios r{};
  r.moderate = engine::rateForYearOffset(plan.targetReturn, 0);
  // A deviation of 0.12 over 36 years gives a step of 0.02, so a moderate 0.06 has 0.08 and 0.04
  // beside it. The floor of 1 avoids dividing by zero.
  r.stepPct = stdDev / std::sqrt(std::max<double>(1, static_cast<double>(plan.horizonYears)));
  r.good = r.moderate + r.stepPct;
  r.bad = std::max(0.0, r.moderate - r.stepPct);
  // With the same numbers the crash is 0.24 - 0.06 = 0.18, inside the limits.
  r.crashPct = std::clamp(2 * stdDev - r.moderate, 0.05, 0.6);
  for (const auto& inv : plan.investments) {
    // An account without its own rate counts at the moderate return.
    const double rate = inv.ratePerYear.value_or(r.moderate);
    if (!r.accountRateRange) r.accountRateRange = std::make_pair(rate, rate);
    r.accountRateRange->first = std::min(r.accountRateRange->first, rate);
    r.accountRateRange->second = std::max(r.accountRateRange->second, rate);
  }
  return r;
}

CareCostToday careCostTodayDollars(const engine::EnginePlan& plan, int64_t currentYear, CarePerson person,
                                   const refdata::CareScenario& scenario, double careInflation) {
  CareCostToday out{0, std::nullopt, careTiming(plan, currentYear, person, scenario.durationYears)};
  for (int64_t year = out.timing.startYear; year < out.timing.endYearExclusive; ++year) {
    // 100,000 at 5% care inflation two years ahead is 110,250; if general inflation's factor for
    // that year is 1.05, it adds 105,000 in today's dollars. Each modeled year counts in full,
    // also the last one of a fractional duration.
    const double grown = scenario.annualCostTodayDollars *
                         dmath::pow(1 + careInflation, static_cast<double>(std::max<int64_t>(0, year - currentYear)));
    out.amountTodayDollars += grown / engine::inflationFactorToYear(plan.inflation, plan.startYear, year, currentYear);
  }
  // Balances are taken as they stand in the plan, not grown to the care years.
  double held = 0;
  for (const auto& inv : plan.investments) held += inv.balance;
  for (double cash : plan.cashBalances) held += cash;
  // A portfolio that nets to nothing or less (an overdrawn cash account) gives no share.
  if (held > 0) out.shareOfPortfolio = out.amountTodayDollars / held;
  return out;
}

}  // namespace vel::care
