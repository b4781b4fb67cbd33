// The quick plan builder: what the answers still need, the builder input they become
// and the whole plan, against the plans the page's own builder wrote for the same
// answers (fixtures/quick_plan_cases.json, one row per kind of household and answer).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "plan/blank.hpp"
#include "plan/quick_plan.hpp"
#include "refdata/lookups.hpp"
#include "refdata/store.hpp"

namespace vel::plan {
namespace {

const Json& quickCases() {
  static const Json cases = [] {
    std::ifstream in(std::string(VEL_SOURCE_DIR) + "/core/tests/plan/fixtures/quick_plan_cases.json");
    std::stringstream text;
    text << in.rdbuf();
    return parseJsonText(text.str());
  }();
  return cases;
}

RapidReadyAnswers answersOf(const Json& value) {
  schema::Context ctx;
  RapidReadyAnswers a;
  EXPECT_TRUE(parseRapidReadyAnswers(value, a, ctx)) << schema::issuesJson(ctx.issues).dump();
  return a;
}

// Jordan, born 1970, retiring 2035, spending 5,000 a month, 100,000 combined.
RapidReadyAnswers jordan() {
  return answersOf(parseJsonText(R"({"primaryName": " Jordan ", "primaryDob": "1970-06-01", "retirementYear": 2035,
    "monthlySpending": 5000, "savings": [{"id": "s1", "kind": "combined", "balance": 100000}]})"));
}

double bundlePartB() { return refdata::standardPartBMonthly(refdata::refDataFromArgs(Json::object())->typed.irmaa); }

Plan built(const RapidReadyAnswers& a, DetailLevel level = DetailLevel::standard) {
  schema::Context ctx;
  ctx.now = "2026-05-01T09:30:00.000Z";
  PlanParse parsed = buildRapidReadyPlan(rapidReadyToBuilderInput(a, level, 2026),
                                         {"2026-05-01T09:30:00.000Z", 2026, bundlePartB()}, ctx);
  EXPECT_TRUE(parsed.plan.has_value()) << schema::issuesJson(parsed.issues).dump();
  return parsed.plan ? std::move(*parsed.plan) : Plan{};
}

TEST(QuickPlan, BuildsWhatThePageBuiltForEachKindOfHousehold) {
  const Json& file = quickCases();
  const int64_t year = file["currentYear"].get<int64_t>();
  const std::string now = file["now"].get<std::string>();
  ASSERT_GE(file["cases"].size(), 10u);
  for (const Json& row : file["cases"]) {
    SCOPED_TRACE(row["name"].get<std::string>());
    DetailLevel level{};
    ASSERT_TRUE(fromString(row["detailLevel"].get<std::string>(), level));
    const RapidReadyBuilderInput input = rapidReadyToBuilderInput(answersOf(row["answers"]), level, year);
    RapidReadyBuilderInput pageInput;
    schema::Context inputCtx;
    ASSERT_TRUE(parseRapidReadyBuilderInput(row["builderInput"], pageInput, inputCtx));
    EXPECT_EQ(toJson(input), toJson(pageInput));

    schema::Context expectedCtx, builtCtx;
    expectedCtx.now = builtCtx.now = now;
    PlanParse expected = parsePlanDocument(row["plan"], expectedCtx);
    ASSERT_TRUE(expected.plan.has_value()) << schema::issuesJson(expected.issues).dump();
    PlanParse plan = buildRapidReadyPlan(input, {now, year, 202.9}, builtCtx);
    ASSERT_TRUE(plan.plan.has_value()) << schema::issuesJson(plan.issues).dump();
    EXPECT_EQ(toJson(*plan.plan), toJson(*expected.plan));
  }
}

TEST(QuickPlan, SplitsACombinedBalanceAndAddsItAfterTypedAccountsOnlyAboveZero) {
  const auto balances = [](const Plan& p) {
    std::vector<std::pair<std::string, double>> out;
    for (const auto& i : p.investments) out.emplace_back(i.id, i.balance);
    return out;
  };
  EXPECT_EQ(balances(built(jordan())),
            (std::vector<std::pair<std::string, double>>{
                {"taxable1", 15000}, {"trad1", 44000}, {"k401_1", 30000}, {"roth1", 11000}}));
  for (const auto& [combined, ids] : std::vector<std::pair<double, std::vector<std::string>>>{
           {0, {"stmt1"}}, {10000, {"stmt1", "taxable1", "trad1", "k401_1", "roth1"}}}) {
    RapidReadyAnswers a = jordan();
    a.savings = {{"a", RapidReadySavingsKind::roth, 50000, RapidReadySavingsOwner::joint},
                 {"b", RapidReadySavingsKind::combined, combined, RapidReadySavingsOwner::joint}};
    std::vector<std::string> got;
    for (const auto& [id, balance] : balances(built(a))) got.push_back(id);
    EXPECT_EQ(got, ids) << combined;
  }
}

TEST(QuickPlan, StreamsStartAndStopWhereTheAnswersSay) {
  const auto streams = [](const Plan& p) {
    std::vector<std::tuple<std::string, int64_t, std::optional<int64_t>>> out;
    for (const auto& s : p.income)
      if (const auto* r = std::get_if<RecurringIncome>(&s.value)) out.emplace_back(r->id, r->startYear, r->stopYear);
    return out;
  };
  using Rows = std::vector<std::tuple<std::string, int64_t, std::optional<int64_t>>>;
  RapidReadyAnswers a = jordan();
  a.incomes = {{"w", RapidReadyIncomeKind::wages, 4000, RapidReadyIncomeOwner::primary},
               {"s", RapidReadyIncomeKind::social_security, 2100, RapidReadyIncomeOwner::primary}};
  EXPECT_EQ(streams(built(a)), (Rows{{"inc-primary-salary", 2026, 2034}, {"ss1", 2035, std::nullopt}}));
  // Already retired: the wages would end before they start, so none are written.
  a.retirementYear = 2020;
  EXPECT_EQ(streams(built(a)), (Rows{{"ss1", 2020, std::nullopt}}));
  // 5 U.S.C. 8421: the supplement of someone born in 1970 ends in 2032, the year they reach 62.
  a.sector = RapidReadySector::federal;
  a.incomes = {{"f", RapidReadyIncomeKind::fers_supplement, 900, RapidReadyIncomeOwner::primary}};
  a.retirementYear = 2028;
  EXPECT_EQ(streams(built(a)), (Rows{{"inc-primary-salary", 2026, 2027}, {"fers_supp1", 2028, 2032}}));
}

TEST(QuickPlan, CountsHousingOnceWhenTheSpendingFigureIncludesIt) {
  RapidReadyAnswers a = jordan();
  a.housing = RapidReadyHousing::own;
  a.housingMonthly = 1500;
  a.totalIncludesHousing = true;
  const Plan p = built(a);
  EXPECT_EQ(p.budget.at(0).amount, 3500);
  EXPECT_EQ(p.homes.at(0).ongoingCosts.at(0).amount, 1500);
  EXPECT_EQ(rapidReadyHousingCheck(5000, 1500, true), "Counted once: $5,000 total = $3,500 living + $1,500 housing.");
  EXPECT_EQ(rapidReadyHousingCheck(5000, 1500, false),
            "Housing is on top: $5,000 living + $1,500 housing = $6,500 a month.");
  EXPECT_EQ(rapidReadyHousingCheck(1200, 1500, true), "Counted once: $1,200 total = $0 living + $1,500 housing.");
  EXPECT_EQ(rapidReadyHousingCheck(std::nullopt, 1500, true), std::nullopt);
  EXPECT_EQ(rapidReadyHousingCheck(5000, 0, false), std::nullopt);
}

TEST(QuickPlan, UsesTheCoresOwnRmdAgePartBPremiumAndSpendingPolicy) {
  RapidReadyAnswers a = jordan();
  a.primaryDob = "1955-03-10";
  const Plan p = built(a);
  EXPECT_EQ(p.individuals.at(0).rmdStartAge, 73);  // SECURE 2.0 §107: born 1951–1959
  EXPECT_EQ(p.medical.individual1.at(0).amount, bundlePartB());
  EXPECT_EQ(p.retirement.spendingPolicy, defaultSpendingPolicy());
  EXPECT_EQ(p.meta.planName, "Jordan's Plan");
}

TEST(QuickPlan, ListsTheGapsInOrderWithTheirSteps) {
  RapidReadyAnswers empty;
  empty.retirementYear = 2041;
  empty.savings = {{"savings-first", RapidReadySavingsKind::combined, std::nullopt, RapidReadySavingsOwner::joint}};
  empty.married = true;
  empty.spouseName = "  ";
  std::vector<std::pair<std::string, RapidReadyStepId>> got;
  for (const auto& g : rapidReadyGaps(empty)) got.emplace_back(g.label, g.step);
  using S = RapidReadyStepId;
  EXPECT_EQ(got, (std::vector<std::pair<std::string, RapidReadyStepId>>{{"a first name", S::people},
                                                                        {"a date of birth", S::people},
                                                                        {"the spouse's first name", S::people},
                                                                        {"the spouse's date of birth", S::people},
                                                                        {"savings", S::money},
                                                                        {"monthly spending", S::money}}));
  EXPECT_EQ(rapidReadyStepGaps(empty, S::money).size(), 2u);
  EXPECT_TRUE(rapidReadyStepGaps(empty, S::findings).empty());
  EXPECT_FALSE(peopleComplete(empty));
  EXPECT_FALSE(rapidReadyComplete(empty));

  // The people step can be complete while the money step still lacks its two figures.
  RapidReadyAnswers people = jordan();
  people.savings[0].balance = std::nullopt;
  people.monthlySpending = std::nullopt;
  EXPECT_TRUE(peopleComplete(people));
  EXPECT_EQ(rapidReadyGaps(people).size(), 2u);
  people.state = "";
  people.retirementYear = 0;
  EXPECT_FALSE(peopleComplete(people));
  EXPECT_EQ(rapidReadyGaps(people).at(0).label, "the state");
  EXPECT_EQ(rapidReadyGaps(people).at(1).label, "the retirement year");
  EXPECT_TRUE(rapidReadyComplete(jordan()));
}

TEST(QuickPlan, BoundaryRefusesUnreadableAnswersAndReportsAPlanItCannotRead) {
  EXPECT_THROW(bindings::callValue("rapidReadyGaps", Json{{"answers", {{"married", "yes"}}}}), Error);
  EXPECT_THROW(bindings::callValue("rapidReadyStepGaps", Json{{"answers", Json::object()}, {"step", "later"}}), Error);
  const Json args{{"answers", toJson(jordan())},
                  {"detailLevel", "standard"},
                  {"now", "2026-05-01T09:30:00.000Z"},
                  {"currentYear", 2026}};
  const Json ok = bindings::callValue("buildRapidReadyPlan", args);
  EXPECT_EQ(ok["ok"], true);
  EXPECT_EQ(ok["value"]["meta"]["planName"], "Jordan's Plan");
  Json badDate = args;
  badDate["answers"]["primaryDob"] = "1970-13-45";
  const Json bad = bindings::callValue("buildRapidReadyPlan", badDate);
  EXPECT_EQ(bad["ok"], false);
  EXPECT_FALSE(bad["issues"].empty());
  Json noClock = args;
  noClock["now"] = "today";
  EXPECT_THROW(bindings::callValue("buildRapidReadyPlan", noClock), Error);
}

}  // namespace
}  // namespace vel::plan
