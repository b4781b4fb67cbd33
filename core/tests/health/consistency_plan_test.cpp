/*
 * Runs the plan checks on small edits of one quiet plan and verifies which consistency findings
 * appear and how they read. The main table pairs a JSON edit with a rule code; its test builds the
 * edited plan, runs the checks with the bundled reference data and a fixed date, and looks up that
 * one code, so other findings do not disturb a row. Separate tests cover the unedited plan, the
 * counting of elapsed time, the age of the tax data, and inflation against a CPI series written by
 * the test. Dates in the edits are chosen relative to the fixed date, so moving it shifts the
 * results at the thresholds.
 */
#include <gtest/gtest.h>

#include "health/rules.hpp"
#include "health_fixtures.hpp"

namespace vel::health {
namespace {

using testing::editedPlan;
using testing::findCode;
using testing::PlanEdit;

// One table row. The defaulted members come last so that a row can stop after fires; a near miss
// has no text to compare.
struct Case {
  const char* label;
  PlanEdit edit;
  const char* code;
  bool fires;
  std::string title = "";    // checked when not empty
  std::string message = "";  // checked when not empty
  std::string today = testing::kToday;
};

Json spouse() { return {{"id", "spouse"}, {"name", "Bo"}, {"dateOfBirth", "1991-05-01"}}; }

// Leaves the category unset, so a test that needs wages adds "employment" itself. The id doubles
// as the description.
Json recurring(const char* id, double monthly, const char* escalation, const char* treatment) {
  return {{"kind", "recurring"},
          {"id", id},
          {"description", id},
          {"attributedTo", "primary"},
          {"monthlyAmountTodayDollars", monthly},
          {"startYear", 2026},
          {"escalation", {{"kind", escalation}}},
          {"taxTreatment", treatment}};
}

// Category and description are parameters because the housing and spouse rules are tested through
// the wording of a line. The description also serves as the id.
Json budgetLine(const char* category, const char* description, double amount) {
  return {{"id", description}, {"category", category},   {"description", description},
          {"amount", amount},  {"frequency", "monthly"}, {"priority", "Required"}};
}

// The patch is merged into a home worth 400,000: its keys add to or replace the defaults, and a
// null would remove one. This is how one case sets currentValue to 0 while keeping the name that
// the message quotes.
Json home(Json extra) {
  Json h = {{"id", "h1"}, {"description", "Maple St"}, {"currentValue", 400000}, {"costBasis", 250000}};
  h.merge_patch(extra);
  return h;
}

// The bucket is what the account rules are tested on; it is reused as id and description, and the
// balance is the same for each kind of account.
Json investment(const char* bucket) {
  return {{"id", bucket}, {"description", bucket}, {"bucket", bucket}, {"balance", 50000}, {"ownedBy", "primary"}};
}

// Each rule on a plan that fires it, with its exact texts, and on a near miss that
// does not; the quiet plan itself fires none of them.
const std::vector<Case>& cases() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid. The JSON inside the edits is parsed when an edit runs, not when the table is built.
  static const std::vector<Case> all = {
      // housing and spending
      {"sold home replaced by a purchase with no costs",
       [](Json& p) {
         // The down payment equals the price, so no loan is left to pay, and no ongoing costs are
         // listed. That brings the replacement to $0 a month.
         p["homes"] = Json::array({home(
             parseJsonText(R"({"salePlan": {"saleYear": 2030, "expectedSalePriceTodayDollars": 400000, "replacement":
             {"kind": "buy", "purchaseYear": 2030, "purchasePrice": 300000, "downPayment": 300000}}})"))});
       },
       "R04_HOUSING_AFTER_SALE_ZERO", true, "Replacement housing cost is zero",
       "Home 'Maple St' has a sale year, but the replacement (buy) has $0/month in costs. The plan will project no "
       "housing expense after the sale."},
      {"sold home replaced by a purchase with a weekly cost",
       [](Json& p) {
         // Differs from the row above by one weekly cost. 50 a week is about 217 a month, so costs
         // in other frequencies have to count toward the monthly figure.
         p["homes"] = Json::array({home(
             parseJsonText(R"({"salePlan": {"saleYear": 2030, "expectedSalePriceTodayDollars": 400000, "replacement":
             {"kind": "buy", "purchaseYear": 2030, "purchasePrice": 300000, "downPayment": 300000,
              "ongoingCosts": [{"id": "c", "description": "Cleaning", "amount": 50, "frequency": "weekly"}]}}})"))});
       },
       "R04_HOUSING_AFTER_SALE_ZERO", false},
      {"home without value carrying a mortgage line",
       [](Json& p) {
         // Nothing but the description marks this cost as a mortgage. The zero replaces the
         // 400,000 that home() supplies.
         p["homes"] = Json::array({home(parseJsonText(R"({"currentValue": 0, "ongoingCosts":
             [{"id": "m", "description": "Mortgage P&I", "amount": 1200, "frequency": "monthly"}]})"))});
       },
       "R22_MORTGAGE_NO_HOME_VALUE", true, "Mortgage payment defined but no home value",
       "Home 'Maple St' has $0 current value but has a mortgage line item. Confirm the home value or remove the "
       "mortgage line."},
      {"home with value and a mortgage line",
       [](Json& p) {
         // The home keeps its default value of 400,000, so the same kind of mortgage line is no
         // contradiction.
         p["homes"] = Json::array({home(parseJsonText(R"({"ongoingCosts":
             [{"id": "m", "description": "Mortgage", "amount": 1200, "frequency": "monthly"}]})"))});
       },
       "R22_MORTGAGE_NO_HOME_VALUE", false},
      {"no home, no rent, no housing line", [](Json& p) { p["rentedHome"] = nullptr; }, "R39_NO_HOUSING_COST_MODELED",
       true, "No housing cost modeled"},
      {"no home but a rent line in the budget",
       [](Json& p) {
         p["rentedHome"] = nullptr;
         // The category is Living, so it is the word Rent in the description that satisfies the
         // rule.
         p["budget"].push_back(budgetLine("Living", "Rent", 1500));
       },
       "R39_NO_HOUSING_COST_MODELED", false},
      {"'Parental' is not the word 'rent'",
       [](Json& p) {
         p["rentedHome"] = nullptr;
         // The letters "rent" occur inside "Parental". A plain substring search would take this
         // line for housing and silence the rule, so the match has to be on whole words.
         p["budget"].push_back(budgetLine("Family", "Parental care", 300));
       },
       "R39_NO_HOUSING_COST_MODELED", true},
      {"empty budget under the fixed policy", [](Json& p) { p["budget"] = Json::array(); }, "R40_EMPTY_BUDGET", true,
       "No living expenses entered"},
      {"empty budget under the four-percent rule",
       [](Json& p) {
         p["budget"] = Json::array();
         // Replaces the whole policy object. The four-percent rule sizes spending from the
         // portfolio, so an empty budget is no longer a gap in the plan.
         p["retirement"]["spendingPolicy"] = {{"kind", "fourPercentRule"}};
       },
       "R40_EMPTY_BUDGET", false},
      {"only a rent line, fixed policy, rented home",
       [](Json& p) { p["budget"] = Json::array({budgetLine("Housing", "Rent", 1500)}); }, "R41_HOUSING_ONLY_BUDGET",
       true, "The budget covers housing and nothing else"},
      {"only a rent line under the risk-based policy",
       [](Json& p) {
         p["budget"] = Json::array({budgetLine("Housing", "Rent", 1500)});
         // The budget is the same single rent line as in the row above; the policy alone silences
         // the rule.
         p["retirement"]["spendingPolicy"] = {{"kind", "riskBased"}};
       },
       "R41_HOUSING_ONLY_BUDGET", false},
      {"spending kept as one total, all of it required",
       [](Json& p) {
         p["settings"]["expenseEntry"] = {{"depth", "total"}};
       },
       "R43_SPENDING_UNCLASSIFIED", true, "Spending is one number, so all of it counts as essential"},
      {"spending kept as one total with an optional part",
       [](Json& p) {
         p["settings"]["expenseEntry"] = {{"depth", "total"}};
         // One Optional line is enough to silence the rule, since the total is then no longer
         // treated as wholly essential.
         p["budget"][0]["priority"] = "Optional";
       },
       "R43_SPENDING_UNCLASSIFIED", false},
      // savings and accounts
      {"only a taxable account", [](Json& p) { p["investments"] = Json::array({investment("taxable")}); },
       "R07_ALL_AFTER_TAX", true, "No tax-deferred accounts",
       "All investments are after-tax (taxable or Roth). RMDs will not apply, but this is unusual for someone with "
       "workplace retirement history."},
      {"only a Roth IRA", [](Json& p) { p["investments"] = Json::array({investment("roth-ira")}); },
       "R07_ALL_AFTER_TAX", true},
      {"only a TSP", [](Json& p) { p["investments"] = Json::array({investment("tsp")}); }, "R07_ALL_AFTER_TAX", false},
      {"only a Roth 403(b)", [](Json& p) { p["investments"] = Json::array({investment("roth-403b")}); },
       "R07_ALL_AFTER_TAX", false},
      {"only a SEP IRA", [](Json& p) { p["investments"] = Json::array({investment("sep-ira")}); }, "R07_ALL_AFTER_TAX",
       false},
      {"no investments", [](Json& p) { p["investments"] = Json::array(); }, "R28_NO_ACCUMULATION_ACCOUNTS", true,
       "No investment accounts defined"},
      {"earning before retirement and saving nothing",
       [](Json& p) {
         // Moves retirement past the fixed date, so that there are working years in which the plan
         // could be saving.
         p["retirement"]["startYear"] = 2030;
         p["investments"][0]["annualContribution"] = 0;
         Json wages = recurring("wages", 6000, "inflation", "ordinary");
         // Marks the stream as pay from work. recurring() does not set a category, so this has to
         // be added.
         wages["category"] = "employment";
         p["income"].push_back(wages);
       },
       "R44_WORKING_BUT_NOT_SAVING", true, "This plan is still earning, and putting nothing away"},
      {"earning before retirement with an employer match",
       [](Json& p) {
         p["retirement"]["startYear"] = 2030;
         p["investments"][0]["annualContribution"] = 0;
         // The employee's own contribution is still 0; the employer's money alone counts as
         // putting something away.
         p["investments"][0]["employerMatchTodayDollars"] = 3000;
         Json wages = recurring("wages", 6000, "inflation", "ordinary");
         wages["category"] = "employment";
         p["income"].push_back(wages);
       },
       "R44_WORKING_BUT_NOT_SAVING", false},
      {"balances entered 180 days ago",
       [](Json& p) {
         // The fixed date is 2026-03-01, which makes this exactly 180 days: the first day on which
         // the rule fires. 180 / 30 gives the 6 months in the title.
         p["investments"][0]["balanceHistory"] = parseJsonText(R"([{"date": "2025-09-02", "balance": 1}])");
       },
       "R37_ACCOUNT_BALANCES_STALE", true, "Account balances last updated about 6 months ago",
       "The newest balance figure in this plan is dated 2025-09-02. Balances drift with contributions, withdrawals "
       "and market movement, and every projected number starts from them."},
      {"balances entered 179 days ago",
       [](Json& p) {
         // One day newer, 179 days, and the balance still counts as current.
         p["investments"][0]["balanceHistory"] = parseJsonText(R"([{"date": "2025-09-03", "balance": 1}])");
       },
       "R37_ACCOUNT_BALANCES_STALE", false},
      // taxes
      {"county tax",
       [](Json& p) {
         // Rates are stored as fractions and shown as percentages with two decimals: 0.0225 reads
         // 2.25%, and the city rate 0.012 further down reads 1.20%.
         p["taxes"]["county"] = {{"name", "Cuyahoga"}, {"flatRate", 0.0225}};
       },
       "R08_COUNTY_TAX_IN_USE", true, "County tax (Cuyahoga) is in use",
       "A 2.25% county tax is being applied on top of state tax."},
      {"county tax at 0 %",
       [](Json& p) {
         // The county is still named, but at a rate of 0 no tax is applied, so the rule goes by
         // the rate and not by the presence of the entry.
         p["taxes"]["county"] = {{"name", "Cuyahoga"}, {"flatRate", 0}};
       },
       "R08_COUNTY_TAX_IN_USE", false},
      {"city tax",
       [](Json& p) {
         p["taxes"]["city"] = {{"name", "Detroit"}, {"flatRate", 0.012}};
       },
       "R09_CITY_TAX_IN_USE", true, "City tax (Detroit) is in use",
       "A 1.20% city tax is being applied on top of state and county tax."},
      {"itemizing with every amount 0",
       [](Json& p) {
         // The switch is turned on and no amounts are given; amounts left out count as 0.
         p["taxes"]["itemizedDeductions"] = {{"enabled", true}};
       },
       "R36_ITEMIZED_ENABLED_BUT_ALL_ZERO", true, "Itemized deductions enabled but every amount is $0"},
      {"itemizing with charitable giving",
       [](Json& p) {
         // A single nonzero deduction is enough to silence the rule.
         p["taxes"]["itemizedDeductions"] = {{"enabled", true}, {"charitableGiving", 5000}};
       },
       "R36_ITEMIZED_ENABLED_BUT_ALL_ZERO", false},
      // household and filing status
      {"spouse income without a spouse", [](Json& p) { p["income"][1]["attributedTo"] = "spouse"; },
       "R10_SPOUSE_INCOME_NO_SPOUSE", true, "Spouse income defined but no spouse on plan",
       "1 income stream is attributed to a spouse, but the plan has only one individual."},
      {"spouse income with a spouse",
       [](Json& p) {
         p["individuals"].push_back(spouse());
         // The same attribution as in the row above. Adding the second individual is what makes it
         // valid.
         p["income"][1]["attributedTo"] = "spouse";
       },
       "R10_SPOUSE_INCOME_NO_SPOUSE", false},
      {"budget lines naming a partner",
       [](Json& p) {
         p["budget"].push_back(budgetLine("Fun", "Spouse gym", 50));
         // The capitals and the possessive ending check that the label is matched without regard
         // to case and with an apostrophe after the word. Both lines must be found for the message
         // to say 2.
         p["budget"].push_back(budgetLine("Fun", "PARTNER's car", 50));
       },
       "R11_SPOUSE_BUDGET_NO_SPOUSE", true, "Spouse-labeled budget items but no spouse on plan",
       "2 budget lines mention a spouse/partner, but the plan has only one individual."},
      {"joint filing for one", [](Json& p) { p["taxes"]["filingStatus"] = "MarriedFilingJointly"; },
       "R12_MFJ_BUT_ONE_INDIVIDUAL", true, "Filing as MFJ with only one individual"},
      {"spouse-owned account without a spouse", [](Json& p) { p["investments"][0]["ownedBy"] = "spouse"; },
       "R13_SPOUSE_INVESTMENTS_NO_SPOUSE", true, "Spouse-owned investments but no spouse on plan",
       "1 investment account is owned by a spouse, but the plan has only one individual. RMDs and survivor handling "
       "will be incorrect."},
      {"single filing for a couple", [](Json& p) { p["individuals"].push_back(spouse()); },
       "R18_SINGLE_BUT_TWO_INDIVIDUALS", true, "Filing as Single with two individuals"},
      {"head of household for a couple",
       [](Json& p) {
         p["individuals"].push_back(spouse());
         // The status has to be set as well as the spouse added: a couple left on the quiet plan's
         // Single status belongs to the rule tested just above.
         p["taxes"]["filingStatus"] = "HeadOfHousehold";
       },
       "R33_HOH_BUT_TWO_OR_MORE_INDIVIDUALS", true, "Filing as Head of Household with two or more individuals"},
      {"separate filing for one", [](Json& p) { p["taxes"]["filingStatus"] = "MarriedFilingSeparately"; },
       "R34_MFS_BUT_ONE_INDIVIDUAL", true, "Filing as Married Filing Separately with only one individual"},
      {"separate filing for a couple",
       [](Json& p) {
         p["individuals"].push_back(spouse());
         // Joins a second individual with separate filing. The same status for one person has its
         // own rule, and the next row checks that this one stays silent there.
         p["taxes"]["filingStatus"] = "MarriedFilingSeparately";
       },
       "R35_MFS_LIVED_WITH_SPOUSE_ASSUMPTION", true, "MFS tax treatment assumes you lived with your spouse"},
      {"separate filing for one is not the lived-together case",
       [](Json& p) { p["taxes"]["filingStatus"] = "MarriedFilingSeparately"; }, "R35_MFS_LIVED_WITH_SPOUSE_ASSUMPTION",
       false},
      // income
      {"escalation on a $0 stream", [](Json& p) { p["income"].push_back(recurring("x", 0, "inflation", "ordinary")); },
       "R17_COLA_BUT_ZERO_INCOME", true, "COLA defined on a zero-amount income stream",
       "1 income stream has a COLA escalation but $0 monthly amount."},
      {"two streams without escalation",
       [](Json& p) {
         p["income"][0]["escalation"] = {{"kind", "none"}};
         // Both streams of the quiet plan lose their escalation, which gives the count of 2. A
         // stream paying $0 is not active, so the row below adds one without escalation and
         // expects silence.
         p["income"][1]["escalation"] = {{"kind", "none"}};
       },
       "R19_INCOME_NO_COLA", true, "Income stream has no COLA escalation",
       "2 active income streams have no COLA — purchasing power will erode with inflation."},
      {"a $0 stream without escalation", [](Json& p) { p["income"].push_back(recurring("x", 0, "none", "ordinary")); },
       "R19_INCOME_NO_COLA", false},
      {"a stream taxed at 0 %", [](Json& p) { p["income"][1]["taxablePercent"] = 0; }, "R20_INCOME_ZERO_TAXABLE", true,
       "Income stream marked 0% taxable",
       "1 income stream is configured as fully tax-free. Confirm this matches the actual tax treatment."},
      {"no income at all", [](Json& p) { p["income"] = Json::array(); }, "R21_NO_INCOME_DEFINED", true,
       "No income streams defined"},
      {"a lump sum is an income entry",
       [](Json& p) {
         // Replaces the whole income list, leaving one entry that is not a recurring stream. It
         // still counts as income.
         p["income"] = parseJsonText(R"([{"kind": "lumpSum", "id": "l", "description": "Inheritance",
             "attributedTo": "primary", "amountTodayDollars": 50000, "year": 2027, "taxTreatment": "tax-free"}])");
       },
       "R21_NO_INCOME_DEFINED", false},
      {"only a lump sum: no Social Security",
       [](Json& p) {
         // The same income list as in the row above, which had enough in it for the no-income
         // rule. It fails here because no entry is taxed as Social Security.
         p["income"] = parseJsonText(R"([{"kind": "lumpSum", "id": "l", "description": "Inheritance",
             "attributedTo": "primary", "amountTodayDollars": 50000, "year": 2027, "taxTreatment": "tax-free"}])");
       },
       "R42_NO_SOCIAL_SECURITY", true, "No Social Security in the plan"},
      {"Social Security entered as ordinary income", [](Json& p) { p["income"][0]["taxTreatment"] = "ordinary"; },
       "R42_NO_SOCIAL_SECURITY", true},
      // Medicare
      {"turning 65 within the horizon with no premiums",
       [](Json& p) { p["individuals"][0]["dateOfBirth"] = "1962-01-15"; }, "R29_MEDICARE_AGE_NO_PREMIUMS", true,
       "Medicare-eligible but no premiums modeled"},
      {"turning 65 within the horizon with a premium line",
       [](Json& p) {
         // This birth date means turning 65 in January 2027. The row below reuses it for the
         // enrollment window: three months before January 2027 is October 2026, and three months
         // after is April 2027.
         p["individuals"][0]["dateOfBirth"] = "1962-01-15";
         // Replaces the medical section with one line whose description names Part B, which is
         // accepted as a modeled premium.
         p["medical"] = parseJsonText(
             R"({"combined": [{"id": "m", "description": "Part B", "amount": 185, "frequency": "monthly"}]})");
       },
       "R29_MEDICARE_AGE_NO_PREMIUMS", false},
      {"born January 1962", [](Json& p) { p["individuals"][0]["dateOfBirth"] = "1962-01-15"; },
       "R30_MEDICARE_ENROLLMENT_WINDOW", true, "Medicare's Initial Enrollment Period has a hard deadline",
       "Your window — Ann: October 2026 to April 2027 (turning 65 in 2027). Enrollment runs for seven months: the "
       "three before your 65th-birthday month, that month, and the three after. Missing it, without other creditable "
       "coverage such as a still-active employer plan, adds a late-enrollment penalty to Part B and Part D premiums "
       "permanently — not for one year. These dates come from the birth dates in this plan; the app does not know "
       "whether you have already enrolled, so this is a timing reminder rather than a check on your status."},
      // estate
      {"a trust and a gift pointing at deleted heirs, an asset at a deleted trust",
       [](Json& p) {
         // One real heir and one real trust exist, so the rule has to compare ids; merely finding
         // the lists empty would not be enough.
         p["heirs"] = parseJsonText(R"([{"id": "h1", "name": "Sam", "dateOfBirth": "2000-01-01"}])");
         p["trusts"] = parseJsonText(R"([{"id": "t1", "name": "Family", "type": "revocable",
                                          "beneficiaryAllocations": [{"heirId": "gone", "percent": 1}]}])");
         p["lifetimeGifts"] =
             parseJsonText(R"([{"id": "g", "description": "Gift", "heirId": "gone2", "startYear": 2027}])");
         // The third stale reference. The trust's allocation and the gift point at missing heirs
         // and this account at a missing trust, so the message splits 3 into 2 and 1, with the
         // verb agreeing with each count.
         p["investments"][0]["trustId"] = "missing";
       },
       "R31_ORPHANED_HEIR_OR_TRUST_REFERENCE", true, "3 beneficiary allocations reference a deleted heir or trust",
       "On the Estate screen, 2 reference a deleted heir and 1 references a deleted trust — most often because the "
       "heir or trust was deleted after being assigned. The stale reference is simply ignored (contributes nothing to "
       "any share)."},
      {"heirs without a date of birth, a charity excepted",
       [](Json& p) {
         // None of the three entries has a date of birth, but the charity is not expected to have
         // one, so the count is 2.
         p["heirs"] = parseJsonText(R"([{"id": "h1", "name": "Sam"}, {"id": "h2", "name": ""},
                                         {"id": "h3", "name": "Red Cross", "isCharity": true}])");
       },
       "R32_HEIR_MISSING_DATE_OF_BIRTH", true, "2 heirs missing date of birth",
       "Sam, (unnamed heir) — no date of birth entered. Used for age-based defaults if the heir's share is exported to "
       "its own plan."},
      // upkeep of the plan's data
      {"a budget line and a vehicle expense paid by deleted cards",
       [](Json& p) {
         // This reference has the card: prefix and the one on the vehicle expense has none. Both
         // count as orphaned, which gives the 2 in the message.
         p["budget"][0]["paymentMethodId"] = "card:gone";
         p["vehicles"] = parseJsonText(R"([{"id": "v", "description": "Car", "currentValue": 10000,
             "expenses": [{"description": "Insurance", "amount": 100, "frequency": "monthly",
                           "paymentMethodId": "old-card"}]}])");
       },
       "R26_ORPHANED_PAYMENT_METHOD", true, "Expense linked to a deleted card or account",
       "2 expense lines across Budget, Vehicle Expenses, Housing, or Medical reference a card or bank account that no "
       "longer exists."},
      {"lines paid in cash or by a card on file",
       [](Json& p) {
         p["accounts"] = parseJsonText(R"({"cards": [{"id": "c1", "name": "Visa"}]})");
         // The card is stored under the plain id c1, while the reference to it carries the card:
         // prefix; the two have to be matched up.
         p["budget"][0]["paymentMethodId"] = "card:c1";
         p["budget"].push_back(budgetLine("Misc", "Coffee", 20));
         // Cash is a valid payment method without any card or account entry behind it.
         p["budget"][1]["paymentMethodId"] = "cash";
       },
       "R26_ORPHANED_PAYMENT_METHOD", false},
      {"reference data never reviewed", [](Json& p) { p["settings"]["referenceDataUpdates"] = Json::object(); },
       "R38_ANNUAL_MAINTENANCE_DUE", true, "Time to check for new tax tables and a newer version of the app"},
      {"reference data reviewed 364 days ago",
       [](Json& p) {
         // 364 days before the fixed date, so the yearly check is not due yet.
         p["settings"]["referenceDataUpdates"]["freshness"]["federal"]["lastReviewedAt"] = "2025-03-02T00:00:00Z";
       },
       "R38_ANNUAL_MAINTENANCE_DUE", false},
      {"state without tax tables", [](Json& p) { p["taxes"]["state"] = "ZZ"; }, "R24_TAX_STATE_MISSING", true,
       "No tax data for state 'ZZ'",
       "The bundled state tax tables do not include 'ZZ'. The plan cannot be projected until it names a state that has "
       "tax tables."},
  };
  return all;
}

