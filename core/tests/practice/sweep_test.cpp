// The sweep's rows: the movements against the figures last shown to the client, the
// guardrail, the dated deadlines and the claim ages, and how a sweep is partitioned.
#include <gtest/gtest.h>

#include "health/functions.gen.hpp"
#include "practice/sweep.hpp"

namespace vel::practice {
namespace {

// Checks the rows a sweep produces for one plan and how the plans are then sorted. Each signal
// function turns figures, a guardrail state, a deadline or the plan itself into rows with a
// headline and a flag for being over the threshold; partitionSweep uses those flags to order the
// plans, and findingSendPolicy decides from the signal's name whether a row may be sent. Headlines
// are compared word for word, and numbers in them are rounded before use. The helpers build the
// smallest inputs that bring out each rule, and a figure left empty gives no row.
SweepHeadlines figures(std::optional<int64_t> terminalYear, std::optional<double> readiness,
                       std::optional<double> essentials = std::nullopt, std::optional<double> survivor = std::nullopt,
                       std::optional<double> bequest = std::nullopt) {
  SweepHeadlines h;
  h.terminalYear = terminalYear;
  h.readinessTotal = readiness;
  h.essentialsCoveredPct = essentials;
  h.survivorFloorPct = survivor;
  h.bequestMetPct = bequest;
  return h;
}

TEST(SweepBaselineSignals, MovementsAgainstTheLastPresentedFigures) {
  SweepTolerances tol;
  tol.moneyLastsYears = 1;
  // Today's figures come first, those last presented second; swapping them would turn every "down"
  // into "up".
  const auto rows = baselineSignals(figures(2056, 71.24, 92.5, 61.04, 80), figures(2060, 74.3, 95, 64.96, 95.04), tol);
  ASSERT_EQ(rows.size(), 5U);
  // Table order: survivor floor, bequest, money lasts, readiness, essentials.
  EXPECT_EQ(rows[0].headline,
            "At its thinnest a survivor would now keep 61% of the household's income, down from 65%.");
  EXPECT_EQ(rows[1].headline, "The plan now leaves 80% of the bequest goal, down from 95%.");
  EXPECT_TRUE(rows[1].overTolerance);  // 15 points against the default 10

  const SweepSignal& money = rows[2];
  EXPECT_EQ(money.headline, "Money now lasts to 2056, 4 years earlier than when this was last presented.");
  EXPECT_EQ(money.before, 2060);
  EXPECT_EQ(money.after, 2056);
  EXPECT_EQ(money.unit, SweepUnit::year);
  // 2060 − 2056 is 4 years against a threshold of 1.
  EXPECT_TRUE(money.overTolerance);

  const SweepSignal& readiness = rows[3];
  EXPECT_EQ(readiness.headline, "Plan readiness is 71.2, down 3.1 points since this was last presented.");
  EXPECT_EQ(readiness.before, 74.3);
  // The stored figure is rounded like the one in the headline: 71.24 becomes 71.2, so the row's
  // own numbers differ by the 3.1 it states.
  EXPECT_EQ(readiness.after, 71.2);
  EXPECT_TRUE(readiness.overTolerance);  // 3.1 against 3

  EXPECT_EQ(rows[4].headline, "Essentials are covered in 92.5% of years, down 2.5 points.");
}

TEST(SweepBaselineSignals, SingularsDirectionsAndThresholdEdges) {
  SweepTolerances tol;
  // A movement equal to the threshold counts as over it, so the comparison has to be made on
  // rounded values.
  tol.readinessPoints = 3.1;  // met exactly, though 74.3 − 71.2 is 3.0999… in binary
  tol.moneyLastsYears = 2;
  const auto rows = baselineSignals(figures(2061, 71.24), figures(2060, 74.3), tol);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0].headline, "Money now lasts to 2061, 1 year later than when this was last presented.");
  // One year against a threshold of 2: the row is still produced and just not flagged.
  EXPECT_FALSE(rows[0].overTolerance);
  EXPECT_TRUE(rows[1].overTolerance);

  const auto up = baselineSignals(figures(std::nullopt, 75.3), figures(std::nullopt, 74.3), tol);
  // The terminal year is unknown on both sides and gives no row, leaving the readiness row alone.
  // 75.3 − 74.3 is exactly 1 point, which brings out the singular.
  ASSERT_EQ(up.size(), 1U);
  EXPECT_EQ(up[0].headline, "Plan readiness is 75.3, up 1 point since this was last presented.");

  // Nothing when a side is unknown, or the movement rounds to nothing.
  EXPECT_TRUE(baselineSignals(figures(2060, 74.32), figures(std::nullopt, 74.3), tol).empty());
}

