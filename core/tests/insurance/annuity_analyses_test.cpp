// The lifetime income screen's annuity analyses: the stock/bond mix of a risk level,
// the household's own mix, the historical replays with and without a considered
// annuity, the tax-wrapper comparison and the suitability record's initial read.
#include <gtest/gtest.h>

#include "decisions/annuity.hpp"
#include "insurance/annuity_intake.hpp"
#include "insurance/risk_shift.hpp"
#include "insurance/tax_wrapper.hpp"
#include "plan/examples.hpp"
#include "refdata/store.hpp"
#include "risk/history.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::insurance {
namespace {

// The fixed time handed to buildExamplePlan. Its year matches the currentYear of 2026 that the
// history tests pass, so move both together or the ages and the horizon asserted below may stop
// holding.
constexpr const char* kNow = "2026-03-01T00:00:00.000Z";

// Extra fields go in by JSON merge patch, so a value there replaces a default and a null removes
// the key. A costBasis of null therefore leaves the account with no costBasis at all.
Json investment(const char* id, const char* bucket, double balance, Json extra = Json::object()) {
  Json inv = {{"id", id}, {"description", id}, {"bucket", bucket}, {"balance", balance}, {"ownedBy", "primary"}};
  inv.merge_patch(extra);
  return inv;
}

// The level is rounded before the formula, not after: 4.6 becomes 5 and gives 0.3 + 4 ÷ 9 × 0.6 =
// 0.567, so 0.57, where the unrounded level would give 0.54.
TEST(RiskShift, AllocationOfEachRiskLevel) {
  struct Case {
    double risk, stocks, bonds;
  };
  // 0.3 + (r − 1) ÷ 9 × 0.6, to two decimals; out-of-range and fractional levels are
  // rounded and kept within 1..10.
  const Case cases[] = {{1, 0.30, 0.70},  {5, 0.57, 0.43},   {10, 0.90, 0.10}, {0, 0.30, 0.70},
                        {14, 0.90, 0.10}, {4.6, 0.57, 0.43}, {7, 0.70, 0.30}};
  for (const Case& c : cases) {
    const risk::AssetMix m = allocationForRisk(c.risk);
    // DOUBLE_EQ allows a few units in the last place, so the mix itself has to be rounded to two
    // decimals; an unrounded 0.5667 for risk 5 would fail.
    EXPECT_DOUBLE_EQ(m.stocks, c.stocks) << "risk " << c.risk;
    EXPECT_DOUBLE_EQ(m.bonds, c.bonds) << "risk " << c.risk;
    // Stocks and bonds make up the whole mix at each level tested; cash is compared exactly
    // because it should be a plain zero and not a remainder left by subtraction.
    EXPECT_EQ(m.cash, 0) << "risk " << c.risk;
  }
}

TEST(RiskShift, CurrentMixWeighsDeclaredAllocationsByBalance) {
  // 300k at 80/20 and 100k on a glide path at 40 % stocks by age 66 in 2036; the
  // brokerage account declares nothing and an empty account does not count.
  const Json mix8020 = {{"allocation", {{"stocks", 0.8}, {"bonds", 0.2}, {"cash", 0}}}};
  // At 66 the owner is past the path's end age of 60, so the end equity of 0.4 holds rather than a
  // figure extrapolated below it, and the other 0.6 counts as bonds.
  const Json glide = {
      {"glidepath", {{"startAge", 50}, {"endAge", 60}, {"startEquityPct", 0.9}, {"endEquityPct", 0.4}}}};
  // Given to the account with a zero balance, so that averaging by account instead of by dollars
  // would show up as cash above zero.
  const Json allCash = {{"allocation", {{"stocks", 0}, {"bonds", 0}, {"cash", 1}}}};
  Json part;
  part["investments"] =
      Json::array({investment("a", "traditional-ira", 300000, mix8020), investment("g", "roth-ira", 100000, glide),
                   investment("b", "taxable", 500000), investment("z", "taxable", 0, allCash)});
  const plan::Plan p = support::planRecord(part);
  const auto mix = currentPortfolioMix(p, 2036);
  ASSERT_TRUE(mix.has_value());
  EXPECT_NEAR(mix->stocks, (300000 * 0.8 + 100000 * 0.4) / 400000, 1e-12);
  EXPECT_NEAR(mix->bonds, (300000 * 0.2 + 100000 * 0.6) / 400000, 1e-12);
  EXPECT_NEAR(mix->cash, 0, 1e-12);

  // With no declared mix the answer is empty, not a guessed mix. Supplying a default is left to
  // the caller, as computeRiskShift does with its 60/40 baseline.
  const plan::Plan none = support::planRecord({{"investments", {investment("b", "taxable", 500000)}}});
  EXPECT_FALSE(currentPortfolioMix(none, 2036).has_value());
}

// The premium is taken from each account in proportion to its balance: 100,000 is a quarter of
// 400,000, so 300,000 falls to 225,000 and 100,000 to 75,000. A premium of 400,000 empties both
// exactly, and a larger one stops at zero.
TEST(RiskShift, ConsideredAnnuityNeverTakesABalanceBelowZero) {
  const plan::Plan p = support::planRecord({{"investments",
                                             {investment("a", "traditional-ira", 300000),
                                              investment("b", "taxable", 100000), investment("d", "taxable", 0)}}});
  struct Case {
    double premium, a, b;
  };
  const Case cases[] = {{100000, 225000, 75000}, {400000, 0, 0}, {2000000, 0, 0}};
  for (const Case& c : cases) {
    // The monthly income is an argument, so this step does no pricing; computeRiskShift is where a
    // premium is turned into a payout.
    const plan::Plan copy = planWithConsideredAnnuity(p, c.premium, 1234);
    EXPECT_DOUBLE_EQ(copy.investments[0].balance, c.a) << c.premium;
    EXPECT_DOUBLE_EQ(copy.investments[1].balance, c.b) << c.premium;
    EXPECT_DOUBLE_EQ(copy.investments[2].balance, 0) << "an empty account is not a source";
    // The new income is appended after the plan's own, which is what lets the next line find it
    // with back(). This is an ASSERT because back() on an empty list would be undefined.
    ASSERT_EQ(copy.income.size(), p.income.size() + 1);
    const auto& added = std::get<plan::RecurringIncome>(copy.income.back().value);
    EXPECT_EQ(added.id, kRiskShiftAnnuityId);
    EXPECT_EQ(added.description, "Annuity being considered");
    EXPECT_DOUBLE_EQ(added.monthlyAmountTodayDollars, 1234);
    // Payments begin with the plan's retirement, whichever year that is, and not with the year of
    // purchase.
    EXPECT_EQ(added.startYear, p.retirement.startYear);
    EXPECT_EQ(added.taxTreatment, plan::TaxTreatment::ordinary);
  }
  // When no account holds money there is nothing to buy with, so the plan comes back equal to the
  // input, without the 300 a month of income.
  const plan::Plan empty = support::planRecord({{"investments", {investment("b", "taxable", 0)}}});
  EXPECT_EQ(planWithConsideredAnnuity(empty, 50000, 300), empty);
}

// The pension couple example (retiring 2026, a 35-year horizon, no account declaring a
// mix) replayed over the built-in 1928–2025 series.
TEST(RiskShift, ExamplePlanThroughHistory) {
  const plan::Plan p = plan::buildExamplePlan("pension-couple", kNow);
  const risk::HistoricalReturnSeries& series = risk::historicalSeries().front();
  // Cast to signed so that the cohort count below is worked out and compared without mixing in the
  // unsigned type of size().
  const int64_t rows = static_cast<int64_t>(series.rows.size());

  RiskShiftArgs args;
  // A middle level whose stock share, 0.57, differs from the default baseline's 0.6, so a mix-up
  // between the two runs would be noticed.
  args.risk = 5;
  args.currentYear = 2026;
  std::vector<int64_t> reported;
  args.onProgress = [&](int64_t done, int64_t total) {
    // Packs both numbers into one: 12 is run 1 of 2 and 22 is run 2 of 2. This stays readable
    // while the total is below ten.
    reported.push_back(done * 10 + total);
    // Returning true lets the replay go on; false ends it with an exception, as the end of this
    // test checks.
    return true;
  };
  const RiskShiftResult r = computeRiskShift(p, {}, args);
  // Without a premium there are two runs to report, the selected mix and the baseline. The annuity
  // side adds a third further down.
  EXPECT_EQ(reported, (std::vector<int64_t>{12, 22}));
  EXPECT_DOUBLE_EQ(r.selected.allocation.stocks, 0.57);
  // No account in the example declares a mix, so the baseline falls back to 60/40, and the flag
  // tells the screen that this is a default and not the household's own mix.
  EXPECT_TRUE(r.baselineIsAppDefault);
  EXPECT_DOUBLE_EQ(r.baseline.allocation.stocks, 0.6);
  EXPECT_DOUBLE_EQ(r.baseline.allocation.bonds, 0.4);
  EXPECT_FALSE(r.annuity.has_value());
  EXPECT_EQ(r.horizonYears, 35);
  // A cohort needs 35 consecutive rows. With a row for each year from 1928 to 2025 there are 98,
  // which gives 98 − 35 + 1 = 64 full cohorts; the last 34 starting years run out of data and are
  // counted as excluded, and 64 + 34 accounts for every row.
  EXPECT_EQ(r.selected.cohortCount, rows - 35 + 1);
  EXPECT_EQ(r.excludedShortCohorts, 34);
  EXPECT_EQ(r.dataRange.first, series.rows.front().year);
  EXPECT_EQ(r.dataRange.last, series.rows.back().year);
  EXPECT_EQ(r.seriesLabel, series.label);
  // Checked first because the loop below would pass without testing anything if there were no
  // bands.
  ASSERT_FALSE(r.selected.bands.empty());
  for (const risk::BacktestBand& b : r.selected.bands) {
    EXPECT_LE(b.p10, b.p50);
    EXPECT_LE(b.p50, b.p90);
  }
  // Both rates are fractions from 0 to 1, not percentages, and the bounds are inclusive because
  // every cohort may hold or none.
  for (const RiskShiftRun* run : {&r.selected, &r.baseline}) {
    EXPECT_GE(run->floorHoldRate, 0);
    EXPECT_LE(run->floorHoldRate, 1);
    EXPECT_GE(run->survivalRate, 0);
    EXPECT_LE(run->survivalRate, 1);
  }

  // A premium above every balance empties the portfolio on the annuity side but is
  // still priced as entered: the first person is 67 in 2026.
  args.annuityPremium = 5000000;
  // The callback holds a reference to this vector and args is used again, so the two entries from
  // the first run would otherwise sit in front of the new ones.
  reported.clear();
  const RiskShiftResult big = computeRiskShift(p, {}, args);
  EXPECT_EQ(reported, (std::vector<int64_t>{13, 23, 33}));
  ASSERT_TRUE(big.annuity.has_value());
  // The expected figure comes from the estimator itself instead of a fixed number, so a change in
  // payout rates does not break this test. Age 67 has to match the first person's age in
  // currentYear.
  const decisions::PayoutEstimate expected =
      decisions::estimateAnnuityPayout(5000000, 67, std::nullopt, decisions::AnnuityForm::lifeOnly, std::nullopt);
  EXPECT_DOUBLE_EQ(big.annuity->monthlyIncome, expected.monthlyIncome);
  // Both sides of the comparison above use the same estimator and would also agree at zero, so a
  // positive payout is checked separately.
  EXPECT_GT(big.annuity->monthlyIncome, 0);
  EXPECT_DOUBLE_EQ(big.annuity->premium, 5000000);
  // The annuity side replays at the selected mix, so a difference between those two runs comes
  // from the annuity and not from another allocation.
  EXPECT_EQ(big.annuity->side.allocation, big.selected.allocation);
  // The same selected run either way; the replay is deterministic.
  EXPECT_EQ(big.selected, r.selected);
  // The baseline describes the household as it stands, so considering a premium must not change
  // it.
  EXPECT_EQ(big.baseline, r.baseline);

  // Risk 1 and risk 10 replay at their own mixes against the same baseline.
  for (double level : {1.0, 10.0}) {
    // Fresh arguments, so neither the premium nor the callback set above carries over. It also
    // shows that the replay runs with no callback set.
    RiskShiftArgs a;
    a.risk = level;
    a.currentYear = 2026;
    const RiskShiftResult x = computeRiskShift(p, {}, a);
    EXPECT_DOUBLE_EQ(x.selected.allocation.stocks, level == 1 ? 0.3 : 0.9);
    // The baseline depends on the plan and not on the chosen level, so it equals the one from the
    // risk 5 run at both ends of the scale.
    EXPECT_EQ(x.baseline, r.baseline);
  }

  // A stopped run stops.
  args.onProgress = [](int64_t, int64_t) { return false; };
  // A stop arrives as an exception and not as a partial result, so callers have to catch
  // SearchStopped to tell it from a failure.
  EXPECT_THROW(computeRiskShift(p, {}, args), decisions::SearchStopped);
}

// Each year from retirement on lists its sources of guaranteed income, largest first, with sources
// that pay nothing left out. Equal amounts may stand next to each other.
TEST(RiskShift, YearsFromRetirementWithTheirGuaranteedIncome) {
  const plan::Plan p = plan::buildExamplePlan("pension-couple", kNow);
  const std::vector<RiskShiftYear> years = riskShiftYears(p, {}, 2026);
  ASSERT_FALSE(years.empty());
  EXPECT_EQ(years.front().year, p.retirement.startYear);
  // Years may have no lines at all, in which case the inner checks never run; this flag proves
  // that at least one amount was really compared.
  bool anyLine = false;
  for (const RiskShiftYear& y : years) {
    EXPECT_GE(y.year, p.retirement.startYear);
    for (size_t i = 0; i < y.lines.size(); ++i) {
      EXPECT_GT(y.lines[i].amount, 0) << y.year;
      if (i > 0) { EXPECT_GE(y.lines[i - 1].amount, y.lines[i].amount) << y.year; }
      anyLine = true;
    }
  }
  EXPECT_TRUE(anyLine);
  // Without essentials there is no coverage record, so nothing to inspect.
  EXPECT_TRUE(riskShiftYears(support::planRecord(Json::object()), {}, 2026).empty());
}

// A brokerage account of 100,000 beside an IRA; the source's basis varies by case.
plan::Plan wrapperPlan(Json basis, double balance = 100000) {
  // The order matters: tests reach the brokerage account as investments[1]. The IRA and the empty
  // taxable account are there to be passed over as sources, one for its tax treatment and one for
  // its zero balance.
  return support::planRecord(
      {{"investments",
        {investment("ira", "traditional-ira", 200000), investment("brk", "taxable", balance, {{"costBasis", basis}}),
         investment("empty", "taxable", 0)}},
       {"retirement", {{"horizonYears", 10}}}});
}

// A sale uses up basis in proportion to the balance sold. Moving 50,000 of 100,000 takes half of
// the 60,000 basis, so 20,000 is gain and 30,000 of basis stays. A basis above the balance is used
// dollar for dollar, 120,000 − 50,000 = 70,000, and no loss is booked.
TEST(TaxWrapper, FundingSaleOfEachBasis) {
  struct Case {
    const char* name;
    Json basis;
    double amount;
    // Whether a comparison comes back at all. Where it is false, the gain and basisAfter of that
    // row are never read.
    bool ran;
    double gain;
    // Empty means that no basis was recorded, which is different from 0, the basis left after the
    // whole balance is sold.
    std::optional<double> basisAfter;
  };
  const Case cases[] = {
      // 60,000 of basis in 100,000: 40 % of any sale is gain.
      {"basis 60,000, move 50,000", 60000, 50000, true, 20000, 30000},
      {"no recorded basis", nullptr, 50000, true, 0, std::nullopt},
      {"basis above the balance", 120000, 50000, true, 0, 70000},
      {"the whole balance", 60000, 100000, true, 40000, 0},
      {"a dollar more than the balance", 60000, 100001, false, 0, std::nullopt},
      {"nothing to move", 60000, 0, false, 0, std::nullopt},
      {"a negative amount", 60000, -10, false, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto r = compareTaxWrapper(wrapperPlan(c.basis), {}, "brk", c.amount, 2026);
    // A refused amount gives an empty result instead of an error: zero, a negative amount, or more
    // than the account holds. Moving exactly the full balance is allowed.
    ASSERT_EQ(r.has_value(), c.ran) << c.name;
    if (!r) continue;
    EXPECT_EQ(r->kind, TaxWrapperKind::annuity_wrapper) << c.name;
    EXPECT_DOUBLE_EQ(r->fundingSale.realizedGain, c.gain) << c.name;
    // Compares two optionals, so an unknown basis has to stay unknown and cannot pass as zero.
    EXPECT_EQ(r->fundingSale.sourceBasisAfter, c.basisAfter) << c.name;
    EXPECT_EQ(r->fundingSale.year, 2026) << c.name;
  }
  // The source has to be a taxable account that exists in the plan. The amount and the year are
  // valid here, so the source alone causes the refusal.
  EXPECT_FALSE(compareTaxWrapper(wrapperPlan(60000), {}, "ira", 50000, 2026).has_value()) << "a pre-tax source";
  EXPECT_FALSE(compareTaxWrapper(wrapperPlan(60000), {}, "gone", 50000, 2026).has_value()) << "a missing source";
  // The list offers the same accounts that the comparison accepts, and leaves out a taxable
  // account once its balance is zero.
  EXPECT_EQ(taxWrapperSources(wrapperPlan(60000)), std::vector<std::string>{"brk"});
  EXPECT_TRUE(taxWrapperSources(wrapperPlan(60000, 0)).empty());
}

TEST(TaxWrapper, WrapperPlanCarriesTheGainAndTheNewAccount) {
  const plan::Plan p = wrapperPlan(60000);
  // The plan is copied and changed in the copy; the account passed in belongs to the original p,
  // which keeps its 100,000 for the path without a wrapper.
  const plan::Plan moved = planWithTaxWrapper(p, p.investments[1], 50000, 2026);
  EXPECT_DOUBLE_EQ(moved.investments[1].balance, 50000);
  EXPECT_EQ(moved.investments[1].costBasis, std::optional<double>(30000));
  const plan::Investment& wrapper = moved.investments.back();
  EXPECT_EQ(wrapper.id, "annuity-purchase-comparison");
  EXPECT_EQ(wrapper.bucket, plan::Bucket::annuity_cash_value);
  EXPECT_DOUBLE_EQ(wrapper.balance, 50000);
  // The wrapper account records no basis of its own; the tax on the money moved in is carried by
  // the income entry checked below.
  EXPECT_FALSE(wrapper.costBasis.has_value());
  ASSERT_EQ(moved.income.size(), p.income.size() + 1);
  const auto& gain = std::get<plan::LumpSumIncome>(moved.income.back().value);
  EXPECT_EQ(gain.id, "annuity-wrapper-funding-gain");
  EXPECT_EQ(gain.year, 2026);
  // The gain is 40 % of the 50,000 sold. It is entered as taxable income with a cash flow of zero,
  // because the proceeds already sit in the wrapper and counting them as cash too would add 20,000
  // to the plan twice.
  EXPECT_DOUBLE_EQ(gain.amountTodayDollars, 20000);
  EXPECT_EQ(gain.cashFlowAmountTodayDollars, std::optional<double>(0));
  EXPECT_EQ(gain.taxTreatment, plan::TaxTreatment::long_term_capital_gain);

  // No gain, no tax-only income.
  const plan::Plan noBasis = wrapperPlan(nullptr);
  EXPECT_EQ(planWithTaxWrapper(noBasis, noBasis.investments[1], 50000, 2026).income.size(), noBasis.income.size());
}

TEST(TaxWrapper, BothPathsRunFromTheCalendarYear) {
  // A plan last edited in 2026 opened in 2028: both paths start in 2028, and so
  // does the sale, not in the year of the last edit.
  const auto r = compareTaxWrapper(wrapperPlan(60000), {}, "brk", 50000, 2028);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->fundingSale.year, 2028);
}

AnnuityIntakeAnswers answersOf(const Json& j) {
  AnnuityIntakeAnswers a;
  schema::Context ctx;
  // EXPECT and not ASSERT, since ASSERT works only in functions that return void. If parsing fails
  // the test is marked failed, but the caller still goes on with whatever was read.
  EXPECT_TRUE(parseAnnuityIntakeAnswers(j, a, ctx)) << j.dump();
  return a;
}

// The inputs without which the suitability band stays at cant-say. Cases that test a later rule
// start from these, so that the missing-input rule does not answer first.
const Json kFourInputs = {{"goal", "lifetime-income"},
                          {"source", "ira-rollover"},
                          {"incomeBand", "$50k–$100k"},
                          {"liquidNetWorthBand", "$250k–$500k"}};

// Works on a copy, so the shared inputs stay the same from case to case.
Json withFour(Json extra) {
  Json j = kFourInputs;
  j.merge_patch(extra);
  return j;
}

// The rules apply in order: a possible replacement comes first, even with nothing else recorded,
// then missing inputs, then the open questions on qualified money, and last recorded. That is why
// "unsure" about a replacement with an otherwise empty record gives replacement and not cant-say.
TEST(AnnuityIntake, SuitabilityBand) {
  struct Case {
    const char* name;
    Json answers;
    const char* dateOfBirth;
    const char* band;
    const char* label;
    const char* ruleContains;
  };
  // An answer of false still counts as an answer: rmdCoordinationNeeded set to false closes the
  // RMD question, while leaving it out gives check. Nonqualified money skips that question, so its
  // case reaches recorded with RMDs unanswered.
  const Case cases[] = {
      {"replacement unsure, nothing else",
       {{"replacementInvolved", "unsure"}},
       "",
       "replacement",
       "Replacement first",
       "An existing contract may be being replaced"},
      {"replacement of a life policy", withFour({{"replacementInvolved", "yes-life-policy"}}), "", "replacement",
       "Replacement first", "An existing contract is being replaced"},
      {"nothing asked", Json::object(), "", "cant-say", "Incomplete",
       "Still to record: what they want the money to do, where the money is coming from, what they earn, what they "
       "hold liquid. This is a record"},
      {"only liquid missing",
       {{"goal", "tax-deferral"}, {"source", "cd-bank-money"}, {"incomeBand", "$300k+"}},
       "",
       "cant-say",
       "Incomplete",
       "Still to record: what they hold liquid. "},
      {"nonqualified, four inputs", withFour({{"qualifiedStatus", "nonqualified"}}), "1960-01-01", "recorded",
       "Inputs recorded", "The four inputs a recommendation is built from are on the file"},
      // Born 1960: 59½ on 1 July 2019, long past; RMDs at 75 (SECURE 2.0 Act §107) in 2035.
      {"qualified, 59½ passed, RMDs answered",
       withFour({{"qualifiedStatus", "qualified"}, {"rmdCoordinationNeeded", false}}), "1960-01-01", "recorded",
       "Inputs recorded", "The four inputs"},
      {"qualified, RMDs unanswered", withFour({{"qualifiedStatus", "mixed"}}), "1960-01-01", "check",
       "Qualified money — check", "the file does not say how RMDs are coordinated — RMDs begin in 2035 (age 75). "},
      {"qualified, no date of birth", withFour({{"qualifiedStatus", "qualified"}}), "", "check",
       "Qualified money — check",
       "the file does not say whether age 59½ was reviewed, nor how RMDs are coordinated. This is a record"},
      // Born 15 March 1970: 59½ on 15 September 2029, still ahead in 2026.
      {"qualified, before 59½", withFour({{"qualifiedStatus", "qualified"}, {"rmdCoordinationNeeded", true}}),
       "1970-03-15", "check", "Qualified money — check",
       "whether age 59½ was reviewed — the client reaches 59½ on September 15, 2029, and a distribution before then "
       "carries the 10% additional tax unless an exception applies. "},
      {"qualified, before 59½, reviewed",
       withFour(
           {{"qualifiedStatus", "qualified"}, {"rmdCoordinationNeeded", true}, {"ageFiftyNineHalfReviewed", true}}),
       "1970-03-15", "recorded", "Inputs recorded", "The four inputs"},
  };
  for (const Case& c : cases) {
    // The date is fixed because it decides whether 59½ lies ahead. Someone born in March 1970 is
    // 56 on this day, so the age question stays open until it is reviewed.
    const IntakeBand b = annuitySuitabilityBand(answersOf(c.answers), c.dateOfBirth, "2026-06-01");
    EXPECT_EQ(b.band, c.band) << c.name;
    EXPECT_EQ(b.label, c.label) << c.name;
    EXPECT_NE(b.rule.find(c.ruleContains), std::string::npos) << c.name << ": " << b.rule;
    // The disclaimer has to appear in the rule text of every band, including the favourable one.
    EXPECT_NE(b.rule.find("not a suitability determination"), std::string::npos) << c.name;
  }
}

// Liquidity counts the answers that pull against a surrender period: none gives fits, one gives
// check and two give conflict, but with neither reserves, comfort nor a concern recorded it stays
// at cant-say. The objective needs goal, timing and guarantee priority together before the product
// path is weighed against it.
TEST(AnnuityIntake, LiquidityAndObjectiveBands) {
  struct Case {
    const char* name;
    Json answers;
    const char* liquidity;
    const char* liquidityRule;
    const char* objective;
    const char* objectiveRule;
  };
  // The same goal can end differently by product: lifetime income needed now is clear on an income
  // rider but check on a MYGA. A short comfort becomes a concern through the product path too, as
  // 0-4 years does against the rider's longer schedule.
  const Case cases[] = {
      {"nothing asked", Json::object(), "cant-say", "Neither the reserves they keep", "cant-say",
       "Still to ask: the goal, when income is needed, how much guarantee matters. "},
      {"reserves 6-12 months only",
       {{"emergencyReserves", "6-12-months"}},
       "fits",
       "Nothing recorded pulls against a surrender period. Reserves of 6 12 months sit outside the contract.",
       "cant-say",
       "Still to ask"},
      {"comfort only",
       {{"surrenderComfort", "5-7-years"}},
       "fits",
       "Nothing recorded pulls against a surrender period.",
       "cant-say",
       "Still to ask"},
      {"one concern",
       {{"emergencyReserves", "12-plus-months"}, {"needsPenaltyFreeAccess", true}},
       "check",
       "Worth settling before anything is illustrated: penalty-free access to this money is a stated need. A "
       "contract's free-withdrawal band",
       "cant-say",
       "Still to ask"},
      {"two concerns, short comfort on an income rider",
       {{"surrenderComfort", "0-4-years"},
        {"productPath", "fixed-indexed-income-rider"},
        {"largeWithdrawalExpected", true},
        {"goal", "lifetime-income"},
        {"incomeNeeded", "now"},
        {"guaranteePriority", "high"}},
       "conflict",
       "More than one answer pulls against a surrender period: a large withdrawal is expected, and the product path "
       "carries a longer schedule than the comfort stated. Either",
       "clear",
       "One objective the products can be ranked against: lifetime income, income now, guarantee priority high."},
      {"principal protection on a RILA",
       {{"emergencyReserves", "under-6-months"},
        {"surrenderComfort", "not-comfortable"},
        {"goal", "principal-protection"},
        {"incomeNeeded", "10-plus-years"},
        {"guaranteePriority", "moderate"},
        {"productPath", "rila"}},
       "conflict",
       "reserves are under six months, and they said they are not comfortable",
       "mismatch",
       "The goal recorded is principal protection"},
      {"market participation on a SPIA",
       {{"goal", "market-participation"},
        {"incomeNeeded", "5-10-years"},
        {"guaranteePriority", "low"},
        {"productPath", "spia-immediate"}},
       "cant-say",
       "Neither",
       "mismatch",
       "The goal recorded is market participation with protection"},
      {"income now on a MYGA",
       {{"goal", "lifetime-income"}, {"incomeNeeded", "now"}, {"guaranteePriority", "high"}, {"productPath", "myga"}},
       "cant-say",
       "Neither",
       "check",
       "Income is needed now and the goal is lifetime income"},
  };
  for (const Case& c : cases) {
    const AnnuityIntakeAnswers a = answersOf(c.answers);
    // Both bands read the same answers but judge separately, so an objective can be a mismatch
    // while liquidity is still cant-say, as in the SPIA case.
    const IntakeBand l = annuityLiquidityBand(a);
    const IntakeBand o = annuityObjectiveBand(a);
    EXPECT_EQ(l.band, c.liquidity) << c.name;
    EXPECT_NE(l.rule.find(c.liquidityRule), std::string::npos) << c.name << ": " << l.rule;
    EXPECT_EQ(o.band, c.objective) << c.name;
    EXPECT_NE(o.rule.find(c.objectiveRule), std::string::npos) << c.name << ": " << o.rule;
  }
}

// Actions come in a fixed order: suitability, objective, liquidity, then the income gap, which
// closes both lists. Whole lists are compared, so a change in wording, order or count shows up
// here.
TEST(AnnuityIntake, NextActionsFollowTheBands) {
  const AnnuityIntakeRead empty = processAnnuityIntake(answersOf(Json::object()), "", "2026-06-01");
  EXPECT_EQ(
      empty.actions,
      (std::vector<std::string>{
          "Finish the profile — goal, funding source, income and liquid net worth — before recommending anything.",
          "Ask what the money is for and when income is needed; products cannot be ranked without it.",
          "Ask what reserves they keep and how long they could leave this money alone.",
          "Confirm the income gap against the projection rather than the figure stated here."}));
  // The four inputs are present, so the step to finish the profile gives way to the replacement
  // review. The RILA against income needed now brings the second action, and reserves under six
  // months the third.
  const AnnuityIntakeRead replacing =
      processAnnuityIntake(answersOf(withFour({{"replacementInvolved", "yes-annuity"},
                                               {"incomeNeeded", "now"},
                                               {"guaranteePriority", "high"},
                                               {"productPath", "rila"},
                                               {"emergencyReserves", "under-6-months"}})),
                           "", "2026-06-01");
  EXPECT_EQ(replacing.actions,
            (std::vector<std::string>{
                "Run the replacement review and the state's own comparison form before anything is illustrated.",
                "Settle the product path against the stated objective, and write down why if both are meant.",
                "Size the amount against their liquid holdings and the surrender schedule before an illustration is "
                "requested.",
                "Confirm the income gap against the projection rather than the figure stated here."}));
}

// Timing counts the years from 2026 to retirement: none gives retired, three falls in the first
// band because its upper end is inclusive, four in the next and eight in the last. A retiredAsOf
// still in the future does not count as retired, so 2027 is read as one year away.
TEST(AnnuityIntake, StartValueFromThePlan) {
  struct Case {
    const char* name;
    Json person;
    std::optional<AnnuityRetirementTiming> timing;
  };
  const Case cases[] = {
      {"retired as of last year", {{"retiredAsOf", "2025-06-30"}}, AnnuityRetirementTiming::retired},
      {"retiring this year", {{"retirementYear", 2026}}, AnnuityRetirementTiming::retired},
      {"in three years", {{"retirementYear", 2029}}, AnnuityRetirementTiming::_0_3_years},
      {"in four years", {{"retirementYear", 2030}}, AnnuityRetirementTiming::_3_7_years},
      {"in eight years", {{"retirementYear", 2034}}, AnnuityRetirementTiming::_7_plus_years},
      {"retiring next year as of next year",
       {{"retiredAsOf", "2027-01-01"}, {"retirementYear", 2027}},
       AnnuityRetirementTiming::_0_3_years},
      {"no retirement year", Json::object(), std::nullopt},
  };
  for (const Case& c : cases) {
    // The case's fields are merged over a person whose id is "primary", the id that the account's
    // owner and the wages below refer to.
    Json person = {{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1962-04-02"}};
    person.merge_patch(c.person);
    const plan::Plan p = support::planRecord({{"individuals", {person}},
                                              {"investments", {investment("b", "taxable", 750000)}},
                                              {"income",
                                               {{{"kind", "recurring"},
                                                 {"id", "w"},
                                                 {"description", "Wages"},
                                                 {"attributedTo", "primary"},
                                                 {"monthlyAmountTodayDollars", 10000},
                                                 {"startYear", 2026},
                                                 {"stopYear", nullptr},
                                                 {"escalation", {{"kind", "none"}}},
                                                 {"taxTreatment", "ordinary"}}}}});
    const AnnuityIntakeStart s = annuityIntakeStart(p, 2026);
    EXPECT_EQ(s.retirementTiming, c.timing) << c.name;
    EXPECT_EQ(s.client, "Pat");
    EXPECT_EQ(s.dateOfBirth, "1962-04-02");
    // The part passed above names no state, so this value rests on defaults set outside this test.
    EXPECT_EQ(s.state, "TX");
    // The single account of 750,000 picks the net worth band, and 10,000 a month, 120,000 a year,
    // picks the income band. Reading the monthly figure as yearly would land in a lower band.
    EXPECT_EQ(s.answers.netWorthBand, std::optional<std::string>("$500k–$1M"));
    EXPECT_EQ(s.answers.incomeBand, std::optional<std::string>("$100k–$175k"));
    // Names the answers prefilled from the plan, so the timing, though worked out from it too, is
    // not listed here.
    EXPECT_EQ(s.filled, (std::vector<std::string>{"what they hold", "what they earn"}));
  }
}

}  // namespace
}  // namespace vel::insurance