TEST(ConsistencyPlanRules, FireWithTheirTextsAndStaySilentOnNearMisses) {
  const auto refData = refdata::bundledRefData();
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.label);
    const plan::Plan plan = editedPlan(c.edit);
    // Takes the date from the row, not from the clock, so the age-based rules give the same result
    // on whatever day the tests run.
    const auto findings = runPlanChecks({plan, refData->typed, refData->fingerprint(), c.today});
    const Finding* f = findCode(findings, c.code);
    // Ends the whole test at the first row whose rule fires or stays silent wrongly; later rows
    // are then not run. The label in the trace tells which row it was.
    ASSERT_EQ(f != nullptr, c.fires) << c.code;
    // Reached with no finding only for a near miss that passed, which has no texts to compare.
    if (!f) continue;
    if (!c.title.empty()) { EXPECT_EQ(f->title, c.title); }
    if (!c.message.empty()) { EXPECT_EQ(f->message, c.message); }
  }
}

// No consistency rule fires on the quiet plan; what it does fire are the guardrails
// and interactions its shape cannot avoid (a horizon short of 95, a single 401(k) and
// no cash, Social Security dated at 40 in a state where pensions are often outside
// it, retirement at 36 with no health cover or allowance before Medicare).
TEST(ConsistencyPlanRules, TheQuietPlanFiresNone) {
  const auto refData = refdata::bundledRefData();
  const plan::Plan plan = editedPlan(nullptr);
  const auto found = testing::codes(runPlanChecks({plan, refData->typed, refData->fingerprint(), testing::kToday}));
  // Consistency rule codes begin with R, guardrails with G and interactions with I. This check
  // names the problem directly if an edit to the quiet plan sets off a consistency rule.
  EXPECT_EQ(std::count_if(found.begin(), found.end(), [](const std::string& c) { return c[0] == 'R'; }), 0);
  // Compares the order as well as the contents, so a change in how findings are sorted, or a new
  // check that fires on this plan, needs an update here.
  EXPECT_EQ(found,
            (std::vector<std::string>{
                "G62_SS_BEFORE_EARLIEST_CLAIM", "G10_ALL_TAX_DEFERRED", "G11_EARLY_WITHDRAWAL_PENALTY",
                "G29_CASH_RESERVE_THIN", "I11_PRE_MEDICARE_GAP_UNCOVERED", "G15_SHORT_HORIZON",
                "G45_BENEFICIARY_DESIGNATION_REMINDER", "G57_NON_COVERED_PENSION_CHECK", "I13_OOP_ZERO_FOR_GAP"}));
}

