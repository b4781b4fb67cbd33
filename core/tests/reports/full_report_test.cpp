// The full report's figures: the chart scale and axis texts, the chart frame's points
// and label steps, which sections have nothing to show, and the figures of one call
// agreeing with the projection they come from.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "bindings/registry.hpp"
#include "plan/examples.hpp"
#include "reports/full_report.hpp"

namespace vel::reports {
namespace {

constexpr const char* kFullReportNow = "2026-05-01T09:30:00.000Z";

// The value is split into a power of ten and a leading part, and that part goes up to the next of
// 1, 2, 5 or 10. So 450 is 4.5 hundreds and becomes 500, while 501 has passed 5 and becomes 1,000.
// A value already on a step stays there. Zero and negative values give 1, which leaves a chart
// without positive figures a scale it can still divide by.
TEST(FullReport, NiceCeilingRoundsUpToOneTwoOrFiveTimesAPowerOfTen) {
  const struct {
    double x, expected;
  } cases[] = {{0, 1},
               {-5, 1},
               {1, 1},
               {1.01, 2},
               {2, 2},
               {2.5, 5},
               {450, 500},
               {501, 1000},
               {1000, 1000},
               {0.3, 0.5},
               {7, 10},
               {1234567, 2000000},
               {9999999, 10000000}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(niceCeiling(c.x), c.expected) << c.x;
}

// The unit is chosen from the size of the unrounded value, whatever its sign. 999.5 is still below
// a thousand, so it is printed in dollars and rounds to "$1000", not "$1K". Halves round upwards,
// towards positive: 2,500 becomes "$3K", and -1,500 becomes "$-1K". Millions keep one decimal,
// thousands none.
TEST(FullReport, AxisMoneyLabelUsesMillionsThousandsOrDollars) {
  const struct {
    double v;
    const char* expected;
  } cases[] = {{0, "$0"},        {999, "$999"},      {999.5, "$1000"},   {1500, "$2K"},        {2500, "$3K"},
               {-1500, "$-1K"},  {2500000, "$2.5M"}, {1000000, "$1.0M"}, {-2500000, "$-2.5M"}, {12345678, "$12.3M"},
               {250000, "$250K"}};
  for (const auto& c : cases) EXPECT_EQ(axisMoneyLabel(c.v), c.expected) << c.v;
}

// Points are spread evenly from x = 50 to x = 492, so point i of n lies at 50 + 442 * i / (n - 1).
// For point 15 of 31 that is 50 + 221 = 271. With one point or none there is no gap to divide by,
// hence the fixed middle.
TEST(FullReport, ChartPointsSpanTheFrameAndLabelEveryKthYear) {
  EXPECT_DOUBLE_EQ(chartPointX(0, 1), 271);  // a single point sits in the middle
  EXPECT_DOUBLE_EQ(chartPointX(0, 0), 271);
  EXPECT_DOUBLE_EQ(chartPointX(0, 31), 50);
  EXPECT_DOUBLE_EQ(chartPointX(30, 31), 492);
  EXPECT_DOUBLE_EQ(chartPointX(15, 31), 271);
  // The step is n / 8 rounded up, and at least 1, which keeps the axis to about eight labels: 16
  // years give 2, 31 give 4, and 41 just pass 40 and give 6.
  const struct { std::size_t n, step; } steps[] = {{0, 1}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {31, 4}, {40, 5}, {41, 6}};
  for (const auto& s : steps) EXPECT_EQ(chartLabelStep(s.n), s.step) << s.n;
}

// Rows 0, 3, 6 and so on are kept, and the last row is added unless it is already among them. Five
// rows give 0 and 3 plus the last, 4. Forty rows end at 39, itself a multiple of three, so there
// are 39 / 3 + 1 = 14 and none is repeated.
TEST(FullReport, ValueTablesKeepEveryThirdRowAndTheLast) {
  EXPECT_EQ(everyThirdRows(0), std::vector<int64_t>{});
  EXPECT_EQ(everyThirdRows(1), (std::vector<int64_t>{0}));
  EXPECT_EQ(everyThirdRows(5), (std::vector<int64_t>{0, 3, 4}));
  EXPECT_EQ(everyThirdRows(6), (std::vector<int64_t>{0, 3, 5}));
  EXPECT_EQ(everyThirdRows(7), (std::vector<int64_t>{0, 3, 6}));  // the last is already a third
  const std::vector<int64_t> forty = everyThirdRows(40);
  ASSERT_EQ(forty.size(), 14u);
  EXPECT_EQ(forty.back(), 39);
}

plan::Plan examplePlan(const char* id) { return plan::buildExamplePlan(id, kFullReportNow); }

TEST(FullReport, EmptySectionsFollowWhatThePlanHolds) {
  // A projection without years. The answers in this test therefore come from what the plan holds
  // and from the Monte Carlo flag.
  const engine::SimulationResult none;
  plan::Plan p = examplePlan("single-retiree");
  p.homes.clear();
  p.rentals.clear();
  p.notes.clear();
  p.vehicles.clear();
  p.retirement.bequestGoal.enabled = false;
  // The list is deliberately mixed. "cover" and "projection" are not reported as empty here, and
  // neither is the unknown id "no-such", so a caller cannot use this function to find misspelt
  // ids. The expected answer keeps the order of this list.
  const std::vector<std::string> ids = {"notes",     "cover",    "homes",   "chart-homes-value", "rentals",
                                        "bequest",   "chart-mc", "no-such", "vehicles",          "chart-vehicles-value",
                                        "projection"};
  // The third value in the braces says whether Monte Carlo bands are at hand. It is false here,
  // which is why "chart-mc" is in the answer, and true in the calls below.
  EXPECT_EQ(emptyReportSectionIds(ids, {p, none, false}),
            (std::vector<std::string>{"notes", "homes", "chart-homes-value", "rentals", "bequest", "chart-mc",
                                      "vehicles", "chart-vehicles-value"}));
  // Monte Carlo bands at hand fill their chart; a leased car has no value to draw but
  // is still a vehicle.
  plan::Vehicle leased;
  leased.isLease = true;
  p.vehicles.push_back(leased);
  EXPECT_EQ(emptyReportSectionIds({"chart-mc", "vehicles", "chart-vehicles-value"}, {p, none, true}),
            (std::vector<std::string>{"chart-vehicles-value"}));
  // The leased car stays in the plan. One car that is not leased is enough to fill the value
  // chart, even though no value has been set on it.
  plan::Vehicle owned;
  p.vehicles.push_back(owned);
  EXPECT_TRUE(emptyReportSectionIds({"chart-vehicles-value"}, {p, none, true}).empty());
}

TEST(FullReport, EverySectionOfARichPlanHasSomethingToShowButTheMonteCarloWithoutARun) {
  const engine::SimulationResult none;
  const plan::Plan p = examplePlan("comprehensive-couple");
  const std::vector<std::string> ids = {"cash",         "investments", "income",      "budget",
                                        "ss-optimizer", "chart-mc",    "individuals", "chart-individuals-ages",
                                        "headline",     "projection"};
  // The projection passed in is empty, yet the chart that needs a run of its own is the one
  // section reported. For the others on this list it is enough that the plan holds something.
  EXPECT_EQ(emptyReportSectionIds(ids, {p, none, false}), (std::vector<std::string>{"chart-mc"}));
}

// The figures of one call against the projection the page runs for the same plan.
TEST(FullReport, FiguresMatchThePageProjection) {
  const Json planJson = plan::toJson(examplePlan("comprehensive-couple"));
  const Json options = {{"currentYear", 2026}, {"trace", false}};
  const Json sim = bindings::callValue("simulate", {{"plan", planJson}, {"options", options}});
  // The sections are asked for out of order, and "notes" is among them although it does not come
  // back. The expected list below thus tests the sorting and the leaving out in one call.
  const Json f = bindings::callValue(
      "fullReportFigures",
      {{"plan", planJson},
       {"options", options},
       {"sections", {"projection", "chart-taxes", "cover", "chart-networth", "notes", "credit-cards", "headline"}}});
  // Document order, whatever the order asked; an empty or unoffered section is left out.
  EXPECT_EQ(f["sections"], Json({"cover", "headline", "chart-networth", "chart-taxes", "credit-cards", "projection"}));
  const Json& years = sim["yearResults"];
  // Has to hold before the loop, which uses one index for the report's rows and the projection's
  // years.
  ASSERT_EQ(f["projection"].size(), years.size());
  for (std::size_t i = 0; i < years.size(); ++i) {
    const Json& row = f["projection"][i];
    EXPECT_EQ(row["year"], years[i]["year"]);
    EXPECT_EQ(row["netWorth"], years[i]["endingNetWorth"]);
    EXPECT_EQ(row["tax"], years[i]["tax"]["total"]);
    // The tier is null exactly in the years without a surcharge, so a reader of these figures must
    // test for null before using it as a number.
    EXPECT_EQ(row["irmaaTier"].is_null(), !years[i]["irmaa"]["applies"].get<bool>());
  }
  EXPECT_EQ(f["headline"]["terminalBalance"], sim["summary"]["terminalBalance"]);
  EXPECT_EQ(f["headline"]["moneyLastedFullHorizon"], sim["summary"]["moneyLastedFullHorizon"]);

  ASSERT_EQ(f["charts"].size(), 2u);
  // First although "chart-taxes" was asked for earlier: charts follow the order of the document,
  // like the sections.
  const Json& nw = f["charts"][0];
  EXPECT_EQ(nw["id"], "chart-networth");
  // Covers both lines of the chart, since they share one scale. Starting from 0 keeps years below
  // zero from setting it.
  double largest = 0;
  for (const Json& y : years)
    largest = std::max({largest, y["endingNetWorth"].get<double>(), y["endingTotalInvestments"].get<double>()});
  EXPECT_GE(nw["scaleMax"].get<double>(), largest);
  EXPECT_LT(nw["scaleMax"].get<double>() / 2, largest * 1.0001);  // never more than the next step up
  EXPECT_EQ(nw["ticks"].size(), 5u);
  EXPECT_EQ(nw["points"].size(), years.size());
  EXPECT_FALSE(nw["points"].back()["label"].is_null());  // the last year is always labelled
  EXPECT_EQ(nw["tableColumns"], Json({"Net worth", "Investments"}));
}

// The figures are built here by hand and passed straight to fullReportFigures, without the
// bindings, so that a year can hold an overdrawn account beside a positive one.
TEST(FullReport, StackedBarsNeverDrawBelowZeroAndScaleFromTheTotal) {
  engine::SimulationResult r;
  for (int64_t year : {2030, 2031}) {
    engine::YearResult y;
    y.year = year;
    y.endingBalances[static_cast<int>(engine::Bucket::taxable)] = -500;  // an overdrawn account
    y.endingBalances[static_cast<int>(engine::Bucket::rothIra)] = 450;
    y.endingTotalInvestments = -50;
    r.yearResults.push_back(y);
  }
  const plan::Plan p = examplePlan("single-retiree");
  const FullReportFigures f = fullReportFigures({"chart-investments"}, {p, r, false});
  ASSERT_EQ(f.charts.size(), 1u);
  const ReportChart& c = f.charts[0];
  ASSERT_EQ(c.series.size(), 2u);
  EXPECT_EQ(c.series[0].label, "taxable");
  // The overdrawn bucket keeps its place as a series, with bars of height 0. A negative height
  // would draw below the axis and shift whatever is stacked on it.
  EXPECT_EQ(c.series[0].values, (std::vector<double>{0, 0}));
  EXPECT_EQ(c.series[1].label, "roth-ira");
  // The scale is taken from the total, -500 + 450 = -50, and niceCeiling turns a negative value
  // into 1. Taken from the drawn bars it would be 500.
  EXPECT_DOUBLE_EQ(c.scaleMax, 1);  // all-negative totals keep the smallest scale
  EXPECT_EQ(c.tableColumns, (std::vector<std::string>{"taxable", "roth-ira", "Total"}));
  EXPECT_EQ(c.tableValues[0], (std::vector<double>{-500, -500}));  // the table keeps the real figure
}

// Each plan-detail table against the projection the page runs for the same plan: the
// section's column for a year is the engine's figure of that year.
TEST(FullReport, PlanDetailYearTablesCarryTheProjectionsFigures) {
  for (const char* id : {"comprehensive-couple", "va-veteran-couple", "rental-landlord-couple"}) {
    SCOPED_TRACE(id);
    const Json planJson = plan::toJson(examplePlan(id));
    const Json options = {{"currentYear", 2026}, {"trace", false}};
    const Json sim = bindings::callValue("simulate", {{"plan", planJson}, {"options", options}});
    const Json f = bindings::callValue(
        "fullReportFigures", {{"plan", planJson},
                              {"options", options},
                              {"sections", {"cash", "investments", "policies", "medical", "ltc", "income", "taxes"}}});
    const Json& years = sim["yearResults"];
    // These lengths are checked first because the comparisons below walk the projection's years
    // and index the report's rows with the same number.
    ASSERT_EQ(f["taxes"]["rows"].size(), years.size());
    ASSERT_EQ(f["income"]["years"].size(), years.size());
    ASSERT_EQ(f["investments"]["years"].size(), years.size());
    // {section row list, column of the row, the year's figure}
    const struct {
      // The first part of this path names the section and the second the row list inside it.
      // Income columns are read by position: 0 is Social Security, 3 is employment and 5 is the VA
      // benefit. Reordering those columns in the report means changing the numbers here as well.
      // To cover another column, add an entry with its two readers.
      const char* list;
      std::function<Json(const Json& row)> cell;
      std::function<Json(const Json& year)> engine;
    } columns[] = {
        {"taxes/rows", [](const Json& r) { return r["federal"]; },
         [](const Json& y) { return y["tax"]["ordinaryIncomeTaxFederal"]; }},
        {"taxes/rows", [](const Json& r) { return r["state"]; },
         [](const Json& y) { return y["tax"]["ordinaryIncomeTaxState"]; }},
        {"taxes/rows", [](const Json& r) { return r["county"]; }, [](const Json& y) { return y["tax"]["countyTax"]; }},
        {"taxes/rows", [](const Json& r) { return r["capitalGains"]; },
         [](const Json& y) { return y["tax"]["longTermCapitalGainsTax"]; }},
        {"taxes/rows", [](const Json& r) { return r["netInvestmentIncome"]; },
         [](const Json& y) { return y["tax"]["netInvestmentIncomeTax"]; }},
        {"taxes/rows", [](const Json& r) { return r["irmaaAnnual"]; },
         [](const Json& y) { return y["irmaa"]["surchargeAnnual"]; }},
        {"taxes/rows", [](const Json& r) { return r["total"]; }, [](const Json& y) { return y["tax"]["total"]; }},
        {"income/years", [](const Json& r) { return r["values"][0]; },
         [](const Json& y) { return y["income"]["socialSecurity"]; }},
        {"income/years", [](const Json& r) { return r["values"][3]; },
         [](const Json& y) { return y["income"]["employment"]; }},
        {"income/years", [](const Json& r) { return r["values"][5]; },
         [](const Json& y) { return y["income"]["vaBenefit"]; }},
        {"income/years", [](const Json& r) { return r["total"]; }, [](const Json& y) { return y["income"]["total"]; }},
        {"income/withdrawals", [](const Json& r) { return r["rmdFloor"]; },
         [](const Json& y) { return y["rmdFloor"]; }},
        {"income/withdrawals", [](const Json& r) { return r["withdrawal"]; },
         [](const Json& y) { return y["actualWithdrawal"]; }},
        {"income/withdrawals", [](const Json& r) { return r["rothConversion"]; },
         [](const Json& y) { return y["rothConversionAmount"]; }},
        {"investments/years", [](const Json& r) { return r["total"]; },
         [](const Json& y) { return y["endingTotalInvestments"]; }},
    };
    for (const auto& c : columns) {
      const std::string list(c.list);
      const std::size_t slash = list.find('/');
      // Splits the path at the slash: "taxes/rows" becomes f["taxes"]["rows"].
      const Json& rows = f[list.substr(0, slash)][list.substr(slash + 1)];
      for (std::size_t i = 0; i < years.size(); ++i) {
        // The year is compared before the figure, so a table that skips or shifts a year is
        // reported as such and not just as a run of wrong amounts.
        EXPECT_EQ(rows[i]["year"], years[i]["year"]) << list;
        EXPECT_EQ(c.cell(rows[i]), c.engine(years[i])) << list << " in " << years[i]["year"];
      }
    }
    // Each bucket column is that bucket's ending balance.
    const Json& inv = f["investments"];
    // The bucket's label in the report is also its key in the year's endingBalances, so renaming
    // it on one side alone breaks this lookup.
    for (std::size_t b = 0; b < inv["buckets"].size(); ++b)
      for (std::size_t i = 0; i < years.size(); ++i)
        EXPECT_EQ(inv["years"][i]["values"][b], years[i]["endingBalances"][inv["buckets"][b].get<std::string>()]);
    // Penalty, pre-Medicare and surcharge years are exactly the years that have them.
    std::vector<int64_t> penalty, preMedicare, surcharge;
    for (const Json& y : years) {
      if (y["tax"]["earlyWithdrawalPenalty"].get<double>() > 0) penalty.push_back(y["year"]);
      // Four costs decide whether a year is listed, and the VA copay is one of them: a year with a
      // copay and no premium still belongs in the pre-Medicare table.
      if (y["acaPremiumPaidAnnual"].get<double>() + y["cobraPremiumAnnual"].get<double>() +
              y["preMedicareOopAnnual"].get<double>() + y["vaCopayAnnual"].get<double>() >
          0)
        preMedicare.push_back(y["year"]);
      if (y["irmaa"]["surchargeAnnual"].get<double>() > 0) surcharge.push_back(y["year"]);
    }
    // The medical tables hold whole rows while the expected lists hold bare years, so this pulls
    // the years out, keeping their order. The penalty list is already one of bare years and needs
    // no such step.
    auto yearsOf = [](const Json& rows) {
      std::vector<int64_t> out;
      for (const Json& r : rows) out.push_back(r["year"]);
      return out;
    };
    EXPECT_EQ(f["taxes"]["penaltyYears"].get<std::vector<int64_t>>(), penalty);
    EXPECT_EQ(yearsOf(f["medical"]["preMedicare"]), preMedicare);
    EXPECT_EQ(yearsOf(f["medical"]["irmaa"]), surcharge);
    for (const Json& r : f["medical"]["irmaa"]) EXPECT_GT(r["surchargeAnnual"].get<double>(), 0);
  }
}

TEST(FullReport, PlanDetailSectionsReadWhatThePlanHolds) {
  plan::Plan p = examplePlan("single-retiree");
  const engine::SimulationResult none;
  // Owners by name, a spouse the plan lacks by role; frequency labels; the charge flag.
  plan::Policy mine, theirs, joint;
  // The second policy has no description and the third is left entirely as it was created. They
  // show what the report falls back on: "Policy" for the missing description and "Joint" for the
  // owner nobody set.
  mine.description = "Whole life";
  mine.ownedBy = plan::OwnerId::primary;
  mine.premiumAmount = 1200;
  mine.premiumFrequency = plan::PremiumFrequency::semiAnnual;
  mine.chargePremiumToBudget = true;
  mine.cashValue = 40000;
  theirs.ownedBy = plan::OwnerId::spouse;
  theirs.moneyType = plan::PolicyMoneyType::pre_tax;
  theirs.cashValue = 2500;
  p.policies = {mine, theirs, joint};
  // Medical lines count as often as the projection charges them.
  plan::MedicalItem biweekly, monthly, everyTwoWeeks;
  // The three lines charge the same 100 at different intervals, so the yearly amounts show how
  // often each falls: 26 times for two-weekly, 12 for monthly and 52 / 2 = 26 for every two weeks.
  biweekly.description = "Therapy";
  biweekly.amount = 100;
  biweekly.frequency = plan::Frequency::biWeekly;
  monthly.amount = 100;
  monthly.frequency = plan::Frequency::monthly;
  everyTwoWeeks.amount = 100;
  everyTwoWeeks.frequency = plan::Frequency::everyNWeeks;
  everyTwoWeeks.weekInterval = 2;
  p.medical.combined = {biweekly, monthly, everyTwoWeeks};
  p.individuals[0].vaCoverage.enabled = true;
  p.individuals[0].vaCoverage.defersMedicarePartD = true;
  // County and city tax are set independently. Taking the county away and naming a city shows that
  // one can be absent without hiding the other.
  p.taxes.county.reset();
  p.taxes.city = plan::LocalTax{"Springfield", 0.01, {}};

  const FullReportFigures f =
      fullReportFigures({"policies", "medical", "taxes", "cash", "investments"}, {p, none, false});
  // These sections are optional values, and the lines below read through them. The test must stop
  // here if one is missing. They are present although the projection has no years, since their
  // other figures come from the plan.
  ASSERT_TRUE(f.policies && f.medical && f.taxes && f.cash && f.investments);
  const auto& rows = f.policies->rows;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].owner, p.individuals[0].name);
  EXPECT_EQ(rows[0].premiumFrequency, "Semi-annual");
  EXPECT_TRUE(rows[0].premiumCharged);
  EXPECT_FALSE(rows[0].preTax);
  EXPECT_EQ(rows[1].owner, "Spouse");
  EXPECT_EQ(rows[1].description, "Policy");
  EXPECT_TRUE(rows[1].preTax);
  EXPECT_EQ(rows[2].owner, "Joint");
  EXPECT_DOUBLE_EQ(f.policies->totalCashValue, 42500);

