/*
 * Feeds small edits of a base plan, and projections filled in by hand, through the health rules
 * and compares the findings with expected codes, titles, messages and years. Plan rules go through
 * planFindings and runPlanChecks; projection rules go through simFindings and runChecklist, with a
 * SimulationResult from guardrailsYears in place of a computed one. Table rows pair an edit that
 * fires a rule with, where given, a near miss just on the quiet side, so a moved threshold breaks
 * one of the two. Both routes read the bundled reference data and a constant day, so a change to
 * that data or to the base plan shifts the numbers expected here.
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
using testing::PlanEdit;

using testing::expectText;
using PlanCase = testing::RuleCase;

// Builds a new plan from the one edit it is given, so a near miss does not inherit what the firing
// edit did and has to set up its own state. The reference data stays in a named local because the
// checks read its typed tables during the call.
std::vector<Finding> planFindings(const PlanEdit& edit) {
  const auto refData = refdata::bundledRefData();
  return runPlanChecks({editedPlan(edit), refData->typed, refData->fingerprint(), testing::kToday});
}

// Binds the shared table runner to planFindings, so the rows in this file need only edits and
// expected texts. Rules that look at year results cannot be tested this way, since no projection
// is passed; checkSimCases serves those.
void checkPlanCases(const std::vector<PlanCase>& cases) { testing::checkRuleCases(cases, planFindings); }

// The id is what income streams, accounts and the survivor scenario refer to, while the name is
// what the messages print. Sex, ethnicity and retirement year are left out, so a case that depends
// on them must add them itself.
Json person(const char* id, const char* name, const char* born) {
  return {{"id", id}, {"name", name}, {"dateOfBirth", born}};
}

// The id doubles as the description, which lets a case predict the name a message will quote. The
// owner is the first person unless extra says otherwise, because merge_patch overwrites keys that
// are already there and adds the rest.
Json investment(const char* id, const char* bucket, double balance, Json extra = Json::object()) {
  Json i = {{"id", id}, {"description", id}, {"bucket", bucket}, {"balance", balance}, {"ownedBy", "primary"}};
  i.merge_patch(extra);
  return i;
}

// The basis of 300,000 is kept away from the 250,000 that the placeholder rule looks for, and the
// home starts without upkeep, mortgage or sale. A case adds just the part it is about. Nested
// objects in extra are merged key by key, whereas an array replaces the old one whole.
Json guardrailsHome(Json extra) {
  Json h = {{"id", "h1"}, {"description", "House"}, {"currentValue", 400000}, {"costBasis", 300000}};
  h.merge_patch(extra);
  return h;
}

// The 2,000 of taxes counts as an expense, so a rental built with no extras does not fire the
// missing-expenses rule; the case for that rule has to set it to 0. The basis of 150,000 likewise
// differs from the 200,000 placeholder.
Json rental(Json extra) {
  Json r = {{"id", "r1"},          {"description", "Duplex"}, {"currentValue", 200000},
            {"costBasis", 150000}, {"annualTaxes", 2000},     {"monthlyRentalIncome", 1500}};
  r.merge_patch(extra);
  return r;
}

// The amount is per month, while the upkeep rule speaks of a yearly share of the home's value. For
// the 400,000 home above, 400 a month is 4,800 a year or 1.2%, and 100 a month is 1,200 or 0.3%.
Json upkeep(double monthly) {
  return {{"id", "c1"}, {"description", "Roof and HVAC repairs"}, {"amount", monthly}, {"frequency", "monthly"}};
}

// Leaves out stopYear on purpose: an open-ended supplement is what the G55 case needs, and its
// near miss adds the year through extra.
Json pension(Json extra) {
  Json s = {{"kind", "recurring"},
            {"id", "p2"},
            {"description", "FERS supplement"},
            {"attributedTo", "primary"},
            {"monthlyAmountTodayDollars", 900},
            {"startYear", 2026},
            {"escalation", {{"kind", "none"}}},
            {"taxTreatment", "ordinary"},
            {"category", "fers-supplement"}};
  s.merge_patch(extra);
  return s;
}

// Sets the second person and the joint filing status together, so the plan describes a married
// couple consistently. It appends, so in the base plan Bob lands at index 1, which later edits
// rely on. Its signature fits PlanEdit, and one row passes it directly as its edit.
void addSpouse(Json& p) {
  p["individuals"].push_back(person("spouse", "Bob", "1990-06-01"));
  p["taxes"]["filingStatus"] = "MarriedFilingJointly";
}

// ---- drawdown, horizon and entries that cannot be right ----------------------------

TEST(GuardrailRules, ReturnsHorizonAndImplausibleEntries) {
  // Rows sit close to their limits. A return of 10.1% fires and 10% does not; 2% against 3%
  // inflation fires and an equal 3% does not. Ages are plain year differences: 2045 − 1924 = 121
  // fires and 2045 − 1925 = 120 does not. Social Security starting in 2050 passes because Ann,
  // born 1990, is then 60.
  checkPlanCases({
      {"return above 10%", [](Json& p) { p["retirement"]["targetReturn"]["ratePerYear"] = 0.101; },
       [](Json& p) { p["retirement"]["targetReturn"]["ratePerYear"] = 0.10; }, "G12_ROR_TOO_HIGH",
       "Rate of return seems aggressive",
       "Plan uses 10.1% return. Long-term diversified portfolio returns rarely sustain >10% nominal."},
      {"return below 2%, a negative one is neither",
       [](Json& p) { p["retirement"]["targetReturn"]["ratePerYear"] = 0.015; },
       [](Json& p) { p["retirement"]["targetReturn"]["ratePerYear"] = -0.01; }, "G12_ROR_TOO_LOW",
       "Rate of return seems pessimistic",
       "Plan uses 1.5% return. Even an all-bonds portfolio typically yields 3–4% long term."},
      {"inflation above the return", [](Json& p) { p["retirement"]["targetReturn"]["ratePerYear"] = 0.02; },
       [](Json& p) { p["retirement"]["targetReturn"]["ratePerYear"] = 0.03; }, "G13_NEGATIVE_REAL_RETURN",
       "Inflation exceeds rate of return",
       "Inflation (3.0%) is higher than rate of return (2.0%). The portfolio loses purchasing power every year."},
      {"the first person below 95 at the end is named",
       [](Json& p) { p["individuals"].push_back(person("spouse", "Bob", "1940-01-01")); },
       [](Json& p) { p["retirement"]["horizonYears"] = 60; }, "G15_SHORT_HORIZON",
       "Plan ends before Ann reaches age 95",
       "Ann will be 55 when the plan horizon ends. Roughly 1 in 5 women and 1 in 8 men live past 95."},
      // Ann is 36 in 2026; the life table gives a white woman of 36 another 46.3 years.
      {"life expectancy past the horizon",
       [](Json& p) {
         // Both fields are set because the table lookup is by sex and ethnicity. The 46.3
         // remaining years count as 47 needed, and the base plan covers 20 (2026 through 2045),
         // which gives the 27 in the title. The median age in the message is 36 + 46 = 82.
         p["individuals"][0]["sex"] = "female";
         p["individuals"][0]["ethnicity"] = "white";
       },
       [](Json& p) {
         // The horizon is just as short as in the firing edit and the sex is the same; the
         // ethnicity alone differs. With "other" no finding is expected, so this guards against a
         // life expectancy being reported for a group the rule does not grade.
         p["individuals"][0]["sex"] = "female";
         p["individuals"][0]["ethnicity"] = "other";
       },
       "G18_HORIZON_TOO_SHORT_VS_LIFE", "Ann may outlive the plan by 27 years",
       "Plan horizon ends 2045 when Ann will be 55. CDC life-expectancy data suggests Ann (age 36, female, white) has "
       "a "
       "median life expectancy of 82. Roughly half of people in this cohort live longer than the median."},
      {"older than 120 in the last year", [](Json& p) { p["individuals"][0]["dateOfBirth"] = "1924-05-01"; },
       [](Json& p) { p["individuals"][0]["dateOfBirth"] = "1925-05-01"; }, "G61_HORIZON_PAST_ANY_LIFESPAN",
       "The plan runs past any age a person has reached",
       "Ann would be 121 in 2045, the plan's last year. The projection keeps computing balances…"},
      {"born more than 120 years before the start", [](Json& p) { p["individuals"][0]["dateOfBirth"] = "1905-05-01"; },
       [](Json& p) { p["individuals"][0]["dateOfBirth"] = "1906-05-01"; }, "G58_IMPLAUSIBLE_DATE_OF_BIRTH",
       "A date of birth cannot be right",
       "Ann is recorded as born in 1905, 121 years before the plan retires. Every age-based rule in this plan…"},
      {"born after the start", [](Json& p) { p["individuals"][0]["dateOfBirth"] = "2030-05-01"; }, nullptr,
       "G58_IMPLAUSIBLE_DATE_OF_BIRTH", "A date of birth cannot be right",
       "Ann is recorded as born in 2030, after the plan retires in 2026. Every age-based rule…"},
      {"retiring at 17, before birth for the spouse",
       [](Json& p) {
         // Two different faults are put in one plan to show that they share a single finding. Ann
         // is 2026 − 2009 = 17 at retirement, one year under the near miss of 18, and Bob's year
         // lies five years before his birth. The message lists them in the order of the
         // individuals.
         p["individuals"][0]["dateOfBirth"] = "2009-05-01";
         p["individuals"].push_back(person("spouse", "Bob", "1990-06-01"));
         // Has to follow the push_back. Indexing past the end of a Json array grows it, so doing
         // this first would create a nameless entry at index 1 and leave Bob at index 2 without a
         // retirement year.
         p["individuals"][1]["retirementYear"] = 1985;
       },
       [](Json& p) { p["individuals"][0]["dateOfBirth"] = "2008-05-01"; }, "G60_IMPLAUSIBLE_RETIREMENT_YEAR",
       "A retirement year cannot be right",
       "Ann is set to retire in 2026, at age 17; Bob is set to retire in 1985, before being born in 1990. This is the "
       "year…"},
      {"Social Security before 60; a joint stream is the first person's",
       [](Json& p) { p["income"][0]["attributedTo"] = "joint"; }, [](Json& p) { p["income"][0]["startYear"] = 2050; },
       "G62_SS_BEFORE_EARLIEST_CLAIM", "Social Security starts before anyone can claim it",
       "Social Security starts in 2030, at age 40. No Social Security benefit begins that early…"},
      {"income starting after the last year", [](Json& p) { p["income"][1]["startYear"] = 2046; },
       [](Json& p) { p["income"][1]["startYear"] = 2045; }, "G59_INCOME_STREAM_NEVER_PAYS",
       "An income stream starts after the plan ends",
       "Pension starts in 2046, but this plan's projection ends in 2045. That income is therefore never received…"},
      {"a college cost without years",
       [](Json& p) {
         // The cost has a fraction so that the expected 30,000/yr also checks rounding to whole
         // dollars. Zero years together with a cost is the contradiction the rule reports.
         p["children"] = {{{"id", "c1"},
                           {"name", "Kim"},
                           {"dateOfBirth", "2015-01-01"},
                           {"collegeYears", 0},
                           {"annualCostTodayDollars", 30000.4}}};
       },
       [](Json& p) {
         // One college year is enough of a window to stay quiet. The cost is left out here, so
         // this near miss differs from the firing edit in both fields, not just in the number of
         // years.
         p["children"] = {{{"id", "c1"}, {"name", "Kim"}, {"dateOfBirth", "2015-01-01"}, {"collegeYears", 1}}};
       },
       "G64_CHILD_WINDOW_IMPOSSIBLE", "A college cost is set with no years to spend it in",
       "Kim has a cost of 30,000/yr and a window of no years. The cost is entered but never charged…"},
      {"a rental sold before the start",
       [](Json& p) {
         // The empty description replaces "Duplex" and makes the message fall back to "A rental".
         // Json::array spells out that a one-element list is meant, because braces around a single
         // Json value can also be taken as a plain copy of that value.
         p["rentals"] = Json::array({rental(parseJsonText(
             R"({"description": "", "salePlan": {"saleYear": 2025, "expectedSalePriceTodayDollars": 250000}})"))});
       },
       [](Json& p) {
         // A sale in 2026, the plan's first year, is still inside the projection. The comparison
         // is therefore strictly before the start year, and 2025 is the latest year that fires.
         p["rentals"] = Json::array(
             {rental(parseJsonText(R"({"salePlan": {"saleYear": 2026, "expectedSalePriceTodayDollars": 250000}})"))});
       },
       "G65_SALE_BEFORE_PLAN_STARTS", "A sale is dated before the plan begins",
       "A rental is set to sell in 2025, before the plan starts in 2026. A sale outside the projection…"},
      {"a hidden family that still holds a car (hidden empty families are no concern)",
       [](Json& p) {
         // Two families are hidden but just one has an entry, so the title must name Vehicles
         // alone and use the singular wording. The rental family checks that hiding something
         // empty is not reported.
         p["settings"]["hiddenFamilies"] = {"vehicles", "rental"};
         p["vehicles"] = {{{"id", "v1"}, {"description", "Car"}, {"currentValue", 20000}}};
       },
       [](Json& p) {
         // Keeps both families hidden and adds no car. This shows that the finding depends on the
         // entries still being counted, not on the hidden setting by itself.
         p["settings"]["hiddenFamilies"] = {"vehicles", "rental"};
       },
       "G63_HIDDEN_FAMILY_STILL_COUNTS", "Vehicles is hidden, and still part of your numbers",
       "Vehicles is hidden from the screens, and the projection still includes it in full. Hiding changes what you "
       "see, never what is computed — so every figure in this plan already reflects that, and nothing on screen says "
       "where the money is coming from or going to."},
      {"two hidden families with entries, named in registry order",
       [](Json& p) {
         // The setting lists vehicles first, yet the message is expected to say "Rental property,
         // Vehicles". The order comes from the registry of families, so the text does not change
         // with the order in which the user hid them.
         p["settings"]["hiddenFamilies"] = {"vehicles", "rental"};
         p["vehicles"] = {{{"id", "v1"}, {"description", "Car"}, {"currentValue", 20000}}};
         p["rentals"] = Json::array({rental(Json::object())});
       },
       [](Json& p) {
         // The same two entries with nothing hidden. Together with the near miss of the row above,
         // this proves that both conditions are needed, a hidden family and something in it.
         p["vehicles"] = {{{"id", "v1"}, {"description", "Car"}, {"currentValue", 20000}}};
         p["rentals"] = Json::array({rental(Json::object())});
       },
       "G63_HIDDEN_FAMILY_STILL_COUNTS", "Parts of this plan are hidden, and still part of your numbers",
       "Rental property, Vehicles are hidden from the screens, and the projection still includes them in full. Hiding "
       "changes what you see, never what is computed — so every figure in this plan already reflects those, and…"},
  });
}

// The horizon check grades by how many years are missing: five or more is a warning.
TEST(GuardrailRules, OutlivingThePlanIsGradedByTheYearsMissing) {
  // Reduces the run for one horizon to what the grading decides, the title and the severity. An
  // absent finding becomes nullopt instead of a failure, so the quiet case can be compared in the
  // same way as the others.
  const auto grade = [](int64_t horizon) {
    const auto found = planFindings([&](Json& p) {
      p["individuals"][0]["sex"] = "female";
      p["individuals"][0]["ethnicity"] = "white";
      p["retirement"]["horizonYears"] = horizon;
    });
    // The pointer refers into found, so found has to stay alive until the title has been copied
    // into the returned pair.
    const Finding* f = findCode(found, "G18_HORIZON_TOO_SHORT_VS_LIFE");
    return f ? std::optional<std::pair<std::string, FindingSeverity>>({f->title, f->severity}) : std::nullopt;
  };
  // The years missing are 47 less the horizon, where 47 is the 46.3 years of the life table
  // rounded up. A horizon of 42 leaves 5 and is a warning; 43 leaves 4 and is merely
  // informational.
  EXPECT_EQ(grade(42), std::make_pair(std::string("Ann may outlive the plan by 5 years"), FindingSeverity::warning));
  EXPECT_EQ(grade(43), std::make_pair(std::string("Ann may outlive the plan by 4 years"), FindingSeverity::info));
  // Just 0.3 of a year is really missing at 46, but rounding up makes it one whole year. This also
  // checks the singular "1 year" in the title.
  EXPECT_EQ(grade(46), std::make_pair(std::string("Ann may outlive the plan by 1 year"), FindingSeverity::info));
  // The first horizon that covers all 46.3 years, so the finding must disappear altogether instead
  // of reporting 0 years.
  EXPECT_EQ(grade(47), std::nullopt);
  // Leaves the horizon at the base plan's 20 years to check the advice. The 47 years it suggests
  // is the same value that silences the rule in the expectation above, so following the advice
  // really clears the finding.
  const auto found = planFindings([](Json& p) {
    p["individuals"][0]["sex"] = "female";
    p["individuals"][0]["ethnicity"] = "white";
  });
  EXPECT_EQ(findCode(found, "G18_HORIZON_TOO_SHORT_VS_LIFE")->suggestedAction,
            "Extend the plan horizon under Settings → Plan Horizon to at least 47 years (run-out year ~2077). The "
            "earlier you adjust assumptions, the more time you have to course-correct.");
}

// ---- taxes, Medicare and accounts ------------------------------------------------

TEST(GuardrailRules, TaxesAndAccounts) {
  // Several near misses here rest on what kind of account it is. A 457(b) does not count towards
  // the early-withdrawal penalty as a TSP does, and 20,000 in a Roth beside the 200,000 403(b)
  // brings the tax-deferred share down to about 91%, which is enough to stay quiet. A taxable
  // account without basis fires at 10,000.50 but not at 10,000 exactly.
  checkPlanCases({
      {"claimed before full retirement age", [](Json& p) { p["income"][0]["ssaClaimAge"] = 62; },
       [](Json& p) { p["income"][0]["ssaClaimAge"] = 67; }, "G05_SS_CLAIMED_EARLY",
       "Social Security claimed before Full Retirement Age",
       "SS claim age is 62 (FRA is 67). Each year of early claiming reduces lifetime benefit by ~6.7%."},
      // Born 1957: full retirement age is 66 and 6 months, so claiming at 66 is early and
      // at 66 and 6 months is not.
      {"full retirement age from the birth year",
       [](Json& p) {
         // Moves Ann out of the group whose full retirement age is 67, which the row above relies
         // on. Without an earlier birth year the fractional age in the message could not occur.
         p["individuals"][0]["dateOfBirth"] = "1957-05-01";
         p["income"][0]["ssaClaimAge"] = 66;
       },
       [](Json& p) {
         p["individuals"][0]["dateOfBirth"] = "1957-05-01";
         // Half years cannot be given in ssaClaimAge here, so the claim is set in months: 66 × 12
         // + 6 = 798. That is exactly full retirement age, and a claim at that age is not early.
         p["income"][0]["ssaClaimAgeMonths"] = 798;
       },
       "G05_SS_CLAIMED_EARLY", "Social Security claimed before Full Retirement Age",
       "SS claim age is 66 (FRA is 66 yrs 6 mo). Each year of early claiming reduces lifetime benefit by ~6.7%."},
      {"under 60 with a TSP", [](Json& p) { p["investments"][0]["bucket"] = "tsp"; },
       [](Json& p) { p["investments"][0]["bucket"] = "457b"; }, "G11_EARLY_WITHDRAWAL_PENALTY",
       "Possible 10% early-withdrawal penalty",
       "At least one individual is under 59½ at retirement (age 36) and the plan has tax-deferred accounts. "
       "Withdrawals before 59½ typically incur a 10% penalty, and the projection charges it on them (except where an "
       "account's Rule of 55 separation or SEPP schedule applies)."},
      {"a conversion strategy under 59½",
       [](Json& p) {
         // Ann is 36 at the start, so the strategy alone is enough to fire. The near miss keeps
         // the same strategy and changes her birth date instead.
         p["retirement"]["rothConversion"] = {{"strategy", "fillBracket"}};
       },
       [](Json& p) {
         p["retirement"]["rothConversion"] = {{"strategy", "fillBracket"}};
         // Born in January 1966, Ann has already passed 59½ when 2026 begins. The ladder's clock
         // then no longer matters, although the conversion strategy is still active.
         p["individuals"][0]["dateOfBirth"] = "1966-01-01";
       },
       "G32_ROTH_LADDER_CLOCK_NOT_MODELED", "A Roth-conversion ladder's 5-year clock isn't computed",
       "This plan has an active Roth conversion strategy and someone under 59½ in the projection's start year…"},
      {"all in a 403(b)", [](Json& p) { p["investments"][0]["bucket"] = "403b"; },
       [](Json& p) { p["investments"].push_back(investment("Roth", "roth-ira", 20000)); }, "G10_ALL_TAX_DEFERRED",
       "Almost all assets are in tax-deferred accounts",
       "100% of investments are in tax-deferred accounts (Traditional IRA, 401(k) and the like). RMDs will force large "
       "taxable withdrawals starting at age 73, potentially pushing income into IRMAA tiers."},
      {"a taxable account without cost basis",
       [](Json& p) { p["investments"].push_back(investment("Brokerage", "taxable", 10000.5)); },
       [](Json& p) { p["investments"].push_back(investment("Brokerage", "taxable", 10000)); },
       "G19_TAXABLE_MISSING_COST_BASIS", "1 taxable account missing cost basis",
       "\"Brokerage\" has no cost basis entered (combined balance $10,001). The engine assumes 100% basis recovery — "
       "every withdrawal looks tax-free, which understates lifetime capital-gains tax (often by tens of thousands of "
       "dollars on a multi-decade plan)."},
      {"four taxable accounts, three named",
       [](Json& p) {
         // Each of the four is well above the 10,000 that stays quiet in the row before, and
         // together they make the $80,000 in the message. Four is one more than the message names,
         // so the last one has to turn into "1 more".
         for (const char* id : {"A", "B", "C", "D"}) p["investments"].push_back(investment(id, "taxable", 20000));
         // The base plan's own account is at index 0, so index 2 is B. With its description
         // emptied, the message still has to say "B", which shows the fallback to the id.
         p["investments"][2]["description"] = "";
       },
       nullptr, "G19_TAXABLE_MISSING_COST_BASIS", "4 taxable accounts missing cost basis",
       "\"A\", \"B\", \"C\" and 1 more have no cost basis entered (combined balance $80,000). The engine…"},
      {"fees at 1.5% are elevated", [](Json& p) { p["investments"][0]["expenseRatio"] = 0.015; },
       [](Json& p) { p["investments"][0]["expenseRatio"] = 0.0075; }, "G23_EXPENSE_RATIO_ELEVATED",
       "Investment fees are above typical low-cost levels",
       "The portfolio's blended annual fee is 1.50% — above the ~0.03-0.20% typical of low-cost index funds. Worth "
       "reviewing whether the funds' costs are justified."},
      {"fund and advisory fees above 1.5% are high",
       [](Json& p) {
         // Neither fee is high alone. The 1% of the fund and the 1% for advice add up to 2.00%,
         // above the 1.5% that still counted as elevated in the row before. The near miss keeps
         // the fund's 1% and drops the advice, so it would fail if the advisory fee were not added
         // in.
         p["investments"][0]["expenseRatio"] = 0.01;
         p["retirement"]["advisoryFeeRate"] = 0.01;
       },
       [](Json& p) { p["investments"][0]["expenseRatio"] = 0.01; }, "G23_EXPENSE_RATIO_HIGH",
       "Investment fees are eating a significant share of returns",
       "The portfolio's blended annual fee is 2.00% (1.00% weighted fund expense ratio + 1.00% advisory/AUM fee) — "
       "high enough to meaningfully drag down long-run growth. Over decades, a 1-1.5 point difference in fees "
       "compounds into a large gap in terminal balance."},
      {"an ISO spread above $50,000",
       [](Json& p) {
         // With no growth the share stays at 20 against a strike of 10, so the spread is 10 a
         // share. The 10,000 shares of 2027 give the ~$100,000 in the message, and the 6,000 of
         // 2028 give 60,000, which is also above the limit and becomes "1 other exercise".
         p["equityGrants"] = Json::array({parseJsonText(R"({"kind": "iso", "description": "Options", "grantYear": 2024,
           "strikePrice": 10, "fmvPerShareAtGrant": 20, "projectedFmvGrowthRate": 0, "plannedSaleYear": 2030,
           "vestingSchedule": [{"vestYear": 2027, "sharesVesting": 10000}, {"vestYear": 2028, "sharesVesting": 6000}]})")});
       },
       [](Json& p) {
         // 5,000 shares × 10 is a spread of exactly 50,000, which must not fire: the limit has to
         // be exceeded.
         p["equityGrants"] = Json::array({parseJsonText(R"({"kind": "iso", "description": "Options", "grantYear": 2024,
           "strikePrice": 10, "fmvPerShareAtGrant": 20, "projectedFmvGrowthRate": 0, "plannedSaleYear": 2030,
           "vestingSchedule": [{"vestYear": 2027, "sharesVesting": 5000}]})")});
       },
       "G26_ISO_AMT_EXPOSURE", "An ISO exercise may trigger Alternative Minimum Tax",
       "A projected ISO exercise in 2027 has a spread (fair market value minus strike price) of ~$100,000 (and 1 other "
       "exercise). The alternative minimum tax it causes is in 2027's federal tax."},
      {"an HSA contributing at 65",
       [](Json& p) {
         // The last contribution comes in the year before retirement, so 2056 makes it 2055, when
         // Ann, born 1990, is 65. The retirement year has to be set, because the base plan retires
         // her in 2026, decades before that age.
         p["individuals"][0]["retirementYear"] = 2056;
         p["investments"].push_back(investment("HSA", "hsa", 5000, {{"annualContribution", 1000}}));
       },
       [](Json& p) {
         // One year earlier the last contribution falls in 2054, at 64. The account still
         // contributes the same 1,000, so the age alone silences the rule.
         p["individuals"][0]["retirementYear"] = 2055;
         p["investments"].push_back(investment("HSA", "hsa", 5000, {{"annualContribution", 1000}}));
       },
       "G51_HSA_CONTRIBUTION_PAST_MEDICARE_AGE", "\"HSA\" is modeled contributing past Medicare age",
       "Ann is 65 in 2055, this account's last currently-modeled contribution year — already at or past typical "
       "Medicare enrollment age (65). By law…"},
      {"an HSA below the self-only limit",
       [](Json& p) {
         // The account is marked eligible in both edits, so that the amount decides. The room left
         // is 4,400 − 1,000 = 3,400.
         p["investments"].push_back(
             investment("HSA", "hsa", 5000, {{"annualContribution", 1000}, {"hdhpEligible", true}}));
       },
       [](Json& p) {
         // Leaves 500 of room and is still quiet, so the rule tolerates a small gap and does not
         // ask for the full 4,400.
         p["investments"].push_back(
             investment("HSA", "hsa", 5000, {{"annualContribution", 3900}, {"hdhpEligible", true}}));
       },
       "G52_HSA_NOT_MAXED", "\"HSA\" isn't maxing the HSA contribution",
       "\"HSA\" is set to contribute $1,000/yr, but the IRS self-only HSA limit is $4,400/yr — about $3,400/yr of room "
       "left. HSA contributions are the only triple-tax-advantaged account this app models: deductible going in, "
       "tax-free growth, tax-free out for qualified medical costs."},
      {"an unrealized gain with a modeled death in a community property state",
       [](Json& p) {
         // The modeled death is part of both edits, since the disclosure concerns what it does to
         // the basis. The gain is 70,000.40 − 50,000, shown as about $20,000. The community
         // property wording comes from the base plan's state, Texas.
         p["retirement"]["survivorScenario"] = {{"deceasedId", "primary"}, {"deceasedYear", 2040}};
         p["investments"].push_back(investment("Brokerage", "taxable", 70000.4, {{"costBasis", 50000}}));
       },
       [](Json& p) {
         p["retirement"]["survivorScenario"] = {{"deceasedId", "primary"}, {"deceasedYear", 2040}};
         // A gain of 10,000 is expected to be too small to mention, although the death and the
         // basis are the same as in the firing edit.
         p["investments"].push_back(investment("Brokerage", "taxable", 60000, {{"costBasis", 50000}}));
       },
       "G53_STEP_UP_BASIS_DISCLOSURE", "Death resets cost basis — a free reason to hold rather than harvest now",
       "\"Brokerage\" holds about $20,000 of unrealized gain. Under IRC §1014, a decedent's assets get their cost "
       "basis "
       "reset to fair market value at death — those gains are erased, not taxed, and because TX is a community "
       "property state, this applies to BOTH spouses' shares of community property, not just the half actually owned "
       "by whoever dies. This plan's…"},
      {"equity grants at a fifth of investable assets",
       [](Json& p) {
         // 5,000 shares × 10 = 50,000. Beside the 200,000 already invested that is 50,000 of
         // 250,000, the 20% in the title; the grants count in the total as well as in the share.
         p["equityGrants"] = Json::array({parseJsonText(R"({"kind": "rsu", "description": "RSUs", "grantYear": 2025,
           "fmvPerShareAtGrant": 10, "vestingSchedule": [{"vestYear": 2027, "sharesVesting": 5000}]})")});
       },
       [](Json& p) {
         // 3,000 shares are worth 30,000, and 30,000 of 230,000 is about 13%, below what the rule
         // calls a concentration.
         p["equityGrants"] = Json::array({parseJsonText(R"({"kind": "rsu", "description": "RSUs", "grantYear": 2025,
           "fmvPerShareAtGrant": 10, "vestingSchedule": [{"vestYear": 2027, "sharesVesting": 3000}]})")});
       },
       "G54_EQUITY_COMP_CONCENTRATION", "Equity comp is 20% of total investable assets",
       "$50,000 across 1 equity grant makes up 20% of $250,000 in total investable assets — a real single-employer "
       "concentration. RSU/NSO/ISO value depends entirely on one company's stock; a downturn or a bad year at that one "
       "employer would hit this portion of the household's wealth much harder than a diversified account would."},
      {"a non-governmental 457(b)",
       [](Json& p) {
         // The flag is what fires the rule. The near miss holds the same balance in the same
         // bucket without it, so a 457(b) as such is not reported.
         p["investments"].push_back(investment("Deferred comp", "457b", 30000, {{"nonGovernmental457b", true}}));
       },
       [](Json& p) { p["investments"].push_back(investment("Deferred comp", "457b", 30000)); },
       "G56_NON_GOVERNMENTAL_457B", "Non-governmental 457(b) carries risks this projection doesn't model",
       "Deferred comp ($30,000) is a 457(b) at a tax-exempt employer. The tax treatment…"},
  });
}

// ---- household, property, estate and income streams --------------------------------

TEST(GuardrailRules, HouseholdPropertyAndEstate) {
  // Rows with a null firing edit use the base plan as it stands, so they also record what it
  // lacks, such as any cash. For the care rule the horizon is added to Ann's age at the start: 36
  // + 29 = 65 fires and 36 + 28 = 64 does not.
  checkPlanCases({
      {"a couple over 25 years without a survivor scenario",
       [](Json& p) {
         // The rule needs two people and a long plan. Both edits have the couple, so the near miss
         // at 24 years tests the length and shows that exactly 25 is already long enough.
         addSpouse(p);
         p["retirement"]["horizonYears"] = 25;
       },
       [](Json& p) {
         addSpouse(p);
         p["retirement"]["horizonYears"] = 24;
       },
       "G14_NO_SURVIVOR_SCENARIO", "No survivor scenario configured",
       "Plan covers two individuals over 25+ years but never models one spouse passing. Tax filing changes (MFJ → "
       "Single) and SS survivor benefit can materially shift the result."},
      {"reaching 65 without a care scenario", [](Json& p) { p["retirement"]["horizonYears"] = 29; },
       [](Json& p) { p["retirement"]["horizonYears"] = 28; }, "G28_LTC_RISK_NOT_MODELED",
       "No long-term-care scenario modeled",
       "About 70% of people who reach 65 will need some form of long-term care, but this plan has no enabled LTC "
       "scenario — a care event's cost isn't reflected anywhere in the projection."},
      {"two years of care without the Medicaid floor",
       [](Json& p) {
         // Two years of care count as long. The near miss keeps that duration and switches on the
         // Medicaid floor, so the missing floor is what is reported and not the care itself.
         p["ltcScenarios"] = {{{"id", "l1"}, {"durationYears", 2}}};
       },
       [](Json& p) {
         p["ltcScenarios"] = {{{"id", "l1"}, {"durationYears", 2}, {"medicaidBackstop", true}}};
       },
       "G66_MEDICAID_FLOOR_NOT_MODELED", "A long care event is modeled without the Medicaid floor under it",
       "This plan projects the household paying every year of care out of its own pocket…"},
      {"a weekly line of $200 that does not inflate",
       [](Json& p) {
         // The weekly frequency is the point of this case: 200 × 52 = 10,400 a year is over the
         // 5,000 limit, whereas the same 200 read as monthly would be 2,400 and stay under it.
         p["budget"][0]["frequency"] = "weekly";
         p["budget"][0]["amount"] = 200;
         p["budget"][0]["inflationApplies"] = false;
       },
       [](Json& p) {
         // 416 a month is 4,992 a year, just below the limit. Inflation is off here too, so the
         // size of the line is what keeps it quiet.
         p["budget"][0]["amount"] = 416;
         p["budget"][0]["inflationApplies"] = false;
       },
       "G16_BIG_BUDGET_NOT_INFLATED", "Large budget items not set to inflate",
       "1 budget line exceeds $5,000/yr but inflationApplies is off. They will stay flat in nominal $ across the "
       "plan."},
      {"no cash against $600 a month of essentials", nullptr,
       [](Json& p) {
         // Three months of the 600 in essentials is 1,800. Holding exactly the target counts as
         // covered.
         p["cashAccounts"] = {{{"id", "c"}, {"description", "Checking"}, {"balance", 1800}}};
       },
       "G29_CASH_RESERVE_THIN", "Cash reserve covers less than 3 months of essential spending",
       "Cash accounts total $0, covering about 0.0 of your 3-month target for Essentials-priority budget ($600/mo). "
       "Adjust the target on the Assets screen's Emergency Fund card if 3-6 months doesn't fit your situation."},
      {"a card at a high rate",
       [](Json& p) {
         // A card with no promotion is judged by its current rate. The message says "at or above",
         // and the near miss at 14.9% lies just under the 15% threshold.
         p["accounts"]["cards"] = {{{"id", "v"}, {"name", "Visa"}, {"interestRate", 0.2}}};
       },
       [](Json& p) {
         p["accounts"]["cards"] = {{{"id", "v"}, {"name", "Visa"}, {"interestRate", 0.149}}};
       },
       "G31_HIGH_INTEREST_CARD", "'Visa' carries a high interest rate",
       "'Visa' is currently at 20.0% APR, at or above your 15% high-interest threshold."},
      {"a promotion ending today; 91 days away is too far",
       [](Json& p) {
         // The promotion ends on the test's constant day, so 0 days remain and the card must still
         // be reported. It has no name, which makes the text fall back to the bank and call it
         // "Chase card".
         p["accounts"]["cards"] = {
             {{"id", "c"}, {"bank", "Chase"}, {"promoEndDate", "2026-03-01"}, {"futureInterestRate", 0.22}}};
       },
       [](Json& p) {
         // From 1 March to 31 May is 30 + 30 + 31 = 91 days. The later rate of 22% is as high as
         // before, so the distance in time is the sole reason for silence.
         p["accounts"]["cards"] = {
             {{"id", "c"}, {"bank", "Chase"}, {"promoEndDate", "2026-05-31"}, {"futureInterestRate", 0.22}}};
       },
       "G31_HIGH_INTEREST_CARD", "'Chase card's rate jumps to a high APR in 0 days",
       "'Chase card's current rate ends 2026-03-01. The rate afterward is 22.0% APR, at or above your 15% "
       "high-interest threshold."},
      {"a home without upkeep", [](Json& p) { p["homes"] = Json::array({guardrailsHome(Json::object())}); },
       [](Json& p) {
         // 4,800 a year on a 400,000 home is 1.2%, which is neither missing, low nor high. The
         // same amount serves below as the in-range value for the other upkeep rules.
         p["homes"] = Json::array({guardrailsHome({{"ongoingCosts", {upkeep(400)}}})});
       },
       "G17_NO_HOME_MAINTENANCE", "No home maintenance budgeted for 'House'",
       "Home value is $400,000 but no repair/maintenance lines are defined. The widely-cited rule of thumb is ~1% of "
       "home value per year ($4,000/yr here), covering routine items like HVAC, roof, plumbing, and exterior."},
      {"upkeep under half a percent",
       [](Json& p) {
         // 100 × 12 = 1,200, and 1,200 / 400,000 = 0.30%, under the half percent. An upkeep line
         // does exist, so this must be reported as low and not as missing.
         p["homes"] = Json::array({guardrailsHome({{"ongoingCosts", {upkeep(100)}}})});
       },
       [](Json& p) {
         p["homes"] = Json::array({guardrailsHome({{"ongoingCosts", {upkeep(400)}}})});
       },
       "G17_HOME_MAINTENANCE_LOW", "Home maintenance budget may be too low",
       "Budgeted $1,200/yr (0.30% of home value) for 'House'. The 1% rule of thumb suggests ~$4,000/yr. Older homes "
       "often need 2-4%."},
      {"upkeep over four percent; a first home within range lets the second be examined",
       [](Json& p) {
         // House is at 1.2% and Cabin at 1,500 × 12 / 400,000 = 4.5%. The finding must name Cabin,
         // which shows that the search goes on after a home that is in order. Cabin needs its own
         // id, since the helper gives h1 to whatever it builds.
         p["homes"] = {guardrailsHome({{"ongoingCosts", {upkeep(400)}}}),
                       guardrailsHome({{"id", "h2"}, {"description", "Cabin"}, {"ongoingCosts", {upkeep(1500)}}})};
       },
       [](Json& p) {
         // 1,300 × 12 = 15,600 is 3.9% of the home's value, the nearest round monthly amount that
         // stays under four percent.
         p["homes"] = Json::array({guardrailsHome({{"ongoingCosts", {upkeep(1300)}}})});
       },
       "G17_HOME_MAINTENANCE_HIGH", "Home maintenance budget seems high",
       "Budgeted $18,000/yr (4.5% of home value) for 'Cabin'. Most homes need 1-2%; over 4% suggests either an aging "
       "home or items that may belong in other budget categories."},
      {"a mortgage without a payoff year",
       [](Json& p) {
         // The payment without an end is what fires. The near miss repeats the payment and adds
         // the payoff year, so having a mortgage is not itself a finding.
         p["homes"] = Json::array({guardrailsHome({{"mortgage", {{"monthlyPayment", 1500}}}})});
       },
       [](Json& p) {
         p["homes"] = Json::array({guardrailsHome({{"mortgage", {{"monthlyPayment", 1500}, {"payoffYear", 2040}}}})});
       },
       "G21_MORTGAGE_NO_PAYOFF", "Mortgage has no payoff date",
       "Home 'House' has a monthly mortgage payment but no payoff year set. Without a payoff date the engine will "
       "charge the payment for the entire planning horizon, overstating the budget. Set the last payment month and "
       "year on the Housing tab."},
      {"a rental mortgage without a payoff year",
       [](Json& p) {
         // The rental version has its own code and text, which point to the Rentals tab. It is
         // tested apart from the home version so that the two cannot be mixed up.
         p["rentals"] = Json::array({rental({{"mortgage", {{"monthlyPayment", 800}}}})});
       },
       [](Json& p) {
         p["rentals"] = Json::array({rental({{"mortgage", {{"monthlyPayment", 800}, {"payoffYear", 2040}}}})});
       },
       "G22_RENTAL_MORTGAGE_NO_PAYOFF", "Rental mortgage has no payoff date",
       "Rental 'Duplex' has a monthly mortgage payment but no payoff year set. Without a payoff date the engine "
       "charges "
       "the payment for the entire planning horizon, overstating the rental's expenses. Set the last payment month "
       "and year on the Rentals tab."},
      {"two homes sold the same year",
       [](Json& p) {
         // The sale is parsed once and merged into both homes, which guarantees that they share
         // the year 2030.
         const Json sale = parseJsonText(
             R"({"salePlan": {"saleYear": 2030, "expectedSalePriceTodayDollars": 300000, "replacement": {"kind": "none"}}})");
         p["homes"] = {guardrailsHome(sale), guardrailsHome(sale)};
         // Both homes come out of the helper as h1. The second gets its own id so that the plan
         // holds two separate homes and not one entry repeated.
         p["homes"][1]["id"] = "h2";
       },
       [](Json& p) {
         const Json sale = parseJsonText(
             R"({"salePlan": {"saleYear": 2030, "expectedSalePriceTodayDollars": 300000, "replacement": {"kind": "none"}}})");
         p["homes"] = {guardrailsHome(sale), guardrailsHome(sale)};
         p["homes"][1]["id"] = "h2";
         // Moving the second sale by a single year is enough, because the limit is one home sale
         // per calendar year. Everything else matches the firing edit.
         p["homes"][1]["salePlan"]["saleYear"] = 2031;
       },
       "G25_SAME_YEAR_HOME_SALES", "Two homes are both planned to sell the same year",
       "Both homes have a sale planned for 2030. The projection only models one home sale per calendar year, so one "
       "of these sales won't be reflected that year — its proceeds, tax, and basis step-up would be silently missing."},
      {"a reverse mortgage that reaches the home's value",
       [](Json& p) {
         // Appreciation is 0, so the home stays at 300,000. Interest alone would take 100,000 ×
         // 1.06^20 to about 320,700, and the draws add to that, yet the text is expected to say
         // roughly 100%. The reported share therefore stops at the home's value instead of running
         // past it.
         p["homes"] = Json::array(
             {guardrailsHome(parseJsonText(R"({"currentValue": 300000, "appreciationRatePerYear": 0, "reverseMortgage":
           {"originationYear": 2026, "interestRate": 0.06, "annualDrawTodayDollars": 30000, "startingBalance": 100000}})"))});
       },
       [](Json& p) {
         // With no starting balance and a draw of 0 there is nothing for the 6% to grow on, so the
         // debt never nears the home's value.
         p["homes"] = Json::array(
             {guardrailsHome(parseJsonText(R"({"currentValue": 300000, "appreciationRatePerYear": 0, "reverseMortgage":
           {"originationYear": 2026, "interestRate": 0.06, "annualDrawTodayDollars": 0}})"))});
       },
       "G34_REVERSE_MORTGAGE_APPROACHING_CAP", "Reverse mortgage on 'House' is projected to approach the home's value",
       "Projecting the reverse-mortgage balance forward (accrual + draws) against the home's own appreciation, the "
       "balance reaches roughly 100% of the home's projected value by 2046. Non-recourse…"},
      {"a home still at the placeholder basis",
       [](Json& p) {
         // A basis of 250,000 is not suspicious until the value has moved away from it. The limit
         // lies at 250,000 × 1.15 = 287,500, and this home is one dollar above. The address is
         // given as well, and the message must prefer it to the description "House".
         p["homes"] = Json::array(
             {guardrailsHome({{"costBasis", 250000}, {"currentValue", 287501}, {"addressLine", "1 Elm St"}})});
       },
       [](Json& p) {
         // Exactly 15% above the basis stays quiet, so a new home that still has about its
         // starting value is not reported.
         p["homes"] = Json::array({guardrailsHome({{"costBasis", 250000}, {"currentValue", 287500}})});
       },
       "G38_HOME_PLACEHOLDER_COST_BASIS", "1 home still at the placeholder cost basis",
       "\"1 Elm St\" has a cost basis of exactly $250,000 — the value every new home starts with, not a computed "
       "default. If that's not your real original purchase price (plus improvements), any planned sale's taxable gain "
       "and §121 exclusion math will be based on the wrong number."},
      {"a rental still at the placeholder basis",
       [](Json& p) {
         // The rental placeholder is 200,000, and 260,000 is 30% above it. The near miss of
         // 230,000 is exactly 15% above, the same margin as for homes. Without an address the
         // expected name is the id r1, not "Duplex".
         p["rentals"] = Json::array({rental({{"costBasis", 200000}, {"currentValue", 260000}})});
       },
       [](Json& p) {
         p["rentals"] = Json::array({rental({{"costBasis", 200000}, {"currentValue", 230000}})});
       },
       "G39_RENTAL_PLACEHOLDER_COST_BASIS", "1 rental still at the placeholder cost basis",
       "\"r1\" has a cost basis of exactly $200,000 — the value every new rental starts with…"},
      {"a rental without expenses",
       [](Json& p) {
         // Taxes are the one expense the helper sets, so clearing them leaves the rental with
         // income and no costs.
         p["rentals"] = Json::array({rental({{"annualTaxes", 0}})});
       },
       [](Json& p) {
         // One dollar a month is enough. The rule asks whether an expense is entered, not whether
         // it is plausible.
         p["rentals"] = Json::array({rental({{"annualTaxes", 0}, {"monthlyRentalExpenses", 1}})});
       },
       "G30_RENTAL_NO_EXPENSES", "No expenses budgeted for rental 'Duplex'",
       "'Duplex' has real value/rental income but zero taxes, insurance, repairs, HOA, or management fees defined."},
      {"a car payment without a payoff year",
       [](Json& p) {
         // The value is 0 to show that the payment alone fires the rule, whatever the car is
         // worth. The name in the message joins the make and the description.
         p["vehicles"] = {
             {{"id", "v"}, {"make", "Honda"}, {"description", "Civic"}, {"currentValue", 0}, {"monthlyPayment", 400}}};
       },
       [](Json& p) {
         p["vehicles"] = {{{"id", "v"},
                           {"make", "Honda"},
                           {"description", "Civic"},
                           {"currentValue", 0},
                           {"monthlyPayment", 400},
                           {"loanPayoffYear", 2030}}};
       },
       "G20_VEHICLE_LOAN_NO_PAYOFF", "Car loan has no payoff date",
       "A vehicle has a monthly payment but no payoff year set: Honda Civic. Without a payoff date the engine will "
       "charge the payment forever, overstating the budget. Set the last payment month and year on the Vehicles tab."},
      {"a car without running costs, named by make and year",
       [](Json& p) {
         // With an empty description the name is put together from make and year. The year is a
         // string here, not a number.
         p["vehicles"] = {
             {{"id", "v"}, {"make", "Honda"}, {"year", "2020"}, {"description", ""}, {"currentValue", 20000}}};
       },
       [](Json& p) {
         // A single expense line silences the rule, whatever its amount means for the car. The
         // value stays at 20,000, so the near miss cannot pass merely because the car is worth
         // nothing.
         p["vehicles"] = {{{"id", "v"},
                           {"make", "Honda"},
                           {"description", ""},
                           {"currentValue", 20000},
                           {"expenses", {{{"description", "Insurance"}, {"amount", 100}}}}}};
       },
       "G27_NO_VEHICLE_EXPENSES", "No expenses budgeted for 'Honda 2020'",
       "'Honda 2020' is valued at $20,000 but has no expense lines (insurance, fuel, maintenance) defined."},
      {"two gifts to one recipient above the exclusion",
       [](Json& p) {
         // Neither gift is above 19,000 alone. Their sum of 19,000.50 is, so the rule must add up
         // gifts by recipient before comparing. The half dollar also shows that this message does
         // not round the total to whole dollars.
         p["lifetimeGifts"] = {
             {{"id", "g1"}, {"recipientName", "Sam"}, {"annualAmountTodayDollars", 10000}, {"startYear", 2026}},
             {{"id", "g2"}, {"recipientName", "Sam"}, {"annualAmountTodayDollars", 9000.5}, {"startYear", 2026}}};
       },
       [](Json& p) {
         // The amounts are unchanged, but the second gift has no recipient. It must not be counted
         // towards Sam, who is left with 10,000.
         p["lifetimeGifts"] = {
             {{"id", "g1"}, {"recipientName", "Sam"}, {"annualAmountTodayDollars", 10000}, {"startYear", 2026}},
             {{"id", "g2"}, {"annualAmountTodayDollars", 9000.5}, {"startYear", 2026}}};
       },
       "G33_GIFT_EXCEEDS_ANNUAL_EXCLUSION", "Gifts to Sam exceed the annual gift-tax exclusion",
       "Gifts to Sam total $19,000.5/yr (today's $), above the $19,000 annual gift-tax exclusion. This almost always "
       "just means a Form 709 filing requirement…"},
      {"allocations that do not sum to 100%",
       [](Json& p) {
         // The trust stands at 50% and the account at 60%, so two owners of different kinds are
         // off at once. The message must list both with their own percentages, the trust first.
         p["heirs"] = {{{"id", "k"}, {"name", "Kid"}}};
         p["trusts"] = {{{"id", "t"},
                         {"name", "Family trust"},
                         {"beneficiaryAllocations", {{{"heirId", "k"}, {"percent", 0.5}}}}}};
         p["investments"][0]["description"] = "401(k)";
         p["investments"][0]["bequestAllocations"] = {{{"heirId", "k"}, {"percent", 0.6}}};
       },
       [](Json& p) {
         // 99.5% is accepted, so the check allows a small tolerance and does not object to
         // percentages that were rounded when entered.
         p["heirs"] = {{{"id", "k"}, {"name", "Kid"}}};
         p["trusts"] = {{{"id", "t"}, {"beneficiaryAllocations", {{{"heirId", "k"}, {"percent", 0.995}}}}}};
       },
       "G36_UNBALANCED_BEQUEST_ALLOCATION", "2 beneficiary allocations don't sum to 100%",
       "\"Family trust\" (50%), investment account \"401(k)\" (60%) don't add up to 100% across their assigned heirs. "
       "The unallocated remainder is simply undesignated — this doesn't block anything, but is usually an oversight."},
      {"an irrevocable trust nothing funds",
       [](Json& p) {
         // The trust is complete apart from funding. What counts as funding is a gift whose
         // fundsTrustId matches the trust's id, as the near miss shows.
         p["trusts"] = {{{"id", "t"}, {"name", "ILIT"}, {"type", "irrevocable"}}};
       },
       [](Json& p) {
         p["trusts"] = {{{"id", "t"}, {"name", "ILIT"}, {"type", "irrevocable"}}};
         p["lifetimeGifts"] = {{{"id", "g"}, {"fundsTrustId", "t"}, {"startYear", 2026}}};
       },
       "G37_UNFUNDED_IRREVOCABLE_TRUST", "1 irrevocable trust not yet funded",
       "\"ILIT\" is set up as irrevocable but no enabled Lifetime Gift is tagged to fund it. An irrevocable trust only "
       "removes money from the taxable estate once a Lifetime Gift's \"Funds trust\" field is linked to it — until "
       "then it has zero effect on the plan."},
      {"an heir named and an account left to nobody",
       [](Json& p) {
         // Naming an heir is what shows that estate planning has begun; the account itself is
         // unchanged from the base plan.
         p["heirs"] = {{{"id", "k"}, {"name", "Kid"}}};
       },
       [](Json& p) {
         p["heirs"] = {{{"id", "k"}, {"name", "Kid"}}};
         // Half a split is enough here, because this rule asks whether any intent was entered.
         // That the shares do not reach 100% is the concern of the allocation rule above.
         p["investments"][0]["bequestAllocations"] = {{{"heirId", "k"}, {"percent", 0.5}}};
       },
       "G40_ASSET_NOT_ASSIGNED_TO_HEIR", "1 asset not assigned to a trust or heir",
       "\"401(k)\" has no trust and no heir split entered — you've started estate planning elsewhere in this plan, but "
       "this one would currently pass with no stated intent about who gets it."},
      {"a retirement account passes by its form", nullptr, [](Json& p) { p["investments"][0]["bucket"] = "taxable"; },
       "G45_BENEFICIARY_DESIGNATION_REMINDER", "Beneficiary forms override the will — worth confirming they're current",
       "Retirement accounts and cash-value insurance policies pass to whoever is named on the account's own "
       "beneficiary "
       "form…"},
      {"a single-life pension in a couple", addSpouse,
       [](Json& p) {
         // The near miss needs the couple as well. Without a second person nobody would be left to
         // continue the pension to, and the 50% survivor benefit would not be what was tested.
         addSpouse(p);
         p["income"][1]["survivorBenefitPercent"] = 0.5;
       },
       "G42_PENSION_NO_SURVIVOR_BENEFIT", "'Pension' stops entirely if Ann dies",
       "\"Pension\" is set to a 0% survivor continuation — it stops completely the year Ann dies, cutting off "
       "$12,000/yr (today's $) Bob was counting on. Most pensions and annuities offer a joint-and-survivor election "
       "that pays somewhat less now but continues to a surviving spouse."},
      {"an open-ended FERS supplement", [](Json& p) { p["income"].push_back(pension(Json::object())); },
       [](Json& p) {
         // Ann, born 1990, turns 62 in 2052, so a stop in that very year is still correct. The
         // firing edit uses the same stream with no stop year.
         p["income"].push_back(pension({{"stopYear", 2052}}));
       },
       "G55_FERS_SUPPLEMENT_NO_STOP", "FERS Annuity Supplement runs past age 62",
       "The FERS Annuity Supplement ends the month you turn 62 — OPM stops paying it. FERS supplement (should stop "
       "2052). Because the supplement counts as guaranteed income…"},
      {"a pension and Social Security in Texas", nullptr, [](Json& p) { p["taxes"]["state"] = "FL"; },
       "G57_NON_COVERED_PENSION_CHECK", "Confirm the Social Security benefit beside this pension",
       "This plan has a pension and $800/mo of Social Security, in a state where many public-school and government "
       "employees are outside Social Security entirely…"},
      {"one foreign-currency income stream",
       [](Json& p) {
         // Marking one stream is enough to fire. There is no near miss in this row, and the
         // message describes the finding as informational.
         p["income"][1]["foreignCurrency"] = {{"currencyCode", "EUR"}};
       },
       nullptr, "G35_FOREIGN_CURRENCY_LINES", "1 line is flagged as foreign-currency",
       "1 income stream are flagged as originally in a foreign currency. This is informational only…"},
  });
}

// A pension or annuity without survivor benefit is found by its words when it has no
// category, and several are listed together.
TEST(GuardrailRules, SeveralSingleLifeStreamsAreListedTogether) {
  const auto found = planFindings([](Json& p) {
    addSpouse(p);
    // A copy of the base plan's pension, not a reference to it, so the changes below leave the
    // original as it is. Copying also brings along the missing survivor benefit that both streams
    // must have.
    Json annuity = p["income"][1];
    // With no category left, the word "Annuity" in the description is the remaining clue to what
    // the stream is. The owner is changed to Bob as well, so the combined text has to speak of
    // "their owner" instead of naming one person.
    annuity.erase("category");
    annuity["id"] = "a";
    annuity["description"] = "Annuity income";
    annuity["attributedTo"] = "spouse";
    p["income"].push_back(annuity);
  });
  const Finding* f = findCode(found, "G42_PENSION_NO_SURVIVOR_BENEFIT");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->title, "2 pension/annuity streams stop entirely if their owner dies");
  EXPECT_EQ(f->message,
            "\"Pension\", \"Annuity income\" are each set to a 0% survivor continuation — every one of them stops "
            "completely the year its owner dies. Most pensions and annuities offer a joint-and-survivor election that "
            "pays somewhat less now but continues to a surviving spouse.");
}

// ---- rules on the projection -------------------------------------------------------

YearResult guardrailsYear(int64_t y) {
  YearResult r;
  r.year = y;
  r.income.total = 50000;
  r.endingTotalInvestments = 1e6;
  return r;
}

// Starting investments of 100,000 make withdrawal rates easy to read: 5,000 is 5%. The terminal
// year is from + count − 1, so six years from 2026 end in 2031. The summary is filled in
// separately and is not updated when a case later adds, removes or changes years.
SimulationResult guardrailsYears(int64_t from, int count) {
  SimulationResult r;
  for (int i = 0; i < count; ++i) r.yearResults.push_back(guardrailsYear(from + i));
  r.summary.startingTotalInvestments = 100000;
  r.summary.terminalYear = from + count - 1;
  r.summary.terminalBalance = 1e6;
  return r;
}

// One row of the projection tables. The plan edit applies to both runs, and the two functions then
// change separate copies of the same quiet projection.
struct SimCase {
  const char* label;
  PlanEdit plan;
  // The first function must be set, since it is called without a test and an empty std::function
  // throws. The second may be null, which skips the near-miss check.
  std::function<void(SimulationResult&)> fires, nearMiss;
  const char* code;
  std::string title, message;
  // The year attached to the finding. An empty value is itself an expectation: findings about the
  // whole plan, such as the bequest shortfall, must not carry a year.
  std::optional<int64_t> year;
  // Has a default so that rows which do not concern the backtest can leave it out.
  std::optional<BacktestSummary> backtest = std::nullopt;
};

// The start year 2026 is passed apart from the projection and has to agree with the years the
// cases build. The backtest is optional, and without one the historical survival rule has nothing
// to judge.
std::vector<Finding> simFindings(const plan::Plan& plan, const SimulationResult& r,
                                 std::optional<BacktestSummary> backtest) {
  const auto refData = refdata::bundledRefData();
  return runChecklist({plan, r, refData->typed, backtest, 2026, refData->fingerprint(), testing::kToday});
}

void checkSimCases(const std::vector<SimCase>& cases) {
  // Both projections start from the same six quiet years and the same plan, so any difference
  // between the two results comes from the row's two functions.
  for (const SimCase& k : cases) {
    SCOPED_TRACE(k.label);
    const plan::Plan plan = editedPlan(k.plan);
    SimulationResult fires = guardrailsYears(2026, 6), nearMiss = guardrailsYears(2026, 6);
    k.fires(fires);
    if (k.nearMiss) k.nearMiss(nearMiss);
    const auto found = simFindings(plan, fires, k.backtest);
    const Finding* f = findCode(found, k.code);
    // A missing finding is recorded and the loop goes on. A fatal assertion would leave the
    // function here and hide the results of the remaining rows, and without the check the next
    // lines would read through a null pointer.
    if (!f) {
      ADD_FAILURE() << k.code << " did not fire";
      continue;
    }
    EXPECT_EQ(f->title, k.title);
    expectText(f->message, k.message);
    EXPECT_EQ(f->year, k.year);
    // Looks just for this row's code. Other findings may well be present in the near miss and do
    // not matter.
    if (k.nearMiss) {
      EXPECT_EQ(findCode(simFindings(plan, nearMiss, k.backtest), k.code), nullptr) << "the near miss fired " << k.code;
    }
  }
}

// Returns a reference so that a case can assign to one bucket by name. It serves the ending
// balances and the withdrawals alike, since both are arrays of 16 in the same bucket order.
double& bucket(std::array<double, 16>& byBucket, engine::Bucket b) {
  return byBucket[static_cast<std::size_t>(engine::index(b))];
}

TEST(GuardrailRules, OnTheProjection) {
  const auto none = [](SimulationResult&) {};
  // With 100,000 at the start, a first withdrawal of 5,010 is 5.01% and fires, while exactly 5%
  // does not. The title still says 5.0% because it shows one decimal. The last row needs no edit
  // at all, as its 75% comes from the backtest.
  checkSimCases({
      {"a first-year withdrawal above 5%", nullptr,
       [](SimulationResult& r) { r.yearResults[0].actualWithdrawal = 5010; },
       [](SimulationResult& r) { r.yearResults[0].actualWithdrawal = 5000; }, "G01_HIGH_WITHDRAWAL_RATE",
       "Initial withdrawal rate is 5.0%",
       "Year-1 net withdrawal ($5,010) is 5.0% of starting investments. The traditional safe withdrawal rate is ~4%.",
       2026},
      {"five years averaging exactly 5%", nullptr,
       [](SimulationResult& r) {
         // The average of the first five years is exactly 5%, and this rule already fires there,
         // unlike the first-year rule above. The near miss at 4,500 averages 4.5%.
         for (auto& y : r.yearResults) y.actualWithdrawal = 5000;
       },
       [](SimulationResult& r) {
         for (auto& y : r.yearResults) y.actualWithdrawal = 4500;
       },
       "G02_SEQUENCE_RISK", "Sequence-of-returns risk window",
       "Average withdrawal rate over the first 5 years is 5.0%. A market downturn early in retirement can "
       "disproportionately damage portfolio survival.",
       std::nullopt},
      {"money that runs out without an empty year", nullptr,
       [](SimulationResult& r) {
         // The years themselves still end with a million each, so the depletion has to be read
         // from the summary. The 2031 in the title is the terminal year set by guardrailsYears.
         r.summary.moneyLastedFullHorizon = false;
         r.summary.yearsLasted = 5;
       },
       none, "G03_PORTFOLIO_DEPLETED", "Portfolio depletes in 2031",
       "Investments are exhausted 5 years into the plan. Remaining years rely entirely on income (SS, pension, etc).",
       2031},
      {"a final balance under a year of spending", nullptr,
       [](SimulationResult& r) {
         // Compares the summary's final balance with the last year's budget, 40,000 against
         // 50,000. In the near miss they are equal, and a cushion of one full year is enough.
         r.yearResults.back().budget = 50000;
         r.summary.terminalBalance = 40000;
       },
       [](SimulationResult& r) {
         r.yearResults.back().budget = 50000;
         r.summary.terminalBalance = 50000;
       },
       "G04_THIN_TERMINAL_CUSHION", "Terminal balance smaller than one year of spending",
       "Plan ends with $40,000 versus an annual budget of $50,000 in the final year. Money technically lasts but the "
       "cushion is razor-thin.",
       std::nullopt},
      {"a small Roth share; every Roth kind counts", nullptr,
       [](SimulationResult& r) {
         // 9,000 of 100,000 is 9%. The year's total has to be lowered as well, because the
         // helper's million would make the share 0.9%.
         r.yearResults.back().endingTotalInvestments = 100000;
         bucket(r.yearResults.back().endingBalances, engine::Bucket::rothIra) = 9000;
       },
       [](SimulationResult& r) {
         r.yearResults.back().endingTotalInvestments = 100000;
         bucket(r.yearResults.back().endingBalances, engine::Bucket::rothIra) = 9000;
         // The extra 1,000 sits in a different Roth bucket and brings the share to exactly 10%,
         // which is quiet. If just the Roth IRA were counted, this near miss would fire.
         bucket(r.yearResults.back().endingBalances, engine::Bucket::rothTsp) = 1000;
       },
       "G09_LOW_ROTH_SHARE", "Roth balance is only 9% of investments at end",
       "Tax-diversification is limited. Heirs and survivors will face fully-taxable distributions from most of the "
       "portfolio.",
       std::nullopt},
      {"the first required distribution", nullptr,
       [](SimulationResult& r) {
         // Index 4 is 2030. The later and larger distribution of 2031 is there to show that the
         // first one is reported, not the biggest. The taxable income of 30,000 is what yields the
         // 12% bracket in the message.
         r.yearResults[4].rmdFloor = 12345.6;
         r.yearResults[4].taxableIncome = 30000;
         r.yearResults[5].rmdFloor = 20000;
       },
       [](SimulationResult& r) { r.yearResults[4].rmdFloor = 1; }, "G24_FUTURE_RMD_FORECAST",
       "First required distribution: ~$12,346 in 2030",
       "Based on the current projection, your first Required Minimum Distribution is ~$12,346 in 2030, landing in the "
       "12% federal bracket that year. RMDs only grow from there as tax-deferred balances continue compounding.",
       2030},
      {"a conversion in a surcharge year",
       [](Json& p) {
         p["retirement"]["rothConversion"] = {{"strategy", "fillBracket"}};
       },
       [](SimulationResult& r) {
         // Needs the conversion strategy in the plan as well as a converted amount and a surcharge
         // in the same year. The near miss changes the tier from 2 to 1 and nothing else, so the
         // lowest tier is tolerated.
         r.yearResults[4].rothConversionAmount = 40000;
         r.yearResults[4].irmaa.applies = true;
         r.yearResults[4].irmaa.tier = 2;
       },
       [](SimulationResult& r) {
         r.yearResults[4].rothConversionAmount = 40000;
         r.yearResults[4].irmaa.applies = true;
         r.yearResults[4].irmaa.tier = 1;
       },
       "G07_ROTH_CONVERSION_TRIGGERS_IRMAA", "Roth conversion year falls in an IRMAA tier",
       "In 2030, a Roth conversion of $40,000 contributes to MAGI that triggers IRMAA tier 2. The Medicare surcharge "
       "partially offsets the conversion's tax benefit.",
       2030},
      // 2026's single tiers: tier 2 from $109,000 (inclusive upper bound of tier 1); Part B
      // $202.90 and $284.10, Part D surcharge $14.50: ($81.20 + $14.50) × 12 = $1,148.40.
      {"MAGI $5,000 under the next tier two years ahead",
       [](Json& p) { p["individuals"][0]["dateOfBirth"] = "1960-01-01"; },
       [](SimulationResult& r) {
         // The 2026 premium looks back to 2024, so that year is put in front and becomes index 0,
         // which moves the other years up by one. Ann is born in 1960 and is 66 in 2026, so there
         // is someone on Medicare to pay the surcharge.
         r.yearResults.insert(r.yearResults.begin(), guardrailsYear(2024));
         r.yearResults[0].magi = 104000;
       },
       [](SimulationResult& r) {
         r.yearResults.insert(r.yearResults.begin(), guardrailsYear(2024));
         // Exactly on the boundary, so no distance is left to warn about. The firing edit is
         // 109,000 − 104,000 = 5,000 below it.
         r.yearResults[0].magi = 109000;
       },
       "G46_IRMAA_CLIFF_PROXIMITY", "2024 MAGI is close to the next IRMAA tier",
       "In 2024, MAGI is only $5,000 under the next IRMAA tier boundary. Because Medicare premiums use a 2-year "
       "lookback, a small income bump this year — an extra Roth-conversion dollar, a slightly larger withdrawal, an "
       "unharvested gain — would push 2026's Medicare premium into Tier 2, costing roughly $1,148/yr more across this "
       "household member.",
       2024},
      {"MAGI just inside tier 2", [](Json& p) { p["individuals"][0]["dateOfBirth"] = "1960-01-01"; },
       [](SimulationResult& r) {
         r.yearResults.insert(r.yearResults.begin(), guardrailsYear(2024));
         // 1,000 above the 109,000 boundary. The saving is the same $1,148 as the cost in the row
         // above, because it is the same step between tiers in the other direction.
         r.yearResults[0].magi = 110000;
       },
       [](SimulationResult& r) {
         r.yearResults.insert(r.yearResults.begin(), guardrailsYear(2024));
         // 5,000.01 above the boundary. The rule covers a trim of up to about 5,000, and the extra
         // cent puts this year outside it.
         r.yearResults[0].magi = 114000.01;
       },
       "G47_IRMAA_CLIFF_TRIM_OPPORTUNITY", "2024 MAGI is only just inside IRMAA Tier 2",
       "In 2024, MAGI is just $1,000 above the Tier 2 threshold. Because Medicare premiums use a 2-year lookback, "
       "trimming that much this year — a smaller Roth conversion, deferring part of a withdrawal, harvesting fewer "
       "gains — would drop 2026's Medicare premium to Tier 1, saving roughly $1,148/yr across this household member.",
       2024},
      // 2026's single 22 % bracket ends at $105,700 of taxable income.
      {"room under the 22% bracket", nullptr,
       [](SimulationResult& r) {
         // Cut down to one year so that the average room is this year's own: 105,700 − 60,000 =
         // 45,700. The 401(k) balance is needed too, since there must be something to convert.
         r.yearResults.resize(1);
         r.yearResults[0].taxableIncome = 60000;
         bucket(r.yearResults[0].endingBalances, engine::Bucket::k401) = 100000;
       },
       [](SimulationResult& r) {
         r.yearResults.resize(1);
         r.yearResults[0].taxableIncome = 60000;
         // A required distribution in the year ends the window, although the income, the balance
         // and therefore the room are the same as in the firing edit.
         r.yearResults[0].rmdFloor = 3000;
         bucket(r.yearResults[0].endingBalances, engine::Bucket::k401) = 100000;
       },
       "G48_ROTH_CONVERSION_HEADROOM", "Unused Roth-conversion room in 2026",
       "In 2026 (1 year), taxable income leaves roughly $45,700/yr of unused room up to the top of the 22% federal "
       "bracket, without pushing into a Medicare IRMAA tier. Converting Traditional/401(k) balances into that room now "
       "pays tax at today's rate instead of waiting for RMDs, which are typically taxed at 22%+ once they start.",
       2026},
      // 2026's single 0 % long-term gains band ends at $49,450.
      {"room in the 0% gains band", nullptr,
       [](SimulationResult& r) {
         // One year again, so the average is 49,450 − 40,000 = 9,450.
         r.yearResults.resize(1);
         r.yearResults[0].taxableIncome = 40000;
       },
       [](SimulationResult& r) {
         r.yearResults.resize(1);
         // Leaves 49,450 − 44,451 = 4,999 of room, just under the amount the rule finds worth
         // mentioning.
         r.yearResults[0].taxableIncome = 44451;
       },
       "G49_CAPGAINS_ZERO_BRACKET_HEADROOM", "Unused 0% capital-gains room in 2026",
       "In 2026 (1 year), taxable income leaves roughly $9,450/yr of room in the federal 0% long-term-capital-gains "
       "bracket. Long-term gains realized inside that room owe no federal tax at all — a free step-up in cost basis.",
       2026},
      {"the survivor's effective rate jumps",
       [](Json& p) {
         // The death is in 2028, so the years compared are 2027 at index 1 and 2029 at index 3.
         // The year of the death itself is passed over, and the finding carries 2029.
         addSpouse(p);
         p["retirement"]["survivorScenario"] = {{"deceasedId", "primary"}, {"deceasedYear", 2028}};
       },
       [](SimulationResult& r) {
         // The effective rate is tax over taxable income: 15,000 / 100,000 = 15.0% before and
         // 18,000 / 80,000 = 22.5% after, a rise of 7.5 points.
         r.yearResults[1].taxableIncome = 100000;
         r.yearResults[1].tax.total = 15000;
         r.yearResults[3].taxableIncome = 80000;
         r.yearResults[3].tax.total = 18000;
       },
       [](SimulationResult& r) {
         r.yearResults[1].taxableIncome = 100000;
         r.yearResults[1].tax.total = 15000;
         r.yearResults[3].taxableIncome = 80000;
         // 15,800 / 80,000 = 19.75%, a rise of 4.75 points. That is too little to fire as long as
         // no Medicare tier changes along with it.
         r.yearResults[3].tax.total = 15800;
       },
       "G43_WIDOWS_PENALTY", "Bob faces a tax jump the year after Ann's modeled death",
       "Filing status drops from Married Filing Jointly to Single the year after Ann's modeled passing (2028) — "
       "roughly "
       "halving the standard deduction and every bracket's width — while household income barely falls (Social "
       "Security steps up to the higher of the two benefits, and the full RMD schedule continues). Bob's effective tax "
       "rate rises from 15.0% to 22.5%. Sometimes called the \"survivor's tax trap.\"",
       2029},
      {"HSA draws matching the year's medical spend",
       [](Json& p) { p["investments"].push_back(investment("HSA", "hsa", 5000)); },
       [](SimulationResult& r) {
         // The draw of 2,000 is half of 3,500 + 500. The near miss keeps the draw and raises the
         // medical spend to 5,000 in all, so the share falls to 40%.
         bucket(r.yearResults[4].withdrawalsByBucket, engine::Bucket::hsa) = 2000;
         r.yearResults[4].trace.budgetDetail.medical = 3500;
         r.yearResults[4].preMedicareOopAnnual = 500;
       },
       [](SimulationResult& r) {
         bucket(r.yearResults[4].withdrawalsByBucket, engine::Bucket::hsa) = 2000;
         r.yearResults[4].trace.budgetDetail.medical = 4500;
         r.yearResults[4].preMedicareOopAnnual = 500;
       },
       "G50_HSA_SPENT_INSTEAD_OF_INVESTED", "HSA is funding current medical costs in 2030",
       "In 2030, $2,000 was withdrawn from the HSA — close to that year's actual medical spend — while other accounts "
       "still hold a balance…",
       2030},
      {"a bequest goal the final balance misses",
       [](Json& p) {
         // The goal is in today's dollars and must be enabled. Its half dollar appears unrounded
         // in the message, while the shortfall in the title is rounded.
         p["retirement"]["bequestGoal"] = {{"enabled", true}, {"amountTodayDollars", 500000.5}};
       },
       [](SimulationResult& r) {
         // Ending the plan in its first year means zero years of deflation, so the two amounts can
         // be compared directly: 500,000.50 − 300,000 = 200,000.50, shown as $200,001. The near
         // miss reaches the goal exactly.
         r.summary.terminalYear = 2026;
         r.summary.terminalBalance = 300000;
       },
       [](SimulationResult& r) {
         r.summary.terminalYear = 2026;
         r.summary.terminalBalance = 500000.5;
       },
       "G10_BEQUEST_SHORTFALL", "Bequest goal short by $200,001",
       "Target is $500,000.5 (today's $) for heirs. Plan ends with $300,000 after deflating for 0 years of 3.0% "
       "inflation.",
       std::nullopt},
      {"a backtest below 80% (its near misses below)", nullptr, none, nullptr, "G11_HISTORICAL_SURVIVAL",
       "Portfolio survived only 75% of historical retirements",
       "Backtested against 50 actual historical start-years (60/40 allocation), the portfolio lasted the full horizon "
       "in 75% of them; essential spending stayed covered in 90%. 80% is the conventional \"robust\" threshold. See "
       "What If Explorer → Historical for the worst cohorts.",
       std::nullopt, BacktestSummary{0.75, 0.9, 50}},
  });
}

// The modest budget of the reference data: in Texas, one person of no stated sex pays
// a one-bedroom rent of $1,274 × 12 = $15,288, food at the average adult's $295.40 a
// month × 12 × 1.2 (the one-person adjustment) = $4,253.76, and $6,953 + $4,026 +
// $1,732 for the rest: $32,252.76. A couple (a man and a woman) pays a two-bedroom
// $1,520 × 12 = $18,240, food ($316 + $274.80) × 12 × 1.1 = $7,798.56 and $16,056 +
// $7,131 + $3,514: $52,739.56. In Hawaii (price parity exactly 110) one person's
// modest budget is $1,945 × 12 + $4,253.76 + $12,711 = $40,304.76.
TEST(GuardrailRules, AffordabilityAndCostOfLiving) {
  // Sets the sexes because the food allowance differs between a man and a woman. addSpouse must
  // run first, as it creates the entry at index 1.
  const PlanEdit couple = [](Json& p) {
    addSpouse(p);
    p["individuals"][0]["sex"] = "female";
    p["individuals"][1]["sex"] = "male";
  };
  const PlanEdit hawaii = [](Json& p) { p["taxes"]["state"] = "HI"; };
  // The extra cost is the part of the budget above what it would be at average prices: 50,000 −
  // 50,000 / 1.10 ≈ 4,545. The cases below therefore set a budget of 50,000, and each appends its
  // own reason to this text.
  const std::string hawaiiText =
      "HI runs about 10% above the national average cost of living (BEA Regional Price Parity 110.0 vs. 100) — an "
      "estimated $4,545/yr more than a median-cost area, scaled against this plan's actual budget. That's worth a look "
      "because ";
  // The single person's limit is 32,252.76, so 32,253 is enough and 30,000 is $2,253 short. The
  // couple's row changes nothing in the projection, because the helper's 50,000 already lies below
  // their 52,739.56.
  checkSimCases({
      {"one person's income under the modest budget", nullptr,
       [](SimulationResult& r) { r.yearResults[0].income.total = 30000; },
       [](SimulationResult& r) { r.yearResults[0].income.total = 32253; }, "G41_BELOW_MODEST_AFFORDABILITY",
       "Income falls short of a modest budget for TX",
       "A modest but adequate budget for a one-person household in TX runs about $32,253/yr (housing, food, "
       "transportation, healthcare, and other necessities — real HUD/USDA/BLS figures, not an estimate). This plan's "
       "first-year income is $30,000/yr, $2,253 short.",
       2026},
      {"a couple's income under their modest budget", couple, [](SimulationResult&) {},
       [](SimulationResult& r) { r.yearResults[0].income.total = 52740; }, "G41_BELOW_MODEST_AFFORDABILITY",
       "Income falls short of a modest budget for TX",
       "A modest but adequate budget for a two-person household in TX runs about $52,740/yr (housing, food, "
       "transportation, healthcare, and other necessities — real HUD/USDA/BLS figures, not an estimate). This plan's "
       "first-year income is $50,000/yr, $2,740 short.",
       2026},
      {"a costly state where the money runs out", hawaii,
       [](SimulationResult& r) {
         // A costly state is not a finding in itself; it needs a sign of stress beside it. The
         // near miss keeps Hawaii and the budget and lets the money last, which must be quiet.
         r.yearResults[0].budget = 50000;
         r.summary.moneyLastedFullHorizon = false;
       },
       [](SimulationResult& r) { r.yearResults[0].budget = 50000; }, "G44_HIGH_COST_LOCATION_STRESS",
       "HI's cost of living is a real factor in this plan's stress",
       hawaiiText + "the plan doesn't last the full horizon.", 2026},
      {"a costly state and a withdrawal above 5%", hawaii,
       [](SimulationResult& r) {
         // The second kind of stress, a first withdrawal of 5.01%. At exactly 5% the near miss
         // shows the same strict limit as the withdrawal rule itself.
         r.yearResults[0].budget = 50000;
         r.yearResults[0].actualWithdrawal = 5010;
       },
       [](SimulationResult& r) {
         r.yearResults[0].budget = 50000;
         r.yearResults[0].actualWithdrawal = 5000;
       },
       "G44_HIGH_COST_LOCATION_STRESS", "HI's cost of living is a real factor in this plan's stress",
       hawaiiText + "the initial withdrawal rate is already aggressive.", 2026},
      {"a costly state and income under its modest budget", hawaii,
       [](SimulationResult& r) {
         // The third kind of stress. The modest budget for Hawaii is 40,304.76, so these two
         // incomes, one dollar apart, lie on either side of it.
         r.yearResults[0].budget = 50000;
         r.yearResults[0].income.total = 40304;
       },
       [](SimulationResult& r) {
         r.yearResults[0].budget = 50000;
         r.yearResults[0].income.total = 40305;
       },
       "G44_HIGH_COST_LOCATION_STRESS", "HI's cost of living is a real factor in this plan's stress",
       hawaiiText + "first-year income falls short of even a modest budget.", 2026},
  });
  // Below a parity of 110 (DC's 109.9), or without a budget to scale, no stress is blamed on the place.
  SimulationResult r = guardrailsYears(2026, 6);
  // The stress is real in both checks that follow, with money that runs out. That way their
  // silence can be put down to the place in the first and to the missing budget in the second.
  r.yearResults[0].budget = 50000;
  r.summary.moneyLastedFullHorizon = false;
  const auto inDc = editedPlan([](Json& p) { p["taxes"]["state"] = "DC"; });
  EXPECT_EQ(findCode(simFindings(inDc, r, std::nullopt), "G44_HIGH_COST_LOCATION_STRESS"), nullptr);
  // Changes the same projection after the first check, so the order matters. A budget of 0 leaves
  // no amount to estimate the extra cost from, even in Hawaii.
  r.yearResults[0].budget = 0;
  EXPECT_EQ(findCode(simFindings(editedPlan(hawaii), r, std::nullopt), "G44_HIGH_COST_LOCATION_STRESS"), nullptr);
}

TEST(GuardrailRules, ProjectionEdges) {
  const plan::Plan quiet = editedPlan(nullptr);
  // Four years never make a sequence-risk window.
  SimulationResult r = guardrailsYears(2026, 4);
  // The same 5% that fires the rule with six years, so the number of years is the reason it stays
  // quiet here.
  for (auto& y : r.yearResults) y.actualWithdrawal = 5000;
  EXPECT_EQ(findCode(simFindings(quiet, r, std::nullopt), "G02_SEQUENCE_RISK"), nullptr);
  // The projection's depletion year is named, not the first year that happens to end
  // empty: a year that spends the last dollar was still paid in full.
  r = guardrailsYears(2026, 6);
  r.summary.moneyLastedFullHorizon = false;
  // Replaces the 2031 that the helper set. Index 2, which is 2028, is then emptied as a decoy, so
  // an answer taken from the first empty year would be 2028 and fail against 2029.
  r.summary.terminalYear = 2029;
  r.yearResults[2].endingTotalInvestments = 0;
  EXPECT_EQ(findCode(simFindings(quiet, r, std::nullopt), "G03_PORTFOLIO_DEPLETED")->year, 2029);
  // A backtest in which essentials always held, at the threshold, and without cohorts.
  r = guardrailsYears(2026, 6);
  // The three values are the share that survived, the share with essentials covered and the number
  // of start years. A second value of exactly 1 changes the wording to "in every one" instead of
  // printing 100%.
  EXPECT_EQ(findCode(simFindings(quiet, r, BacktestSummary{0.5, 1, 40}), "G11_HISTORICAL_SURVIVAL")->message,
            "Backtested against 40 actual historical start-years (60/40 allocation), the portfolio lasted the full "
            "horizon in 50% of them, though essential spending stayed covered in every one. 80% is the conventional "
            "\"robust\" threshold. See What If Explorer → Historical for the worst cohorts.");
  // Exactly 80% meets the threshold, and the poor 50% for essentials does not fire the rule on its
  // own.
  EXPECT_EQ(findCode(simFindings(quiet, r, BacktestSummary{0.8, 0.5, 40}), "G11_HISTORICAL_SURVIVAL"), nullptr);
  // A survival of 0 would be far below 80%, but with no start years it says nothing about the
  // plan, so the rule must stay quiet instead of reporting 0%.
  EXPECT_EQ(findCode(simFindings(quiet, r, BacktestSummary{0, 0, 0}), "G11_HISTORICAL_SURVIVAL"), nullptr);
  // A tier that rises with a small jump in the rate moves rather than rises.
  const plan::Plan couple = editedPlan([](Json& p) {
    addSpouse(p);
    p["retirement"]["survivorScenario"] = {{"deceasedId", "primary"}, {"deceasedYear", 2028}};
  });
  r = guardrailsYears(2026, 6);
  // Income is equal in both years, so the rate goes from 15.0% to 16.0%, a rise too small to
  // count. The step from tier 1 to tier 2 is what makes the finding appear, and the text then says
  // "moves" instead of "rises".
  r.yearResults[1].taxableIncome = 100000;
  r.yearResults[1].tax.total = 15000;
  // The tier is not assigned for this year, and the expected message reads it as tier 1.
  r.yearResults[1].irmaa.applies = true;
  r.yearResults[3].taxableIncome = 100000;
  r.yearResults[3].tax.total = 16000;
  r.yearResults[3].irmaa.applies = true;
  r.yearResults[3].irmaa.tier = 2;
  // Copies the message out, because the vector returned by simFindings lives just to the end of
  // this statement and the pointer into it would not outlast it.
  const std::string widow = findCode(simFindings(couple, r, std::nullopt), "G43_WIDOWS_PENALTY")->message;
  // Compares from "Bob's" onwards, since the opening of the message is covered by the table row
  // for this rule. If the word were missing, substr would throw and the test would fail instead of
  // passing by accident.
  EXPECT_EQ(widow.substr(widow.find("Bob's")),
            "Bob's effective tax rate moves from 15.0% to 16.0%, and Medicare surcharges move from tier 1 to tier 2. "
            "Sometimes called the \"survivor's tax trap.\"");
}

}  // namespace
}  // namespace vel::health
