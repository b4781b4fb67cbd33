#include <gtest/gtest.h>

#include "lib/json.hpp"
#include "projection/compile_household.hpp"
#include "rules/household/costs.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::engine {
namespace {

AccountBook fundingBook() {
  AccountBook book;
  book.accounts = {{"inv-529", "College fund", Bucket::s529, 0, false},
                   {"inv-roth", "Roth IRA", Bucket::rothIra, 0, false},
                   {"inv-trad", "IRA", Bucket::traditionalIra, 0, false},
                   {"inv-tax", "Brokerage", Bucket::taxable, -1, false}};
  book.personCount = 1;
  book.index();
  return book;
}

Json fundingPlan() {
  return parseJsonText(R"({
    "individuals": [{"id": "primary", "name": "Pat", "dateOfBirth": "1970-01-01"}],
    "retirement": {"startYear": 2026},
    "children": [
      {"id": "c-kim", "name": "Kim", "dateOfBirth": "2000-01-01", "collegeStartAge": 18, "collegeYears": 4,
       "annualCostTodayDollars": 30000, "educationInflationRate": 0, "fundingAccountId": "inv-529"},
      {"id": "c-lee", "name": "Lee", "dateOfBirth": "2010-01-01", "collegeStartAge": 18, "collegeYears": 4,
       "annualCostTodayDollars": 30000, "educationInflationRate": 0, "fundingAccountId": "inv-trad"},
      {"id": "c-max", "name": "Max", "dateOfBirth": "2010-06-01", "collegeStartAge": 18, "collegeYears": 4,
       "annualCostTodayDollars": 20000, "educationInflationRate": 0, "fundingAccountId": "inv-tax"},
      {"id": "c-ann", "name": "Ann", "dateOfBirth": "2010-09-01", "collegeStartAge": 18, "collegeYears": 4,
       "annualCostTodayDollars": 10000, "educationInflationRate": 0, "fundingAccountId": "inv-gone"}],
    "investments": [
      {"id": "inv-529", "description": "College fund", "bucket": "529", "balance": 0, "ownedBy": "primary",
       "rolloverToRothEnabled": true, "openedYear": 2012, "educationBeneficiary": null},
      {"id": "inv-roth", "description": "Roth IRA", "bucket": "roth-ira", "balance": 0, "ownedBy": "primary",
       "annualContribution": 0},
      {"id": "inv-trad", "description": "IRA", "bucket": "traditional-ira", "balance": 0, "ownedBy": "primary",
       "annualContribution": 2000},
      {"id": "inv-tax", "description": "Brokerage", "bucket": "taxable", "balance": 0, "ownedBy": "joint"}]
  })");
}

TEST(FundEducation, DirectFromDeferredAccountsOnly) {
  const AccountBook book = fundingBook();
  const CostsPlan plan = compileCostsPlan(support::planRecord(fundingPlan()));
  AccountVector balances = {0, 0, 25000, 100000};
  BucketMap buckets{};
  buckets[index(Bucket::traditionalIra)] = 25000;
  const auto education = educationCostsForYear(plan, 2028, 2026);
  ASSERT_EQ(education.byChild.size(), 3u);  // Lee, Max and Ann start college in 2028
  const auto r = fundEducationFromAccounts(plan, education, book, balances, buckets);
  ASSERT_EQ(r.byChild.size(), 1u);
  EXPECT_EQ(r.byChild[0].funded, 25000);  // the IRA holds less than the cost
  EXPECT_EQ(r.byChild[0].shortfall, 5000);
  EXPECT_EQ(r.ordinaryTaxable, 25000);  // IRA money is ordinary income
  EXPECT_EQ(buckets[index(Bucket::traditionalIra)], 0);
  ASSERT_EQ(r.skipped.size(), 2u);
  EXPECT_EQ(educationFundingNotDirectMessage(r.skipped[0]),
            "Max's education costs are linked to \"Brokerage\", but a taxable brokerage account's capital-gains math "
            "runs later in the year, so it is funded through the normal withdrawal order instead (where that math is "
            "applied correctly).");
  EXPECT_EQ(r.skipped[1].accountDescription, "(deleted account)");
  EXPECT_EQ(balances[3], 100000);
}

