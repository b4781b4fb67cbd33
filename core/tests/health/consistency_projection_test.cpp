/*
 * Checks the checklist rules that read a yearly projection, using projections built by hand rather
 * than simulated from the plan. Cases start from identical base years, change the few fields a
 * rule looks at, run the checklist and look findings up by code. Because plan and projection are
 * built separately, a case must keep their years in step itself. Several amounts sit right beside
 * a threshold or rounding point, so a small change to a figure can flip the expected result.
 */
#include <gtest/gtest.h>

#include "health/rules.hpp"
#include "health_fixtures.hpp"

namespace vel::health {
namespace {

using engine::SimulationResult;
using engine::YearResult;
using testing::editedPlan;
using testing::findCode;

// A projection from `first`, one year per entry, each edited by the case.
YearResult year(int64_t y) {
  // A nonzero income and the same withdrawal in each year leave the zero-income and year-2 jump
  // rules nothing to report until a case edits a year.
  YearResult r;
  r.year = y;
  r.income.total = 20000;
  r.actualWithdrawal = 10000;
  return r;
}

// Touches the surcharge fields alone: a case that compares incomes must set `magi` itself.
// `billedOn` is the earlier year whose income set the premium, and it stays unset when omitted.
void surcharge(YearResult& y, int64_t tier, double annual, std::optional<int64_t> billedOn = std::nullopt) {
  y.irmaa.applies = true;
  y.irmaa.tier = tier;
  y.irmaa.surchargeAnnual = annual;
  y.irmaa.triggeredByMagiYear = billedOn;
}

// Runs the plan rules as well as the projection rules, so callers look for particular codes
// instead of expecting a list of a certain length.
std::vector<Finding> run(const plan::Plan& plan, const SimulationResult& result) {
  const auto refData = refdata::bundledRefData();
  return runChecklist({plan, result, refData->typed, std::nullopt, 2026, refData->fingerprint(), testing::kToday});
}

// Years are consecutive, so index i is calendar year `from` + i; with `from` 2028, index 2 is
// 2030. The cases edit years by that index.
SimulationResult years(int64_t from, int count) {
  SimulationResult r;
  for (int i = 0; i < count; ++i) r.yearResults.push_back(year(from + i));
  return r;
}

// An empty projection adds no projection finding. The clean bill needs a plan no rule
// fires on, and none exists any more: a horizon that reaches everyone's 95th year
// also holds their 65th, which the Medicare enrolment reminder always answers. So the
// bill itself is checked as the runner builds it.
TEST(ConsistencyProjectionRules, AnEmptyProjectionGetsTheCleanBill) {
  const plan::Plan plan = editedPlan(nullptr);
  const auto findings = run(plan, SimulationResult{});
  const auto refData = refdata::bundledRefData();
  // Comparing with the plan-only run shows that the projection rules added nothing, whichever plan
  // rules happen to fire.
  EXPECT_EQ(testing::codes(findings),
            testing::codes(runPlanChecks({plan, refData->typed, refData->fingerprint(), testing::kToday})));
  EXPECT_EQ(findCode(findings, "R06_CLEAN_BILL"), nullptr);
  const Finding clean = cleanBill();
  EXPECT_EQ(clean.code, "R06_CLEAN_BILL");
  EXPECT_EQ(clean.severity, FindingSeverity::info);
  EXPECT_EQ(clean.title, "No issues found");
  EXPECT_EQ(clean.message, "All plan-level and simulation-level checks passed.");
  EXPECT_FALSE(clean.question || clean.suggestedAction || clean.location || clean.year);
}

TEST(ConsistencyProjectionRules, SurplusFirstYearIncomeAndWithdrawalJump) {
  const plan::Plan plan = editedPlan(nullptr);
  SimulationResult r = years(2026, 3);
  // The two surpluses add up to 2,234.50, which the message shows as $2,235, so this covers both
  // the sum over years and the rounding.
  r.yearResults[1].reinvestedSurplus = 1234.5;
  r.yearResults[2].reinvestedSurplus = 1000;
  r.yearResults[0].income.total = 0;
  r.yearResults[0].actualWithdrawal = 40000;
  // 52,001 / 40,000 is 1.300025, just past the 30% limit, though the message still rounds it to
  // 30%.
  r.yearResults[1].actualWithdrawal = 52001;
  auto findings = run(plan, r);
  const Finding* surplus = findCode(findings, "R05_RMD_SURPLUS_REINVESTED");
  ASSERT_NE(surplus, nullptr);
  EXPECT_EQ(
      surplus->message,
      "RMD-required withdrawals exceeded budget needs in one or more years. A total of $2,235 was reinvested into "
      "taxable accounts.");
  const Finding* noIncome = findCode(findings, "R21_ZERO_INCOME_YEAR_1");
  ASSERT_NE(noIncome, nullptr);
  EXPECT_EQ(noIncome->year, 2026);
  const Finding* jump = findCode(findings, "R25_YEAR2_WITHDRAWAL_DIFFERS");
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->message,
            "Year-2 withdrawal ($52,001) is 30% higher than year-1 ($40,000). Often caused by a one-time year-1 income "
            "stream or budget step-down.");
  // Exactly 30 % does not fire.
  r.yearResults[1].actualWithdrawal = 52000;
  // Replacing the vector leaves the finding pointers taken above dangling; look findings up again
  // after this point.
  findings = run(plan, r);
  EXPECT_EQ(findCode(findings, "R25_YEAR2_WITHDRAWAL_DIFFERS"), nullptr);
}

TEST(ConsistencyProjectionRules, SurchargesNowAndLater) {
  const plan::Plan plan = editedPlan(nullptr);
  struct Case {
    const char* label;
    std::vector<std::pair<int, int64_t>> tiers;  // year index, tier
    bool current, future;
  };
  // The helper sets `applies` in the tier 1 case too, so that case shows the rules go by the tier
  // and not by the flag alone.
  for (const Case& c :
       {Case{"first year only", {{0, 2}}, true, false}, Case{"first and a later year", {{0, 3}, {2, 2}}, true, true},
        Case{"tier 1 is the standard premium", {{0, 1}, {2, 1}}, false, false}}) {
    SCOPED_TRACE(c.label);
    SimulationResult r = years(2026, 4);
    for (auto [i, tier] : c.tiers) surcharge(r.yearResults[static_cast<std::size_t>(i)], tier, 1869.6);
    const auto findings = run(plan, r);
    EXPECT_EQ(findCode(findings, "R15_IRMAA_CURRENT") != nullptr, c.current);
    EXPECT_EQ(findCode(findings, "R14_IRMAA_FUTURE") != nullptr, c.future);
  }
  // The later-years finding takes its year, tier and $1,000 from 2028, the first surcharged year
  // after year 1. 2029 only raises the count to 2: its tier 4 and $3,000 do not reach the text.
  SimulationResult r = years(2026, 4);
  surcharge(r.yearResults[0], 3, 1869.6);
  surcharge(r.yearResults[2], 2, 1000);
  surcharge(r.yearResults[3], 4, 3000);
  const auto findings = run(plan, r);
  const Finding* current = findCode(findings, "R15_IRMAA_CURRENT");
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->title, "IRMAA tier 3 applies in year 1");
  EXPECT_EQ(current->message,
            "Year-1 MAGI puts Medicare premiums at IRMAA tier 3, adding ~$1,870/yr household above the standard rate.");
  const Finding* future = findCode(findings, "R14_IRMAA_FUTURE");
  ASSERT_NE(future, nullptr);
  EXPECT_EQ(future->title, "IRMAA surcharge applies starting 2028");
  EXPECT_EQ(future->message,
            "Projected MAGI pushes you into IRMAA tier 2 in 2028. Adds ~$1,000/yr household above the standard rate. 2 "
            "years affected.");
  EXPECT_EQ(*future->question,
            "From 2028 your income is high enough that Medicare charges you extra — about $1,000 a year more, in 2 "
            "different years of your plan. Have you seen which years those are?");
}