  const auto& groups = f.medical->premiumGroups;
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].label, "Combined");
  EXPECT_EQ(groups[1].label, p.individuals[0].name + " only");
  // The plan has one person, so there is no second name to print and the group is labelled by
  // number instead.
  EXPECT_EQ(groups[2].label, "Individual 2 only");
  ASSERT_EQ(groups[0].lines.size(), 3u);
  EXPECT_DOUBLE_EQ(groups[0].lines[0].annual, 2600);
  EXPECT_EQ(groups[0].lines[0].frequency, "biWeekly");
  EXPECT_DOUBLE_EQ(groups[0].lines[1].annual, 1200);
  EXPECT_DOUBLE_EQ(groups[0].lines[2].annual, 2600);
  ASSERT_EQ(f.medical->va.size(), 1u);
  EXPECT_EQ(f.medical->va[0].deferral, "defers Part D");

  EXPECT_FALSE(f.taxes->county.has_value());
  ASSERT_TRUE(f.taxes->city.has_value());
  EXPECT_EQ(f.taxes->city->name, "Springfield");

  // Added up from the plan's own accounts, not written as a fixed number, so changing the
  // example's balances does not break the check.
  double cash = 0;
  for (const plan::CashAccount& a : p.cashAccounts) cash += a.balance;
  EXPECT_DOUBLE_EQ(f.cash->total, cash);
  EXPECT_EQ(f.investments->accounts.size(), p.investments.size());
}

