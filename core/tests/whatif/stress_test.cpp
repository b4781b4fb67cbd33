// The stress tests of the What If Explorer on the what-if couple (Pat retiring 2030,
// wages through 2029), projected from 2026.
#include <gtest/gtest.h>

#include <numeric>

#include "projection/compile.hpp"
#include "projection/compile_helpers.hpp"
#include "risk/history.hpp"
#include "tests/support/search_context.hpp"
#include "tests/whatif/fixture.hpp"
#include "whatif/stress.hpp"

namespace vel::whatif {
namespace {

using testing::couple;

// Returns the first recurring stream with this description, or null. The pointer leads into the
// vector passed in, so that vector has to outlive it; a temporary would leave it dangling.
const plan::RecurringIncome* streamNamed(const std::vector<plan::IncomeStream>& income,
                                         const std::string& description) {
  for (const plan::IncomeStream& s : income)
    if (const auto* r = std::get_if<plan::RecurringIncome>(&s.value); r && r->description == description) return r;
  return nullptr;
}

// --- the levers ---------------------------------------------------------------------

TEST(ExplorerLevers, MovedRetirementKeepsTheEndAndStopsTheWages) {
  const plan::Plan p = couple();
  // Starting from the plan's own levers means that only the two changed below differ from the
  // plan.
  storage::ScenarioLevers levers = storage::leversFromPlan(p);
  levers.retirementYear = 2028;
  levers.spendingMultiplier = 1.1;
  const plan::Plan moved = applyExplorerLevers(p, levers);
  EXPECT_EQ(moved.retirement.startYear, 2028);
  // 2030 + 35 - 1 = 2064 stays the last year.
  EXPECT_EQ(moved.retirement.startYear + moved.retirement.horizonYears - 1, 2064);
  // Wages end in the year before retirement: 2029 for 2030 becomes 2027 for 2028.
  EXPECT_EQ(streamNamed(moved.income, "Salary")->stopYear, 2027);
  // The multiplier scales the budget lines themselves: 6,000 becomes 6,600.
  EXPECT_DOUBLE_EQ(moved.budget.front().amount, 6000 * 1.1);
  // Levers equal to the plan change nothing.
  EXPECT_EQ(applyExplorerLevers(p, storage::leversFromPlan(p)), p);
}

// --- the benefit cut --------------------------------------------------------------

TEST(BenefitCutImpact, GrossesTheFirstReducedYearBackToScheduled) {
  // The years given are what is paid after the cut, so the scheduled benefit is paid / (1 - cut):
  // 30,000 / 0.75 = 40,000, and the reduction is 40,000 × 0.25 = 10,000. Only the first paid year
  // from the start on counts, so 2033 and 2035 play no part in the first row. At a cut of 1.0 that
  // division would be by zero.
  const struct {
    double percent;
    std::vector<YearAmount> years;
    double reduction, scheduled;
    const char* text;
  } rows[] = {
      // 30,000 paid after a 25 % cut was 40,000 scheduled.
      {0.25,
       {{2033, 50000}, {2034, 30000}, {2035, 31000}},
       10000,
       40000,
       "Impact active: SS income is reduced by $10,000/yr starting 2034 (25% of $40,000/yr scheduled)."},
      // Nothing paid at or after the start: nothing to reduce.
      {0.25,
       {{2030, 20000}, {2033, 20000}},
       0,
       0,
       "No SS income found at or after 2034 in this plan — confirm SS streams start before that year on the Income "
       "screen."},
      // A full cut cannot be grossed up; the income stands as scheduled.
      {1.0, {{2034, 0}}, 0, 0, nullptr},
  };
  for (const auto& row : rows) {
    const BenefitCutImpact impact = benefitCutImpact({true, 2034, row.percent}, row.years);
    EXPECT_DOUBLE_EQ(impact.reduction, row.reduction) << row.percent;
    EXPECT_DOUBLE_EQ(impact.scheduled, row.scheduled) << row.percent;
    EXPECT_EQ(impact.active, row.reduction > 0);
    // A null text means that the row leaves the wording unchecked.
    if (row.text) { EXPECT_EQ(impact.text, row.text); }
  }
}

TEST(BenefitCutLadder, MeasuresEachCutAgainstBenefitsInFull) {
  // The plan's own 23 % cut is switched off for the comparison, so the baseline is the
  // same whether or not the plan assumes one.
  const plan::Plan reduced = couple(parseJsonText(
      R"({"retirement": {"ssReduction": {"enabled": true, "startYear": 2034, "percentReduction": 0.23}}})"));
  // Both answers use the same rungs, one for a plan that already has a cut and one for a plan
  // without, so their baselines can be compared.
  const BenefitCutLadderAnswer withCut = benefitCutLadder(reduced, support::searchContext(), defaultBenefitCutRungs());
  const BenefitCutLadderAnswer plain = benefitCutLadder(couple(), support::searchContext(), defaultBenefitCutRungs());
  ASSERT_EQ(withCut.status, BenefitCutLadderStatus::ok) << withCut.message;
  ASSERT_TRUE(withCut.ladder && plain.ladder);
  const BenefitCutLadder& l = *withCut.ladder;
  EXPECT_TRUE(l.planAlreadyAssumesAReduction);
  EXPECT_FALSE(plain.ladder->planAlreadyAssumesAReduction);
  // If the plan's own cut stayed on, this baseline would be lower than the plain one and the rungs
  // would understate the loss.
  EXPECT_DOUBLE_EQ(l.baselineLifetimeSs, plain.ladder->baselineLifetimeSs);
  ASSERT_EQ(l.outcomes.size(), 3u);
  // Carries the loss of the rung before. Starting at 0 makes the first rung prove a loss too, and
  // the strict comparison requires the rungs to run from the mildest cut to the deepest.
  double lost = 0;
  for (const BenefitCutOutcome& o : l.outcomes) {
    EXPECT_GT(o.lifetimeSsLost, lost) << "a deeper cut gives up more";
    // What is still paid and what is lost have to add up to the baseline; the tolerance only
    // absorbs rounding in the sums.
    EXPECT_NEAR(o.lifetimeSs + o.lifetimeSsLost, l.baselineLifetimeSs, 1e-6);
    lost = o.lifetimeSsLost;
  }
}

TEST(BenefitCutLadder, SaysWhyItHasNoAnswer) {
  // No Social Security: nothing to cut.
  const plan::Plan noSs = couple(parseJsonText(R"({"income": [
      {"kind": "recurring", "id": "wages", "description": "Salary", "attributedTo": "primary",
       "monthlyAmountTodayDollars": 8000, "startYear": 2026, "stopYear": 2029, "escalation": {"kind": "inflation"},
       "taxTreatment": "ordinary", "category": "employment"}]})"));
  // The income patch replaces the whole list, so only the wages are left and the plan pays no
  // benefit to cut.
  const BenefitCutLadderAnswer none = benefitCutLadder(noSs, support::searchContext(), defaultBenefitCutRungs());
  EXPECT_EQ(none.status, BenefitCutLadderStatus::noSocialSecurity);
  EXPECT_FALSE(none.ladder);