// Staleness is graded and counted in whole months of 30 days; the maintenance
// question says how long it has been.
TEST(ConsistencyPlanRules, StalenessGradesAndMonths) {
  const auto refData = refdata::bundledRefData();
  const plan::Plan plan = editedPlan([](Json& p) {
    // 365 days before the fixed date: 365 / 30 is 12 with the remainder dropped, hence "about 12
    // months". The table does not look at severity, so it is checked for this plan.
    p["investments"][0]["balanceHistory"] = parseJsonText(R"([{"date": "2025-03-01", "balance": 1}])");
    p["settings"]["referenceDataUpdates"]["freshness"]["irmaa"]["lastReviewedAt"] = "2024-12-01T08:00:00Z";
  });
  const auto findings = runPlanChecks({plan, refData->typed, refData->fingerprint(), testing::kToday});
  const Finding* stale = findCode(findings, "R37_ACCOUNT_BALANCES_STALE");
  ASSERT_NE(stale, nullptr);
  EXPECT_EQ(stale->severity, FindingSeverity::warning);
  EXPECT_EQ(stale->title, "Account balances last updated about 12 months ago");
  // The irmaa review (2024-12-01) is older than the federal one (2026-01-15): the latest counts.
  EXPECT_EQ(findCode(findings, "R38_ANNUAL_MAINTENANCE_DUE"), nullptr);
  const plan::Plan old = editedPlan([](Json& p) {
    // Overwrites the recent federal review, so no newer one is left to keep the rule silent. From
    // this date to 2026-03-01 is 455 days, and 455 / 30 gives 15 whole months.
    p["settings"]["referenceDataUpdates"]["freshness"]["federal"]["lastReviewedAt"] = "2024-12-01T08:00:00Z";
  });
  const auto oldFindings = runPlanChecks({old, refData->typed, refData->fingerprint(), testing::kToday});
  const Finding* due = findCode(oldFindings, "R38_ANNUAL_MAINTENANCE_DUE");
  ASSERT_NE(due, nullptr);
  EXPECT_NE(due->question->find("have not been checked for about 15 months."), std::string::npos) << *due->question;
  // Without today's date the rules that measure time stay silent.
  EXPECT_EQ(findCode(runPlanChecks({old, refData->typed, refData->fingerprint(), std::nullopt}),
                     "R38_ANNUAL_MAINTENANCE_DUE"),
            nullptr);
}

