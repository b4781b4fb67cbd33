// The full report's strategy and household sections: the years before retirement, the
// Roth conversion comparison, the guardrails card, the family commitments and the
// at-death checklist, each against the plan or projection it reads.
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "health/dated_actions.hpp"
#include "plan/examples.hpp"
#include "reports/full_report.hpp"
#include "reports/full_report_strategy.hpp"

namespace vel::reports {
namespace {

// A fixed moment handed to buildExamplePlan, so the example plans are not built for the day the
// tests happen to run. Its year is the 2026 that the tests below pass as currentYear; change the
// two together.
constexpr const char* kNow = "2026-05-01T09:30:00.000Z";

plan::Plan strategyExample(const char* id) { return plan::buildExamplePlan(id, kNow); }

// The plan is checked with both lists empty, then with three children and two dependents. They are
// entered out of date order, and the expected rows come back sorted by start year, so the order in
// the table further down is part of what is tested.
TEST(FullReportStrategy, FamilyCommitmentRowsFollowChildrenAndDependents) {
  plan::Plan p = strategyExample("single-retiree");
  p.children.clear();
  p.dependents.clear();
  const engine::SimulationResult none;
  EXPECT_EQ(emptyReportSectionIds({"family-commitments"}, {p, none, false}),
            std::vector<std::string>{"family-commitments"});

  plan::Investment fund;
  fund.id = "fund-529";
  fund.description = "College fund";
  p.investments.push_back(fund);
  // The other two children are copies of this one, taken after its birth date and funding account
  // are set. A field changed here therefore reaches them too, unless they set it again themselves.
  plan::Child late;  // college 2033–2036, paid from the 529
  late.id = "c1";
  late.name = "Maya";
  late.dateOfBirth = "2015-03-02";
  late.fundingAccountId = "fund-529";
  plan::Child free = late;  // costs nothing: no row
  free.id = "c2";
  free.annualCostTodayDollars = 0;
  plan::Child gone = late;  // its account was removed
  gone.id = "c3";
  gone.name = "Leo";
  gone.dateOfBirth = "2010-09-30";
  gone.collegeYears = 2;
  // No investment has this id. The row must still say that an account was linked, so the expected
  // source is "Linked account" and not "Normal plan resources", which is for people without one.
  gone.fundingAccountId = "deleted";
  p.children = {late, free, gone};
  plan::Dependent mother;
  mother.id = "d1";
  mother.name = "Ruth";
  mother.relationship = "mother";
  mother.startYear = 2030;
  mother.years = 3;
  // Copied from the mother and then changed. The blank relationship matters: her row reads "Ruth
  // (mother)", while his must be plain "Sam" with no empty brackets after it.
  plan::Dependent friendOf = mother;
  friendOf.id = "d2";
  friendOf.name = "Sam";
  friendOf.relationship = "";
  friendOf.startYear = 2028;
  friendOf.years = 1;
  p.dependents = {mother, friendOf};

  const std::vector<ReportFamilyCommitmentRow> rows = familyCommitmentRows(p);
  // End years are inclusive: start plus years minus one. Ruth's three years from 2030 end in 2032,
  // and Leo's two from 2028 end in 2029. College starts 18 years after the birth year, so 2010
  // gives 2028 and 2015 gives 2033.
  const struct {
    const char* name;
    const char* kind;
    int64_t start, end;
    const char* funding;
  } expected[] = {{"Leo", "Education", 2028, 2029, "Linked account"},  // a tie keeps children first
                  {"Sam", "Dependent support", 2028, 2028, "Normal plan resources"},
                  {"Ruth (mother)", "Dependent support", 2030, 2032, "Normal plan resources"},
                  {"Maya", "Education", 2033, 2036, "College fund"}};
  // This has to stop the test on a mismatch, because the loop uses one index for both lists and
  // would read past the end of the shorter one.
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(rows[i].name, expected[i].name);
    EXPECT_EQ(rows[i].kind, expected[i].kind);
    EXPECT_EQ(rows[i].startYear, expected[i].start);
    EXPECT_EQ(rows[i].endYear, expected[i].end);
    EXPECT_EQ(rows[i].fundingSource, expected[i].funding);
  }
  EXPECT_TRUE(emptyReportSectionIds({"family-commitments"}, {p, none, false}).empty());
}

// The accumulation rows against the page's projection: each year's change in the
// investment total is its contributions, reinvested surplus and growth, and only the
// years before retirement are listed.
TEST(FullReportStrategy, AccumulationYearsAddUpToTheProjectionsChange) {
  const Json planJson = plan::toJson(strategyExample("sandwich-generation"));
  // The same options go to the projection and to the report. The checks below compare their
  // figures for exact equality, which holds only while both calls start from the same year and
  // settings.
  const Json options = {{"currentYear", 2026}, {"trace", false}};
  const Json sim = bindings::callValue("simulate", {{"plan", planJson}, {"options", options}});
  const Json f = bindings::callValue("fullReportFigures",
                                     {{"plan", planJson}, {"options", options}, {"sections", {"accumulation"}}});
  ASSERT_EQ(f["sections"], Json({"accumulation"}));
  const Json& acc = f["accumulation"];
  const int64_t start = planJson["retirement"]["startYear"].get<int64_t>();
  const Json& rows = acc["rows"];
  // The rows run from 2026 to the year before retirement, one a year. That is why row i can be set
  // against yearResults[i] in the loop; the year check there stops the test if the two ever drift
  // apart.
  ASSERT_EQ(static_cast<int64_t>(rows.size()), start - 2026);
  // Starts at today's total and is then moved to each row's ending total, so each year is checked
  // on its own opening balance and rounding does not build up over the rows.
  double opening = acc["today"].get<double>();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Json& row = rows[i];
    const Json& year = sim["yearResults"][i];
    ASSERT_EQ(row["year"], year["year"]);
    EXPECT_EQ(row["endingTotal"], year["endingTotalInvestments"]);
    EXPECT_EQ(row["surplusReinvested"], year["reinvestedSurplus"]);
    EXPECT_EQ(row["withdrawn"], year["actualWithdrawal"]);
    // Withdrawals are the one part that is subtracted. With an opening of 1,000, contributions of
    // 100, surplus of 20, growth of 50 and 30 withdrawn, the year must end at 1,140. If draws were
    // netted into growth as well, they would count twice.
    const double parts = row["contributions"].get<double>() + row["surplusReinvested"].get<double>() +
                         row["growth"].get<double>() - row["withdrawn"].get<double>();
    EXPECT_NEAR(opening + parts, row["endingTotal"].get<double>(), 1e-6) << row["year"];
    EXPECT_EQ(row["balances"].size(), acc["bucketLabels"].size());
    opening = row["endingTotal"].get<double>();
  }
  EXPECT_GT(rows[0]["contributions"].get<double>(), 0);
  // This household pays college before retiring: those draws are spending, apart from growth.
  EXPECT_EQ(acc["anyWithdrawn"], true);