  // Nothing marked Required: the finding says so rather than "not covered even in full".
  const plan::Plan optionalOnly = couple(parseJsonText(
      R"({"budget": [{"id": "living", "category": "Living", "description": "Living", "amount": 6000,
                      "frequency": "monthly", "priority": "Optional"}]})"));
  const BenefitCutLadderAnswer noEssentials =
      benefitCutLadder(optionalOnly, support::searchContext(), defaultBenefitCutRungs());
  // A plan without essentials still gets a ladder, since the lost benefits can be measured. Only
  // the finding about essentials has no answer.
  ASSERT_EQ(noEssentials.status, BenefitCutLadderStatus::ok);
  EXPECT_EQ(noEssentials.ladder->finding, BenefitCutFindingKind::noEssentials);
  // Left empty, because no rung can break essentials that do not exist.
  EXPECT_FALSE(noEssentials.ladder->firstRungThatBreaksEssentials);
  EXPECT_NE(noEssentials.ladder->findingText.find("No spending in this plan is marked essential"), std::string::npos);
}

// --- moving while working -----------------------------------------------------------

TEST(WorkingYearsMove, ScalesTheBudgetAndComparesTheNestEgg) {
  const plan::Plan p = couple();
  // Texas to California while Pat still works: dearer, so less saved by retirement.
  const auto dearer = workingYearsMoveEffect(p, support::searchContext(), "CA");
  ASSERT_TRUE(dearer);
  // The scale is the factor on the budget, so above 1 means that living there costs more.
  EXPECT_GT(dearer->scale, 1);
  EXPECT_LT(dearer->balanceChange, 0);
  // rfind from position 0 can match only at the start, so this is a prefix check: the text has to
  // open with a negative dollar amount.
  EXPECT_EQ(dearer->text.rfind("-$", 0), 0u) << dearer->text;
  // None for the plan's own state, after retirement, or for a code the tables lack.
  EXPECT_FALSE(workingYearsMoveEffect(p, support::searchContext(), "TX"));
  // The context's year is 2030, the year Pat retires, so no working year is left in which to save
  // less.
  EXPECT_FALSE(workingYearsMoveEffect(p, support::searchContext(nullptr, 2030), "CA"));
  EXPECT_FALSE(workingYearsMoveEffect(p, support::searchContext(), "ZZ"));
}

