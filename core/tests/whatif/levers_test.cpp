// The eighteen what-if changes: their sentences, refusals, timeline years and what
// each does to the plan copy.
#include <gtest/gtest.h>

#include <algorithm>

#include "decisions/claim_ages.hpp"
#include "rules/ssa/formulas.hpp"
#include "tests/whatif/fixture.hpp"
#include "whatif/levers.hpp"

namespace vel::whatif {
namespace {

using testing::change;
using testing::couple;

// Fixes the first modeled year. Annuity purchases are placed in it and income starting earlier is
// refused, so the years expected below depend on it.
LeverOptions origin2026() {
  LeverOptions o;
  o.originYear = 2026;
  return o;
}

// Finds a recurring stream by id, skipping the other kinds of income. The pointer leads into the
// plan passed in, so that plan must be a named variable that outlives its use; a temporary would
// leave it dangling. Null means no such stream.
const plan::RecurringIncome* stream(const plan::Plan& plan, const std::string& id) {
  for (const plan::IncomeStream& s : plan.income)
    if (const auto* r = std::get_if<plan::RecurringIncome>(&s.value); r && r->id == id) return r;
  return nullptr;
}

// Projects the changes and returns the changed copy. One refused change withholds the whole plan,
// so the refusal is thrown with its reason before the empty result could be dereferenced.
plan::Plan applied(const plan::Plan& plan, const std::vector<plan::WhatIfChange>& changes) {
  ProjectedChanges p = projectChanges(plan, changes, origin2026());
  if (!p.ok) throw Error("refused: " + p.refusals->front().reason);
  return *p.plan;
}

// The sentences are written against the plan, which is why retiring in 2030 reads "still retires"
// for Pat. Sam has no retirement year in the fixture, so the 2030 in Sam's sentence cannot be a
// figure of Sam's own.
TEST(WhatIfLevers, OneSentencePerKind) {
  const plan::Plan plan = couple();
  const struct {
    const char* change;
    // Compared in full, so the rows also fix the small rules: 66.5 becomes "66 yrs 6 mo", one year
    // is singular and drops the range, ten years from 2031 end in 2040 (2031 + 10 - 1), labels are
    // put in lower case and state codes in upper case.
    const char* sentence;
  } rows[] = {
      {R"({"kind":"retireYear","person":"primary","year":2027})", "Pat retires in 2027 instead of 2030."},
      {R"({"kind":"retireYear","person":"primary","year":2030})", "Pat still retires in 2030."},
      {R"({"kind":"retireYear","person":"spouse","year":2033})", "Sam retires in 2033 instead of 2030."},
      {R"({"kind":"ssClaimAge","person":"primary","age":70})", "Pat claims Social Security at 70 instead of 67."},
      {R"({"kind":"ssClaimAge","person":"primary","age":67})", "Pat still claims Social Security at 67."},
      {R"({"kind":"ssClaimAge","person":"spouse","age":66.5})",
       "Sam claims Social Security at 66 yrs 6 mo instead of 67."},
      {R"({"kind":"careWindow","person":"spouse","startYear":2050,"years":1,"annualCostTodayDollars":110000,
           "monthlyInsuranceBenefit":4500})",
       "Sam needs care from 2050 for 1 year at $110,000 a year, with $4,500 a month of insurance benefit."},
      {R"({"kind":"lifeCoverage","insured":"spouse","faceAmount":500000,"coverageEndYear":2045,"annualPremium":1200})",
       "Add $500,000 of coverage on Sam through 2045, costing $1,200 a year."},
      {R"({"kind":"lifeCoverage","insured":"primary","faceAmount":250000,"coverageEndYear":null,"annualPremium":900})",
       "Add $250,000 of coverage on Pat for life, costing $900 a year."},
      {R"({"kind":"annuityPurchase","premium":100000,"fundingAccountId":"brokerage","monthlyIncome":600,
           "startYear":2030,"ownedBy":"joint","survivorPercent":1,"taxQualification":"nonqualified"})",
       "Use $100,000 in 2026 to create $600 a month of lifetime income for joint lives, starting 2030."},
      {R"({"kind":"annuityPurchase","premium":100000,"fundingAccountId":"ira","monthlyIncome":600,
           "startYear":2030,"ownedBy":"primary","survivorPercent":0,"taxQualification":"qualified"})",
       "Use $100,000 in 2026 to create $600 a month of lifetime income for the primary client, starting 2030. "
       "This simplified projection removes the premium from the retirement account and does not retain the "
       "contract's value in the future RMD base."},
      {R"({"kind":"oneTimeExpense","year":2031,"amount":60000,"label":"New Roof"})",
       "Spend $60,000 on new roof in 2031."},
      {R"({"kind":"recurringExpense","startYear":2031,"years":1,"annualTodayDollars":15000,"label":"Travel"})",
       "Spend $15,000 on travel in 2031."},
      {R"({"kind":"recurringExpense","startYear":2031,"years":10,"annualTodayDollars":15000,"label":"Travel"})",
       "Spend $15,000 a year on travel, 2031\u20132040."},
      {R"({"kind":"oneTimeIncome","year":2035,"amount":250000,"label":"Inheritance","taxed":true})",
       "Receive $250,000 \u2014 inheritance \u2014 in 2035, taxed as ordinary income."},
      {R"({"kind":"spendingChange","pct":0})", "Spend 0% more every year."},
      {R"({"kind":"spendingChange","pct":-12.5})", "Spend 12.5% less every year."},
      {R"({"kind":"partTimeIncome","person":"primary","startYear":2030,"years":4,"annualTodayDollars":30000})",
       "Pat works part-time from 2030 for 4 years, earning $30,000 a year."},
      {R"({"kind":"survivor","deceased":"spouse","year":2040})", "Sam passes away in 2040."},
      {R"({"kind":"marketShock","startYear":2031,"years":5,"dropPct":0.15})",
       "Markets fall 15% a year for 5 years from 2031."},
      {R"({"kind":"inflation","ratePerYear":0.04})", "Inflation runs at 4.0% a year."},
      {R"({"kind":"spendingPolicy","policy":{"kind":"fourPercentRule","initialRate":0.04}})",
       "Spending follows the 4% rule."},
      {R"({"kind":"spendingPolicy","policy":{"kind":"guytonKlinger"}})",
       "Spending follows the Guyton-Klinger guardrail rule."},
      {R"({"kind":"rothConversions","targetRate":0.22,"startYear":2030,"stopYear":2035,
           "annualCapTodayDollars":50000})",
       "Convert to Roth up to the 22% bracket from 2030 to 2035, at most $50,000 a year."},
      {R"({"kind":"sellProperty","propertyId":"home","saleYear":2040})", "Sell The house in 2040."},
      {R"({"kind":"moveState","state":"fl"})",
       "Be taxed as a resident of FL instead of TX \u2014 state tax only, not the cost of living."},
  };
  for (const auto& row : rows)
    EXPECT_EQ(describeChange(plan, change(row.change), origin2026()), row.sentence) << row.change;
  // The withdrawal order reads the strategy's own description.
  const std::string order = describeChange(
      plan, change(R"({"kind":"withdrawalOrder","strategy":{"kind":"fixedOrder","order":["taxable","roth-ira"]}})"),
      origin2026());
  // A search anchored at position 0 tests for the prefix alone and leaves the strategy's own text
  // free to change. The plan holds no Roth IRA, and this very order is refused in the next test,
  // so describing a change does not depend on whether it applies.
  EXPECT_EQ(order.rfind("Money comes out in this order: ", 0), 0u) << order;
}

