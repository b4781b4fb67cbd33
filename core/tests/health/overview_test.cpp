/*
 * Checks two views of a plan: the summary rows that describe its settings, and the headline
 * figures taken from a simulation result. For the rows, the tests edit the quiet plan, build the
 * list for a fixed day and look rows up by key to compare text, active flag or link. For the
 * figures, a small hand-made result is read through a conversion function that gets an amount and
 * its year. Texts are compared exactly, so new wording or rounding fails here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "health/overview.hpp"
#include "health_fixtures.hpp"

namespace vel::health {
namespace {

using testing::editedPlan;
using testing::PlanEdit;

// Points into the caller's vector, so the rows must outlive the pointer. Null means no such row,
// which is how tests assert that a row is absent.
const SetupRow* rowOf(const std::vector<SetupRow>& rows, std::string_view key) {
  for (const SetupRow& r : rows)
    if (r.key == key) return &r;
  return nullptr;
}

std::vector<std::string> keysOf(const std::vector<SetupRow>& rows) {
  std::vector<std::string> out;
  for (const SetupRow& r : rows) out.push_back(r.key);
  return out;
}

// A couple where the survivor scenario has Bob die in 2040: his row takes that year,
// Ann's the plan's last year (2045).
TEST(PlanSetupSummary, PeopleRowsTakeTheirDeathYear) {
  const plan::Plan plan = editedPlan([](Json& p) {
    p["individuals"].push_back({{"id", "spouse"}, {"name", "Bob"}, {"dateOfBirth", "1988-09-30"}});
    p["taxes"]["filingStatus"] = "MarriedFilingJointly";
    p["retirement"]["survivorScenario"] = {{"deceasedId", "spouse"}, {"deceasedYear", 2040}};
  });
  // The day is passed in as text, so the ages don't depend on the clock; it is the day before
  // Bob's birthday.
  const auto rows = planSetupSummary(plan, "2026-09-29");
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0].key, "person-primary");
  EXPECT_EQ(rows[0].group, "People");
  EXPECT_EQ(rows[0].label, "Ann");
  // The two ages are worked out differently. The current age counts birthdays reached by the given
  // day, 36 since March; the age at death is a difference of years, 2045 − 1990 = 55.
  EXPECT_EQ(rows[0].value, "Born 1990-03-01 · age 36 · target death year 2045 at age 55 (plan horizon)");
  // The birthday tomorrow is not yet counted.
  EXPECT_EQ(rows[1].label, "Bob");
  // Bob turns 38 on the 30th, so on the 29th he is 37, and 2040 − 1988 gives 52. The bracket names
  // where the year came from: the scenario for him, the plan's end for Ann.
  EXPECT_EQ(rows[1].value, "Born 1988-09-30 · age 37 · target death year 2040 at age 52 (survivor scenario)");
  EXPECT_EQ(rowOf(rows, "survivor")->value, "Bob predeceases 2040");
  EXPECT_TRUE(rowOf(rows, "survivor")->active);
  EXPECT_EQ(rowOf(rows, "filing")->value, "MarriedFilingJointly · TX");
}

// The quiet plan sets up nothing beyond the basics: every optional row reads as off.
TEST(PlanSetupSummary, ABarePlanInDisplayOrder) {
  const auto rows = planSetupSummary(editedPlan(nullptr), testing::kToday);
  // The exact list with its order: a row added, renamed or moved must be changed here too. With
  // conversions off there is no roth-window row, and with nothing hidden a single hiddenSections
  // row stands for all the screens.
  EXPECT_EQ(keysOf(rows), (std::vector<std::string>{"person-primary",
                                                    "timing",
                                                    "rates",
                                                    "healthInfl",
                                                    "filing",
                                                    "deductions",
                                                    "altLocalTax",
                                                    "emergencyFund",
                                                    "ccHighApr",
                                                    "withdrawal",
                                                    "spending",
                                                    "feeDrag",
                                                    "tlh",
                                                    "harvesting",
                                                    "phaseCurve",
                                                    "qlac",
                                                    "roth",
                                                    "qcd",
                                                    "timingScanner",
                                                    "monteCarlo",
                                                    "refDataOverrides",
                                                    "survivor",
                                                    "retiredStatus",
                                                    "ltc",
                                                    "ssReduction",
                                                    "bequest",
                                                    "trusts",
                                                    "gifts",
                                                    "aca",
                                                    "cobra",
                                                    "preMedicareOop",
                                                    "vaCoverage",
                                                    "dismissedPrompts",
                                                    "hiddenFamilies",
                                                    "hiddenSections",
                                                    "hiddenDashboard"}));
  // Both ends count: 2045 − 2026 + 1 = 20 years.
  EXPECT_EQ(rowOf(rows, "timing")->value, "Retires 2026 · 20-yr horizon (2026–2045)");
  EXPECT_EQ(rowOf(rows, "withdrawal")->value, "Fixed order");
  EXPECT_EQ(rowOf(rows, "spending")->value, "Fixed (line-item budget)");
  EXPECT_EQ(rowOf(rows, "feeDrag")->value, "Not modeled");
  EXPECT_EQ(rowOf(rows, "monteCarlo")->value, "500 paths · 12.0% volatility · historical bootstrap");
  const SetupRow* sections = rowOf(rows, "hiddenSections");
  EXPECT_EQ(sections->label, "Screen sections");
  EXPECT_EQ(sections->value, "All sections shown");
  EXPECT_FALSE(sections->active);
  EXPECT_EQ(sections->href, "/plan-data-hub");
  // These rows are present in a bare plan and marked as not active, instead of being left out, so
  // the lookup finds them and only the flag is tested.
  for (const char* key : {"altLocalTax", "tlh", "qlac", "roth", "qcd", "timingScanner", "refDataOverrides", "ltc",
                          "bequest", "trusts", "gifts", "aca", "cobra", "preMedicareOop", "vaCoverage",
                          "dismissedPrompts", "hiddenFamilies", "hiddenDashboard"})
    EXPECT_FALSE(rowOf(rows, key)->active) << key;
  for (const SetupRow& r : rows)
    EXPECT_NE(std::find(setupGroups().begin(), setupGroups().end(), r.group), setupGroups().end()) << r.key;
}

TEST(PlanSetupSummary, SettingsInUse) {
  struct Case {
    const char* key;
    PlanEdit edit;
    std::string value;
  };
  // The position matters: the check after the loop takes cases[9], the conversion without years,
  // so a case inserted before it shifts that index.
  const std::vector<Case> cases = {
      {"rates",
       [](Json& p) {
         // A list of yearly rates has no single figure to print, so the text says it varies; the
         // 3.0% inflation comes from the fixture, which this edit leaves alone.
         p["retirement"]["targetReturn"] = {{"kind", "perYear"}, {"ratesByYearOffset", {0.05, 0.04}}};
         p["retirement"]["socialSecurityCola"] = {{"kind", "constant"}, {"ratePerYear", 0.025}};
       },
       "varies by year return · 3.0% inflation · 2.5% COLA"},
      {"altLocalTax",
       [](Json& p) {
         // Shown per year although entered per month: 100 × 12 = 1,200.
         p["taxes"]["alternativeLocalTax"] = {
             {"enabled", true}, {"type", "other"}, {"amount", 100}, {"frequency", "monthly"}};
       },
       "On — other ($1,200/yr)"},
      {"withdrawal",
       [](Json& p) {
         p["retirement"]["withdrawalStrategy"] = {{"kind", "bracketTargeting"},
                                                  {"fillThroughRate", 0.22},
                                                  {"primarySource", "401k"},
                                                  {"thenOrder", {"taxable"}}};
       },
       "Bracket targeting (fill 22%)"},
      {"spending",
       [](Json& p) {
         p["retirement"]["spendingPolicy"] = {{"kind", "fourPercentRule"}, {"initialRate", 0.045}};
       },
       "4% rule (4.5% initial)"},
      {"spending",
       [](Json& p) {
         p["retirement"]["spendingPolicy"] = {{"kind", "guytonKlinger"}, {"adjustmentPct", 0.1}};
       },
       "Guyton-Klinger (±10%)"},
      {"feeDrag",
       [](Json& p) {
         p["retirement"]["advisoryFeeRate"] = 0.01;
         p["investments"][0]["expenseRatio"] = 0.002;
       },
       "1.0% advisory + per-account expense ratios set"},
      {"qlac", [](Json& p) { p["individuals"][0]["qlacExcludedAmount"] = 125000; }, "$125,000 excluded from RMD base"},
      {"roth",
       [](Json& p) {
         p["retirement"]["rothConversion"] = {{"strategy", "fillBracket"}, {"targetRate", 0.24}};
       },
       "On — fill to 24.0% bracket"},
      {"roth-window",
       [](Json& p) {
         // With no start year the window opens at the start of retirement, and the cap is shown in
         // whole dollars, 50,000.4 as $50,000.
         p["retirement"]["rothConversion"] = {
             {"strategy", "fillIrmaaThreshold"}, {"stopYear", 2032}, {"annualCapTodayDollars", 50000.4}};
       },
       "start of retirement – 2032, max $50,000/yr"},
      {"roth-window",
       [](Json& p) {
         p["retirement"]["rothConversion"] = {{"strategy", "fillBracket"}};
       },
       "Every year with bracket room"},
      {"timingScanner",
       [](Json& p) {
         p["settings"]["retirementTimingMode"] = "staggered";
         p["settings"]["retirementTimingRange"] = {{"fromYear", 2026}, {"toYear", 2030}};
       },
       "Run, staggered"},
      {"monteCarlo",
       [](Json& p) {
         // A derived deviation has no percentage to show, so the text names its source instead.
         // The path count is printed without a thousands separator, unlike the dollar amounts.
         p["settings"]["monteCarlo"] = {{"nPaths", 1000}, {"stdDevSource", "derived"}, {"returnModel", "normal"}};
       },
       "1000 paths · volatility from account allocations · normal draws"},
      {"retiredStatus", [](Json& p) { p["individuals"][0]["retiredAsOf"] = "2024-06-30"; }, "Ann 2024"},
      {"ltc",
       [](Json& p) {
         // The disabled second scenario is left out, and the first names no person, so it is shown
         // for primary.
         p["ltcScenarios"] = parseJsonText(R"([{"id": "l1", "startAge": 84, "durationYears": 2},
                                               {"id": "l2", "enabled": false}])");
       },
       "primary at 84 (2 yr)"},
      {"ssReduction",
       [](Json& p) {
         // The start year is not given; 2034 is filled in.
         p["retirement"]["ssReduction"] = {{"enabled", true}, {"percentReduction", 0.2}};
       },
       "On — 20.0% from 2034"},
      {"bequest",
       [](Json& p) {
         p["retirement"]["bequestGoal"] = {{"enabled", true}, {"amountTodayDollars", 250000}, {"kind", "charity"}};
       },
       "On ($250,000 to charity)"},
      {"cobra",
       [](Json& p) {
         p["settings"]["cobra"] = {{"enabled", true}, {"months", 12}};
       },
       "On (12 mo)"},
      {"preMedicareOop", [](Json& p) { p["settings"]["preMedicareOopAnnualTodayDollars"] = 4500; },
       "$4,500/yr, today's $"},
      {"dismissedPrompts",
       [](Json& p) {
         // A prompt's code is shortened to the part before the first underscore, and the kind
         // "never" is worded as "never ask".
         p["settings"]["dismissedPrompts"] = parseJsonText(R"([
           {"code": "G05_SS_CLAIMED_EARLY", "kind": "never", "at": "2026-01-01"},
           {"code": "R02_INFLATION_HIGH", "kind": "snoozed", "at": "2026-01-01", "snoozeCount": 1}])");
       },
       "G05 — never ask · R02 — snoozed"},
      {"hiddenDashboard",
       [](Json& p) {
         p["settings"]["hiddenDashboardSummaryCards"] = {"netWorth", "taxes"};
       },
       "card: netWorth · card: taxes"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    const auto rows = planSetupSummary(editedPlan(k.edit), testing::kToday);
    const SetupRow* r = rowOf(rows, k.key);
    ASSERT_NE(r, nullptr) << k.key;
    EXPECT_EQ(r->value, k.value);
  }
  // A window with neither year set is shown but not counted as in use.
  const auto open = planSetupSummary(editedPlan(cases[9].edit), testing::kToday);
  EXPECT_FALSE(rowOf(open, "roth-window")->active);
  EXPECT_TRUE(rowOf(open, "roth")->active);
}

// Hidden sections: the plan's own maps first, then those kept outside it; a screen with
// every section shown gives no row.
TEST(PlanSetupSummary, HiddenSectionsByScreen) {
  const plan::Plan plan = editedPlan([](Json& p) {
    // True means shown and false hidden, so Budget hides debts and keeps lines, while the Income
    // map hides nothing.
    p["settings"]["screenSections"] = {{"velmoor:budget-section-prefs:v1", {{"debts", false}, {"lines", true}}},
                                       {"velmoor:income-section-prefs:v1", {{"pensions", true}}}};
  });
  SectionMaps stored;
  schema::OrderedMap<bool> estate, income;
  estate.set("trusts", false);
  estate.set("gifts", false);
  // Hides rentals, but the plan has its own map for the same key. That map is used whole and not
  // merged with this one, so Income gets no row.
  income.set("rentals", false);
  stored.set("velmoor:estate-section-prefs:v1", estate);
  stored.set("velmoor:income-section-prefs:v1", income);
  const auto rows = planSetupSummary(plan, testing::kToday, stored);
  EXPECT_EQ(rowOf(rows, "hiddenSections"), nullptr);
  EXPECT_EQ(rowOf(rows, "hiddenSections-Income"), nullptr);
  const SetupRow* budget = rowOf(rows, "hiddenSections-Budget");
  ASSERT_NE(budget, nullptr);
  EXPECT_EQ(budget->label, "Budget sections hidden");
  EXPECT_EQ(budget->value, "debts");
  EXPECT_EQ(budget->href, "/budget");
  // Estate has no map in the plan, so the stored one counts; the names follow the order in which
  // they were set.
  EXPECT_EQ(rowOf(rows, "hiddenSections-Estate")->value, "trusts · gifts");
}

// Six rows, 2026 to 2031, with 1,000 of tax and 20,000 withdrawn in each, a peak in 2030 and a
// negative end balance. Fields not set here stay at their defaults.
engine::SimulationResult overviewResult() {
  engine::SimulationResult r;
  r.summary.peakNetWorth = 900000;
  r.summary.peakNetWorthYear = 2030;
  r.summary.terminalBalance = -5000;
  r.summary.terminalYear = 2031;
  r.summary.startingTotalInvestments = 200000;
  for (int64_t y = 2026; y <= 2031; ++y) {
    engine::YearResult row;
    row.year = y;
    row.tax.total = 1000;
    row.actualWithdrawal = 20000;
    r.yearResults.push_back(row);
  }
  return r;
}

TEST(OverviewFigures, HeadlineFiguresThroughTheMoneyConversion) {
  const plan::Plan plan = editedPlan([](Json& p) {
    p["investments"].push_back(
        {{"id", "t"}, {"description", "Brokerage"}, {"bucket", "taxable"}, {"balance", 50000}, {"ownedBy", "primary"}});
  });
  const engine::SimulationResult r = overviewResult();
  // The identity conversion leaves amounts as they are, so this pass checks the figures
  // themselves: six years of 1,000 give 6,000 of tax.
  const OverviewFigures nominal = overviewFigures(plan, r, [](double amount, int64_t) { return amount; });
  EXPECT_EQ(nominal.startingInvestments, 250000);
  EXPECT_EQ(nominal.peakNetWorth.value, 900000);
  EXPECT_EQ(nominal.peakNetWorth.year, 2030);
  EXPECT_EQ(nominal.terminalBalance.value, 0);  // a deficit shows as nothing left
  EXPECT_EQ(nominal.terminalBalance.year, 2031);
  EXPECT_EQ(nominal.totalTaxes, 6000);
  ASSERT_TRUE(nominal.fundedRatio);
  EXPECT_GT(*nominal.fundedRatio, 0);
  // Each amount is converted at its own year: halving per year after 2026.
  const OverviewFigures halved =
      overviewFigures(plan, r, [](double amount, int64_t year) { return amount / std::pow(2.0, double(year - 2026)); });
  // 2030 is four years after 2026, so the peak is divided by 2^4 = 16. Tax is converted year by
  // year before adding, which gives 1,968.75. Dividing these amounts by powers of two loses no
  // precision, so exact equality holds.
  EXPECT_EQ(halved.peakNetWorth.value, 900000.0 / 16);
  EXPECT_EQ(halved.totalTaxes, 1000 + 500 + 250 + 125 + 62.5 + 31.25);
  // No withdrawals at all: an infinite ratio.
  engine::SimulationResult idle = r;
  // Works on a copy; with the withdrawals at 0 there is nothing to divide by, and the expected
  // ratio is infinite rather than absent.
  for (auto& y : idle.yearResults) y.actualWithdrawal = 0;
  EXPECT_TRUE(std::isinf(*overviewFigures(plan, idle, [](double a, int64_t) { return a; }).fundedRatio));
}

}  // namespace
}  // namespace vel::health