// --- the survivor's pace -------------------------------------------------------------

TEST(SurvivorPaceTimeline, ConvertsOnlyWithAPace) {
  const plan::Plan p = couple();
  // The two runs share the person who dies and the year, 2040, and differ only in the pace, so a
  // difference in conversions comes from the pace alone.
  const auto off =
      survivorPaceTimeline(p, support::searchContext(), plan::IndividualId::primary, 2040, SurvivorPaceId::off);
  const auto fast =
      survivorPaceTimeline(p, support::searchContext(), plan::IndividualId::primary, 2040, SurvivorPaceId::max32);
  ASSERT_TRUE(off && fast);
  EXPECT_EQ(fast->pace.label, "Maximum");
  // Adds up the conversions of the side that converts over the whole timeline.
  const auto converted = [](const SurvivorPaceTimeline& t) {
    return std::accumulate(t.rows.begin(), t.rows.end(), 0.0,
                           [](double s, const PaceTimelineRow& r) { return s + r.rothConv_conv; });
  };
  // Exactly 0: with the pace off, no row may hold even a small conversion.
  EXPECT_EQ(converted(*off), 0);
  EXPECT_GT(converted(*fast), 0);
  // The no-conversion side is the same death without conversions in both.
  ASSERT_EQ(off->rows.size(), fast->rows.size());
  EXPECT_EQ(off->rows.back().trad_noconv, fast->rows.back().trad_noconv);
  // With no pace, the converting side has to end just where the other side does.
  EXPECT_EQ(off->rows.back().trad_conv, off->rows.back().trad_noconv);
}

// --- the horizon's two ends ----------------------------------------------------------

