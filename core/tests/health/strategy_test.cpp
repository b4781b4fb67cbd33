/*
 * Checks how a household's stated preferences are compared with what its plan does. Answers are
 * written to a person's strategyProfile; the plan gives each dimension a mark and a sentence; a
 * distance of two or more steps between answer and mark is a gap, which the rules report as a
 * finding. The tests look at findings, at the plan's readings alone and at the verdicts for one
 * person. Most pass no projection or an empty one, so a dimension that depends on it has no mark;
 * the income certainty test goes through the planFindings binding to get a real one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "bindings/registry.hpp"
#include "health/rules.hpp"
#include "health/strategy.hpp"
#include "health_fixtures.hpp"

namespace vel::health {
namespace {

using testing::editedPlan;
using testing::findCode;
using testing::PlanEdit;

// Replaces the whole profile, so a second call for the same person drops the earlier answers. The
// fixed date is the one quoted at the end of the expected messages.
void answers(Json& person, Json given) {
  person["strategyProfile"] = {{"takenAt", "2026-01-10"}, {"answers", std::move(given)}};
}

// Runs the full checklist with an empty SimulationResult, which is enough for the rules that run
// only beside a projection to take part without simulating anything.
std::vector<Finding> checklist(const PlanEdit& edit) {
  const auto refData = refdata::bundledRefData();
  return runChecklist({editedPlan(edit), engine::SimulationResult{}, refData->typed, std::nullopt, 2026,
                       refData->fingerprint(), testing::kToday});
}

// Runs the checks that need the plan alone. A code found by checklist but not here belongs to a
// rule that waits for the projection.
std::vector<Finding> planOnly(const PlanEdit& edit) {
  const auto refData = refdata::bundledRefData();
  return runPlanChecks({editedPlan(edit), refData->typed, refData->fingerprint(), testing::kToday});
}

// Throws on an unknown id, so a misspelt dimension fails the test at once.
const StrategyDimension& dimension(std::string_view id) {
  for (const StrategyDimension& d : strategyDimensions())
    if (d.id == id) return d;
  throw std::logic_error("no dimension");
}

// The nullptr stands for no projection, so only what the plan itself states can be read.
StrategyReading read(std::string_view id, const PlanEdit& edit) {
  return planStrategyReading(dimension(id), editedPlan(edit), nullptr, 2026);
}

// Each rule fired by a stated answer two or more steps from the plan's reading, with
// its texts; an answer one step closer does not fire it.
TEST(StrategyRules, GapsOfTwoStepsOrMore) {
  struct Case {
    const char* label;
    std::function<void(Json&, int)> edit;  // the plan with this answer
    // Both answers go into the same plan. A legacy reading of 1, for example, makes 5 a gap of
    // four steps and 2 a difference of one, which stays quiet.
    int fires, nearMiss;
    const char* code;
    std::string title, message;
  };
  const std::vector<Case> cases = {
      {"a legacy wished for and no goal set",
       [](Json& p, int a) {
         answers(p["individuals"][0], {{"legacy", a}});
       },
       5, 2, "S05_LEGACY_GAP", "Legacy: what they said and what the plan does sit apart",
       "Ann leans toward \"leave something\". The plan: No bequest goal is set; the plan spends for the household's "
       "own lifetime. Profile taken 2026-01-10."},
      {"commitment wanted and nothing committed",
       [](Json& p, int a) {
         answers(p["individuals"][0], {{"commitment", a}});
       },
       4, 2, "S02_COMMITMENT_GAP", "Commitment vs optionality: what they said and what the plan does sit apart",
       "Ann leans toward \"commit for certainty\". The plan: 0% of investable balances is in contracts that pay for "
       "life or carry a surrender charge. Profile taken 2026-01-10."},
      {"a curve falling by a quarter reads 3",
       [](Json& p, int a) {
         answers(p["individuals"][0], {{"frontLoading", a}});
         // The points are listed with year 10 before year 0 on purpose. Ordered by year the
         // multiplier goes from 1 to 0.75, a fall of 25%; taken in list order it would look like a
         // rise.
         p["retirement"]["spendingPhaseCurve"] = {
             {"enabled", true},
             {"points",
              {{{"yearsIntoRetirement", 10}, {"multiplier", 0.75}}, {{"yearsIntoRetirement", 0}, {"multiplier", 1}}}}};
       },
       5, 4, "S03_SPENDING_SHAPE_GAP", "Spending shape: what they said and what the plan does sit apart",
       "Ann leans toward \"front-load\". The plan: Discretionary spending is set to fall by 25% from the first curve "
       "point to the last. Profile taken 2026-01-10."},
      {"the simplest plan wanted from a full one",
       [](Json& p, int a) {
         // The gap here runs downwards: the full plan reads 3, so an answer of 1 is two steps
         // below it and 2 is one step below.
         answers(p["individuals"][0], {{"complexity", a}});
         p["settings"]["detailLevel"] = "full";
       },
       1, 2, "S06_COMPLEXITY_GAP", "Complexity: what they said and what the plan does sit apart",
       "Ann leans toward \"simplest\". The plan: Detail level is full and the plan holds 0 saved strategies. Profile "
       "taken 2026-01-10."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    // The findings are kept in a named variable because f points at one of them while its texts
    // are compared.
    const auto found = checklist([&](Json& p) { k.edit(p, k.fires); });
    const Finding* f = findCode(found, k.code);
    if (!f) {
      ADD_FAILURE() << k.code << " did not fire";
      // Moving on after a recorded failure lets the remaining cases run; an ASSERT would leave the
      // whole test.
      continue;
    }
    EXPECT_EQ(f->title, k.title);
    EXPECT_EQ(f->message, k.message);
    EXPECT_EQ(findCode(checklist([&](Json& p) { k.edit(p, k.nearMiss); }), k.code), nullptr);
  }
  const auto legacyFound = checklist([](Json& p) { answers(p["individuals"][0], {{"legacy", 5}}); });
  const Finding* legacy = findCode(legacyFound, "S05_LEGACY_GAP");
  ASSERT_NE(legacy, nullptr);
  EXPECT_EQ(legacy->question, "On legacy, does the plan do what Ann said they wanted?");
  EXPECT_EQ(legacy->suggestedAction,
            "This is a discrepancy between two things the household can both see, not a fault in either. Estate is "
            "where the trade-off on legacy is worked in the household's own figures — what closing the gap would cost, "
            "and what leaving it would mean. The profile can be retaken on the Household hub if the answer has "
            "changed.");
  // The legacy rule runs with the projection only.
  EXPECT_EQ(findCode(planOnly([](Json& p) {
                       answers(p["individuals"][0], {{"legacy", 5}});
                     }),
                     "S05_LEGACY_GAP"),
            nullptr);
}

TEST(StrategyRules, TwoPeopleApartOnLiquidityMakeOneFinding) {
  const auto found = planOnly([](Json& p) {
    p["individuals"].push_back({{"id", "spouse"}, {"name", "Bob"}, {"dateOfBirth", "1990-06-01"}});
    // Answers 5 and 4 share the wording "a deep reserve", and each is far enough from a plan with
    // no cash to count as a gap.
    answers(p["individuals"][0], {{"liquidity", 5}});
    answers(p["individuals"][1], {{"liquidity", 4}});
  });
  // Counted, because finding the code once would not show whether each person had produced a
  // finding of their own.
  ASSERT_EQ(std::count_if(found.begin(), found.end(), [](const Finding& f) { return f.code == "S04_LIQUIDITY_GAP"; }),
            1);
  const Finding* f = findCode(found, "S04_LIQUIDITY_GAP");
  // With two people in the finding the question says "they", where a single person is named, as in
  // the legacy question about Ann.
  EXPECT_EQ(f->question, "On liquidity, does the plan do what they said they wanted?");
  EXPECT_EQ(
      f->message,
      "Ann leans toward \"a deep reserve\"; Bob leans toward \"a deep reserve\". The plan: Cash covers 0.0 months "
      "of required spending against a target of 3. Profile taken 2026-01-10.");
  // A profile that answers only income certainty says nothing about commitment.
  EXPECT_EQ(findCode(planOnly([](Json& p) {
                       answers(p["individuals"][0], {{"safety", 5}});
                     }),
                     "S02_COMMITMENT_GAP"),
            nullptr);
}

TEST(StrategyRules, PlanReadings) {
  // 30,000 of cash against 60,000 a year of essentials with a six-month target: six
  // months, the top mark, however often the essentials fall.
  for (const char* frequency : {"monthly", "biWeekly", "daily"}) {
    SCOPED_TRACE(frequency);
    // Dividing 60,000 by the payments in a year gives 5,000 monthly, about 2,307.69 every two
    // weeks or about 164.38 daily. Each must be brought back to 5,000 a month for 30,000 to cover
    // 6.0 months.
    const double perYear = std::string(frequency) == "monthly" ? 12 : std::string(frequency) == "biWeekly" ? 26 : 365;
    const StrategyReading r = read("liquidity", [&](Json& p) {
      p["cashAccounts"] = {{{"id", "c"}, {"description", "Cash"}, {"balance", 30000}}};
      p["settings"]["emergencyFundTargetMonths"] = 6;
      p["budget"][0]["frequency"] = frequency;
      p["budget"][0]["amount"] = 60000 / perYear;
    });
    EXPECT_EQ(r.mark, 5);
    EXPECT_EQ(r.says, "Cash covers 6.0 months of required spending against a target of 6.");
  }
  // Standard detail with one saved strategy reads 2.5, rounded up.
  const StrategyReading complexity = read("complexity", [](Json& p) {
    p["whatIfs"] = {{{"id", "w"},
                     {"name", "Later"},
                     {"createdAt", "2026-01-01T00:00:00Z"},
                     {"changes", Json::array()},
                     {"stamp",
                      {{"savedAt", "2026-01-01T00:00:00Z"},
                       {"planHash", "x"},
                       {"depletionAge", nullptr},
                       {"terminalBalance", 0},
                       {"peakNetWorth", 0}}}}};
  });
  // Standard detail with nothing saved reads 2, so the one saved strategy adds half a step and the
  // rounding makes it 3. The sentence also has to use the singular "strategy".
  EXPECT_EQ(complexity.mark, 3);
  EXPECT_EQ(complexity.says, "Detail level is standard and the plan holds 1 saved strategy.");
  // A rising curve reads level; without a projection income certainty cannot be read.
  const StrategyReading rising = read("frontLoading", [](Json& p) {
    p["retirement"]["spendingPhaseCurve"] = {
        {"enabled", true},
        {"points",
         {{{"yearsIntoRetirement", 0}, {"multiplier", 1}}, {{"yearsIntoRetirement", 5}, {"multiplier", 1.2}}}}};
  });
  EXPECT_EQ(rising.mark, 1);
  EXPECT_EQ(rising.says, "Discretionary spending is set to hold or rise from the first curve point to the last.");
  // The reading has no mark at all instead of a low one, so a missing projection cannot pass for a
  // gap.
  EXPECT_EQ(read("safety", nullptr).mark, std::nullopt);
}

// Income certainty needs the projection: through the boundary, the quiet plan's
// guaranteed income covers 43% of its essentials in the thinnest year (a reading of
// 3), so an answer of "portfolio is fine" is two steps apart.
TEST(StrategyRules, IncomeCertaintyReadsTheProjection) {
  Json plan = testing::quietPlan();
  answers(plan["individuals"][0], {{"safety", 1}});
  // The call takes the plan as raw JSON, and the date and year are fixed so that the result does
  // not move with the clock.
  const Json findings =
      bindings::callValue("planFindings", {{"plan", plan}, {"today", testing::kToday}, {"currentYear", 2026}});
  const Json* s01 = nullptr;
  for (const Json& f : findings)
    if (f["code"] == "S01_INCOME_CERTAINTY_GAP") s01 = &f;
  ASSERT_NE(s01, nullptr);
  // A position of 0 means the message starts with this text. What follows the opening bracket is
  // left unpinned.
  EXPECT_EQ((*s01)["message"].get<std::string>().find("Ann leans toward \"portfolio is fine\". The plan: Guaranteed "
                                                      "income covers 43% of essential spending in the thinnest year ("),
            0u);
}

// One person's answers against the plan's readings, dimension by dimension. The quiet
// plan reads complexity 2 (standard detail, nothing saved) and legacy 1 (no goal); a
// curve that halves reads spending shape 5.
TEST(StrategyProfile, VerdictPerDimension) {
  struct Case {
    const char* label;
    const char* dimension;
    std::optional<int> answer;  // none: the dimension is left unanswered
    PlanEdit plan;
    StrategyVerdict verdict;
    // Signed, answer minus mark: 3 against 5 gives -2 and 4 against 2 gives 2. It is empty when
    // either side is missing, together with a verdict of cannotSay.
    std::optional<int> distance;
  };
  // A fall of a half reads 5, where a fall of a quarter reads 3 and a level or rising curve reads
  // 1.
  const PlanEdit halving = [](Json& p) {
    p["retirement"]["spendingPhaseCurve"] = {
        {"enabled", true},
        {"points",
         {{{"yearsIntoRetirement", 0}, {"multiplier", 1}}, {{"yearsIntoRetirement", 20}, {"multiplier", 0.5}}}}};
  };
  // Without a goal, legacy reads 1 from the plan alone. Once a goal is set, reading it takes a
  // projection, so the same answer of 5 goes from gap to cannotSay.
  const PlanEdit goal = [](Json& p) {
    p["retirement"]["bequestGoal"] = {{"enabled", true}, {"amountTodayDollars", 250000}, {"kind", "heirs"}};
  };
  const std::vector<Case> cases = {
      {"3 against a mark of 5 is two steps short", "frontLoading", 3, halving, StrategyVerdict::gap, -2},
      {"4 against a mark of 5 is one step", "frontLoading", 4, halving, StrategyVerdict::aligned, -1},
      {"5 against a mark of 5", "frontLoading", 5, halving, StrategyVerdict::aligned, 0},
      {"4 against a mark of 2 is two steps over", "complexity", 4, nullptr, StrategyVerdict::gap, 2},
      {"1 against a mark of 2", "complexity", 1, nullptr, StrategyVerdict::aligned, -1},
      {"a legacy wanted and no goal set", "legacy", 5, nullptr, StrategyVerdict::gap, 4},
      {"a goal set but no projection to read it", "legacy", 5, goal, StrategyVerdict::cannotSay, std::nullopt},
      {"income certainty needs the projection", "safety", 1, nullptr, StrategyVerdict::cannotSay, std::nullopt},
      {"an unanswered line", "complexity", std::nullopt, nullptr, StrategyVerdict::cannotSay, std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    const plan::Plan p = editedPlan([&](Json& doc) {
      // Cases that give nullptr use the base plan unchanged, and an empty edit must not be called.
      if (k.plan) k.plan(doc);
      Json given = Json::object();
      // Another line is always answered, so the person has a profile either way.
      given["liquidity"] = 3;
      // An unanswered dimension is left out of the answers altogether, not written as null.
      if (k.answer) given[k.dimension] = *k.answer;
      answers(doc["individuals"][0], given);
    });
    const auto rows = compareStrategyProfile(p.individuals[0], p, nullptr, 2026);
    // There is a row for each of the six dimensions whether or not it was answered, so the search
    // below also finds the unanswered ones.
    ASSERT_EQ(rows.size(), 6u);
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.dimension->id == k.dimension; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->stated, k.answer);
    EXPECT_EQ(row->verdict, k.verdict);
    EXPECT_EQ(row->distance, k.distance);
  }
}

// Two people answering differently get their own verdicts against the same readings.
TEST(StrategyProfile, EachPersonAgainstTheSamePlan) {
  const plan::Plan p = editedPlan([](Json& doc) {
    doc["individuals"].push_back({{"id", "spouse"}, {"name", "Bob"}, {"dateOfBirth", "1990-06-01"}});
    answers(doc["individuals"][0], {{"complexity", 5}});
    answers(doc["individuals"][1], {{"complexity", 2}});
  });
  const auto ann = compareStrategyProfile(p.individuals[0], p, nullptr, 2026);
  const auto bob = compareStrategyProfile(p.individuals[1], p, nullptr, 2026);
  // The plan side of each row must not depend on whose answers are compared, so marks and
  // sentences agree row by row.
  for (size_t i = 0; i < ann.size(); ++i) {
    EXPECT_EQ(ann[i].plan.mark, bob[i].plan.mark);
    EXPECT_EQ(ann[i].plan.says, bob[i].plan.says);
  }
  // Row 5 is complexity, the only dimension answered here. The plan reads 2, so Ann's 5 is three
  // steps away and Bob's 2 matches it.
  EXPECT_EQ(ann[5].verdict, StrategyVerdict::gap);
  EXPECT_EQ(bob[5].verdict, StrategyVerdict::aligned);
  EXPECT_EQ(bob[5].distance, 0);
}

}  // namespace
}  // namespace vel::health
