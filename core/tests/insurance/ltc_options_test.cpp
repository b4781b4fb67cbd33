/*
 * Checks which long-term care funding options a plan is offered, what an option does to the
 * household's living standard, and which Medicaid rows a plan gets. The tests start from one JSON
 * household and change the fields that matter; where a typed plan is needed it is parsed from that
 * JSON, so later edits to the JSON do not reach it. Column keys, ids and row texts are spelled
 * out, while the expected living standards come from running the solver on a plan with the care
 * event written in by hand.
 */
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "decisions/frame.hpp"
#include "decisions/living_standard.hpp"
#include "insurance/ltc_options.hpp"
#include "insurance/medicaid_status.hpp"
#include "lib/error.hpp"
#include "refdata/forgiving.hpp"
#include "refdata/store.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::insurance {
namespace {

// Parsing reports its problems instead of throwing, so an empty plan is turned into an Error
// carrying the issue report. A broken fixture then fails with its reasons, and the optional is not
// dereferenced while empty.
plan::Plan ltcOptionsTyped(const Json& document) {
  schema::Context ctx;
  auto parsed = plan::parsePlanDocument(document, ctx);
  if (!parsed.plan) throw Error(plan::planIssuesReport(parsed.issues));
  return *parsed.plan;
}

// One person (or a couple) in Texas from 2026 for 20 years with 1.2 million in a
// brokerage account at 4 %, 2 % inflation, 30,000 of essentials and 10,000 optional.
Json household(const char* primaryBorn, std::optional<const char*> sex, bool couple) {
  Json primary = {{"id", "primary"}, {"name", "Ann"}, {"dateOfBirth", primaryBorn}};
  // Without a sex the key is left out altogether, not written as null; the pricing cases below
  // depend on that difference from a recorded value.
  if (sex) primary["sex"] = *sex;
  Json people = Json::array({primary});
  if (couple) people.push_back({{"id", "spouse"}, {"name", "Bob"}, {"dateOfBirth", "1952-07-01"}, {"sex", "male"}});
  // The cost basis equals the balance, so the account starts with no unrealized gain. Its own rate
  // is null, which leaves the 4 % target return as the one rate given in the document.
  Json part = parseJsonText(R"({
    "taxes": {"filingStatus": "Single", "state": "TX"},
    "investments": [{"id": "a", "description": "Brokerage", "bucket": "taxable", "balance": 1200000,
                     "ratePerYear": null, "expenseRatio": null, "ownedBy": "joint", "costBasis": 1200000,
                     "inheritedInfo": null}],
    "budget": [{"id": "b1", "category": "Housing", "description": "Essentials", "amount": 30000,
                "frequency": "annual", "priority": "Required"},
               {"id": "b2", "category": "Travel", "description": "Travel", "amount": 10000,
                "frequency": "annual", "priority": "Optional"}],
    "retirement": {"startYear": 2026, "horizonYears": 20,
                   "targetReturn": {"kind": "constant", "ratePerYear": 0.04},
                   "inflation": {"kind": "constant", "ratePerYear": 0.02},
                   "spendingPolicy": {"kind": "fixed"}}
  })");
  part["individuals"] = people;
  // The literal above says Single, so a couple needs its filing status replaced as well as a
  // second person added.
  if (couple) part["taxes"]["filingStatus"] = "MarriedFilingJointly";
  return support::planDocument(part);
}

// Keeps the order of the set, so comparing the result checks the position of the columns as well
// as their presence.
std::vector<std::string> keys(const FundingOptionSet& set) {
  std::vector<std::string> out;
  for (const Json& o : set.options) out.push_back(o["key"].get<std::string>());
  return out;
}

