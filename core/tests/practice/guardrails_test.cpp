// The guardrails workspace: the reading in monthly dollars, the changes a spending
// choice carries to But What If, and the walk of the plan's rails through history.
#include "practice/guardrails.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/plan_record.hpp"

namespace vel::practice {
namespace {

// Feeds the guardrail functions small hand-built records and checks what they return.
// planWithPolicy splices a policy's JSON text into one fixed plan, so the cases that need a plan
// differ only by its spending policy. The tests follow the data from a paycheck status and its
// projected years to a monthly reading, from a reading and a chosen spending level to the changes
// sent on, and from cohort records to an income series and its metrics. The last test runs the
// whole walk over real history, so it checks relations between fields, not fixed amounts.
plan::Plan planWithPolicy(const char* policy) {
  return support::planRecord(Json::parse(std::string(R"({
    "individuals": [{"id": "primary", "name": "Pat", "dateOfBirth": "1960-01-01"}],
    "investments": [{"id": "inv1", "description": "Brokerage", "bucket": "taxable", "balance": 900000,
                     "costBasis": 900000, "ownedBy": "primary"}],
    "budget": [{"id": "b1", "category": "Living", "description": "Living", "amount": 36000, "frequency": "annual"}],
    "retirement": {"startYear": 2026, "horizonYears": 30,
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["taxable"]},
                   "spendingPolicy": )") +
                                         policy + "}}"));
}

// Fills in planned spending and leaves the other fields at their defaults, so a row below is
// decided by its planned, chosen and lower-rail amounts together with the policy.
GuardrailReading readingOf(double plannedMonthly) {
  GuardrailReading r;
  r.plannedMonthly = plannedMonthly;
  return r;
}

TEST(GuardrailSeedChanges, WhatTravelsToButWhatIf) {
  const char* gk = R"({"kind": "guytonKlinger", "prosperityThreshold": 0.25, "adjustmentPct": 0.1})";
  const char* risk = R"({"kind": "riskBased"})";
  // All three amounts are dollars a month. The lower rail is given as the size of the adjustment,
  // not as a spending level: 450 on 3,000 planned is 450 / 3000 = 0.15, the adjustmentPct expected
  // back. A lower of 0 sends no policy change.
  struct Row {
    const char* why;
    const char* policy;
    double planned, spending, lower;
    const char* expected;  // the changes as JSON text
  };
  // Spending travels as a percentage of the planned amount, rounded to one decimal: 3155 gives 155
  // / 3000 = 5.17, so 5.2, and 2000 gives -33.3. Spending equal to the plan sends no
  // spendingChange at all, while a difference of $1 still sends one with 0. The policy sent is a
  // whole policy, not a patch: capitalPreservationThreshold appears as 0.2 although the input text
  // never sets it.
  const std::vector<Row> rows = {
      {"$1 on $3,000 rounds to a change of 0 %", gk, 3000, 3001, 0, R"([{"kind":"spendingChange","pct":0}])"},
      {"a $1 cut is 0 as well, never -0", gk, 3000, 2999, 0, R"([{"kind":"spendingChange","pct":0}])"},
      {"one decimal of a percent", gk, 3000, 3155, 0, R"([{"kind":"spendingChange","pct":5.2}])"},
      {"a cut of a third", gk, 3000, 2000, 0, R"([{"kind":"spendingChange","pct":-33.3}])"},
      {"3 % of planned spending travels as the policy's least, 5 %", gk, 3000, 3000, 90,
       R"([{"kind":"spendingPolicy","policy":{"kind":"guytonKlinger","prosperityThreshold":0.25,)"
       R"("capitalPreservationThreshold":0.2,"adjustmentPct":0.05}}])"},
      {"40 % travels as the policy's most, 30 %", gk, 3000, 3000, 1200,
       R"([{"kind":"spendingPolicy","policy":{"kind":"guytonKlinger","prosperityThreshold":0.25,)"
       R"("capitalPreservationThreshold":0.2,"adjustmentPct":0.3}}])"},
      {"spending first, then the rail", gk, 3000, 3300, 450,
       R"([{"kind":"spendingChange","pct":10},{"kind":"spendingPolicy","policy":{"kind":"guytonKlinger",)"
       R"("prosperityThreshold":0.25,"capitalPreservationThreshold":0.2,"adjustmentPct":0.15}}])"},
      {"risk-based rails solve their own moves: an adjusted rail alone sends nothing", risk, 3000, 3000, 300, "[]"},
      {"risk-based rails send only the spending level", risk, 3000, 3300, 300,
       R"([{"kind":"spendingChange","pct":10}])"},
      {"no planned spending: nothing to scale", gk, 0, 500, 100, "[]"},
  };
  for (const Row& row : rows) {
    Json changes = Json::array();
    for (const auto& c :
         guardrailSeedChanges(planWithPolicy(row.policy), readingOf(row.planned), row.spending, row.lower))
      changes.push_back(plan::toJson(c));
    // Compares in order, so a policy change placed ahead of the spending change would fail.
    EXPECT_EQ(changes, Json::parse(row.expected)) << row.why;
    // Needed beside the comparison above because -0.0 equals 0 as a number; only the printed text
    // tells them apart. The search would also hit a value such as -0.5, so a new row with a cut
    // under 1 % needs another check.
    EXPECT_EQ(changes.dump().find("-0"), std::string::npos) << row.why;
  }
}

// Two years with the same guardrail record except for the current risk, so a reading taken from
// the wrong year shows up as 0.5 instead of 0.07.
std::vector<projection::YearResult> riskYears() {
  std::vector<projection::YearResult> out(2);
  out[0].year = 2026;
  out[1].year = 2027;
  for (auto& y : out) {
    accounts::GuardrailState g;
    g.plannedSpend = 60000;
    g.adjustmentPct = 0.1;
    g.lowerRailPortfolio = 800000;
    g.upperRailPortfolio = 1200000;
    g.portfolio = 1000000;
    accounts::RiskRailDetail r;
    r.current = y.year == 2026 ? 0.07 : 0.5;  // only the status year's record is read
    r.postureRisk = 0.06;
    r.cutScope = accounts::CutScope::discretionary;
    r.essentialsFloor = 42000;
    // Chosen to land on a half: 1206 / 12 = 100.5, which must read as 101.
    r.essentialsShortfallAtCut = 1206;
    r.posturePortfolio = 950000;
    r.targetSpend = 58000;
    // The matching amount for a raise is left unset on purpose of the test below, which expects
    // that field to be empty and not 0.
    r.spendAtCutTrigger = 51000;
    g.risk = r;
    accounts::SpendingPolicyOutcome o;
    o.guardrails = g;
    y.spendingPolicy = o;
  }
  return out;
}

// The status and the risk record hold annual dollars, and the reading divides by 12 and rounds to
// whole dollars: 58000 / 12 = 4833.33 reads as 4833. Portfolio values and risks are not amounts
// per month and pass through unchanged.
TEST(GuardrailReading, MonthlyDollarsFromTheStatusYear) {
  PaycheckStatus status;
  status.kind = PaycheckKind::guardrails;
  status.year = 2026;
  status.plannedAnnual = 60006;  // 5000.5 a month: halves round up
  status.cutAnnual = 54000;
  status.raisedAnnual = 66000;
  status.lowerRailPortfolio = 800000;
  status.upperRailPortfolio = 1200000;
  status.portfolio = 1000000;
  status.provisional = true;
  status.targetAnnual = 58000;
  // The guaranteed floor is already monthly, so 2917 comes back as given, not divided by 12.
  const auto r = guardrailReading(status, riskYears(), 2917);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->plannedMonthly, 5001);
  EXPECT_EQ(r->cutMonthly, 4500);
  EXPECT_EQ(r->raiseMonthly, 5500);
  EXPECT_EQ(r->targetMonthly, 4833);
  EXPECT_EQ(r->riskCurrent, 0.07);
  EXPECT_EQ(r->posturePortfolio, 950000);
  EXPECT_EQ(r->spendAtCutMonthly, 4250);
  EXPECT_FALSE(r->spendAtRaiseMonthly);  // the record lacks it
  EXPECT_EQ(r->essentialsFloorMonthly, 3500);
  EXPECT_EQ(r->essentialsShortfallMonthly, 101);  // 100.5
  EXPECT_EQ(r->cutScope, "discretionary");
  EXPECT_EQ(r->guaranteedFloorMonthly, 2917);
  EXPECT_TRUE(r->provisional);