TEST(LongevityExtension, ExtendsNeverShrinksAndStopsAtSixtyYears) {
  // Sam (born 1967) turns 100 in 2067: a 38-year horizon from 2030 already reaches it.
  const plan::Plan to100 = couple(parseJsonText(R"({"retirement": {"horizonYears": 38}})"));
  // The plan ends in 2030 + 38 - 1 = 2067, the year Sam turns 100. Age 100 is the boundary:
  // reaching it exactly leaves nothing to extend, and a lower age must not shorten the plan.
  for (int64_t age : {90, 95, 100}) {
    const LongevityAnswer a = longevityExtension(to100, support::searchContext(), age);
    EXPECT_EQ(a.status, StressStatus::nothing) << age;
    EXPECT_EQ(a.text, "Your plan's current horizon already reaches age " + std::to_string(age) +
                          " for its youngest individual — nothing to extend at this age.");
  }
  const LongevityAnswer to105 = longevityExtension(to100, support::searchContext(), 105);
  ASSERT_EQ(to105.status, StressStatus::ok) << to105.text;
  // Sam turns 105 in 2072, and 2072 - 2030 + 1 = 43 years. The start stays put and only the end
  // moves.
  EXPECT_EQ(to105.result->extendedHorizonYears, 43);
  EXPECT_EQ(to105.result->extendedEndYear, 2072);
  EXPECT_FALSE(to105.result->capped);
  EXPECT_EQ(to105.text,
            "Extending the horizon from 38 years (ending 2067) to 43 years (ending 2072, when the youngest "
            "turns 105):");
  // Sam turns 110 in 2077: 63 years from a 2015 start, held at 60 and said.
  const plan::Plan early = couple(parseJsonText(R"({"retirement": {"startYear": 2015, "horizonYears": 40},
      "individuals": [{"id": "primary", "name": "Pat", "dateOfBirth": "1965-03-01", "retirementYear": 2015},
                      {"id": "spouse", "name": "Sam", "dateOfBirth": "1967-07-01"}]})"));
  const LongevityAnswer capped = longevityExtension(early, support::searchContext(), 110);
  ASSERT_EQ(capped.status, StressStatus::ok) << capped.text;
  // The 60-year limit does not refuse the request: the shorter extension is still run, and the
  // flag and the text report it.
  EXPECT_TRUE(capped.result->capped);
  EXPECT_EQ(capped.result->extendedHorizonYears, 60);
  EXPECT_NE(capped.text.find("the longest a plan can hold"), std::string::npos) << capped.text;
}

TEST(ForcedRetirement, OnlyYearsStillAhead) {
  // Retiring this year: already retired for every choice.
  const plan::Plan now = couple(parseJsonText(R"({"retirement": {"startYear": 2026}})"));
  for (int64_t n : {1, 2, 3, 5, 7}) {
    // When the plan retires in the current year there is no working year to give up, whatever
    // number is asked for.
    const ForcedRetirementAnswer a = forcedRetirement(now, support::searchContext(), n);
    EXPECT_TRUE(a.alreadyRetired);
    EXPECT_FALSE(a.result);
  }
  // Retiring in two years: 1 and 2 compare, 3 and more land before today.
  const plan::Plan soon = couple(parseJsonText(R"({"retirement": {"startYear": 2028},
      "individuals": [{"id": "primary", "name": "Pat", "dateOfBirth": "1965-03-01", "retirementYear": 2028},
                      {"id": "spouse", "name": "Sam", "dateOfBirth": "1967-07-01"}],
      "income": [{"kind": "recurring", "id": "wages", "description": "Salary", "attributedTo": "primary",
       "monthlyAmountTodayDollars": 8000, "startYear": 2026, "stopYear": 2027, "escalation": {"kind": "inflation"},
       "taxTreatment": "ordinary", "category": "employment"}]})"));
  // Two years sooner lands on 2026 itself, the current year, which still counts as possible.
  for (int64_t n : {1, 2}) {
    const ForcedRetirementAnswer a = forcedRetirement(soon, support::searchContext(), n);
    ASSERT_EQ(a.status, StressStatus::ok) << n << ": " << a.text;
    EXPECT_EQ(a.result->scenarioRetirementYear, 2028 - n);
  }
  // The end year stays fixed, so a year taken from saving becomes a year of withdrawals, which is
  // why the text names both.
  const ForcedRetirementAnswer one = forcedRetirement(soon, support::searchContext(), 1);
  EXPECT_EQ(one.text,
            "Pulling retirement in from 2028 to 2027 (1 fewer accumulation year, 1 more withdrawal year — "
            "the target end year stays the same):");
  // The salary runs through 2027, the new retirement year, so it has to be cut short by a year.
  EXPECT_EQ(one.truncatedText.value_or(""), "Income stream truncated to match: Salary.");
  for (int64_t n : {3, 5, 7}) {
    const ForcedRetirementAnswer a = forcedRetirement(soon, support::searchContext(), n);
    EXPECT_EQ(a.status, StressStatus::nothing) << n;
    // Tells this case from the one above: the plan can still retire sooner, just not by this many
    // years.
    EXPECT_FALSE(a.alreadyRetired);
    EXPECT_EQ(a.text.rfind("Retiring " + std::to_string(n) + " years sooner would land before today", 0), 0u);
  }
}