// Each row pairs a change with the plan it no longer fits. The ages in the messages are the year
// less the birth year: care for Sam in 2110 starts at 2110 - 1967 = 143 and is refused, while 2060
// gives 93 and applies. Pat's QLAC income from 2055 would begin at 90, past the limit of 85.
TEST(WhatIfLevers, RefusalsSayWhyTheChangeNoLongerFits) {
  const plan::Plan plan = couple();
  // A merge patch replaces an array as a whole, so naming Pat alone removes Sam. The rest of the
  // fixture stays, Sam's income stream included, which makes this the plan of a household that has
  // since lost a person.
  const plan::Plan single = couple(parseJsonText(R"({"individuals":[
      {"id":"primary","name":"Pat","dateOfBirth":"1965-03-01"}], "taxes": {"filingStatus": "Single"}})"));
  const struct {
    // Points at one of the two plans above, so both must be declared before the table and live as
    // long as it.
    const plan::Plan* plan;
    const char* change;
    const char* refusal;  // nullptr: applies
  } rows[] = {
      {&single, R"({"kind":"retireYear","person":"spouse","year":2031})",
       "This asked about a spouse your plan no longer has."},
      {&single, R"({"kind":"survivor","deceased":"primary","year":2040})",
       "This asked what happens when one of two people dies, and the plan now has only one person."},
      {&single, R"({"kind":"lifeCoverage","insured":"spouse","faceAmount":1,"coverageEndYear":null,
                   "annualPremium":10})",
       "This coverage names a spouse the plan no longer has."},
      {&plan, R"({"kind":"lifeCoverage","insured":"spouse","faceAmount":1,"coverageEndYear":null,"annualPremium":0})",
       "Enter the quoted annual premium before using this coverage in the plan."},
      {&single, R"({"kind":"ssClaimAge","person":"spouse","age":70})",
       "This asked about a spouse your plan no longer has."},
      {&plan, R"({"kind":"careWindow","person":"spouse","startYear":2110,"years":2,"annualCostTodayDollars":1})",
       "This care window starts at age 143, and care can be modeled only from age 50 to 110."},
      {&plan, R"({"kind":"careWindow","person":"spouse","startYear":2060,"years":2,"annualCostTodayDollars":1})",
       nullptr},
      {&plan, R"({"kind":"moveState","state":"tx"})",
       "This asked about moving to TX, which is where the plan already is."},
      {&plan, R"({"kind":"moveState","state":"T1"})", "This asked about a state code the plan cannot read."},
      {&plan, R"({"kind":"moveState","state":"ZZ"})", "This asked about a state code the plan cannot read."},
      {&plan, R"({"kind":"sellProperty","propertyId":"gone","saleYear":2040})",
       "This asked about a property your plan no longer has."},
      {&plan, R"({"kind":"annuityPurchase","premium":100000,"fundingAccountId":"gone","monthlyIncome":600,
                 "startYear":2030,"ownedBy":"primary","survivorPercent":0,"taxQualification":"qualified"})",
       "This annuity names a funding account the plan no longer has."},
      {&plan, R"({"kind":"annuityPurchase","premium":100000,"fundingAccountId":"ira","monthlyIncome":600,
                 "startYear":2025,"ownedBy":"primary","survivorPercent":0,"taxQualification":"qualified"})",
       "Income cannot start before the plan's first modeled year, 2026."},
      {&plan, R"({"kind":"annuityPurchase","premium":100000,"fundingAccountId":"ira","monthlyIncome":600,
                 "startYear":2030,"purchaseYear":2028,"ownedBy":"primary","survivorPercent":0,
                 "taxQualification":"qualified"})",
       "This projection can currently model an annuity purchase only in its first modeled year, 2026; the "
       "income may begin later."},
      {&plan, R"({"kind":"annuityPurchase","premium":100000,"fundingAccountId":"brokerage","monthlyIncome":600,
                 "startYear":2030,"ownedBy":"primary","survivorPercent":0,"taxQualification":"qlac"})",
       "A qualified annuity or QLAC must be funded from a pre-tax account."},
      {&plan, R"({"kind":"annuityPurchase","premium":900000,"fundingAccountId":"ira","monthlyIncome":600,
                 "startYear":2030,"ownedBy":"primary","survivorPercent":0,"taxQualification":"qualified"})",
       "The selected funding account now holds less than the $900,000 premium."},
      {&single, R"({"kind":"annuityPurchase","premium":1000,"fundingAccountId":"ira","monthlyIncome":6,
                   "startYear":2030,"ownedBy":"joint","survivorPercent":1,"taxQualification":"qualified"})",
       "A joint-life annuity needs a spouse in the plan."},
      {&plan, R"({"kind":"annuityPurchase","premium":100000,"fundingAccountId":"ira","monthlyIncome":600,
                 "startYear":2055,"ownedBy":"primary","survivorPercent":0,"taxQualification":"qlac"})",
       "A QLAC's income must begin by age 85; this income begins at age 90."},
      {&plan, R"({"kind":"oneTimeExpense","year":2101,"amount":1,"label":"x"})",
       "This change places spending in 2101, and the plan can hold one-time amounts only from 2000 to 2100."},
      {&plan, R"({"kind":"withdrawalOrder","strategy":{"kind":"fixedOrder","order":["taxable","roth-ira"]}})",
       "This plan no longer holds every account this order draws from."},
  };
  for (const auto& row : rows) {
    const auto refusal = changeRefusal(*row.plan, change(row.change), origin2026());
    if (row.refusal) EXPECT_EQ(refusal.value_or("(applies)"), row.refusal) << row.change;
    else EXPECT_FALSE(refusal) << row.change << ": " << *refusal;
  }
}