  // Rate rails: no risk record, no target; another kind of status has no reading.
  status.targetAnnual = schema::Maybe<double>::null();
  // With no projected years there is no risk record to read, so the risk fields stay empty. The
  // essentials shortfall is the exception: it reads 0.
  const auto gk = guardrailReading(status, {}, std::nullopt);
  ASSERT_TRUE(gk);
  EXPECT_FALSE(gk->targetMonthly);
  EXPECT_FALSE(gk->riskCurrent);
  EXPECT_FALSE(gk->essentialsFloorMonthly);
  EXPECT_FALSE(gk->cutScope);
  EXPECT_EQ(gk->essentialsShortfallMonthly, 0);
  // The years and the floor are passed again, so the kind alone is what empties the reading.
  status.kind = PaycheckKind::unavailable;
  EXPECT_FALSE(guardrailReading(status, riskYears(), 2917));
}

WalkIncomePoint point(int64_t year, std::optional<double> withRails) {
  WalkIncomePoint p;
  p.year = year;
  p.withRails = withRails;
  return p;
}

TEST(WalkMetrics, FromTheIncomeWithRails) {
  struct Row {
    const char* why;
    std::vector<WalkIncomePoint> series;
    double largest;
    int64_t below;
    std::optional<int64_t> back;
  };
  // The start is the first point that has a reading, and only falls count as adjustments: in the
  // first row the cuts are 500 and 400, and the rise of 700 from 4100 to 4800 is ignored. In the
  // third row the start is 4000 in 2027, the one cut is 400, and 4100 in 2030 is the recovery.
  const std::vector<Row> rows = {
      {"a cut, a second cut, then a recovery",
       {point(2026, 5000), point(2027, 4500), point(2028, 4100), point(2029, 4800), point(2030, 5000)},
       500,
       3,
       2030},
      {"a dollar of rounding is not a year below the start",
       {point(2026, 5000), point(2027, 4999), point(2028, 4000)},
       999,
       1,
       std::nullopt},
      {"years without a reading count as nothing when looking for the recovery",
       {point(2026, std::nullopt), point(2027, 4000), point(2028, 3600), point(2029, std::nullopt), point(2030, 4100)},
       400,
       1,
       2030},
      {"no reading at all", {}, 0, 0, std::nullopt},
  };
  for (const Row& row : rows) {
    // The last two arguments do not depend on the series; they come back unchanged even when it is
    // empty.
    const WalkMetrics m = walkMetrics(row.series, false, 2031);
    EXPECT_EQ(m.largestAdjustment, row.largest) << row.why;
    EXPECT_EQ(m.yearsBelowStart, row.below) << row.why;
    EXPECT_EQ(m.backToStartYear, row.back) << row.why;
    EXPECT_FALSE(m.floorHeld);
    EXPECT_EQ(m.firstBreachYear, 2031);
  }
}

TEST(WalkIncomeSeries, EmptyWithoutAPlannedSpend) {
  std::vector<risk::CohortPolicyYear> records(3);
  for (size_t i = 0; i < records.size(); ++i) records[i].year = 2026 + static_cast<int64_t>(i);
  EXPECT_TRUE(walkIncomeSeries(records).empty());  // dormant rails
  // Scheduled spending is taken out before inflation is applied: 48006 - 6 = 48000, times 1.5 is
  // 72000 a year, or 6000 a month. The rails' own figure keeps it in: 48006 / 12 = 4000.5, read as
  // 4001.
  records[1].plannedSpend = 48006;
  records[1].scheduledSpend = 6;
  records[2].plannedSpend = 43200;
  records[2].inflationRate = 0.5;
  records[2].fired = "preservation";
  const auto s = walkIncomeSeries(records);
  // Once one record has a planned spend, every record gets a point, so the first year stays in the
  // list with empty readings.
  ASSERT_EQ(s.size(), 3u);
  EXPECT_FALSE(s[0].withRails);
  EXPECT_FALSE(s[0].unadjusted);
  EXPECT_EQ(s[1].withRails, 4001);  // 4000.5
  EXPECT_EQ(s[2].withRails, 3600);
  EXPECT_EQ(s[2].unadjusted, 6000);  // 48,000 × 1.5 with no rule firing
  EXPECT_EQ(s[2].fired, "preservation");
}

TEST(GuardrailWalk, EpisodeCohortsInStartOrderAndShortOnesMarked) {
  const plan::Plan plan = planWithPolicy(R"({"kind": "guytonKlinger"})");
  const GuardrailWalkRecord record = guardrailWalkRecord(plan);
  ASSERT_FALSE(record.episodes.empty());
  const GuardrailWalk walk = guardrailWalk(plan, {}, 2026);
  ASSERT_FALSE(walk.cohorts.empty());
  // Proves that the branch for short cohorts really ran; without it the checks inside could pass
  // by never being reached.
  bool sawShort = false;
  for (size_t i = 0; i < walk.cohorts.size(); ++i) {
    const WalkedCohort& c = walk.cohorts[i];
    if (i > 0) { EXPECT_LE(walk.cohorts[i - 1].startYear, c.startYear); }
    ASSERT_TRUE(c.episode) << c.startYear;
    EXPECT_EQ(c.episode->anchorYear, c.startYear);
    EXPECT_EQ(c.partial, !c.episode->full) << c.startYear;
    // 30 is the horizonYears of the plan built above. A full cohort has a policy record for each
    // of those years, a partial one only for the years history covers.
    EXPECT_EQ(static_cast<int64_t>(c.policyByYear.size()), c.partial ? c.coveredYears : 30);
    if (c.partial) {
      sawShort = true;
      EXPECT_LT(c.coveredYears, 30);
      // Plan years count from 2026, so a cohort covering 20 years ends in 2045, and a breach
      // cannot be dated after the last covered year.
      if (c.firstBreachYear) { EXPECT_LE(*c.firstBreachYear, 2026 + c.coveredYears - 1); }
    }
    EXPECT_FALSE(c.series.empty()) << c.startYear;
  }
  EXPECT_TRUE(sawShort);  // the record's recent episodes are shorter than a 30-year horizon
}

}  // namespace
}  // namespace vel::practice