TEST(Rollover529, AgeOwnIraLimitLifetimeCapAndBlocks) {
  const AccountBook book = fundingBook();
  const plan::Plan doc = support::planRecord(fundingPlan());
  const CostsPlan plan = compileCostsPlan(doc);
  AccountVector balances = {50000, 0, 0, 0};
  BucketMap buckets{};
  buckets[index(Bucket::s529)] = 50000;
  std::map<std::string, double> lifetime;
  const auto rollover = compileRollover529Plan(doc);
  // Opened 2012: 14 years old in 2026.
  EXPECT_TRUE(rollover529ToRoth(rollover, plan, 7500, 2026, book, balances, buckets, lifetime).rows.empty());
  // 2027: the IRA limit less the owner's own 2,000 IRA contribution.
  const auto first = rollover529ToRoth(rollover, plan, 7500, 2027, book, balances, buckets, lifetime);
  ASSERT_EQ(first.rows.size(), 1u);
  EXPECT_EQ(first.totalToOwnRoth, 5500);
  EXPECT_EQ(balances[1], 5500);
  EXPECT_EQ(buckets[index(Bucket::rothIra)], 5500);
  EXPECT_EQ(buckets[index(Bucket::s529)], 44500);
  double total = 5500;
  for (int64_t year = 2028; year < 2040; ++year)
    total += rollover529ToRoth(rollover, plan, 7500, year, book, balances, buckets, lifetime).totalToOwnRoth;
  EXPECT_EQ(total, 35000);  // never past the lifetime limit
  EXPECT_EQ(lifetime["inv-529"], 35000);
  EXPECT_EQ(balances[0], 15000);

  struct Case {
    const char* name;
    Json change;
    std::optional<double> iraLimit;
    const char* reasonStart;
  };
  const Case cases[] = {
      {"no opened year", {{"openedYear", nullptr}}, 7500, "the year the account was opened hasn't been entered"},
      {"no IRA limit", Json::object(), std::nullopt, "this plan's IRS reference data doesn't include"},
      {"missing child", {{"educationBeneficiary", "c-gone"}}, 7500, "the child named as beneficiary no longer exists"},
  };
  for (const auto& c : cases) {
    Json d = fundingPlan();
    d["investments"][0].update(c.change);
    AccountVector bal = {50000, 0, 0, 0};
    BucketMap b{};
    std::map<std::string, double> life;
    const plan::Plan record = support::planRecord(d);
    const auto r = rollover529ToRoth(compileRollover529Plan(record), compileCostsPlan(record), c.iraLimit, 2027, book,
                                     bal, b, life);
    ASSERT_EQ(r.blocked.size(), 1u) << c.name;
    EXPECT_EQ(r.blocked[0].reason.rfind(c.reasonStart, 0), 0u) << c.name;
    EXPECT_EQ(bal[0], 50000) << c.name;
  }

  // Named for a child: the full IRA limit leaves the plan.
  Json named = fundingPlan();
  named["investments"][0]["educationBeneficiary"] = "c-lee";
  AccountVector bal = {50000, 0, 0, 0};
  BucketMap b{};
  std::map<std::string, double> life;
  const plan::Plan namedRecord = support::planRecord(named);
  const auto out = rollover529ToRoth(compileRollover529Plan(namedRecord), compileCostsPlan(namedRecord), 7500, 2027,
                                     book, bal, b, life);
  EXPECT_EQ(out.totalTransferredOut, 7500);
  ASSERT_EQ(out.rows.size(), 1u);
  EXPECT_EQ(out.rows[0].beneficiaryName, "Lee");
  EXPECT_EQ(bal[1], 0);
  EXPECT_EQ(rollover529BlockedMessage({"inv-529", "College fund", "why"}),
            "\"College fund\" is set to roll leftover funds into a Roth IRA, but why.");
}

}  // namespace
}  // namespace vel::engine

#include "rules/household/contributions.hpp"

namespace vel::engine {
namespace {

TEST(CreditInputs, ChildrenDependantsAndStudents) {
  const CostsPlan plan = compileCostsPlan(support::planRecord(parseJsonText(R"({
    "retirement": {"startYear": 2026},
    "children": [
      {"id": "c1", "name": "Ten", "dateOfBirth": "2016-04-01", "collegeYears": 4, "annualCostTodayDollars": 30000},
      {"id": "c2", "name": "Eighteen", "dateOfBirth": "2008-04-01", "collegeStartAge": 19, "collegeYears": 4, "annualCostTodayDollars": 30000},
      {"id": "c3", "name": "Twenty", "dateOfBirth": "2006-04-01", "collegeStartAge": 18, "collegeYears": 4,
       "annualCostTodayDollars": 30000, "educationInflationRate": 0},
      {"id": "c4", "name": "Unborn", "dateOfBirth": "2028-01-01"},
      {"id": "c5", "name": "Thirty", "dateOfBirth": "1996-01-01"}]})")));
  const auto education = educationCostsForYear(plan, 2026, 2026);
  EducationFundingResult funding;
  funding.byChild.push_back({"c3", "Twenty", "College fund", "529", 30000, 10000, 20000});
  const auto in = creditInputsForYear(plan, 2026, education, funding);
  EXPECT_EQ(in.childAges, (std::vector<double>{10}));
  // The 18-year-old without college costs and the 20-year-old student.
  EXPECT_EQ(in.otherDependents, 2);
  ASSERT_EQ(in.students.size(), 1u);
  EXPECT_EQ(in.students[0].qualifiedExpenses, 20000);  // 30,000 less 10,000 from a 529
  EXPECT_EQ(in.students[0].yearInCollege, 3);
}

}  // namespace
}  // namespace vel::engine