  // Retired already: nothing to list, so the section is left out.
  const Json retired =
      bindings::callValue("fullReportFigures", {{"plan", plan::toJson(strategyExample("claim-and-convert-couple"))},
                                                {"options", options},
                                                {"sections", {"accumulation", "headline"}}});
  // The headline is asked for beside the empty section to show that the empty one is dropped alone
  // and the rest of the report still comes back.
  EXPECT_EQ(retired["sections"], Json({"headline"}));
  EXPECT_EQ(retired["emptySectionIds"], Json({"accumulation"}));
}

TEST(FullReportStrategy, RothSectionSetsThePlanAgainstTheSamePlanWithoutConversions) {
  plan::Plan converting = strategyExample("claim-and-convert-couple");
  // A copy that differs in its conversion strategy and nothing else, so a difference between the
  // two runs comes from the conversions.
  plan::Plan plain = converting;
  plain.retirement.rothConversion.strategy = plan::RothConversionStrategy::none;
  const Json options = {{"currentYear", 2026}, {"trace", false}};
  const Json withSim = bindings::callValue("simulate", {{"plan", plan::toJson(converting)}, {"options", options}});
  const Json noneSim = bindings::callValue("simulate", {{"plan", plan::toJson(plain)}, {"options", options}});
  const Json f = bindings::callValue(
      "fullReportFigures",
      {{"plan", plan::toJson(converting)}, {"options", options}, {"sections", {"roth-conversion"}}});
  const Json& roth = f["rothConversion"];
  ASSERT_TRUE(roth.is_object());
  // The rate is rounded, not cut off, before it is printed. A rate of 0.29 times 100 is slightly
  // under 29 in floating point, and a plain cast would print 28.
  EXPECT_EQ(roth["strategyLabel"],
            "Fill " +
                std::to_string(static_cast<int>(std::lround(converting.retirement.rothConversion.targetRate * 100))) +
                "% federal bracket");
  const Json& cmp = roth["comparison"];
  ASSERT_EQ(cmp.size(), 5u);
  EXPECT_EQ(cmp[0]["baseline"], noneSim["summary"]["totalTaxesPaid"]);
  EXPECT_EQ(cmp[0]["plan"], withSim["summary"]["totalTaxesPaid"]);
  EXPECT_EQ(cmp[2]["baseline"].get<double>(), noneSim["summary"]["yearsLasted"].get<double>());

  // The conversion years and their total are the projection's.
  double total = 0;
  int64_t count = 0;
  // A year counts when it converts a positive amount and is not before the retirement start year.
  // The section's count and total have to follow the same two conditions.
  for (const Json& y : withSim["yearResults"])
    if (y["rothConversionAmount"].get<double>() > 0 && y["year"].get<int64_t>() >= converting.retirement.startYear) {
      total += y["rothConversionAmount"].get<double>();
      ++count;
    }
  // Without a converting year the checks below would compare zero with zero and pass without
  // testing anything.
  ASSERT_GT(count, 0);
  EXPECT_EQ(roth["yearCount"], count);
  EXPECT_NEAR(roth["totalConverted"].get<double>(), total, 1e-6);
  EXPECT_LE(roth["schedule"].size(), 20u);
  // The schedule stops at 20 rows, while the count and the total still cover the whole run. With
  // 25 converting years it would list 20, and yearCount would say 25.
  EXPECT_EQ(roth["schedule"].size(), std::min<std::size_t>(20, static_cast<std::size_t>(count)));

  // The four tiers for this year, each above the first carrying both surcharges.
  const Json& tiers = roth["tiers"];
  ASSERT_EQ(tiers.size(), 4u);
  EXPECT_EQ(tiers[0]["extraAnnual"], 0.0);
  EXPECT_EQ(roth["joint"], true);
  EXPECT_EQ(roth["filingStatusShort"], "MFJ");
  for (std::size_t i = 1; i < 4; ++i)
    EXPECT_GT(tiers[i]["extraAnnual"].get<double>(), tiers[i - 1]["extraAnnual"].get<double>());
}