// A 2030 surcharge billed on 2028 income, with Ann stopping work in 2029.
TEST(ConsistencyProjectionRules, AnAppealableSurcharge) {
  const plan::Plan plan = editedPlan([](Json& p) { p["individuals"][0]["retirementYear"] = 2029; });
  struct Case {
    const char* label;
    double magi2030;
    int64_t eventYear;
    bool fires;
  };
  // 2028 income is 180,000, so the drops are 90,000, 9,999 and 90,000. The second is too small to
  // report; the third is large enough, but its event in 2031 falls after the 2030 surcharge.
  for (const Case& c :
       {Case{"income fell by $90,000", 90000, 2029, true}, Case{"income fell by $9,999", 170001, 2029, false},
        Case{"the only event comes after", 90000, 2031, false}}) {
    SCOPED_TRACE(c.label);
    const plan::Plan p = editedPlan([&](Json& doc) { doc["individuals"][0]["retirementYear"] = c.eventYear; });
    SimulationResult r = years(2028, 3);
    r.yearResults[0].magi = 180000;
    // The conversion in the billed year is what brings the Roth sentence into the expected
    // message. It is not taken out of the drop, which stays 180,000 - 90,000.
    r.yearResults[0].rothConversionAmount = 20000;
    r.yearResults[2].magi = c.magi2030;
    surcharge(r.yearResults[2], 2, 1100, 2028);
    const auto findings = run(p, r);
    const Finding* f = findCode(findings, "R39_IRMAA_SURCHARGE_APPEALABLE");
    // A failed ASSERT returns from the whole test, so the remaining cases would not run; the trace
    // label tells which case stopped it.
    ASSERT_EQ(f != nullptr, c.fires);
    // Reached with null only when no finding was expected, so there is no text to compare.
    if (!f) continue;
    EXPECT_EQ(f->title, "A Medicare surcharge in 2030 may not have to be paid");
    EXPECT_EQ(f->year, 2030);
    EXPECT_EQ(*f->question,
              "In 2030 Medicare charges you about $1,100 extra, worked out from your 2028 income — before Ann stopping "
              "work. Did you know you can ask them to use your real income instead?");
    EXPECT_EQ(f->message,
              "Medicare sets each year's premium from a tax return two years old, so 2030 is billed on 2028. Your "
              "income has fallen by $90,000 since then, and Ann stopping work is one of the life-changing events "
              "Social Security will reconsider a premium for. The projection still charges it in full, because whether "
              "an appeal succeeds is Social Security's decision and not something this app can assume. Note that a "
              "Roth conversion also raised your income that year — a conversion you chose is NOT on Social Security's "
              "list, so an appeal has to rest on the event above. The list is longer than this app can see from your "
              "plan: marriage, divorce, an employer settlement and the loss of income-producing property all count "
              "too.");
    EXPECT_EQ(*f->suggestedAction,
              "Form SSA-44 is the request, filed with evidence of the event. It is decided by Social Security rather "
              "than Medicare, and it can be filed as soon as the event happens instead of waiting for the bill. Here "
              "the evidence is Ann stopping work.");
  }
}