// Only the buckets the plan's accounts hold are columns, first seen first; a bucket the
// projection fills on its own (surplus savings) is in the total but not a column.
TEST(FullReport, BucketColumnsAreTheHeldBucketsFirstSeenFirst) {
  plan::Plan p = examplePlan("single-retiree");
  // Leaves exactly three accounts, however many the example has. The lines below set the bucket of
  // each, so what the example had there does not matter.
  p.investments.resize(3);
  p.investments[0].bucket = plan::Bucket::roth_ira;
  p.investments[1].bucket = plan::Bucket::taxable;
  p.investments[2].bucket = plan::Bucket::roth_ira;
  engine::SimulationResult r;
  engine::YearResult y;
  y.year = 2030;
  y.endingBalances[static_cast<int>(engine::Bucket::rothIra)] = 10;
  y.endingBalances[static_cast<int>(engine::Bucket::taxable)] = 20;
  // No account holds this bucket. It is the 5 by which the total of 35 exceeds the two columns, 10
  // + 20; a total added up from the columns would be wrong here.
  y.endingBalances[static_cast<int>(engine::Bucket::hsa)] = 5;
  y.endingTotalInvestments = 35;
  r.yearResults.push_back(y);
  const FullReportFigures f = fullReportFigures({"investments"}, {p, r, false});
  ASSERT_TRUE(f.investments);
  EXPECT_EQ(f.investments->buckets, (std::vector<std::string>{"roth-ira", "taxable"}));
  ASSERT_EQ(f.investments->years.size(), 1u);
  EXPECT_EQ(f.investments->years[0].values, (std::vector<double>{10, 20}));
  EXPECT_DOUBLE_EQ(f.investments->years[0].total, 35);
}