TEST(LtcFundingOptions, ColumnsByAgeAndHousehold) {
  using V = std::vector<std::string>;
  struct Case {
    const char* born;
    std::optional<const char*> sex;
    bool couple;
    V columns;
  };
  // Ages in 2026: 55, 60, 66; hybrid pricing exists only under 58 for one person,
  // traditional stops at 65, and nothing is priced without a recorded sex.
  const std::vector<Case> cases = {
      {"1971-03-01", "female", false, V{"selfInsure", "traditional", "hybrid", "partial"}},
      {"1966-03-01", "male", false, V{"selfInsure", "traditional", "partial"}},
      {"1960-03-01", "male", false, V{"selfInsure"}},
      {"1971-03-01", std::nullopt, false, V{"selfInsure"}},
      {"1971-03-01", "female", true, V{"selfInsure", "traditional", "partial"}},
  };
  // The sex and the couple flag vary while the birth year stays 1971 in three rows, which
  // separates those two causes from age: the couple loses the hybrid column and the person without
  // a sex loses all but self-insurance.
  for (const Case& c : cases) {
    const FundingOptionSet set =
        ltcFundingOptions(ltcOptionsTyped(household(c.born, c.sex, c.couple)), {2026, 1.5, {}});
    EXPECT_EQ(keys(set), c.columns) << c.born << (c.couple ? " couple" : "");
  }
  // The same person as the first row of the table, so positions 2 and 3 below are the hybrid and
  // partial columns. Adding or dropping a column ahead of them would shift what these checks read.
  const FundingOptionSet young =
      ltcFundingOptions(ltcOptionsTyped(household("1971-03-01", "female", false)), {2026, 2, {}});
  EXPECT_EQ(young.age, 55);
  EXPECT_EQ(young.household, "singleFemale");
  EXPECT_EQ(young.options[2]["deathBenefit"], 82500);
  EXPECT_EQ(young.options[2]["valueIfNeverNeeded"], "$82,500 to your heirs");
  // Partial cover is half of a 165,000 pool and a 4,500 monthly benefit: 82,500 and 2,250.
  EXPECT_EQ(young.options[3]["lifetimeMaxBenefit"], 82500);
  EXPECT_EQ(young.options[3]["monthlyBenefit"], 2250);
  // With no sex recorded there is no household class to price under, so the field stays empty and
  // does not fall back to a default.
  EXPECT_FALSE(
      ltcFundingOptions(ltcOptionsTyped(household("1971-03-01", std::nullopt, false)), {2026, 1.5, {}}).household);
}

TEST(LtcFundingOptions, RateCardsAndTheQuoteGetDistinctIds) {
  Json doc = household("1966-03-01", "male", false);
  // The quote has a carrier and a product but a benefit of zero, so it is present in the plan and
  // still must not become a column.
  doc["ltcQuote"] = {{"carrier", "Acme"}, {"product", "Care"}, {"monthlyBenefit", 0}};
  // The grid row matches the plan's person, a man born in 1966 who is 60 in 2026, and Texas is the
  // plan's state, so this card can be priced.
  const Json card = parseJsonText(R"({
    "id": "c1", "carrier": "Acme", "product": "Shield", "kind": "traditional", "approvedStates": ["TX"],
    "effectiveDate": "2026-01-01", "source": "Acme rate filing", "notes": "",
    "discounts": {"couple": null, "preferredHealth": null},
    "reference": {"monthlyBenefit": 4500, "benefitPool": 165000, "benefitPeriodMonths": null,
                  "eliminationPeriodDays": 90, "premiumYears": null, "deathBenefit": null},
    "grid": [{"issueAge": 60, "applicant": "male", "healthClass": "standard", "inflation": "compound3",
              "annualPremium": 3000}]})");
  // Same carrier and product as the first card but cheaper. Both would get the id "rateCard|Acme
  // Shield", so the one placed second takes the suffix "#1".
  Json second = card;
  second["id"] = "c2";
  second["grid"][0]["annualPremium"] = 2000;
  Json third = card;
  third["id"] = "c3";
  third["approvedStates"] = Json::array({"NY"});
  const Json set = bindings::callValue(
      "ltcFundingOptions",
      Json{{"plan", doc}, {"currentYear", 2026}, {"rateCards", Json::array({card, second, third})}});
  std::vector<std::string> ids;
  for (const Json& o : set["options"]) ids.push_back(o["id"].get<std::string>());
  // Cheapest card first; a card not approved in the plan's state and a quote without a
  // benefit add no column.
  EXPECT_EQ(ids,
            (std::vector<std::string>{"selfInsure|Self-insure", "traditional|Traditional LTC policy",
                                      "partial|Partial coverage", "rateCard|Acme Shield", "rateCard|Acme Shield#1"}));
  // The 2,000 card was passed second and comes out first among the cards, which the two ids alone
  // could not show because they do not carry the card's own id.
  EXPECT_EQ(set["options"][3]["annualPremium"], 2000);
}