// --- a gap in pay --------------------------------------------------------------------

IncomeShockSpec specOf(const char* preset, int64_t startYear, IncomeShockWho who = IncomeShockWho::primary) {
  // Copies the preset's gap, pay after it and replacement income into a spec, and adds the person
  // and the start year. An unknown preset id throws, so a misspelt one cannot pass as a shock
  // without effect.
  for (const IncomeShockPreset& p : incomeShockPresets())
    if (p.id == preset)
      return {p.gapYears, p.recoveryFraction, p.replacementIncomeAnnual, p.replacementIsTaxable, who, startYear};
  throw Error("no preset");
}

TEST(IncomeShock, SplitsWageStreamsAroundTheGap) {
  const plan::Plan p = couple();
  // The wages run from 2026 to 2029. A gap of g years from year s leaves a part ending in s - 1
  // and a part starting in s + g, and a part with no years is dropped. Caregiving has a two-year
  // gap: 2027 + 2 = 2029, so one year of pay remains after it.
  const struct {
    const char* preset;
    int64_t start;
    IncomeShockWho who;
    std::vector<std::pair<int64_t, std::optional<int64_t>>> wageParts;  // start, stop of each "wages" part
    bool replacement;
  } rows[] = {
      // Back in a year at full pay: 2026, then 2028-2029, one year missing.
      {"layoff-recover", 2027, IncomeShockWho::primary, {{2026, 2026}, {2028, 2029}}, true},
      // Caregiving: nothing comes in over the gap.
      {"caregiving", 2027, IncomeShockWho::primary, {{2026, 2026}, {2029, 2029}}, false},
      // Disability from the first year: no wage part survives.
      {"disability", 2026, IncomeShockWho::primary, {}, true},
      // The spouse has no wages: nothing is cut and nothing replaces it.
      {"layoff-recover", 2027, IncomeShockWho::spouse, {{2026, 2029}}, false},
  };
  for (const auto& row : rows) {
    std::vector<std::string> shocked;
    // The last argument is filled with the descriptions of the streams that were cut; this test
    // looks only at the income returned.
    const std::vector<plan::IncomeStream> income = shockedIncome(p, specOf(row.preset, row.start, row.who), shocked);
    std::vector<std::pair<int64_t, std::optional<int64_t>>> parts;
    const plan::RecurringIncome* replacement = nullptr;
    for (const plan::IncomeStream& s : income) {
      // Throws for a stream of another kind, so the loop relies on the fixture's income being
      // recurring throughout.
      const auto& r = std::get<plan::RecurringIncome>(s.value);
      // Both parts keep the id of the stream they came from, which is how they are collected here.
      if (r.id == "wages") parts.emplace_back(r.startYear, r.stopYear);
      if (r.id == "income-shock-replacement") replacement = &r;
    }
    // The order counts too: the part before the gap has to come before the part after it.
    EXPECT_EQ(parts, row.wageParts) << row.preset;
    EXPECT_EQ(replacement != nullptr, row.replacement) << row.preset;
  }
}

TEST(IncomeShock, WagePartsKeepOnlyTheirOwnMonths) {
  // Pay that began in April 2026 and ends in June 2029, cut for 2027: the part before is
  // paid April to December 2026, the part after January 2028 to June 2029.
  plan::Plan p = couple();
  // Sets the months on the wages only, before the shock, so the split has to deal with a partial
  // first and a partial last year.
  for (plan::IncomeStream& s : p.income)
    if (auto* r = std::get_if<plan::RecurringIncome>(&s.value); r && r->id == "wages") {
      r->startMonth = 4;
      r->stopMonth = 6;
    }
  std::vector<std::string> shocked;
  const std::vector<plan::IncomeStream> income = shockedIncome(p, specOf("layoff-recover", 2027), shocked);
  std::vector<std::pair<int64_t, int64_t>> months;  // first and last month paid, as year * 100 + month
  for (const plan::IncomeStream& s : income) {
    const auto& r = std::get<plan::RecurringIncome>(s.value);
    if (r.id != "wages") continue;
    // A part without a month is paid for the full year, so a missing start reads as January and a
    // missing stop as December.
    months.emplace_back(r.startYear * 100 + (r.startMonth ? *r.startMonth.value() : 1),
                        r.stopYear.value_or(0) * 100 + (r.stopMonth ? *r.stopMonth.value() : 12));
  }
  // The start month goes with the first part only and the stop month with the last. If both parts
  // kept both months, pay would be lost from July to December 2026 and from January to March 2028.
  EXPECT_EQ(months, (std::vector<std::pair<int64_t, int64_t>>{{202604, 202612}, {202801, 202906}}));
}