// The tiers' yearly extra and each comparison row's colour, from a small made-up pair
// of runs.
TEST(FullReportStrategy, RothComparisonColoursAndTierSurcharges) {
  plan::Plan p = strategyExample("single-retiree");
  p.taxes.filingStatus = plan::FilingStatus::Single;
  p.retirement.rothConversion.strategy = plan::RothConversionStrategy::fillIrmaaThreshold;
  p.retirement.rothConversion.targetIrmaaTier = 2;
  // Builds a run of a single year, which is therefore also its last. Roth money is split 75/25
  // over two buckets and tax-deferred money in halves over two others, so the terminal rows come
  // out right only if they add both. The taxable million belongs in neither row. Taxes and years
  // lasted go in the summary, the surcharge in the year itself.
  const auto run = [](double taxes, int64_t years, double roth, double trad, double irmaa) {
    engine::SimulationResult r;
    engine::YearResult y;
    y.year = 2060;
    y.endingBalances[static_cast<int>(engine::Bucket::rothIra)] = roth * 0.75;
    y.endingBalances[static_cast<int>(engine::Bucket::roth401k)] = roth * 0.25;
    y.endingBalances[static_cast<int>(engine::Bucket::traditionalIra)] = trad / 2;
    y.endingBalances[static_cast<int>(engine::Bucket::b403)] = trad / 2;
    y.endingBalances[static_cast<int>(engine::Bucket::taxable)] = 1e6;
    y.irmaa.surchargeAnnual = irmaa;
    r.yearResults.push_back(y);
    r.summary.totalTaxesPaid = taxes;
    r.summary.yearsLasted = years;
    return r;
  };
  const engine::SimulationResult baseline = run(100000, 30, 0, 800000, 0);
  const engine::SimulationResult planned = run(100050, 31, 600000, 200000, 150);
  refdata::IrmaaData table;  // the table's own year: no escalation
  table.year = 2026;
  // Joint limits are set to twice the individual ones, so the tier checks below also show which
  // set was read: this single filer must get 109,000, not 218,000. A tier without an upper limit
  // stays open for both.
  const auto tier = [](int64_t n, double min, std::optional<double> max, double partB, double partD) {
    refdata::IrmaaTier t;
    t.tier = n;
    t.individualMagiMin = min;
    t.individualMagiMax = max;
    t.jointMagiMin = min * 2;
    t.jointMagiMax = max ? std::optional<double>(*max * 2) : std::nullopt;
    t.partBPremiumMultiplier = 1;
    t.partBPremiumMonthly = partB;
    t.partDSurchargeMonthly = partD;
    return t;
  };
  table.tiers = {tier(1, 0, 109000, 202.9, 0), tier(2, 109000, 137000, 284.1, 14.5)};
  const ReportRothSection s = rothConversionSection(p, planned, baseline, table, 2026);
  EXPECT_EQ(s.strategyLabel, "Fill to IRMAA Tier 2 ceiling");
  EXPECT_FALSE(s.joint);
  ASSERT_EQ(s.tiers.size(), 2u);
  EXPECT_EQ(s.tiers[1].magiMin, 109000);
  EXPECT_EQ(*s.tiers[1].magiMax, 137000);
  // Part B counts as the excess over the first tier's premium, Part D in full: 81.20 + 14.50 =
  // 95.70 a month, or 1,148.40 a year.
  EXPECT_NEAR(s.tiers[1].extraAnnual, (284.1 - 202.9 + 14.5) * 12, 1e-9);  // Part B and Part D
  // Differences are the plan minus the baseline, and the sign alone does not settle the tone. A
  // rise of 150 in surcharges is worse, a rise of 600,000 in Roth money is better, and a fall of
  // 600,000 in tax-deferred money is better too.
  const struct {
    const char* label;
    double difference;
    ReportDifferenceTone tone;
  } rows[] = {{"Income taxes (lifetime, excl. IRMAA)", 50, ReportDifferenceTone::even},  // under $100
              {"Lifetime IRMAA surcharges", 150, ReportDifferenceTone::worse},
              {"Years money lasts", 1, ReportDifferenceTone::better},  // one year counts
              {"Terminal Roth accounts", 600000, ReportDifferenceTone::better},
              {"Terminal tax-deferred accounts", -600000, ReportDifferenceTone::better}};
  ASSERT_EQ(s.comparison.size(), std::size(rows));
  for (std::size_t i = 0; i < s.comparison.size(); ++i) {
    SCOPED_TRACE(rows[i].label);
    EXPECT_EQ(s.comparison[i].label, rows[i].label);
    EXPECT_NEAR(s.comparison[i].difference, rows[i].difference, 1e-6);
    EXPECT_EQ(s.comparison[i].tone, rows[i].tone);
  }
  EXPECT_EQ(s.yearCount, 0);  // no year converts: no window, no schedule
  EXPECT_FALSE(s.firstYear.has_value());
  EXPECT_TRUE(s.schedule.empty());
}