TEST(CompareFundingOption, SelfInsureIsTheHandBuiltPlanWithTheCareEvent) {
  const Json doc = household("1950-03-01", "female", true);
  care::CareComparisonArgs args;
  args.currentYear = 2026;
  // The factor is 1.6 here and again in both solver calls below; the results can only match when
  // the two sides share it.
  args.sharedLivingFactor = 1.6;
  args.scenario = {refdata::CareScenarioKey::typical, "Typical", "3 years, assisted living", "", 3, 120000, ""};
  const plan::Plan plan = ltcOptionsTyped(doc);
  const FundingOptionSet set = ltcFundingOptions(plan, {2026, 1.5, {}});
  refdata::FundingOption self;
  schema::Context ctx;
  // Options leave the builder as JSON and the comparison takes the typed form. A failed parse must
  // end the test here, since the code below uses the parsed option.
  ASSERT_TRUE(refdata::parseFundingOption(set.options[0], self, ctx));
  const Json result = compareFundingOption(plan, refdata::bundledRefData(), self, args);

  // By hand: Ann (76 in 2026) needs three years of care from 82 at 120,000 a year
  // growing 5 %.
  Json withCare = doc;
  // Born in 1950, Ann turns 82 in 2032, so care covers 2032 to 2034, inside the 20 years that
  // start in 2026.
  withCare["ltcScenarios"] = Json::array({{{"id", "ltc-hand"},
                                           {"forIndividual", "primary"},
                                           {"startAge", 82},
                                           {"durationYears", 3},
                                           {"annualCostTodayDollars", 120000},
                                           {"costInflationRate", 0.05}}});
  decisions::SearchContext search;
  search.refData = refdata::bundledRefData();
  search.currentYear = 2026;
  const auto byHand = decisions::solveLivingStandard(ltcOptionsTyped(withCare), search, 1.6, 0);
  const auto without = decisions::solveLivingStandard(plan, search, 1.6, 0);
  // Exact equality of doubles is intended: the comparison has to reach the same solver with the
  // same inputs, not merely land close to it.
  EXPECT_EQ(result["standardWithCare"].get<double>(), byHand.standardPerAdultYearToday);
  EXPECT_EQ(result["standardNoCareEvent"].get<double>(), without.standardPerAdultYearToday);
  // Without this check the two equalities above would also hold if the care event were ignored on
  // both sides.
  EXPECT_LT(result["standardWithCare"].get<double>(), result["standardNoCareEvent"].get<double>());
  EXPECT_EQ(result["key"], "selfInsure");
  EXPECT_FALSE(result.contains("lumpSumShortfall"));
}

TEST(CompareFundingOptions, ASupersededRunStopsInsteadOfReturningPart) {
  const plan::Plan plan = ltcOptionsTyped(household("1960-03-01", "female", false));
  care::CareComparisonArgs args;
  args.currentYear = 2026;
  args.sharedLivingFactor = 1;
  args.scenario = {refdata::CareScenarioKey::typical, "Typical", "3 years, assisted living", "", 3, 120000, ""};
  refdata::FundingOption self;
  self.key = "selfInsure";
  self.label = "Self-insure";
  // Three identical options are enough, as the test counts steps and rows and does not look at
  // their content. Duplicates are not merged: three rows come back below.
  const std::vector<refdata::FundingOption> options{self, self, self};
  std::vector<std::pair<int64_t, int64_t>> reports;
  // Asked to stop after the first column (a newer run has taken over).
  EXPECT_THROW(compareFundingOptions(plan, refdata::bundledRefData(), options, args, self,
                                     [&](int64_t done, int64_t total) {
                                       reports.emplace_back(done, total);
                                       return false;
                                     }),
               decisions::SearchStopped);
  // The total is 4 because the earmark counts as a step after the three columns. One entry in the
  // list proves that nothing ran on after the callback returned false.
  EXPECT_EQ(reports, (std::vector<std::pair<int64_t, int64_t>>{{1, 4}}));
  // Left to run, every column and the earmark come back.
  const FundingComparison all = compareFundingOptions(plan, refdata::bundledRefData(), options, args, self,
                                                      [](int64_t, int64_t) { return true; });
  EXPECT_EQ(all.rows.size(), 3u);
  EXPECT_TRUE(all.earmark);
}