TEST(IncomeShock, ReplacementIsNonWageIncome) {
  std::vector<std::string> shocked;
  // The income is kept in a named vector because r below points into it.
  const std::vector<plan::IncomeStream> income =
      shockedIncome(couple(), specOf("disability", 2027, IncomeShockWho::both), shocked);
  const plan::RecurringIncome* r = streamNamed(income, "Replacement income during the gap");
  ASSERT_TRUE(r);
  // A shock to both partners gives one joint replacement stream, not one for each.
  EXPECT_EQ(r->attributedTo, plan::OwnerId::joint);
  EXPECT_EQ(r->monthlyAmountTodayDollars, 6000);
  EXPECT_EQ(r->startYear, 2027);
  // The disability gap lasts five years, 2027 to 2031, and the replacement stops with it even
  // though the wages would have ended in 2029.
  EXPECT_EQ(r->stopYear, 2031);
  // Not a wage: no payroll tax and no earnings test (a copy of the wage stream was both).
  EXPECT_NE(engine::incomeCategoryOf(*r), engine::IncomeCategory::employment);
  EXPECT_EQ(r->taxTreatment, plan::TaxTreatment::tax_free);
  EXPECT_EQ(r->taxablePercent, 0.0);
  // Only the stream that was cut is named; the replacement added for the gap is not.
  EXPECT_EQ(shocked, std::vector<std::string>{"Salary"});
}

TEST(IncomeShock, CostsAndWarnings) {
  // Gives the IRA a yearly contribution and the brokerage account none, so that exactly one
  // account should be named further down.
  const plan::Plan p = couple(parseJsonText(R"({"investments": [
      {"id": "ira", "description": "Pat's IRA", "bucket": "traditional-ira", "balance": 600000, "ownedBy": "primary",
       "annualContribution": 7000},
      {"id": "brokerage", "description": "Brokerage", "bucket": "taxable", "balance": 200000, "costBasis": 150000,
       "ownedBy": "joint"}]})"));
  const IncomeShockAnswer a = incomeShock(p, support::searchContext(), specOf("layoff-paycut", 2027));
  ASSERT_EQ(a.status, IncomeShockStatus::ok) << a.text;
  EXPECT_EQ(a.text,
            "Pay stops in 2027 for 1 year, then resumes at 75% of what it was. Your retirement year does not "
            "move.");
  EXPECT_EQ(a.affectedText.value_or(""), "Affected: Salary.");
  // The contribution is a fixed amount on the account, so the cut in pay does not touch it. The
  // answer names the account to let the reader judge.
  EXPECT_EQ(a.result->unlinkedContributionAccounts, std::vector<std::string>{"Pat's IRA"});
  EXPECT_TRUE(a.unlinkedText);
  EXPECT_LT(a.result->scenarioTerminalBalance, a.result->baselineTerminalBalance);

  // Without simulation from today the projection starts at retirement, after the last wage year,
  // so a gap in pay would have nothing to act on.
  const plan::Plan fromRetirement = couple(parseJsonText(R"({"retirement": {"simulateFromCurrentYear": false}})"));
  EXPECT_EQ(incomeShock(fromRetirement, support::searchContext(), specOf("caregiving", 2027)).status,
            IncomeShockStatus::notSimulatingFromToday);
  // 2025 lies before the context's year of 2026, so that gap cannot be simulated.
  EXPECT_EQ(incomeShock(p, support::searchContext(), specOf("caregiving", 2025)).status, IncomeShockStatus::nothing);
  // By 2035 the wages have been over since 2029. This has its own status, so the reader learns
  // that pay is missing, not that the year is wrong.
  EXPECT_EQ(incomeShock(p, support::searchContext(), specOf("caregiving", 2035)).status,
            IncomeShockStatus::noEmployment);
}