// The rates are fractions, so 0.051 is 5.1%. The state is pinned and no rail has fired, which is
// what lets railSignal speak; the last checks of the test below take these conditions away one at
// a time.
accounts::GuardrailState sweepRails(double current, double prosperity, double preservation) {
  accounts::GuardrailState g;
  g.initialRatePinned = true;
  g.currentRate = current;
  g.prosperityRate = prosperity;
  g.preservationRate = preservation;
  g.lowerRailPortfolio = 1234567.4;
  g.upperRailPortfolio = 1500000;
  return g;
}

// The first year carries no policy outcome, so the row must come from the second, and the
// headlines name 2031.
std::vector<engine::YearResult> railYears(std::optional<accounts::GuardrailState> state) {
  std::vector<engine::YearResult> years(2);
  years[0].year = 2030;
  years[1].year = 2031;
  accounts::SpendingPolicyOutcome outcome;
  outcome.guardrails = state;
  years[1].spendingPolicy = outcome;
  return years;
}

TEST(SweepRailSignal, NearerRailTiesGoToTheCut) {
  // Here the flag works the other way round from a movement: a row is over the threshold when the
  // distance is small, so 0.4 and 0.3 are flagged against a margin of 0.5 and 0.9 is not.
  const SweepTolerances tol;  // rail margin 0.5
  struct Case {
    double current, prosperity, preservation;
    const char* headline;
    double d;
    bool over;
  } cases[] = {
      // 5.1 % now, prosperity 4.2 %, preservation 6.0 %: 0.9 either way, towards the cut.
      {0.051, 0.042, 0.060, "In 2031 the plan sits 0.9 points of withdrawal rate from a spending cut.", 0.9, false},
      {0.045, 0.042, 0.060, "In 2031 the plan sits 0.3 points of withdrawal rate from a spending increase.", 0.3, true},
      {0.056, 0.042, 0.060, "In 2031 the plan sits 0.4 points of withdrawal rate from a spending cut.", 0.4, true},
  };
  for (const Case& c : cases) {
    const auto row = railSignal(railYears(sweepRails(c.current, c.prosperity, c.preservation)), tol);
    ASSERT_TRUE(row) << c.current;
    EXPECT_EQ(row->headline, c.headline);
    // Exact equality on doubles, which calls for the distance to be rounded to a tenth: 6.0 − 5.1
    // is not exactly 0.9 in binary.
    EXPECT_EQ(row->after, c.d);
    EXPECT_EQ(row->overTolerance, c.over) << c.current;
  }
  // The nearer rail here is the cut, so the portfolio named is the lower rail, in whole dollars.
  EXPECT_EQ(railSignal(railYears(sweepRails(0.051, 0.042, 0.06)), tol)->detail,
            "The rail is a portfolio of about $1,234,567.");

  auto fired = sweepRails(0.051, 0.042, 0.06);
  // Once a rail has fired in that year there is no distance left to report.
  fired.fired = accounts::GuardrailFired::preservation;
  EXPECT_FALSE(railSignal(railYears(fired), tol));
  auto provisional = sweepRails(0.051, 0.042, 0.06);
  // Without a pinned initial rate the rails are provisional, and no row is given.
  provisional.initialRatePinned = false;
  EXPECT_FALSE(railSignal(railYears(provisional), tol));
  EXPECT_FALSE(railSignal(railYears(std::nullopt), tol));
}

TEST(SweepDeadlineSignal, TodayCountsAndYesterdayIsGone) {
  health::Deadline d;
  d.label = "Take this year's required distribution";
  d.consequence = "A missed distribution is taxed at 25%.";
  // Text for the headline only. The days are counted from byDate, so the cases below keep saying
  // "by December 31" even for a date in March.
  d.by = "December 31";
  SweepTolerances tol;
  // The horizon includes its last day: 1 March is 60 days after 31 December (31 in January, 28 in
  // February, 1 in March) and is flagged, while 2 March at 61 days gives a row without the flag.
  tol.deadlineHorizonDays = 60;
  struct Case {
    const char* byDate;
    std::optional<std::string> headline;
    bool over;
  } cases[] = {
      {"2026-12-31", "Take this year's required distribution — the last day is today.", true},
      {"2026-12-30", std::nullopt, false},
      {"2027-01-01", "Take this year's required distribution — 1 day left, by December 31.", true},
      {"2027-03-01", "Take this year's required distribution — 60 days left, by December 31.", true},
      {"2027-03-02", "Take this year's required distribution — 61 days left, by December 31.", false},
  };
  for (const Case& c : cases) {
    d.byDate = c.byDate;
    // One minute before midnight: days are counted between calendar dates, so 31 December is still
    // today and 1 January is a full day away.
    const auto row = deadlineSignal(d, "2026-12-31T23:59:00.000Z", tol);
    ASSERT_EQ(row.has_value(), c.headline.has_value()) << c.byDate;
    // Past deadlines have no row to look into; the ASSERT above has already checked that this is
    // expected.
    if (!row) continue;
    EXPECT_EQ(row->headline, *c.headline);
    EXPECT_EQ(row->detail, d.consequence);
    EXPECT_EQ(row->overTolerance, c.over) << c.byDate;
  }
  d.byDate = std::nullopt;
  // A deadline without a date cannot be counted down and gives no row.
  EXPECT_FALSE(deadlineSignal(d, "2026-12-31T00:00:00.000Z", tol));
}