TEST(ConsistencyPlanRules, TaxDataOlderThanTodaysYear) {
  const auto refData = refdata::bundledRefData();
  const plan::Plan plan = editedPlan(nullptr);
  // Derived from the bundled tax year, so the test keeps working when newer tables are bundled.
  // Two days into the next calendar year is already enough for the rule.
  const std::string nextYear = std::to_string(refData->typed.taxYear + 1);
  const auto findings = runPlanChecks({plan, refData->typed, refData->fingerprint(), nextYear + "-01-02"});
  const Finding* f = findCode(findings, "R09B_TAX_DATA_STALE");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->title,
            "Tax data is from " + std::to_string(refData->typed.taxYear) + "; current calendar year is " + nextYear);
}

// The inflation rules against a ten-year CPI mean of 2.5 %, and a series too short for it.
TEST(ConsistencyPlanRules, InflationAgainstTheTenYearCpiMean) {
  // Takes a copy, so that the CPI edits below do not reach the bundled data the other tests use.
  // The checks then run without a fingerprint.
  refdata::RefData refData = refdata::bundledRefData()->typed;
  // Clears the bundled series first; its years would otherwise mix into the mean.
  refData.colaCpi.cpiPercentByYear = {};
  for (int y = 2015; y <= 2024; ++y) refData.colaCpi.cpiPercentByYear.set(std::to_string(y), 2.5);
  // If this year were counted, the mean would be (10 x 2.5 + 9) / 11, about 3.1. Then 3.6% would
  // be too close to it to fire the high rule.
  refData.colaCpi.cpiPercentByYear.set("2014", 9.0);  // the eleventh year back is not counted
  struct Row {
    double inflation;
    const char* fires;  // nullptr: neither
  };
  // The limits lie one point either side of 2.5%, at 3.5% and 1.5%. The four rates sit a tenth of
  // a point inside and outside them.
  for (const Row& r :
       {Row{0.036, "R02_INFLATION_HIGH"}, Row{0.034, nullptr}, Row{0.016, nullptr}, Row{0.014, "R03_INFLATION_LOW"}}) {
    SCOPED_TRACE(r.inflation);
    const plan::Plan plan = editedPlan([&](Json& p) { p["retirement"]["inflation"]["ratePerYear"] = r.inflation; });
    const auto findings = runPlanChecks({plan, refData, std::nullopt, testing::kToday});
    // Both rules are checked for each rate, so a high rate must also leave the low rule silent.
    // The null test comes first because a std::string must not be built from a null pointer, and
    // the conversion makes this a comparison of text, not of addresses.
    EXPECT_EQ(findCode(findings, "R02_INFLATION_HIGH") != nullptr,
              r.fires && std::string(r.fires) == "R02_INFLATION_HIGH");
    EXPECT_EQ(findCode(findings, "R03_INFLATION_LOW") != nullptr,
              r.fires && std::string(r.fires) == "R03_INFLATION_LOW");
  }
  const plan::Plan high = editedPlan([](Json& p) { p["retirement"]["inflation"]["ratePerYear"] = 0.036; });
  const auto highFindings = runPlanChecks({high, refData, std::nullopt, testing::kToday});
  const Finding* f = findCode(highFindings, "R02_INFLATION_HIGH");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->message,
            "Plan uses 3.6% inflation, more than 1 point above the 10-year US CPI average (2.5%). High assumed "
            "inflation produces conservative (lower) projected balances.");

  // Twelve years of which three are 0: nine available, and the inflation rules are silent.
  refData.colaCpi.cpiPercentByYear = {};
  // 2016, 2020 and 2024 are divisible by 4 and get 0, which counts as a missing value. Of the
  // twelve years, nine remain, one short of the ten the mean needs.
  for (int y = 2013; y <= 2024; ++y) refData.colaCpi.cpiPercentByYear.set(std::to_string(y), y % 4 == 0 ? 0.0 : 2.5);
  const auto findings = runPlanChecks({high, refData, std::nullopt, testing::kToday});
  const Finding* short_ = findCode(findings, "R23_INSUFFICIENT_CPI_HISTORY");
  ASSERT_NE(short_, nullptr);
  EXPECT_EQ(
      short_->message,
      "Imported reference data has only 9 years of CPI values. Inflation reasonableness checks (R.02/R.03) cannot "
      "run.");
  // The plan still assumes 3.6%, which fired this rule above, so the silence comes from the short
  // history and not from the rate.
  EXPECT_EQ(findCode(findings, "R02_INFLATION_HIGH"), nullptr);
}

}  // namespace
}  // namespace vel::health