// Homes grow from this year and stop at a sale; rental income stops at the last sale
// when every rental is sold; a note names whose passing it is for.
TEST(FullReport, HomesRentalsAndNotesFollowTheirPlans) {
  plan::Plan p = examplePlan("single-retiree");
  // Ten years from 2030 make 2039 the last year of the horizon. The hand-built projection below
  // covers the same ten years.
  p.retirement.startYear = 2030;
  p.retirement.horizonYears = 10;
  plan::Home home;
  home.description = "Cabin";
  home.currentValue = 100000;
  home.appreciationRatePerYear = 0.1;
  home.salePlan = plan::HomeSalePlan{2031, 90000, 0.07, {plan::NoReplacement{}}};
  plan::Home kept;
  kept.currentValue = 50000;
  kept.appreciationRatePerYear = 0;
  p.homes = {home, kept};
  engine::SimulationResult r;
  for (int64_t year = 2030; year < 2040; ++year) {
    engine::YearResult y;
    y.year = year;
    // The year is part of the amount, so each year's income is different and a shifted row is
    // noticed: 2035 must show 1,000 + 2,035 = 3,035.
    y.income.byCategory[static_cast<std::size_t>(engine::IncomeCategory::rental)] = 1000 + static_cast<double>(year);
    r.yearResults.push_back(y);
  }
  plan::RentalProperty duplex, condo;
  duplex.salePlan = plan::RentalSalePlan{2033, 1, 0.07};
  condo.salePlan = plan::RentalSalePlan{2035, 1, 0.07};
  p.rentals = {duplex, condo};
  plan::PlanNote spouse, joint, plain;
  spouse.atDeathOf = plan::OwnerId::spouse;
  joint.atDeathOf = plan::OwnerId::joint;
  p.notes = {spouse, joint, plain};
  // Set on the plan's own elements, because the two rentals were copied into it above; changing
  // duplex or condo at this point would have no effect.
  p.rentals[0].annualRepairs = 1000;
  p.rentals[0].expensesIncreasePercent = 0.1;
  p.rentals[1].annualRepairs = 500;
  p.rentals[1].expensesIncreasePercent = 0;

  // The last value is the current year, 2028, two years before the projection begins. Growth is
  // counted from there: the cabin's first listed value, for 2030, is 100,000 * 1.1 * 1.1 =
  // 121,000.
  FullReportFigures f = fullReportFigures({"homes", "rentals", "notes"}, {p, r, false, 2028});
  ASSERT_EQ(f.homes.size(), 2u);
  // Refers into f, which is assigned anew further down. Checks that use it have to stay above that
  // assignment.
  const ReportHome& cabin = f.homes[0];
  // The year before the sale and the sale year itself, marked as sold. No rows follow, although
  // the horizon runs on to 2039.
  ASSERT_EQ(cabin.values.size(), 2u);
  EXPECT_EQ(cabin.values[0].year, 2030);
  EXPECT_NEAR(cabin.values[0].value, 121000, 1e-6);  // two years of growth from 2028
  EXPECT_FALSE(cabin.values[0].sold);
  EXPECT_TRUE(cabin.values[1].sold);
  EXPECT_EQ(cabin.replacement, "none");
  EXPECT_FALSE(cabin.address.has_value());
  EXPECT_EQ(f.homes[1].values.size(), 10u);  // kept through the horizon's end, 2039
  EXPECT_FALSE(f.homes[1].mortgageMonthly.has_value());

  ASSERT_TRUE(f.rentals);
  EXPECT_EQ(f.rentals->incomeYears.size(), 6u);  // 2030 to the last sale, 2035
  EXPECT_EQ(f.rentals->incomeYears.back().year, 2035);
  EXPECT_DOUBLE_EQ(f.rentals->incomeYears.back().amount, 3035);
  // Repairs grow from this year and stop after each rental's sale year.
  FullReportFigures chart = fullReportFigures({"chart-rentals-value"}, {p, r, false, 2028});
  ASSERT_EQ(chart.charts.size(), 1u);
  // Column 1 of the chart's table is the repairs, with index 0 standing for 2030, so index 3 is
  // 2033 and index 6 is 2036.
  const std::vector<double>& repairs = chart.charts[0].tableValues[1];
  EXPECT_NEAR(repairs[0], 1000 * 1.21 + 500, 1e-6);              // 2030: two years of growth
  // Five years of growth from 2028 make 1,610.51, and the condo adds its flat 500. The sale year
  // still carries the full repairs; they stop the year after.
  EXPECT_NEAR(repairs[3], 1000 * std::pow(1.1, 5) + 500, 1e-6);  // 2033, the duplex's sale year
  EXPECT_DOUBLE_EQ(repairs[4], 500);                             // 2034: the condo alone
  EXPECT_DOUBLE_EQ(repairs[6], 0);                               // 2036: both sold
  p.rentals[1].salePlan.reset();                                 // one kept: the table runs to the horizon's end
  f = fullReportFigures({"rentals"}, {p, r, false, 2028});
  EXPECT_EQ(f.rentals->incomeYears.size(), 10u);

  f = fullReportFigures({"notes"}, {p, r, false, 2028});
  ASSERT_EQ(f.notes.size(), 3u);
  EXPECT_EQ(f.notes[0].deathLine, "Action at death of Spouse");  // a single-person plan
  EXPECT_EQ(f.notes[1].deathLine, "Action at either household member's passing");
  EXPECT_FALSE(f.notes[2].deathLine.has_value());
}