TEST(SweepClaimWindowSignals, EveryYearOfTheLeadGivesTheSameSignal) {
  plan::Plan plan;
  plan::Individual pat;
  pat.name = "Pat";
  // Born in 1962, so 62 falls in 2024 and 70 in 2032. Only the calendar year is passed in, so the
  // July birthday plays no part.
  pat.dateOfBirth = "1962-07-04";
  plan.individuals.push_back(pat);
  SweepTolerances tol;
  // Two years of lead give three years with a row for each age: 2022 to 2024 and 2030 to 2032. In
  // 2021 the age is still three years off, and in 2025 it has passed.
  tol.claimLeadYears = 2;
  struct Case {
    int64_t year;
    std::vector<std::string> headlines;
  } cases[] = {
      {2021, {}},
      {2022, {"Pat turns 62 in 2 years — the earliest age Social Security can be claimed."}},
      {2023, {"Pat turns 62 next year — the earliest age Social Security can be claimed."}},
      {2024, {"Pat turns 62 this year — the earliest age Social Security can be claimed."}},
      {2025, {}},
      {2030, {"Pat turns 70 in 2 years — the last age at which delaying still increases the benefit."}},
      {2031, {"Pat turns 70 next year — the last age at which delaying still increases the benefit."}},
      {2032, {"Pat turns 70 this year — the last age at which delaying still increases the benefit."}},
      {2033, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const auto& r : claimWindowSignals(plan, c.year, tol)) {
      got.push_back(r.headline);
      EXPECT_EQ(r.signal, "SS_CLAIM_WINDOW_NEAR");
      // A claim window is flagged in each year it appears, however far ahead within the lead.
      EXPECT_TRUE(r.overTolerance);
    }
    EXPECT_EQ(got, c.headlines) << c.year;
  }
}

TEST(SweepFlowThruDrift, EditedAfterTheHeirsPlanWasBuilt) {
  const auto plan = [](const char* updatedAt) {
    plan::Plan p;
    p.meta.updatedAt = updatedAt;
    // Both heirs have a link made at the same moment, so both have drifted when the plan is edited
    // later.
    for (const char* id : {"h1", "h2"}) {
      plan::FlowThruLink link;
      link.heirId = id;
      link.createdAt = "2026-03-01T00:00:00.000Z";
      p.meta.flowThru.push_back(link);
    }
    plan::Heir ana, unnamed;
    ana.id = "h1";
    // The spaces around the name must be trimmed, as the headline runs straight on with 's.
    ana.name = " Ana ";
    unnamed.id = "h2";
    p.heirs = {ana, unnamed};
    return p;
  };
  const auto row = flowThruDriftSignal(plan("2026-03-02T00:00:00.000Z"));
  ASSERT_TRUE(row);
  // Two links have drifted but there is a single row, and it names the heir who has a name.
  EXPECT_EQ(row->headline, "This plan has been edited since Ana's FlowThru plan was built from it.");
  // An edit time equal to the link's creation time is no drift; the edit has to be later.
  EXPECT_FALSE(flowThruDriftSignal(plan("2026-03-01T00:00:00.000Z")));
}