TEST(WhatIfLevers, TheQlacLimitIsTheReferenceDataAndCountsEveryPurchase) {
  // Both people are written out because the patch replaces the whole list; leaving Sam out would
  // remove him from the plan.
  const plan::Plan plan = couple(parseJsonText(R"({"individuals":[
      {"id":"primary","name":"Pat","dateOfBirth":"1965-03-01","qlacExcludedAmount":50000},
      {"id":"spouse","name":"Sam","dateOfBirth":"1967-07-01"}]})"));
  // The other QLAC rules are met on purpose, so that the limit alone can refuse: income starts at
  // age 75 (2040 - 1965), and the IRA's 600,000 covers both premiums.
  const char* qlac = R"({"kind":"annuityPurchase","premium":100000,"fundingAccountId":"ira","monthlyIncome":600,
      "startYear":2040,"ownedBy":"primary","survivorPercent":0,"taxQualification":"qlac"})";
  // Read from the bundled data, so the expected message follows a new bundle. The test still needs
  // a limit of at least 150,000 and below 250,000: one purchase on top of the 50,000 held has to
  // fit, and two must not.
  const double limit = refdata::bundledRefData()->typed.federal.qlacPremiumLimit.value();
  EXPECT_EQ(leverContext(plan, origin2026()).qlacPremiumLimit, limit);
  // 50,000 held + 100,000 fits; a second 100,000 of the same owner does not.
  const ProjectedChanges p = projectChanges(plan, {change(qlac), change(qlac)}, origin2026());
  ASSERT_FALSE(p.ok);
  // The first purchase is accepted and the second refused, which shows that a change is checked
  // against the plan as the changes before it left it, not against the original.
  ASSERT_EQ(p.refusals->size(), 1u);
  EXPECT_EQ(p.refusals->front().reason,
            "This QLAC would put Pat over the " + formatWholeDollars(limit) + " total QLAC premium limit.");
  // A caller's own limit wins.
  LeverOptions low = origin2026();
  // 50,000 held plus 100,000 makes 150,000, over this limit, so here a single purchase is enough
  // to be refused.
  low.qlacPremiumLimit = 120000;
  EXPECT_EQ(changeRefusal(plan, change(qlac), low).value_or(""),
            "This QLAC would put Pat over the $120,000 total QLAC premium limit.");
}