// --- a decade of high inflation -------------------------------------------------------

TEST(InflationDecade, ElevatedRateIsTheSeventiesMean) {
  // The built-in CPI-U series' mean over 1973-1982 is the rate the tab raises to.
  double sum = 0;
  int n = 0;
  for (const risk::HistoricalReturnRow& row : risk::historicalSeries().front().rows)
    if (row.year >= 1973 && row.year <= 1982) {
      sum += row.inflation;
      ++n;
    }
  // Requires each of the ten years to be there, since a gap in the series would shift the mean,
  // and keeps the division below away from zero.
  ASSERT_EQ(n, 10);
  // Half of a hundredth of a percentage point: the rate has to be the mean rounded to two decimals
  // of a percent.
  EXPECT_NEAR(sum / n, kInflationDecadeRate, 0.00005);
}

TEST(InflationDecade, ElevatedSchedule) {
  // Constant 2.5 %, three years in for ten: 14 offsets, then the constant held.
  const plan::RateSchedule constant{plan::ConstantRate{"constant", 0.025}};
  const auto lifted = std::get<plan::PerYearRate>(elevatedRateSchedule(constant, 3, 10, 0.0875).value);
  // Offsets 0 to 2 are the years before, 3 to 12 the raised decade, and 13 is back at 2.5 %.
  // Offset 13 is needed because the last rate is the one held from there on; ending at 12 would
  // keep 8.75 % for good.
  std::vector<double> expected(14, 0.0875);
  for (size_t k : {0u, 1u, 2u, 13u}) expected[k] = 0.025;
  EXPECT_EQ(lifted.ratesByYearOffset, expected);
  EXPECT_EQ(lifted.extrapolation, plan::RateExtrapolation::holdLast);
  EXPECT_EQ(lifted.defaultRate, 0.025);

  // A per-year schedule longer than the window keeps its own later rates and rule.
  plan::PerYearRate own;
  // Six rates against a window that covers only offsets 1 and 2, so the rates from offset 3 on
  // must come through unchanged.
  own.ratesByYearOffset = {0.01, 0.02, 0.03, 0.04, 0.05, 0.06};
  own.extrapolation = plan::RateExtrapolation::useDefault;
  own.defaultRate = 0.02;
  const auto kept = std::get<plan::PerYearRate>(elevatedRateSchedule(plan::RateSchedule{own}, 1, 2, 0.0875).value);
  // The seventh value is the default rate written out for offset 6, the same rate the useDefault
  // rule gives beyond the list.
  EXPECT_EQ(kept.ratesByYearOffset, (std::vector<double>{0.01, 0.0875, 0.0875, 0.04, 0.05, 0.06, 0.02}));
  EXPECT_EQ(kept.extrapolation, plan::RateExtrapolation::useDefault);
  EXPECT_EQ(kept.defaultRate, 0.02);
}

