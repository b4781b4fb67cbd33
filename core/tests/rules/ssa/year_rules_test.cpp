#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "projection/model.hpp"
#include "rules/household/income.hpp"
#include "rules/ssa/year_rules.hpp"

namespace vel::engine {
namespace {

// A list given as one braced element: GCC reads `{x}` as the array [x], clang as x.
Json asList(Json v) { return v.is_array() ? v : Json::array({std::move(v)}); }

// A plan with the given people, income and children; no escalation unless a stream
// asks for it, a 2.5 % COLA and a 2025 start.
Json planWith(Json individuals, Json income, Json children = Json::array(), Json retirementExtra = Json::object()) {
  individuals = asList(std::move(individuals));
  income = asList(std::move(income));
  children = asList(std::move(children));
  Json plan = {
      {"meta",
       {{"planName", "Test plan"}, {"createdAt", "2025-01-10T00:00:00Z"}, {"updatedAt", "2025-01-10T00:00:00Z"}}},
      {"individuals", std::move(individuals)},
      {"taxes", {{"filingStatus", "MarriedFilingJointly"}, {"state", "TX"}}},
      {"income", std::move(income)},
      {"children", std::move(children)},
      {"retirement",
       {{"startYear", 2025},
        {"horizonYears", 3},
        {"targetReturn", {{"kind", "constant"}, {"ratePerYear", 0.0}}},
        {"inflation", {{"kind", "constant"}, {"ratePerYear", 0.02}}},
        {"socialSecurityCola", {{"kind", "constant"}, {"ratePerYear", 0.025}}},
        {"withdrawalStrategy", {{"kind", "fixedOrder"}, {"order", {"taxable"}}}},
        {"spendingPolicy", {{"kind", "fixed"}}}}}};
  for (auto& [k, v] : retirementExtra.items()) plan["retirement"][k] = v;
  return plan;
}

Json person(const char* id, const char* name, const char* dob) {
  return {{"id", id}, {"name", name}, {"dateOfBirth", dob}};
}

Json stream(const char* id, const char* who, double monthly, int startYear, Json extra = Json::object()) {
  Json s = {{"kind", "recurring"},
            {"id", id},
            {"description", id},
            {"attributedTo", who},
            {"monthlyAmountTodayDollars", monthly},
            {"startYear", startYear},
            {"stopYear", nullptr},
            {"escalation", {{"kind", "none"}}},
            {"taxTreatment", "ordinary"}};
  for (auto& [k, v] : extra.items()) s[k] = v;
  return s;
}

Json socialSecurity(const char* id, const char* who, double monthly, int startYear, Json extra = Json::object()) {
  Json s = stream(id, who, monthly, startYear, std::move(extra));
  s["taxTreatment"] = "social-security";
  return s;
}

Json wages(const char* id, const char* who, double annual, int startYear, Json extra = Json::object()) {
  Json s = stream(id, who, annual / 12, startYear, std::move(extra));
  s["category"] = "employment";
  return s;
}

const IncomeStreamRow* row(const ProjectedIncome& income, const std::string& id) {
  for (const IncomeStreamRow& r : income.byStream)
    if (r.streamId == id) return &r;
  return nullptr;
}

double amountOf(const ProjectedIncome& income, const std::string& id) {
  const IncomeStreamRow* r = row(income, id);
  return r ? r->amount : 0;
}

const IncomeItem& item(const EnginePlan& plan, const std::string& id) {
  for (const IncomeItem& s : plan.income)
    if (s.id == id) return s;
  throw std::runtime_error("no stream " + id);
}

// Only the person's own wages and business profit count, while they are paid.
TEST(EarnedIncome, WagesAndBusinessOfThePersonActiveInTheYear) {
  Json business = stream("shop", "primary", 1000, 2025);
  business["category"] = "business";
  Json pension = stream("pension", "primary", 2000, 2025);
  pension["category"] = "pension";
  const EnginePlan plan =
      compilePlan(planWith({person("primary", "Ada", "1962-05-10"), person("spouse", "Bo", "1963-03-01")},
                           {wages("job", "primary", 40000, 2025, {{"stopYear", 2026}}), business, pension,
                            wages("bo-job", "spouse", 30000, 2025)}));
  const IncomeProjector income(plan);
  EXPECT_DOUBLE_EQ(ssa::earnedIncomeOf(income, "primary", 2025, 2025), 40000 + 12000);
  EXPECT_DOUBLE_EQ(ssa::earnedIncomeOf(income, "primary", 2027, 2025), 12000);  // the job stopped in 2026
  EXPECT_DOUBLE_EQ(ssa::earnedIncomeOf(income, "spouse", 2025, 2025), 30000);
  EXPECT_DOUBLE_EQ(ssa::earnedIncomeOf(income, "primary", 2024, 2025), 0);
}

// SSA, "How work affects your benefits": $1 withheld for every $2 above 24,480 before
// the FRA year; in it, $1 for every $3 above 65,160 counting months before FRA. At FRA
// the reduction is recomputed for the months withheld (20 CFR 404.412).
TEST(EarningsTestOverThePlan, WithholdingAndRecomputation) {
  struct Case {
    const char* name;
    bool pia;
    Json earnings;  // wage streams of the primary
    int year;
    double benefit;
    double withheld, ratio;
  };
  // Born 10 May 1962: FRA 67, reached in May 2029, so 4/12 of 2029 lies before it;
  // claimed at 62 in 2024, benefit 1,500 a month = 18,000 a year.
  const Case cases[] = {
      // SSA's worked example (How Work Affects Your Benefits, 2026 limit 24,480): 44,480
      // earned before the FRA year withholds (44,480 - 24,480) / 2.
      {"before FRA", false, {wages("w", "primary", 44480, 2026, {{"stopYear", 2026}})}, 2026, 18000, 10000, 1},
      {"capped at the benefit",
       false,
       {wages("w", "primary", 100000, 2026, {{"stopYear", 2026}})},
       2026,
       18000,
       18000,
       1},
      {"before the claim year", false, {wages("w", "primary", 100000, 2023)}, 2023, 18000, 0, 1},
      // FRA year, no PIA: 240,000 x 4/12 = 80,000; (80,000 - 65,160) / 3.
      {"FRA year months only", false, {wages("w", "primary", 240000, 2029)}, 2029, 18000, 14840 / 3.0, 1},
      {"after the FRA year, no PIA", false, {wages("w", "primary", 240000, 2029)}, 2030, 18000, 0, 1},
      // With a PIA: 100,000 in 2025 withholds the whole 18,000, 12 months; from the FRA
      // year the benefit is as if claimed at 63: 0.75 / 0.70 (the adjustment at full
      // retirement age for withheld months, 20 CFR 404.412).
      {"12 months recomputed",
       true,
       {wages("w", "primary", 100000, 2025, {{"stopYear", 2025}})},
       2030,
       18000,
       0,
       0.75 / 0.70},
      // 44,480 a year 2024-2028 withholds 10,000 = ceil(6.67) = 7 months a year, 35 in
      // all: age 64 and 11 months, 25 months early, factor 1 - 25 x 5/900.
      {"35 months recomputed",
       true,
       {wages("w", "primary", 44480, 2024, {{"stopYear", 2028}})},
       2029,
       18000,
       0,
       (1 - 25 * 5.0 / 900) / 0.70},
  };
  for (const Case& c : cases) {
    Json income = asList(c.earnings);
    Json ss = socialSecurity("ss", "primary", 1500, 2024, {{"ssaClaimAge", 62}});
    if (c.pia) ss["ssaPia"] = 2142.86;
    income.push_back(ss);
    const EnginePlan plan = compilePlan(planWith({person("primary", "Ada", "1962-05-10")}, income));
    const IncomeProjector projector(plan);
    const ssa::EarningsTestResult r = ssa::earningsTestForYear(projector, item(plan, "ss"), c.year, 2024, c.benefit);
    EXPECT_NEAR(r.withheldThisYear, c.withheld, 1e-9) << c.name;
    EXPECT_NEAR(r.arfBoostRatio, c.ratio, 1e-12) << c.name;
  }
}

TEST(EarningsTestOverThePlan, NoTestWithoutClaimAgeOrPersonOrWhenClaimedAtFra) {
  const Json job = wages("w", "primary", 100000, 2025);
  struct Case {
    const char* name;
    Json ss;
  };
  const Case cases[] = {
      {"no claim age", socialSecurity("ss", "primary", 1500, 2024)},
      {"claimed at FRA", socialSecurity("ss", "primary", 1500, 2029, {{"ssaClaimAge", 67}})},
      {"joint stream", socialSecurity("ss", "joint", 1500, 2024, {{"ssaClaimAge", 62}})},
      {"spouse not in the plan", socialSecurity("ss", "spouse", 1500, 2024, {{"ssaClaimAge", 62}})},
  };
  for (const Case& c : cases) {
    const EnginePlan plan = compilePlan(planWith({person("primary", "Ada", "1962-05-10")}, {job, c.ss}));
    const ssa::EarningsTestResult r =
        ssa::earningsTestForYear(IncomeProjector(plan), item(plan, "ss"), 2026, 2025, 18000);
    EXPECT_EQ(r.withheldThisYear, 0) << c.name;
    EXPECT_EQ(r.arfBoostRatio, 1) << c.name;
  }
}

// Spouse born 1 March 1963 reaches 62 in the later start year 2025 with FRA 67:
// spousal reduction 36 x 25/36 % + 24 x 5/12 % = 35 %. Own PIA 600 against half of
// 2,000: 400 x 0.65 = 260.00 a month (the spouse's reduction of 20 CFR 404.410).
TEST(SpousalTopUp, HalfThePartnersPiaLessOwnReducedForAge) {
  struct Case {
    const char* name;
    Json spouseExtra;
    Json retirementExtra;
    int year;
    double spouseTopUp;
  };
  const Case cases[] = {
      {"start year", {{"ssaPia", 600}}, Json::object(), 2025, 260 * 12},
      // Two years of the 2.5 % COLA from the current year.
      {"COLA-raised", {{"ssaPia", 600}}, Json::object(), 2027, 260 * 12 * 1.025 * 1.025},
      {"trust-fund reduction",
       {{"ssaPia", 600}},
       {{"ssReduction", {{"enabled", true}, {"startYear", 2025}, {"percentReduction", 0.23}}}},
       2025,
       260 * 12 * 0.77},
      // The spouse's stream starts in July: half a year.
      {"partial first year", {{"ssaPia", 600}, {"startMonth", 7}}, Json::object(), 2025, 260 * 6},
      // No PIA recorded but an amount: the excess cannot be worked out.
      {"own PIA missing", Json::object(), Json::object(), 2025, 0},
      // Entered with nothing and no PIA: the full half of the partner's PIA, reduced.
      {"zero benefit, no PIA", {{"monthlyAmountTodayDollars", 0}}, Json::object(), 2025, 1000 * 0.65 * 12},
      {"own PIA above half", {{"ssaPia", 1200}}, Json::object(), 2025, 0},
      {"stream stopped", {{"ssaPia", 600}, {"stopYear", 2026}}, Json::object(), 2027, 0},
  };
  for (const Case& c : cases) {
    const EnginePlan plan =
        compilePlan(planWith({person("primary", "Ada", "1958-06-01"), person("spouse", "Bo", "1963-03-01")},
                             {socialSecurity("ss-a", "primary", 2000, 2024, {{"ssaPia", 2000}}),
                              socialSecurity("ss-b", "spouse", 420, 2025, c.spouseExtra)},
                             Json::array(), c.retirementExtra));
    ProjectedIncome income;
    ssa::addSpousalTopUps(income, IncomeProjector(plan), c.year, 2025);
    EXPECT_NEAR(amountOf(income, "__ss_spousal_topup_spouse__"), c.spouseTopUp, 1e-9) << c.name;
    EXPECT_EQ(row(income, "__ss_spousal_topup_primary__"), nullptr) << c.name;
    EXPECT_NEAR(income.totalSocialSecurityGross, c.spouseTopUp, 1e-9) << c.name;
    EXPECT_NEAR(income.category(IncomeCategory::socialSecurity), c.spouseTopUp, 1e-9) << c.name;
    if (const IncomeStreamRow* r = row(income, "__ss_spousal_topup_spouse__")) {
      EXPECT_EQ(r->description, "SS Spousal Top-Up");
      EXPECT_EQ(r->attributedTo, "spouse");
    }
  }
}

// 20 CFR 404.331: half the ex-spouse's PIA less the own, here claimed at FRA 67
// (born 1962, stream from 2029): 1,000 - 500 = 500 a month.
TEST(DivorcedSpouseBenefit, PaidWhenTheMarriageQualifies) {
  struct Case {
    const char* name;
    Json divorced;
    int year;
    double annual;
  };
  const Case cases[] = {
      {"qualifies", {{"exPia", 2000}, {"marriedTenYearsPlus", true}, {"currentlyUnmarried", true}}, 2029, 6000},
      {"COLA-raised a year later",
       {{"exPia", 2000}, {"marriedTenYearsPlus", true}, {"currentlyUnmarried", true}},
       2030,
       6000 * 1.025},
      {"married under ten years",
       {{"exPia", 2000}, {"marriedTenYearsPlus", false}, {"currentlyUnmarried", true}},
       2029,
       0},
      {"remarried", {{"exPia", 2000}, {"marriedTenYearsPlus", true}, {"currentlyUnmarried", false}}, 2029, 0},
      {"before the stream starts",
       {{"exPia", 2000}, {"marriedTenYearsPlus", true}, {"currentlyUnmarried", true}},
       2028,
       0},
  };
  for (const Case& c : cases) {
    const EnginePlan plan = compilePlan(planWith(
        {person("primary", "Ada", "1962-05-10")},
        {socialSecurity("ss", "primary", 500, 2029, {{"ssaPia", 500}, {"divorcedSpouseBenefit", c.divorced}})}));
    ProjectedIncome income;
    ssa::addDivorcedSpouseBenefits(income, IncomeProjector(plan), c.year, 2029);
    EXPECT_NEAR(amountOf(income, "__ss_divorced_spouse_topup_primary__"), c.annual, 1e-9) << c.name;
  }
}

// Family maximum with the 2026 bend points 1,643 / 2,371 / 3,093 (20 CFR 404.403):
// PIA 2,000 gives 1,643 x 1.5 + 357 x 2.72 = 3,435.50.
TEST(ChildBenefitsOverThePlan, OnTheWorkersRecordWithinTheFamilyMaximum) {
  const ssa::FamilyMaximumBend bend{1643, 2371, 3093};
  const Json kids = {{{"id", "ann"}, {"name", "Ann"}, {"dateOfBirth", "2012-04-01"}, {"benefitOnRecordOf", "primary"}},
                     {{"id", "ben"}, {"name", "Ben"}, {"dateOfBirth", "2014-09-01"}, {"benefitOnRecordOf", "primary"}}};
  const Json worker = socialSecurity("ss", "primary", 2000, 2025, {{"ssaPia", 2000}});
  struct Case {
    const char* name;
    bool spouse;
    bool withBend;
    double eachChild, careSpouse;
  };
  const Case cases[] = {
      // Room 3,435.50 - 2,000 = 1,435.50 for 2,000 of raw benefits: floorToDime(717.75).
      {"capped", false, true, 717.70, 0},
      {"no bend points: paid in full", false, false, 1000, 0},
      // A spouse caring for a child under 16 adds 1,000 more: 1,435.50 / 3 = 478.50 each.
      {"child-in-care spouse", true, true, 478.50, 478.50},
  };
  for (const Case& c : cases) {
    Json people = Json::array({person("primary", "Ada", "1958-06-01")});
    if (c.spouse) people.push_back(person("spouse", "Bo", "1960-06-01"));
    const EnginePlan plan = compilePlan(planWith(people, {worker}, kids));
    const ProjectedIncome income =
        projectIncomeForYear(plan, 2025, 2025, nullptr, c.withBend ? std::optional(bend) : std::nullopt);
    EXPECT_NEAR(amountOf(income, "__dependent__ann"), c.eachChild * 12, 1e-9) << c.name;
    EXPECT_NEAR(amountOf(income, "__dependent__ben"), c.eachChild * 12, 1e-9) << c.name;
    EXPECT_NEAR(amountOf(income, "__dependent__child-in-care-spouse"), c.careSpouse * 12, 1e-9) << c.name;
    EXPECT_NEAR(income.totalSocialSecurityGross, 24000 + (2 * c.eachChild + c.careSpouse) * 12, 1e-9) << c.name;
    ASSERT_NE(row(income, "__dependent__ann"), nullptr);
    EXPECT_EQ(row(income, "__dependent__ann")->description, "Social Security \u2014 Ann");
    EXPECT_EQ(row(income, "__dependent__ann")->attributedTo, "primary");
    if (c.spouse) { EXPECT_EQ(row(income, "__dependent__child-in-care-spouse")->attributedTo, "spouse"); }
  }
}

TEST(ChildBenefitsOverThePlan, EntitlementEndsAtEighteenUnlessInSchoolAndNothingBeforeTheWorkerClaims) {
  const Json kid = {{{"id", "cy"},
                     {"name", "Cy"},
                     {"dateOfBirth", "2007-02-01"},
                     {"benefitOnRecordOf", "primary"},
                     {"inSecondarySchoolUntil", "2025-06-01"}}};
  const EnginePlan plan = compilePlan(planWith({person("primary", "Ada", "1958-06-01")},
                                               {socialSecurity("ss", "primary", 2000, 2025, {{"ssaPia", 2000}})}, kid));
  // 18 in 2025 and in secondary school until June: paid in 2025, not in 2026.
  EXPECT_NEAR(amountOf(projectIncomeForYear(plan, 2025, 2025), "__dependent__cy"), 12000, 1e-9);
  EXPECT_EQ(row(projectIncomeForYear(plan, 2026, 2025), "__dependent__cy"), nullptr);
  // Before the worker's own stream starts the COLA factor is 0: nothing.
  EXPECT_EQ(row(projectIncomeForYear(plan, 2024, 2024), "__dependent__cy"), nullptr);
}

// 20 CFR 404.338 with RIB-LIM (404.391): a deceased who claimed at 62 (FRA 67, 70 %
// of PIA) leaves a survivor at survivor FRA 82.5 % of the PIA, so the survivor gets
// the deceased's projected amount x 825 / 700.
TEST(SurvivorIncome, SurvivorBenefitAndContinuationOfTheDeceasedsStreams) {
  Json pension = stream("pension", "primary", 1000, 2020, {{"survivorBenefitPercent", 0.5}});
  Json bonus = {{"kind", "lumpSum"},         {"id", "bonus"}, {"description", "bonus"},
                {"attributedTo", "primary"}, {"year", 2030},  {"amountTodayDollars", 5000},
                {"taxTreatment", "ordinary"}};
  struct Case {
    const char* name;
    double survivorOwnMonthly;
    double boost;
  };
  const Case cases[] = {
      {"survivor's own is smaller", 500, 8400 * 825.0 / 700 - 6000},
      {"survivor's own is larger", 900, 0},
  };
  for (const Case& c : cases) {
    const EnginePlan plan =
        compilePlan(planWith({person("primary", "Ada", "1962-01-15"), person("spouse", "Bo", "1960-01-15")},
                             {socialSecurity("ss-a", "primary", 700, 2024, {{"ssaPia", 1000}, {"ssaClaimAge", 62}}),
                              socialSecurity("ss-b", "spouse", c.survivorOwnMonthly, 2022), pension, bonus}));
    const SurvivorContext survivor{"primary", true, 2030};
    const ProjectedIncome income = projectIncomeForYear(plan, 2030, 2030, &survivor);
    EXPECT_NEAR(amountOf(income, "__ss_survivor_boost__"), c.boost, 1e-9) << c.name;
    if (c.boost > 0) { EXPECT_EQ(row(income, "__ss_survivor_boost__")->attributedTo, "spouse"); }
    EXPECT_EQ(row(income, "ss-a"), nullptr) << c.name;   // the deceased's own benefit stops
    EXPECT_EQ(row(income, "bonus"), nullptr) << c.name;  // and so does their one-time income
    EXPECT_NEAR(amountOf(income, "pension"), 6000, 1e-9) << c.name;
    ASSERT_TRUE(row(income, "pension")->detail);
    EXPECT_EQ(row(income, "pension")->detail->survivorMultiplier, 0.5);
    EXPECT_NEAR(income.totalSocialSecurityGross, c.survivorOwnMonthly * 12 + c.boost, 1e-9) << c.name;
  }
  // Without the survivor benefit asked for, no boost.
  const EnginePlan plan =
      compilePlan(planWith({person("primary", "Ada", "1962-01-15"), person("spouse", "Bo", "1960-01-15")},
                           {socialSecurity("ss-a", "primary", 700, 2024, {{"ssaPia", 1000}, {"ssaClaimAge", 62}}),
                            socialSecurity("ss-b", "spouse", 500, 2022)}));
  const SurvivorContext noBenefit{"primary", false, 2030};
  EXPECT_EQ(row(projectIncomeForYear(plan, 2030, 2030, &noBenefit), "__ss_survivor_boost__"), nullptr);
}

// With the trust-fund reduction from 2034 at 23 %, Social Security streams are paid at
// 77 % while children's benefits are not reduced.
TEST(TrustFundReduction, StreamsReducedChildrenNot) {
  const Json kid = {{{"id", "dee"}, {"name", "Dee"}, {"dateOfBirth", "2025-01-01"}, {"benefitOnRecordOf", "primary"}}};
  const EnginePlan plan = compilePlan(planWith(
      {person("primary", "Ada", "1966-06-01")}, {socialSecurity("ss", "primary", 2000, 2033, {{"ssaPia", 2000}})}, kid,
      {{"ssReduction", {{"enabled", true}, {"startYear", 2034}, {"percentReduction", 0.23}}}}));
  const ProjectedIncome before = projectIncomeForYear(plan, 2033, 2033);
  const ProjectedIncome after = projectIncomeForYear(plan, 2034, 2034);
  EXPECT_NEAR(amountOf(before, "ss"), 24000, 1e-9);
  EXPECT_NEAR(amountOf(after, "ss"), 24000 * 0.77, 1e-9);
  EXPECT_NEAR(amountOf(after, "__dependent__dee"), 12000, 1e-9);
}

// The year rows of a projection: the primary claims at 62 while still earning
// (earnings test), the spouse gets a spousal top-up, and a child and the spouse
// caring for it draw on the primary's record.
TEST(SimulateSocialSecurity, TopUpEarningsTestAndChildBenefitInTheYearRows) {
  Json plan =
      planWith({person("primary", "Ada", "1963-05-10"), person("spouse", "Bo", "1963-03-01")},
               {wages("job", "primary", 44484, 2025, {{"stopYear", 2025}}),
                socialSecurity("ss-a", "primary", 1400, 2025, {{"ssaPia", 2000}, {"ssaClaimAge", 62}}),
                socialSecurity("ss-b", "spouse", 420, 2025, {{"ssaPia", 600}})},
               {{{"id", "kid"}, {"name", "Kit"}, {"dateOfBirth", "2015-01-01"}, {"benefitOnRecordOf", "primary"}}});
  plan["investments"] = {{{"id", "brk"},
                          {"description", "Brokerage"},
                          {"bucket", "taxable"},
                          {"balance", 100000},
                          {"ownedBy", "primary"}}};
  const Json r = bindings::callValue("simulate", {{"plan", plan}, {"options", {{"currentYear", 2025}}}});
  const Json& y = r["yearResults"][0];
  ASSERT_EQ(y["year"], 2025);
  std::map<std::string, double> rows;
  for (const Json& s : y["incomeByStream"]) rows[s["streamId"].get<std::string>()] = s["amount"].get<double>();
  // 16,800 a year less (44,484 - 24,480) / 2 = 10,002 withheld.
  EXPECT_NEAR(rows["ss-a"], 16800 - 10002, 1e-9);
  // Bo, 62 in 2025 with FRA 67: (1,000 - 600) x 0.65 = 260 a month.
  EXPECT_NEAR(rows["__ss_spousal_topup_spouse__"], 3120, 1e-9);
  // PIA 2,000 x 50 % for Kit and for Bo caring for Kit (under 16): 2,000 of benefits
  // share the family maximum's room of 3,435.50 less the PIA 2,000 (SSA Handbook
  // §732.2), 1,000 x 1,435.5 / 2,000 = 717.75, 717.70 each a month. (Formerly the room
  // was 3,435.50 less the reduced benefit 1,400, and both were paid 12,000 a year.)
  EXPECT_NEAR(rows["__dependent__kid"], 717.7 * 12, 1e-9);
  EXPECT_NEAR(rows["__dependent__child-in-care-spouse"], 717.7 * 12, 1e-9);
  EXPECT_NEAR(y["income"]["socialSecurity"].get<double>(), 6798 + 5040 + 3120 + 2 * 717.7 * 12, 1e-9);
  // The trace shows the stream before and after the test.
  const Json& detail = y["trace"]["incomeDetail"];
  ASSERT_EQ(detail.size(), 3u);  // the three plan streams; added benefits carry none
  EXPECT_EQ(detail[1]["streamId"], "ss-a");
  EXPECT_EQ(detail[1]["taxTreatment"], "social-security");
  EXPECT_EQ(detail[1]["escalated"], 16800);
  EXPECT_EQ(detail[1]["amount"], 6798);
  EXPECT_EQ(detail[1]["factor"], 1);
  // The next year the wages have stopped and the benefit is paid in full.
  bool paid = false;
  for (const Json& s : r["yearResults"][1]["incomeByStream"])
    if (s["streamId"] == "ss-a") {
      paid = true;
      EXPECT_NEAR(s["amount"].get<double>(), 16800, 1e-9);
    }
  EXPECT_TRUE(paid);
}

// A spouse whose own benefit has no PIA gets no top-up, and the run says why once,
// in the later of the two start years, naming the person.
TEST(SimulateSocialSecurity, TopUpNeedsTheOwnPia) {
  Json plan = planWith(
      {person("primary", "Ada", "1963-05-10"), person("spouse", "Bo", "1963-03-01")},
      {socialSecurity("ss-a", "primary", 1400, 2025, {{"ssaPia", 2000}}), socialSecurity("ss-b", "spouse", 420, 2026)});
  const Json r = bindings::callValue("simulate", {{"plan", plan}, {"options", {{"currentYear", 2025}}}});
  std::vector<Json> found;
  for (const Json& d : r["diagnostics"])
    if (d["code"] == "SPOUSAL_TOPUP_NEEDS_PIA") found.push_back(d);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["year"], 2026);
  EXPECT_EQ(found[0]["severity"], "info");
  EXPECT_EQ(
      found[0]["message"],
      "No spousal top-up is modeled for Bo: their own Social Security benefit has no PIA recorded, so the spousal "
      "excess (half the partner's PIA less their own) cannot be worked out. Enter Bo's PIA to include it.");
  for (const Json& y : r["yearResults"])
    for (const Json& s : y["incomeByStream"]) EXPECT_NE(s["streamId"], "__ss_spousal_topup_spouse__");
}

// The screens call these by name with a plan and a Social Security record.
TEST(IncomeByName, EarningsTestAndYearIncome) {
  const Json plan = planWith({person("primary", "Ada", "1962-05-10")}, {wages("job", "primary", 44480, 2024)});
  // SSA's worked example (How Work Affects Your Benefits, 2026 limit 24,480): 44,480
  // earned before FRA withholds 10,000.
  const Json test = bindings::callValue("earningsTestForYear",
                                        {{"plan", plan},
                                         {"stream", socialSecurity("ss", "primary", 1500, 2024, {{"ssaClaimAge", 62}})},
                                         {"year", 2026},
                                         {"currentYear", 2025},
                                         {"annualBenefit", 18000}});
  EXPECT_EQ(test, Json({{"withheldThisYear", 10000}, {"arfBoostRatio", 1}}));
  EXPECT_EQ(
      bindings::callValue("earnedIncomeOf",
                          {{"plan", plan}, {"personId", "primary"}, {"year", 2026}, {"currentYear", 2025}})["value"],
      44480);

  Json withKid = planWith(
      {person("primary", "Ada", "1958-06-01")}, {socialSecurity("ss", "primary", 2000, 2025, {{"ssaPia", 2000}})},
      {{{"id", "ann"}, {"name", "Ann"}, {"dateOfBirth", "2012-04-01"}, {"benefitOnRecordOf", "primary"}}});
  const Json year =
      bindings::callValue("projectIncomeForYear", {{"plan", withKid}, {"year", 2025}, {"currentYear", 2025}});
  ASSERT_EQ(year["byStream"].size(), 2u);
  EXPECT_EQ(year["byStream"][0]["detail"]["escalationKind"], "none");
  EXPECT_EQ(year["byStream"][1], Json({{"streamId", "__dependent__ann"},
                                       {"description", "Social Security \u2014 Ann"},
                                       {"kind", "recurring"},
                                       {"taxTreatment", "social-security"},
                                       {"amount", 12000},
                                       {"attributedTo", "primary"}}));
  EXPECT_EQ(year["byCategory"]["socialSecurity"], 36000);

  EXPECT_THROW(bindings::callValue("earningsTestForYear", {{"plan", plan}, {"year", 2026}, {"annualBenefit", 1}}),
               Error);
}

}  // namespace
}  // namespace vel::engine