TEST(WhatIfLevers, RefusedChangesAreAllReportedAndThePlanIsNeverTouched) {
  const plan::Plan plan = couple();
  // A full copy to compare with at the end, since the changes must be made on a copy and never on
  // the caller's plan.
  const plan::Plan before = plan;
  const ProjectedChanges p = projectChanges(
      plan,
      {change(R"({"kind":"moveState","state":"TX"})"), change(R"({"kind":"inflation","ratePerYear":0.05})"),
       change(R"({"kind":"sellProperty","propertyId":"gone","saleYear":2040})")},
      origin2026());
  EXPECT_FALSE(p.ok);
  EXPECT_FALSE(p.plan);
  // The inflation change between the two is fine and is not listed, but it does not rescue the
  // result: no plan is returned. Checking goes on after the first refusal, and the refusals keep
  // the order of the changes, so the sale is second.
  ASSERT_EQ(p.refusals->size(), 2u);
  EXPECT_EQ(changeKind(p.refusals->at(1).change), WhatIfChangeKind::sellProperty);
  EXPECT_EQ(plan, before);
}

TEST(WhatIfLevers, RetiringEarlierKeepsThePlansEndAndEndsTheWages) {
  const plan::Plan plan = couple();
  // The last year counts the start year itself: 2030 + 35 - 1 = 2064.
  const int64_t lastYear = plan.retirement.startYear + plan.retirement.horizonYears - 1;
  const plan::Plan earlier = applied(plan, {change(R"({"kind":"retireYear","person":"primary","year":2027})")});
  EXPECT_EQ(earlier.retirement.startYear, 2027);
  // Starting three years sooner has to lengthen the horizon by three, to 38, or the plan would
  // stop in 2061 and look better for covering fewer years.
  EXPECT_EQ(earlier.retirement.startYear + earlier.retirement.horizonYears - 1, lastYear);
  // Wages end the year before retirement, as they do in the fixture, where 2030 goes with 2029.
  EXPECT_EQ(stream(earlier, "wages")->stopYear, 2026);
  EXPECT_EQ(*earlier.individuals[0].retirementYear.value(), 2027);
  // The spouse's retirement moves the spouse alone.
  const plan::Plan sam = applied(plan, {change(R"({"kind":"retireYear","person":"spouse","year":2033})")});
  // Neither the household's start year nor Pat's wages may follow Sam's date; only the retirement
  // year on Sam's own record changes.
  EXPECT_EQ(sam.retirement.startYear, 2030);
  EXPECT_EQ(stream(sam, "wages")->stopYear, 2029);
  EXPECT_EQ(*sam.individuals[1].retirementYear.value(), 2033);
}