TEST(InflationDecade, ComparesInTodaysDollars) {
  const InflationDecadeAnswer a = inflationDecade(couple(), support::searchContext(), 3, 10);
  ASSERT_EQ(a.status, StressStatus::ok) << a.text;
  // Years in are counted from retirement in 2030, not from today: 2030 + 3 = 2033, and ten years
  // from there end in 2042.
  EXPECT_EQ(a.result->windowStartYear, 2033);
  EXPECT_EQ(a.result->windowEndYear, 2042);
  // Compared in today's dollars because higher inflation swells nominal balances, which could hide
  // the loss.
  EXPECT_LT(a.result->scenarioTerminalBalanceReal, a.result->baselineTerminalBalanceReal);
  EXPECT_EQ(a.text.rfind("Inflation and SS COLA at 8.75%/yr (vs. this plan's normal ", 0), 0u) << a.text;
  // A window that starts 0 years in is turned down, not run.
  EXPECT_EQ(inflationDecade(couple(), support::searchContext(), 0, 10).status, StressStatus::nothing);

  plan::Plan perYear = couple();
  plan::PerYearRate schedule;
  // A schedule has no single normal rate to quote, so the text has to name the schedule instead of
  // a percentage.
  schedule.ratesByYearOffset = {0.03, 0.025};
  perYear.retirement.inflation = plan::RateSchedule{schedule};
  const InflationDecadeAnswer b = inflationDecade(perYear, support::searchContext(), 3, 5);
  ASSERT_EQ(b.status, StressStatus::ok) << b.text;
  EXPECT_NE(b.text.find("(vs. this plan's normal per-year inflation schedule)"), std::string::npos) << b.text;
}

}  // namespace
}  // namespace vel::whatif

namespace vel::whatif {
namespace {

// --- the stress story ------------------------------------------------------------------

TEST(StressStory, WalksTheWorstStartOrANamedPeriod) {
  const plan::Plan p = testing::couple();
  const decisions::SearchContext ctx{refdata::bundledRefData(), 2026, nullptr};
  // In this mode the 0 picks from the list of worst starts, so the story has to begin in the first
  // year listed.
  const StressStoryAnswer worst = stressStory(p, ctx, StressStoryMode::worst, 0, std::nullopt);
  // Asserts the story before it is read, and prints the stated reason if there is none.
  ASSERT_TRUE(worst.story) << worst.noStoryText.value_or("");
  ASSERT_FALSE(worst.worstStartYears.empty());
  EXPECT_EQ(worst.story->startYear, worst.worstStartYears.front());
  EXPECT_EQ(worst.story->namingTail, " — the worst start in this record for this plan.");
  EXPECT_EQ(worst.worstLabels.front(),
            "Walk the " + std::to_string(worst.worstStartYears.front()) + " start, the worst in this record");
  EXPECT_FALSE(worst.story->unfinished);
  // The fixture's fixed spending sets no guardrails.
  EXPECT_FALSE(worst.story->setsGuardrails);
  EXPECT_NE(worst.story->summary.find("this plan's spending policy sets no guardrails"), std::string::npos);

  // 2008 with a 35-year horizon runs past the record: unfinished, and says so.
  const StressStoryAnswer crisis = stressStory(p, ctx, StressStoryMode::named, 0, "financial-crisis-2008");
  ASSERT_TRUE(crisis.story);
  EXPECT_TRUE(crisis.story->unfinished);
  EXPECT_EQ(crisis.story->startYear, 2008);
  const std::string tail = "so whether the money lasted is not something this says.";
  // Compares the end of the summary, since an unfinished walk has to close by declining a verdict,
  // whatever was said before.
  EXPECT_EQ(crisis.story->summary.substr(crisis.story->summary.size() - tail.size()), tail);

  // Named mode without a period: nothing to walk yet.
  EXPECT_EQ(stressStory(p, ctx, StressStoryMode::named, 0, std::nullopt).noStoryText.value_or(""),
            "Pick a period above to walk it.");
}

TEST(StressStory, APeriodIsFullOnlyWhenTheRecordHoldsTheWholeHorizon) {
  const StressRecord record =
      stressStoryRecord(testing::couple(parseJsonText(R"({"retirement": {"horizonYears": 40}})")));
  // Without episodes the loop below would pass having checked nothing.
  ASSERT_FALSE(record.episodes.empty());
  // A 40-year run from the anchor year needs that year and 39 more, so an anchor of 2008 would be
  // full only if the record reached 2047. Without the - 1, a period that ends exactly with the
  // record would be called incomplete.
  for (const StressEpisode& e : record.episodes) EXPECT_EQ(e.full, e.anchorYear + 40 - 1 <= record.last) << e.id;
}

}  // namespace
}  // namespace vel::whatif