refdata::RefDataHandle withStates(const char* states) {
  // Works on a copy and wraps it in a new handle, so replacing the state rules leaves the bundled
  // data unchanged for other tests.
  refdata::RefData data = refdata::bundledRefData()->typed;
  data.ltcByState = refdata::readForgiving<refdata::LtcStateRules>(parseJsonText(states));
  return refdata::holdRefData(std::move(data));
}

TEST(MedicaidStatusRows, FloorStateAndPartnership) {
  const refdata::RefDataHandle ref = withStates(R"({"states": {
      "NY": {"medicaid": {"assetLimitSingle": 32396, "csraMethod": "federalMaximum", "csraFlat": null,
                          "personalNeedsAllowanceMonthly": 50},
             "partnership": {"active": true}}}})");
  Json doc = household("1950-03-01", "female", true);
  EXPECT_TRUE(medicaidStatusRows(ltcOptionsTyped(doc), ref).empty());  // no care event

  // The disabled event asks for the Medicaid floor on purpose. If it were counted, the first row
  // below would not be a plain "No".
  doc["ltcScenarios"] = Json::array({{{"id", "a"}, {"enabled", true}},
                                     {{"id", "b"}, {"enabled", true}},
                                     {{"id", "c"}, {"enabled", false}, {"medicaidBackstop", true}}});
  // No floor asked for: two rows, the first a to-do; Texas is not recorded here.
  auto rows = medicaidStatusRows(ltcOptionsTyped(doc), ref);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].answer, "No");
  EXPECT_TRUE(rows[0].todo.has_value());
  EXPECT_EQ(rows[1].answer, "Federal minimums");
  EXPECT_EQ(rows[1].tone, MedicaidStatusTone::caution);
  EXPECT_TRUE(rows[1].todo.has_value());

  // One of the two enabled events now asks for the floor, giving "On 1 of 2"; counting the
  // disabled one would give 2 of 3. The partnership claim brings in the third row.
  doc["ltcScenarios"][0]["medicaidBackstop"] = true;
  doc["ltcScenarios"][0]["partnershipQualified"] = true;
  rows = medicaidStatusRows(ltcOptionsTyped(doc), ref);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].answer, "On 1 of 2 care events");
  EXPECT_EQ(rows[2].answer, "Not yet — the state is unrecorded");

  // New York is the one state in the test's rules. With the second event also asking for the
  // floor, both enabled events do, and the answer becomes "Yes".
  doc["taxes"]["state"] = "NY";
  doc["ltcScenarios"][1]["medicaidBackstop"] = true;
  rows = medicaidStatusRows(ltcOptionsTyped(doc), ref);
  EXPECT_EQ(rows[0].answer, "Yes");
  EXPECT_EQ(rows[1].answer, "NY’s own");
  // Matches only up to the spouse's amount, which is not pinned here because the state's method is
  // the federal maximum and not a flat figure.
  EXPECT_NE(rows[1].meaning.find("a $32,396 asset limit, $50 a month kept by the patient, and a spouse at home "
                                 "protecting up to "),
            std::string::npos);
  EXPECT_FALSE(rows[1].todo.has_value());
  EXPECT_EQ(rows[2].answer, "Yes");
  // The state's partnership is still active, so this answer comes from the plan's own flag, and
  // the row stays in place instead of disappearing.
  doc["ltcScenarios"][0]["partnershipQualified"] = false;
  EXPECT_EQ(medicaidStatusRows(ltcOptionsTyped(doc), ref)[2].answer, "Not claimed");
}

}  // namespace
}  // namespace vel::insurance