// A new claim age has to move several fields of the stream together: the start year and month, the
// age in years and in months, and the monthly amount. If one lagged behind, the stream would pay
// the amount of one age from the date of another.
TEST(WhatIfLevers, AClaimMovedTo70StartsAt70WithTheHigherBenefit) {
  const plan::Plan plan = couple();
  const plan::Plan later = applied(plan, {change(R"({"kind":"ssClaimAge","person":"primary","age":70})"),
                                          change(R"({"kind":"ssClaimAge","person":"spouse","age":70})")});
  // Pat's stream is priced from its PIA: 124 % of 2,000 at 70 for a 1965 birth (FRA 67).
  const plan::RecurringIncome* pat = stream(later, "ss-pat");
  // 1965 + 70 = 2035; the age in months below is 70 x 12 = 840.
  EXPECT_EQ(pat->startYear, 2035);
  EXPECT_EQ(pat->ssaClaimAge, 70);
  EXPECT_EQ(pat->ssaClaimAgeMonths, 840);
  // Waiting earns 8% a year past the full retirement age, so three years give 24%: 2,000 x 1.24 =
  // 2,480.
  EXPECT_NEAR(pat->monthlyAmountTodayDollars, 2480, 0.01);
  // Sam's has an amount alone, scaled by the benefit factors of 67 and 70.
  const plan::RecurringIncome* sam = stream(later, "ss-sam");
  EXPECT_EQ(sam->startYear, 2037);
  // Both born on the 1st, so each age is reached the month before the birth month.
  EXPECT_EQ(*pat->startMonth.value(), 2);
  EXPECT_EQ(*sam->startMonth.value(), 6);
  // Without a PIA the stated amount is taken as the benefit at the current claim age. At 67, the
  // full retirement age, its factor is 1, so the move to 70 gives 1,500 x 1.24 = 1,860.
  EXPECT_NEAR(sam->monthlyAmountTodayDollars, 1500 * 1.24, 0.01);
  // Claiming at 62 reduces it (70 % of the benefit at FRA 67).
  const plan::Plan early = applied(plan, {change(R"({"kind":"ssClaimAge","person":"spouse","age":62})")});
  EXPECT_EQ(stream(early, "ss-sam")->startYear, 2029);
  // Sixty months early costs 5/9 of a percent for each of the first 36 and 5/12 for each of the
  // other 24, which is 20% + 10%. That leaves 70%, or 1,050 a month.
  EXPECT_NEAR(stream(early, "ss-sam")->monthlyAmountTodayDollars, 1500 * 0.70, 0.01);
}

// Ids are built from what a change says, such as its kind, year and amount, so two equal changes
// would collide without a suffix. The test adds each change twice to force that case.
TEST(WhatIfLevers, StackedChangesGetUniqueIds) {
  const plan::Plan plan = couple();
  const char* purchase = R"({"kind":"oneTimeExpense","year":2031,"amount":60000,"label":"Car"})";
  const char* windfall = R"({"kind":"oneTimeIncome","year":2035,"amount":1000,"label":"Gift"})";
  const char* work = R"({"kind":"partTimeIncome","person":"primary","startYear":2030,"years":2,
                          "annualTodayDollars":30000})";
  // The premium matters here: it makes the care window bring an insurance policy of its own, which
  // the checks on the policies below rely on.
  const char* care = R"({"kind":"careWindow","person":"primary","startYear":2050,"years":2,
                          "annualCostTodayDollars":100000,"annualPremium":3000})";
  const char* life = R"({"kind":"lifeCoverage","insured":"primary","faceAmount":1,"coverageEndYear":2040,
                          "annualPremium":100})";
  const char* annuity = R"({"kind":"annuityPurchase","premium":1000,"fundingAccountId":"ira","monthlyIncome":6,
                          "startYear":2030,"ownedBy":"primary","survivorPercent":0,"taxQualification":"qualified"})";
  const char* travel = R"({"kind":"recurringExpense","startYear":2031,"years":2,"annualTodayDollars":1000,
                          "label":"Travel"})";
  std::vector<plan::WhatIfChange> changes;
  // The copies go in side by side, so the second of each pair is checked while the first is
  // already in the plan.
  for (const char* c : {purchase, windfall, work, care, life, annuity, travel}) {
    changes.push_back(change(c));
    changes.push_back(change(c));
  }
  const plan::Plan p = applied(plan, changes);
  // Takes the ids by value because it sorts them. Sorting brings equal ids next to each other,
  // where adjacent_find sees them.
  auto unique = [](std::vector<std::string> ids) {
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
  };
  // Income streams and one-time events go into one list, so an id used once in each of them fails
  // as well.
  std::vector<std::string> incomeAndEvents;
  for (const plan::IncomeStream& s : p.income)
    incomeAndEvents.push_back(std::visit([](const auto& v) { return v.id; }, s.value));
  for (const plan::OneTimeEvent& e : p.oneTimeEvents) incomeAndEvents.push_back(e.id);
  EXPECT_TRUE(unique(incomeAndEvents));
  EXPECT_EQ(p.oneTimeEvents.size(), 2u + 4u);
  // The purchases are the first changes in the list and so the first events; index 1 is the second
  // copy, which takes the suffix.
  EXPECT_EQ(p.oneTimeEvents[1].id, "whatif-purchase-2031-60000-2");
  EXPECT_TRUE(stream(p, "whatif-annuity-income-2030-2"));
  ASSERT_EQ(p.ltcScenarios.size(), 2u);
  EXPECT_EQ(p.ltcScenarios[1].id, "whatif-care-primary-2050-2");
  ASSERT_EQ(p.policies.size(), 2u);
  // The policy refers to its care scenario by id, so the link has to carry the suffix too. With
  // the plain id, the second policy would pay for the first scenario.
  EXPECT_EQ(p.policies[1].ltcBenefitScenarioIds, std::vector<std::string>{"whatif-care-primary-2050-2"});
  ASSERT_EQ(p.termLife.size(), 2u);
  EXPECT_NE(p.termLife[0].id, p.termLife[1].id);
}