// Ages from the dates of birth, the RMD start age by birth year, the Social Security
// stream's PIA and claim age, and a survivor scenario's death year as the last year.
TEST(FullReport, IndividualsRowsReadAgesBenefitsAndTheSurvivorYear) {
  plan::Plan p = examplePlan("comprehensive-couple");
  ASSERT_EQ(p.individuals.size(), 2u);
  p.individuals[0].dateOfBirth = "1959-07-01";  // RMDs from 73
  p.individuals[1].dateOfBirth = "1962-03-15";  // from 75
  p.retirement.startYear = 2027;
  p.retirement.horizonYears = 30;
  p.retirement.survivorScenario = plan::SurvivorScenario{plan::IndividualId::spouse, 2040, true};
  // Takes out the Social Security streams the example brings along, so the one added below is the
  // only one. Otherwise the spouse could show a benefit the checks expect to be missing. Income of
  // another kind gives a null pointer here, hence the test of r before its tax treatment is read.
  p.income.erase(std::remove_if(p.income.begin(), p.income.end(),
                                [](const plan::IncomeStream& s) {
                                  const auto* r = std::get_if<plan::RecurringIncome>(&s.value);
                                  return r && r->taxTreatment == plan::TaxTreatment::social_security;
                                }),
                 p.income.end());
  plan::RecurringIncome ss;
  ss.description = "Social Security";
  ss.attributedTo = plan::OwnerId::primary;
  ss.taxTreatment = plan::TaxTreatment::social_security;
  ss.ssaPia = 2400;
  // A claim age in months: 66 * 12 + 6 = 798, which the report must turn back into years and
  // months.
  ss.ssaClaimAgeMonths = 66 * 12 + 6;
  p.income.push_back({ss});
  const engine::SimulationResult none;
  const FullReportFigures f = fullReportFigures({"individuals"}, {p, none, false, 2026});
  ASSERT_EQ(f.individuals.size(), 2u);
  const ReportIndividualRow& a = f.individuals[0];
  // Ages are the difference of the calendar years, whatever the birthday: 2026 - 1959 = 67,
  // although the date of birth is in July. Retirement in 2027 gives 68 in the same way.
  EXPECT_EQ(a.ageNow, 67);
  EXPECT_EQ(a.ageAtRetirement, 68);
  EXPECT_EQ(a.rmdStartAge, 73);
  EXPECT_EQ(a.ssPia, 2400);
  EXPECT_EQ(a.ssClaimAge, "66 yrs 6 mo");
  EXPECT_FALSE(a.survivorScenario);
  // The last of 30 years that start in 2027: 2027 + 30 - 1 = 2056. The spouse's row ends earlier,
  // at the death year of the survivor scenario.
  EXPECT_EQ(a.modeledThroughYear, 2056);
  const ReportIndividualRow& b = f.individuals[1];
  EXPECT_EQ(b.rmdStartAge, 75);
  // The stream is attributed to the primary person, so the spouse's row has no benefit and no
  // claim age. Both are absent, not zero.
  EXPECT_FALSE(b.ssPia.has_value());
  EXPECT_FALSE(b.ssClaimAge.has_value());
  EXPECT_TRUE(b.survivorScenario);
  EXPECT_EQ(b.modeledThroughYear, 2040);
}

