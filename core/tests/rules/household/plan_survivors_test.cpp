#include <gtest/gtest.h>

#include "lib/json.hpp"
#include "projection/compile.hpp"
#include "rules/household/survivors.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::engine {
namespace {

TEST(InheritedAccounts, SetUpFromThePlan) {
  const plan::Plan plan = support::planRecord(Json{{"investments", parseJsonText(R"([
    {"id": "inv-1", "description": "Dad's IRA", "bucket": "traditional-ira", "balance": 0, "ownedBy": "primary",
     "inheritedInfo": {"inheritedFromYear": 2018, "beneficiaryType": "non-eanl-10yr", "decedentReachedRBD": false,
                       "beneficiaryLifeExpectancy": null, "drawdownStrategy": "even", "customPercent": null}},
    {"id": "inv-2", "description": "Mum's Roth", "bucket": "roth-ira", "balance": 0, "ownedBy": "primary",
     "inheritedInfo": {"inheritedFromYear": 2022, "beneficiaryType": "non-eanl-10yr", "beneficiaryLifeExpectancy": 30,
                       "drawdownStrategy": "front-load"}},
    {"id": "inv-3", "description": "Inherited brokerage", "bucket": "taxable", "balance": 0, "ownedBy": "primary",
     "inheritedInfo": {"inheritedFromYear": 2022}},
    {"id": "inv-4", "description": "Empty", "bucket": "401k", "balance": 0, "ownedBy": "primary",
     "inheritedInfo": {"inheritedFromYear": 2022}},
    {"id": "inv-5", "description": "Own IRA", "bucket": "traditional-ira", "balance": 0, "ownedBy": "primary",
     "inheritedInfo": null}])")}});
  const auto records = compileInheritedAccounts(plan, {100000, 50000, 70000, 0, 90000});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_FALSE(records[0].rothInherited);
  EXPECT_TRUE(isPre2020Stretch(records[0]));
  EXPECT_EQ(pre2020StretchMessage(records[0]),
            "\"Dad's IRA\" was inherited in 2018, before the 10-year rule began (deaths after 2019), so it is drawn "
            "over the beneficiary's life expectancy with no 10-year deadline. No life expectancy is entered, so a "
            "10-year factor is assumed \xE2\x80\x94 enter it for the real minimum.");
  EXPECT_TRUE(records[1].rothInherited);
  EXPECT_EQ(records[1].deadlineYear, 2032);
  EXPECT_EQ(records[1].lifeExpectancy, 30);
  EXPECT_EQ(records[1].drawdownStrategy, InheritedDrawdownStrategy::FrontLoad);
}

TEST(TermLifeProceeds, OnlyInForceCoverageOfTheDeceased) {
  std::vector<TermLifePolicy> policies(4);
  policies[0] = {"tl-1", "Ends the year before", "primary", 500000, true, false, 2029, 0};
  policies[1] = {"tl-2", "Open-ended", "primary", 250000, true, false, std::nullopt, 0};
  policies[2] = {"tl-3", "Lapsed", "primary", 100000, false, false, std::nullopt, 0};
  policies[3] = {"tl-4", "On the spouse", "spouse", 300000, true, false, std::nullopt, 0};
  EXPECT_EQ(termLifeProceedsAtDeath(policies, "primary", 2030), 250000);
  EXPECT_EQ(termLifeProceedsAtDeath(policies, "primary", 2029), 750000);
}

TEST(TaxDeferredByIndividual, JointAccountsSplitEvenly) {
  AccountBook book;
  book.accounts = {{"a", "", Bucket::traditionalIra, 0, false},
                   {"b", "", Bucket::k401, 1, false},
                   {"c", "", Bucket::k401, -1, false},
                   {"d", "", Bucket::rothIra, 0, false},
                   {"e", "", Bucket::traditionalIra, 0, true}};
  book.personCount = 2;
  book.index();
  const auto td = taxDeferredByIndividual(book, {100000, 50000, 20000, 70000, 40000});
  EXPECT_EQ(td, (std::vector<double>{110000, 60000}));
}

TEST(SurvivorIncomeRatio, JointPensionSurvivesEitherDeath) {
  SurvivorRatioFacts facts;
  facts.hasSpouse = true;
  facts.primaryBirthYear = 1960;
  facts.spouseBirthYear = 1962;
  struct Case {
    const char* name;
    std::vector<SurvivorIncomeRow> rows;
    double ifPrimary;
    double ifSpouse;
  };
  const Case cases[] = {
      {"joint pension", {{40000, "joint", false, 0}}, 1, 1},
      // A 60,000 pension of the primary with 50 % to the survivor and 40,000 of the spouse's wages.
      {"pension and wages", {{60000, "primary", false, 0.5}, {40000, "spouse", false, 0}}, 0.7, 0.6},
      // The spouse's benefit stays if the primary dies; if the spouse dies it passes
      // to the primary as a survivor benefit, which is larger than the primary's none.
      {"one benefit", {{30000, "spouse", true, 0}, {30000, "joint", false, 0}}, 1, 1},
  };
  for (const auto& c : cases) {
    const auto r = survivorIncomeRatio(c.rows, facts, 2030);
    ASSERT_TRUE(r) << c.name;
    EXPECT_NEAR(*r->ifPrimaryDies, c.ifPrimary, 1e-12) << c.name;
    EXPECT_NEAR(*r->ifSpouseDies, c.ifSpouse, 1e-12) << c.name;
  }
  // Own benefit of the spouse who dies is lost when the survivor benefit is off.
  facts.applySsaSurvivorBenefit = false;
  const auto off = survivorIncomeRatio({{30000, "spouse", true, 0}, {30000, "joint", false, 0}}, facts, 2030);
  EXPECT_NEAR(*off->ifSpouseDies, 0.5, 1e-12);
  EXPECT_FALSE(survivorIncomeRatio({{10, "joint", false, 0}}, {false}, 2030));
  const auto tiny = survivorIncomeRatio({{0.5, "joint", false, 0}}, SurvivorRatioFacts{true}, 2030);
  ASSERT_TRUE(tiny);
  EXPECT_FALSE(tiny->ifPrimaryDies);
}

}  // namespace
}  // namespace vel::engine