// Selling the home leaves the couple needing a place to live, so the sale plan gets a rent; the
// rental is an investment and gets only a sale year and price. Both prices start from the
// property's current value.
TEST(WhatIfLevers, SellingAHomeRentsAtHalfAPercentAMonthAndARentalNeedsNoHome) {
  const plan::Plan plan = couple();
  const plan::Plan sold = applied(plan, {change(R"({"kind":"sellProperty","propertyId":"home","saleYear":2040})"),
                                         change(R"({"kind":"sellProperty","propertyId":"flat","saleYear":2042})")});
  // Refers into the sold plan, which has to stay alive while the sale is read.
  const plan::HomeSalePlan& home = *sold.homes[0].salePlan;
  EXPECT_EQ(home.saleYear, 2040);
  EXPECT_EQ(home.expectedSalePriceTodayDollars, 500000);
  const auto& rent = std::get<plan::RentReplacement>(home.replacement.value);
  // Half a percent of the 500,000 price: 500,000 x 0.005 = 2,500 a month. The std::get above
  // throws if the replacement is of another kind, which fails the test.
  EXPECT_EQ(rent.monthlyRent, 2500);
  EXPECT_EQ(sold.rentals[0].salePlan->saleYear, 2042);
  EXPECT_EQ(sold.rentals[0].salePlan->expectedSalePriceTodayDollars, 300000);
  // An existing sale plan keeps everything but its year.
  const plan::Plan again = applied(sold, {change(R"({"kind":"sellProperty","propertyId":"home","saleYear":2045})")});
  // The input is the plan already sold in 2040, so this change meets an existing sale plan and
  // must edit it in place of building a new one.
  EXPECT_EQ(again.homes[0].salePlan->saleYear, 2045);
  EXPECT_EQ(std::get<plan::RentReplacement>(again.homes[0].salePlan->replacement.value).monthlyRent, 2500);
}

TEST(WhatIfLevers, MovingStateKeepsTheLocalLevyLineInStep) {
  // A Texas household paying a 4,000 property-tax levy in place of an income tax.
  const plan::Plan texas = couple(parseJsonText(R"({"taxes": {"alternativeLocalTax":
      {"enabled": true, "type": "property", "amount": 4000, "frequency": "annual"}}})"));
  // Counts the lines rather than looking for one, so a line added twice by repeated syncing would
  // show up as 2.
  const auto levy = [](const plan::Plan& p) {
    return std::count_if(p.budget.begin(), p.budget.end(),
                         [](const plan::BudgetLineItem& l) { return l.id == "sys-alternative-local-tax"; });
  };
  const plan::Plan synced = applied(texas, {change(R"({"kind":"moveState","state":"FL"})")});
  ASSERT_EQ(levy(synced), 1);  // Florida has no income tax either: the line is kept
  // California taxes income: the levy line goes, rather than being charged on top.
  const plan::Plan california = applied(synced, {change(R"({"kind":"moveState","state":"ca"})")});
  // The state was given as "ca"; the plan stores it in upper case. The move starts from the
  // Florida plan because that one is known to hold the levy line, so there is something to remove.
  EXPECT_EQ(california.taxes.state, "CA");
  EXPECT_EQ(levy(california), 0);
  // The household's own budget lines must survive: after the levy line has come and gone, the
  // budget is as long as it was at the start.
  EXPECT_EQ(california.budget.size(), texas.budget.size());
}