TEST(FullReportStrategy, GuardrailCardReadsThisYearsRailsElseTheFirst) {
  engine::SimulationResult r;
  // Adds one year with rails to the run. Both portfolio rails are multiples of that year's own
  // planned spending, so a card built from the wrong year shows a wrong rail.
  const auto railYear = [&](int64_t year, double planned, std::optional<double> cutTo) {
    engine::YearResult y;
    y.year = year;
    accounts::GuardrailState g;
    g.plannedSpend = planned;
    g.adjustmentPct = 0.1;
    g.scheduledSpend = 1200;
    g.cutTo = cutTo;
    g.lowerRailPortfolio = planned * 20;
    g.upperRailPortfolio = planned * 30;
    g.initialRate = 0.05;
    g.currentRate = 0.052;
    y.spendingPolicy = accounts::SpendingPolicyOutcome{};
    y.spendingPolicy->guardrails = g;
    r.yearResults.push_back(y);
  };
  engine::YearResult working;  // before retirement: no rails
  working.year = 2026;
  r.yearResults.push_back(working);
  railYear(2027, 60000, std::nullopt);
  railYear(2028, 61800, 50000);

  // The year asked for, 2026, has no rails, so the card falls back to 2027, the first year that
  // does, and says that it is not this year's.
  const std::optional<ReportGuardrailCard> first = guardrailCard(r, 2026);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->year, 2027);
  EXPECT_FALSE(first->isThisYear);
  EXPECT_EQ(first->chosen.plannedMonthly, 5100);  // (60,000 + 1,200) / 12
  EXPECT_EQ(first->chosen.raisedMonthly, 5600);   // (66,000 + 1,200) / 12
  EXPECT_EQ(first->chosen.cutMonthly, 4600);      // (54,000 + 1,200) / 12
  ASSERT_EQ(first->rails.size(), 2u);
  // 50,000 / 12 is 4,166.67, rounded to 4,167. Neither the 10% cut nor the 1,200 of scheduled
  // spending is applied: taking 10% off 61,800 and adding 1,200 would give 4,735.
  EXPECT_EQ(first->rails[1].cutMonthly, 4167);  // a set cut amount is taken as it stands

  const std::optional<ReportGuardrailCard> now = guardrailCard(r, 2028);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->year, 2028);
  EXPECT_TRUE(now->isThisYear);
  EXPECT_EQ(now->chosen.lowerRailPortfolio, 61800 * 20);

  // A run without years has no first year to fall back on, so the result is empty.
  EXPECT_FALSE(guardrailCard(engine::SimulationResult{}, 2026));
}

