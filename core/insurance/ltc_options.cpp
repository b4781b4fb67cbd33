/*
 * Builds the list of ways to pay for a care event from the plan's household, age and state, then
 * measures chosen ones against that plan. ltcFundingOptions starts with self-insuring and adds a
 * priced policy only where a premium lookup succeeds, so the length of the list varies with the
 * data. It hands out JSON records with ids, while the comparison functions take typed
 * FundingOption values. compareFundingOptions runs compareFundingOption once per option, in order,
 * and reports after each one, which is also where a run can be stopped.
 */
#include "insurance/ltc_options.hpp"

#include <map>

#include "care/funding.hpp"
#include "decisions/frame.hpp"
#include "lib/calendar.hpp"
#include "lib/text.hpp"
#include "refdata/care.hpp"

namespace vel::insurance {
namespace {

using refdata::FundingOption;
using refdata::FundingOptionKind;

// Leaves the death benefit fields at their defaults; the hybrid branch of ltcFundingOptions sets
// them on the returned option. An empty rider goes with a benefit priced as level.
FundingOption illustrative(std::string key, FundingOptionKind kind, std::string label, double premium, double monthly,
                           double pool, std::optional<double> rider, std::string value) {
  FundingOption o;
  o.key = std::move(key);
  o.kind = kind;
  o.label = std::move(label);
  o.annualPremium = premium;
  o.monthlyBenefit = monthly;
  o.lifetimeMaxBenefit = pool;
  o.benefitInflationRider = rider;
  o.eliminationPeriodDays = kIllustrativeWaitingDays;
  o.valueIfNeverNeeded = std::move(value);
  return o;
}

const char* householdText(refdata::LtcHousehold h) {
  switch (h) {
    case refdata::LtcHousehold::couple: return "couple";
    case refdata::LtcHousehold::singleMale: return "singleMale";
    case refdata::LtcHousehold::singleFemale: return "singleFemale";
  }
  return "couple";
}

}  // namespace

FundingOptionSet ltcFundingOptions(const plan::Plan& plan, const LtcOptionInputs& in) {
  FundingOptionSet out;
  const auto household = care::priceIndexHousehold(plan);
  // Without a household kind there is nothing to price by, so the field stays empty and the whole
  // illustrative and rate card block below is skipped.
  out.household = household ? std::optional<std::string>(householdText(*household)) : std::nullopt;
  // A plan with no individuals is priced as age 60. Otherwise the first individual's age in the
  // current year counts, whoever else is in the plan.
  out.age = plan.individuals.empty()
                ? 60
                : engine::ageInYear(plan.individuals.front().dateOfBirth, static_cast<int>(in.currentYear));
  const double age = static_cast<double>(out.age);

  std::vector<FundingOption> options;
  FundingOption self;
  self.key = "selfInsure";
  self.label = "Self-insure";
  self.valueIfNeverNeeded = "Your whole portfolio, untouched";
  options.push_back(self);

  if (household) {
    using refdata::LtcGrowth;
    const auto traditional = refdata::traditionalLtcPremium(age, *household, LtcGrowth::compound3, kBenefitPool);
    const auto partial = refdata::traditionalLtcPremium(age, *household, LtcGrowth::compound3, kBenefitPool / 2);
    // Priced with level growth, unlike the two compound3 lookups above, which is why the hybrid
    // option below carries no inflation rider.
    const auto hybrid = refdata::linkedBenefitPremium(age, *household, LtcGrowth::level, kBenefitPool);
    out.hasTraditional = traditional.has_value();
    out.hasHybrid = hybrid.has_value();
    if (traditional)
      options.push_back(illustrative("traditional", FundingOptionKind::traditional, "Traditional LTC policy",
                                     traditional->annual, kMonthlyBenefit, kBenefitPool, kIllustrativeRider,
                                     "$0 — the premiums are gone"));
    if (hybrid) {
      const double multiple = in.hybridMultiple > 0 ? in.hybridMultiple : kHybridCareMultiple;
      // The pool is fixed and the death benefit follows from it: 165,000 / 1.5 gives 110,000. A
      // larger multiple means a smaller sum for heirs. The check above keeps zero or a negative
      // multiple out of this division.
      const double death = kBenefitPool / multiple;
      FundingOption o = illustrative("hybrid", FundingOptionKind::hybrid, "Hybrid life/LTC", hybrid->annual,
                                     kMonthlyBenefit, kBenefitPool, std::nullopt, dollars(death) + " to your heirs");
      o.deathBenefit = death;
      o.deathBenefitReducedByCare = true;
      options.push_back(o);
    }
    // Pool and monthly benefit are halved together, to 82,500 and 2,250. Before any inflation
    // growth both this and the full policy therefore last about 36.7 months at full draw.
    if (partial)
      options.push_back(illustrative("partial", FundingOptionKind::traditional, "Partial coverage", partial->annual,
                                     kMonthlyBenefit / 2, kBenefitPool / 2, kIllustrativeRider,
                                     "$0 — but you paid half as much for it"));

    refdata::RateCardProfile profile{};
    profile.age = age;
    profile.applicant = *household == refdata::LtcHousehold::couple         ? refdata::LtcApplicant::coupleBoth
                        : *household == refdata::LtcHousehold::singleFemale ? refdata::LtcApplicant::female
                                                                            : refdata::LtcApplicant::male;
    profile.healthClass = refdata::LtcHealthClass::standard;
    profile.inflation = refdata::LtcInflationOption::compound3;
    profile.monthlyBenefit = kMonthlyBenefit;
    // The outer loop follows the quotes, so their order becomes the column order. The inner loop
    // finds the card a quote came from, and its break keeps two cards with the same id from adding
    // the quote twice.
    for (const refdata::CardQuote& quote : refdata::quotesFromRateCards(in.rateCards, profile, plan.taxes.state))
      for (const refdata::LtcRateCard& card : in.rateCards)
        if (card.id == quote.cardId) {
          options.push_back(care::rateCardFundingOption(card, quote, kMonthlyBenefit, kIllustrativeRider));
          break;
        }
  }
  // Sits outside the household block, so the plan's own quote is listed even when no illustrative
  // policy could be priced.
  if (auto quote = care::quoteFundingOption(plan.ltcQuote)) options.push_back(*quote);

  std::map<std::string, int> seen;
  for (const FundingOption& o : options) {
    const std::string base = o.key + "|" + o.label;
    // The map starts a new key at 0 and the increment happens after the read, so the first use of
    // a key and label keeps the plain id and the second gets "#1".
    const int n = seen[base]++;
    Json j = refdata::toJson(o);
    j["id"] = n == 0 ? base : base + "#" + std::to_string(n);
    out.options.push_back(std::move(j));
  }
  return out;
}

Json compareFundingOption(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                          const refdata::FundingOption& option, const care::CareComparisonArgs& args) {
  const care::CareFundingOutcome outcome = care::compareCareFunding(plan, refData, option, args);
  Json out = refdata::toJson(option);
  const Json results = care::toJson(outcome);
  // Results are written over the option's own fields, so where both records use a key the result
  // wins.
  for (const auto& [key, value] : results.items()) out[key] = value;
  return out;
}

FundingComparison compareFundingOptions(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                        const std::vector<refdata::FundingOption>& options,
                                        const care::CareComparisonArgs& args,
                                        const std::optional<refdata::FundingOption>& earmarkOption,
                                        const std::function<bool(int64_t, int64_t)>& progress) {
  FundingComparison out;
  const auto total = static_cast<int64_t>(options.size() + (earmarkOption ? 1 : 0));
  int64_t done = 0;
  // Throws out of the whole comparison when the callback answers false, so the rows gathered so
  // far are lost with it. The count advances only when there is a callback.
  const auto report = [&] {
    if (progress && !progress(++done, total)) throw decisions::SearchStopped();
  };
  for (const refdata::FundingOption& option : options) {
    out.rows.push_back(compareFundingOption(plan, refData, option, args));
    report();
  }
  // Runs last and counts as one extra step in the total: four options plus an earmark report 1 of
  // 5 up to 5 of 5.
  if (earmarkOption) {
    out.earmark = care::solveCareAnswer(plan, refData, args, *earmarkOption);
    report();
  }
  return out;
}

}  // namespace vel::insurance