// Applies unlike changes in one call, so each has to leave the work of the others standing.
TEST(WhatIfLevers, ChangesOnTheCopy) {
  const plan::Plan plan = couple();
  const plan::Plan p = applied(
      plan, {change(R"({"kind":"marketShock","startYear":2031,"years":2,"dropPct":0.1})"),
             change(R"({"kind":"marketShock","startYear":2032,"years":2,"dropPct":0.3})"),
             change(R"({"kind":"marketShock","startYear":2031,"years":1,"dropPct":0.05})"),
             change(R"({"kind":"annuityPurchase","premium":100000,"fundingAccountId":"brokerage","monthlyIncome":600,
                       "startYear":2030,"ownedBy":"joint","survivorPercent":1,"taxQualification":"nonqualified"})"),
             change(R"({"kind":"spendingChange","pct":-10})"), change(R"({"kind":"moveState","state":"fl"})"),
             change(R"({"kind":"survivor","deceased":"spouse","year":2040})"),
             change(R"({"kind":"careWindow","person":"spouse","startYear":2050,"years":3,
                       "annualCostTodayDollars":110000})")});
  // Shocks: the larger drop of a year is kept.
  ASSERT_EQ(p.retirement.marketShocks.size(), 3u);
  // The shocks cover 2031-2032 at 10%, 2032-2033 at 30% and 2031 at 5%. Merged by year they give
  // 10% for 2031, 30% for 2032 and 30% for 2033; the 5% comes last in the list and still does not
  // replace the 10%.
  EXPECT_EQ(p.retirement.marketShocks[0].dropPct, 0.1);
  EXPECT_EQ(p.retirement.marketShocks[1].dropPct, 0.3);
  EXPECT_EQ(p.retirement.marketShocks[2].year, 2033);
  // A taxable purchase realises the gain share of the premium: 100,000 × 50,000 / 200,000.
  EXPECT_EQ(p.investments[1].balance, 100000);
  // The premium takes half of the 200,000 balance and so half of the 150,000 basis.
  EXPECT_EQ(*p.investments[1].costBasis, 75000);
  // The 25,000 of realised gain has to appear as a lump sum of income in 2026, the year of the
  // purchase, under an id derived from the annuity's.
  bool gain = false;
  for (const plan::IncomeStream& s : p.income)
    if (const auto* g = std::get_if<plan::LumpSumIncome>(&s.value))
      gain = g->id == "whatif-annuity-income-2030-funding-realized-gain" && g->amountTodayDollars == 25000 &&
             g->year == 2026;
  EXPECT_TRUE(gain);
  // 6,000 less 10%. The product is not exact in binary, hence the comparison within a few units of
  // the last place.
  EXPECT_DOUBLE_EQ(p.budget[0].amount, 5400);
  EXPECT_EQ(p.taxes.state, "FL");
  EXPECT_EQ(p.retirement.survivorScenario->deceasedId, plan::IndividualId::spouse);
  // The change gives a calendar year, but the scenario stores an age: 2050 - 1967 = 83.
  EXPECT_EQ(p.ltcScenarios[0].startAge, 83);
  // This care window names no premium, so no policy may be added for it.
  EXPECT_TRUE(p.policies.empty());
}