TEST(FullReportStrategy, GuardrailsSectionOnlyForGuytonKlingerWithRails) {
  const Json options = {{"currentYear", 2026}, {"trace", false}};
  plan::Plan gk = strategyExample("high-net-worth-trusts");
  const Json f = bindings::callValue(
      "fullReportFigures", {{"plan", plan::toJson(gk)}, {"options", options}, {"sections", {"spending-guardrails"}}});
  ASSERT_EQ(f["sections"], Json({"spending-guardrails"}));
  EXPECT_EQ(f["guardrails"]["year"], 2026);
  EXPECT_GT(f["guardrails"]["rails"].size(), 1u);

  // Another policy prints no card, even when its years carry rails.
  const plan::Plan risk = strategyExample("comprehensive-couple");
  const Json g = bindings::callValue(
      "fullReportFigures", {{"plan", plan::toJson(risk)}, {"options", options}, {"sections", {"spending-guardrails"}}});
  EXPECT_EQ(g["emptySectionIds"], Json({"spending-guardrails"}));
  EXPECT_TRUE(g["guardrails"].is_null());
}

TEST(FullReportStrategy, AtDeathListsEachPersonThenTheStandardActionsByTiming) {
  const plan::Plan p = strategyExample("comprehensive-couple");
  const ReportAtDeathSection s = atDeathSection(p);
  ASSERT_EQ(s.people.size(), p.individuals.size());
  for (std::size_t i = 0; i < s.people.size(); ++i) {
    EXPECT_EQ(s.people[i].name, p.individuals[i].name);
    // The report must list what the health code derives for that person, in the same order; the
    // report and the health lists are not allowed to differ.
    EXPECT_EQ(s.people[i].actions, health::deriveAtDeathActions(p, s.people[i].personId));
  }
  std::vector<std::string> timings;
  std::size_t listed = 0;
  for (const ReportAtDeathTiming& t : s.standard) {
    timings.push_back(t.timing);
    // Compared at the end with the length of the ungrouped list, so an action whose timing has no
    // group shows up as a shortfall. The timings are compared as an ordered list, which also fixes
    // the order of the groups.
    listed += t.actions.size();
    for (const health::AtDeathAction& a : t.actions) EXPECT_EQ(a.timing, t.timing);
  }
  EXPECT_EQ(timings, (std::vector<std::string>{"first-days", "first-weeks", "deadlines", "ongoing"}));
  EXPECT_EQ(listed, health::standardAtDeathActions(p).size());
}

}  // namespace
}  // namespace vel::reports
