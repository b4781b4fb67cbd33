// A pension kept against a lump sum rolled directly into a pre-tax account.
#include "decisions/pension_lump_sum.hpp"

#include <gtest/gtest.h>

#include "tests/support/plan_record.hpp"

namespace vel::decisions {
namespace {

// Checks which streams and accounts can take part in a lump-sum comparison, and what the two
// compared plans contain. stream and account supply the JSON pieces that retiree assembles into a
// plan with three incomes and three accounts, and each test builds its own copy. The expectations
// index into those lists, so their order matters.
Json stream(const char* id, const char* treatment, double monthly) {
  return {{"kind", "recurring"},
          {"id", id},
          {"description", id},
          {"attributedTo", "primary"},
          {"monthlyAmountTodayDollars", monthly},
          {"startYear", 2026},
          {"escalation", {{"kind", "none"}}},
          {"taxTreatment", treatment}};
}

Json account(const char* id, const char* bucket) {
  return {{"id", id}, {"description", id}, {"bucket", bucket}, {"balance", 200000}, {"ownedBy", "primary"}};
}

plan::Plan retiree() {
  return support::planRecord(
      {{"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1960-01-01"}}}},
       {"income",
        {stream("ss", "social-security", 2500), stream("pension", "ordinary", 2000),
         stream("annuity", "ordinary", 500)}},
       {"investments", {account("brk", "taxable"), account("ira", "traditional-ira"), account("roth", "roth-ira")}},
       {"retirement", {{"horizonYears", 10}}}});
}

TEST(PensionLumpSum, OffersNonSocialSecurityStreamsAndPreTaxAccounts) {
  const plan::Plan p = retiree();
  // Both lists hold ids in plan order, and a sole match still comes back as a list.
  EXPECT_EQ(pensionStreamIds(p), (std::vector<std::string>{"pension", "annuity"}));
  EXPECT_EQ(rolloverDestinationIds(p), std::vector<std::string>{"ira"});
}

TEST(PensionLumpSum, TakingDropsTheStreamAndRollsTheSumIntoTheAccount) {
  const plan::Plan p = retiree();
  const SearchContext ctx{refdata::bundledRefData(), 2026, nullptr};
  // A Roth or taxable destination would owe tax the comparison does not charge; Social
  // Security cannot be sold.
  EXPECT_FALSE(compareLumpSumToPension(p, ctx, "pension", 300000, "roth").has_value());
  EXPECT_FALSE(compareLumpSumToPension(p, ctx, "ss", 300000, "ira").has_value());
  const auto c = compareLumpSumToPension(p, ctx, "pension", 300000, "ira");
  ASSERT_TRUE(c.has_value());
  // Keeping the pension is the plan exactly as entered; only the other side is altered.
  EXPECT_EQ(c->keepPlan, p);
  ASSERT_EQ(c->takePlan.income.size(), 2u);
  // Dropping the pension moves the annuity from index 2 to 1, behind Social Security.
  EXPECT_EQ(std::get<plan::RecurringIncome>(c->takePlan.income[1].value).id, "annuity");
  // Index 1 is the IRA, whose 200,000 grows by the whole 300,000 with nothing withheld.
  EXPECT_EQ(c->takePlan.investments[1].balance, 500000);
  EXPECT_NE(c->keep.terminalBalance, c->take.terminalBalance);
}

}  // namespace
}  // namespace vel::decisions