TEST(WhatIfLevers, TimelineYearsAndMoves) {
  const plan::Plan plan = couple();
  // Sam, born on 1 July 1967, would turn 66 and a half on 1 January 2034. As a birthday on the 1st
  // counts from the day before, the claim falls in December 2033.
  EXPECT_EQ(changeAnchorYear(plan, change(R"({"kind":"ssClaimAge","person":"spouse","age":66.5})")), 2033);
  // An inflation rate holds for the whole plan and has no year to be placed at, so the result is
  // empty.
  EXPECT_FALSE(changeAnchorYear(plan, change(R"({"kind":"inflation","ratePerYear":0.04})")));
  EXPECT_EQ(changeAnchorYear(plan, change(R"({"kind":"sellProperty","propertyId":"home","saleYear":2040})")), 2040);
  // A claim age moves with the year, clamped to 62..70 in whole years (Pat born 1965).
  const auto claim = change(R"({"kind":"ssClaimAge","person":"primary","age":66.5})");
  // The year less 1965 gives the age, then the clamp applies: 2025 gives 60, raised to 62; 2033
  // gives 68, without the former half year; 2040 gives 75, lowered to 70.
  EXPECT_EQ(std::get<plan::SsClaimAgeChange>(changeWithYear(plan, claim, 2025).value).age, 62);
  EXPECT_EQ(std::get<plan::SsClaimAgeChange>(changeWithYear(plan, claim, 2033).value).age, 68);
  EXPECT_EQ(std::get<plan::SsClaimAgeChange>(changeWithYear(plan, claim, 2040).value).age, 70);
  // A conversion window keeps its span.
  const auto roth = std::get<plan::RothConversionsChange>(
      changeWithYear(plan, change(R"({"kind":"rothConversions","targetRate":0.22,"startYear":2030,"stopYear":2035,
                                      "annualCapTodayDollars":null})"),
                     2033)
          .value);
  EXPECT_EQ(roth.startYear, 2033);
  // The start moved by three years, from 2030 to 2033, and the stop moves with it, from 2035 to
  // 2038.
  EXPECT_EQ(roth.stopYear, 2038);
  const auto inflation = change(R"({"kind":"inflation","ratePerYear":0.04})");
  // A change without a year comes back as it was, so a caller can pass any kind without asking
  // first.
  EXPECT_EQ(changeWithYear(plan, inflation, 2040), inflation);
}

// Two changes with the same key set the same thing, so they cannot both hold. The key carries the
// person or property where each has a value of its own. A survivor change has none, because the
// plan keeps a single survivor scenario. Expenses add up and shocks merge by year, so they get no
// key.
TEST(WhatIfLevers, ConflictKeysForEveryChangeThatSetsOneThing) {
  const struct {
    const char* change;
    const char* key;  // nullptr: none
  } rows[] = {
      {R"({"kind":"retireYear","person":"spouse","year":2031})", "retireYear:spouse"},
      {R"({"kind":"ssClaimAge","person":"primary","age":70})", "ssClaimAge:primary"},
      {R"({"kind":"sellProperty","propertyId":"home","saleYear":2040})", "sellProperty:home"},
      {R"({"kind":"survivor","deceased":"spouse","year":2040})", "survivor"},
      {R"({"kind":"inflation","ratePerYear":0.04})", "inflation"},
      {R"({"kind":"spendingChange","pct":5})", "spendingChange"},
      {R"({"kind":"moveState","state":"FL"})", "moveState"},
      {R"({"kind":"withdrawalOrder","strategy":{"kind":"fixedOrder","order":["taxable"]}})", "withdrawalOrder"},
      {R"({"kind":"spendingPolicy","policy":{"kind":"vpw"}})", "spendingPolicy"},
      {R"({"kind":"rothConversions","targetRate":0.22,"startYear":2030,"stopYear":2035,
           "annualCapTodayDollars":null})",
       "rothConversions"},
      {R"({"kind":"oneTimeExpense","year":2031,"amount":1,"label":"x"})", nullptr},
      {R"({"kind":"marketShock","startYear":2031,"years":1,"dropPct":0.1})", nullptr},
  };
  for (const auto& row : rows) {
    const auto key = changeConflictKey(change(row.change));
    if (row.key) EXPECT_EQ(key.value_or("(none)"), row.key) << row.change;
    else EXPECT_FALSE(key) << row.change;
  }
}

TEST(WhatIfLevers, LeverTable) {
  // The label names the usual direction, although the same change can also move retirement later,
  // as Sam's move to 2033 does above.
  EXPECT_EQ(leverMeta(WhatIfChangeKind::retireYear).label, "Retire earlier");
  EXPECT_EQ(leverMeta(WhatIfChangeKind::moveState).hint, "State tax treatment only");
  EXPECT_TRUE(leverMeta(WhatIfChangeKind::lifeCoverage).ambient);
  EXPECT_FALSE(leverMeta(WhatIfChangeKind::sellProperty).ambient);
  EXPECT_EQ(leverMeta(WhatIfChangeKind::rothConversions).group, LeverGroup::moneyOut);
  // Asks for the spouse in a plan that holds Pat alone, so there is no name to use and the general
  // wording has to step in.
  EXPECT_EQ(personLabel(couple(parseJsonText(R"({"individuals":[
      {"id":"primary","name":"  Pat  ","dateOfBirth":"1965-03-01"}], "taxes": {"filingStatus": "Single"}})")),
                        plan::IndividualId::spouse),
            "Your spouse");
}

}  // namespace
}  // namespace vel::whatif