// Retirement in 2030; the projection starts in 2028; surcharges in 2030 and 2031 are
// set by the 2028 and 2029 pay.
TEST(ConsistencyProjectionRules, SurchargesDrivenByTheLastWorkingYears) {
  const plan::Plan plan = editedPlan([](Json& p) { p["retirement"]["startYear"] = 2030; });
  SimulationResult r = years(2028, 5);
  // Only 2030 and 2031 count: 1,000.40 + 2,500 = 3,500.40, shown as ~$3,500. Including 2032 would
  // give about $4,400.
  surcharge(r.yearResults[2], 2, 1000.4, 2028);
  surcharge(r.yearResults[3], 3, 2500, 2029);
  surcharge(r.yearResults[4], 2, 900, 2030);  // set by a retired year's income: not counted
  const auto findings = run(plan, r);
  const Finding* f = findCode(findings, "R16_WORK_DRIVEN_IRMAA");
  ASSERT_NE(f, nullptr);
  // Read from the reference data so that the expected wording follows the table's lookback.
  const std::string lookback = std::to_string(refdata::bundledRefData()->typed.irmaa.magiLookbackYears);
  EXPECT_EQ(f->title, "Working past 65 drives IRMAA tier 2 for 2 years");
  // The text names tier 2, the tier of 2030, although 2031 is at tier 3.
  EXPECT_EQ(f->message,
            "Employment income before retirement (2030) elevated MAGI into IRMAA tier 2 for 2030–2031. The " +
                lookback +
                "-year lookback extends this 2 years past retirement (2030). Total household "
                "surcharge: ~$3,500.");
  // The saving is the 2031 surcharge alone, because that is the one billed on 2029, the last
  // working year.
  EXPECT_EQ(*f->suggestedAction,
            "Retiring one year earlier would eliminate the final working year's " + lookback +
                "-year MAGI echo, saving ~$2,500 in Medicare surcharges. Roth conversions or "
                "income-deferral during the last working years can also reduce the lookback MAGI.");
  EXPECT_EQ(f->year, 2030);
  // A projection that starts at retirement has no working years to blame.
  SimulationResult retired = years(2030, 3);
  // This surcharge is in 2031 and billed on 2029, a year before the first row of this projection.
  surcharge(retired.yearResults[1], 2, 1000, 2029);
  EXPECT_EQ(findCode(run(plan, retired), "R16_WORK_DRIVEN_IRMAA"), nullptr);
}

}  // namespace
}  // namespace vel::health