TEST(SweepStaleReviews, ChangedPlanToolsOrVersionMakeAReviewStale) {
  plan::Plan plan;
  plan::SavedWhatIf claim;
  claim.id = "w1";
  claim.name = "Claim at 70";
  plan.whatIfs.push_back(claim);
  const Json record = parseJsonText(R"({"reviewedStrategies": [
      {"whatIfId": "w1", "reviewedOn": "2026-02-01T10:00:00Z", "planHash": "old", "appVersion": "1.13.0", "refDataFingerprint": "fp"},
      {"whatIfId": "w1", "reviewedOn": "2026-03-01T10:00:00Z", "planHash": "now", "appVersion": "1.13.0", "refDataFingerprint": "fp"},
      {"whatIfId": "gone", "reviewedOn": "2026-01-05T10:00:00Z", "planHash": "now", "appVersion": "1.13.0", "refDataFingerprint": "fp"},
      {"whatIfId": "", "reviewedOn": "2026-01-05T10:00:00Z", "planHash": "now", "appVersion": "1.13.0"}]})");
  const auto reviews = reviewedStrategies(record);
  // Three of the four records remain: the last, with an empty whatIfId and no table fingerprint,
  // is dropped.
  ASSERT_EQ(reviews.size(), 3U);
  EXPECT_EQ(reviews.front().whatIfId, "gone");  // oldest first

  // Only the latest review of w1 counts, and it matches; the review of a what-if no
  // longer in the plan is stale because its stamp does not match either.
  auto rows = staleReviewSignals(plan, reviews, {"now", "1.13.0", "fp"});
  // All three parts of the stamp agree, so there is no row even for the review whose what-if is
  // gone: being absent from the plan changes the wording, not whether a row appears.
  ASSERT_EQ(rows.size(), 0U);
  rows = staleReviewSignals(plan, reviews, {"changed", "1.13.0", "fp"});
  // One row for each strategy, not for each review: w1 has two reviews on file but is listed once,
  // dated by the later of them.
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0].headline, "A strategy reviewed on 2026-01-05 is no longer in this plan.");
  EXPECT_EQ(rows[1].headline,
            "\"Claim at 70\" was reviewed on 2026-03-01, against a plan or tables that have since changed.");
  // A missing table fingerprint cannot match "fp", so both reviews count as stale.
  EXPECT_EQ(staleReviewSignals(plan, reviews, {"now", "1.13.0", std::nullopt}).size(), 2U);
}

// One row for each flag, all with the same signal name, so plans differ only in how many rows are
// over the threshold and whether there is a baseline.
PlanSweepResult result(std::string name, std::vector<bool> over, bool noBaseline = false) {
  PlanSweepResult r;
  r.clientName = std::move(name);
  r.noBaseline = noBaseline;
  for (bool o : over) {
    SweepSignal s;
    s.signal = "HEADLINE_READINESS";
    s.overTolerance = o;
    r.rows.push_back(s);
  }
  return r;
}

TEST(PartitionSweep, MostRowsOverTheThresholdFirstTiesInOrder) {
  const SweepPartition p = partitionSweep({result("A", {true, false}), result("B", {true, true}), result("C", {false}),
                                           result("D", {true}), result("E", {}, true), result("F", {false}, true)});
  std::vector<std::string> order;
  for (const auto& r : p.plans) order.push_back(r.clientName);
  // B has two rows over the threshold; A and D have one each and keep their input order. C, E and
  // F have none and are not listed as plans to look at.
  EXPECT_EQ(order, (std::vector<std::string>{"B", "A", "D"}));
  // The rows under the threshold are counted across all plans, including a listed one: one each
  // from A, C and F.
  EXPECT_EQ(p.smallMovementCount, 3);
  // F has no baseline either, but it does have a row, so only E with no rows at all is put here.
  ASSERT_EQ(p.noBaselinePlans.size(), 1U);
  EXPECT_EQ(p.noBaselinePlans[0].clientName, "E");
}

TEST(FindingSendPolicy, RowsWithoutNumbersFollowTheTable) {
  const auto decide = [](const char* signal, std::optional<double> after) {
    SweepSignal s;
    s.signal = signal;
    s.after = after;
    return findingSendPolicy(s);
  };
  EXPECT_TRUE(decide("SS_CLAIM_WINDOW_NEAR", 62).send);
  EXPECT_TRUE(decide("CONNECT_SNAPSHOT_UNREADABLE", std::nullopt).send);
  EXPECT_FALSE(decide("FLOWTHRU_SEED_DRIFT", std::nullopt).send);
  // A known signal that is held back says why; the unknown name at the end is held back as well
  // but gives no reason.
  EXPECT_TRUE(decide("FLOWTHRU_SEED_DRIFT", std::nullopt).heldBackReason);
  EXPECT_FALSE(decide("RECOMMENDED_STRATEGY_STALE", std::nullopt).send);
  // A signal missing from the table is not sent, so a new signal stays in the office until it gets
  // an entry.
  EXPECT_FALSE(decide("SOMETHING_ELSE", std::nullopt).send);
  EXPECT_FALSE(decide("SOMETHING_ELSE", std::nullopt).heldBackReason);
}

}  // namespace
}  // namespace vel::practice