// Ages by year with a survivor's line at 0 after the death year, on a scale to the next
// multiple of 20 above the oldest age, labelled as plain numbers.
TEST(FullReport, IndividualAgesChartDropsTheDeceasedAndScalesByTwenties) {
  plan::Plan p = examplePlan("comprehensive-couple");
  p.individuals[0].dateOfBirth = "1950-01-01";
  p.individuals[1].name = "";
  p.individuals[1].dateOfBirth = "1960-06-01";
  p.retirement.survivorScenario = plan::SurvivorScenario{plan::IndividualId::primary, 2045, true};
  engine::SimulationResult r;
  for (int64_t year = 2044; year <= 2049; ++year) {
    engine::YearResult y;
    y.year = year;
    r.yearResults.push_back(y);
  }
  // The scale must lie above the oldest age, not just reach it. In 2059 the spouse is 99 and 100
  // is enough; in 2060 she is 100, and the scale goes to 120.
  const struct {
    int64_t lastYear;
    double scaleMax;
  } cases[] = {{2049, 100}, {2059, 100}, {2060, 120}};  // oldest: 95 (the primary at death), then the spouse at 99, 100
  for (const auto& c : cases) {
    // The same projection is lengthened from case to case and never cut back, so the cases must
    // stay in ascending order of their last year.
    while (r.yearResults.back().year < c.lastYear) {
      engine::YearResult y;
      y.year = r.yearResults.back().year + 1;
      r.yearResults.push_back(y);
    }
    const FullReportFigures f = fullReportFigures({"chart-individuals-ages"}, {p, r, false, 2026});
    ASSERT_EQ(f.charts.size(), 1u);
    const ReportChart& chart = f.charts[0];
    EXPECT_DOUBLE_EQ(chart.scaleMax, c.scaleMax) << c.lastYear;
    EXPECT_TRUE(chart.plainValues);
    // The last tick is the top of the scale, and it is printed without a dollar sign because the
    // chart shows plain values.
    EXPECT_EQ(chart.ticks.back().label, c.scaleMax == 100 ? "100" : "120");
    ASSERT_EQ(chart.series.size(), 2u);
    EXPECT_EQ(chart.series[0].values[0], 94);  // 2044
    EXPECT_EQ(chart.series[0].values[1], 95);  // the death year
    // The primary person's line keeps a value for the years after 2045 instead of ending, so both
    // series stay as long as the projection. The death year itself still shows the age, 2045 -
    // 1950 = 95.
    EXPECT_EQ(chart.series[0].values[2], 0);   // after it
    // The name was blanked above, so the label falls back on the person's position in the plan.
    EXPECT_EQ(chart.series[1].label, "Person 2");
    EXPECT_EQ(chart.series[1].style, ReportSeriesStyle::dashed);
  }
}

}  // namespace
}  // namespace vel::reports
