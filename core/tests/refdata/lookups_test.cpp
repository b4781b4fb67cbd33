#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "refdata/lookups.hpp"
#include "refdata/store.hpp"

namespace vel::refdata {
namespace {

const RefData& bundle() { return bundledRefData()->typed; }

// Expected tiers from the published 2026 table: upper bounds inclusive for tiers
// 1-4, exclusive for tier 5; separate filers who lived with the spouse jump from
// tier 1 to tier 5; thresholds grow 3% a year, the top one only after 2027.
TEST(IrmaaTierFor, BoundsColumnsAndEscalation) {
  struct Case {
    double year;
    double magi;
    IrmaaColumn column;
    int tier;
  };
  const Case cases[] = {
      {2026, 109000, IrmaaColumn::Individual, 1},
      {2026, 109001, IrmaaColumn::Individual, 2},
      {2026, 205000, IrmaaColumn::Individual, 4},
      {2026, 499999, IrmaaColumn::Individual, 5},
      {2026, 500000, IrmaaColumn::Individual, 6},
      {2026, 218000, IrmaaColumn::Joint, 1},
      {2026, 750000, IrmaaColumn::Joint, 6},
      {2026, 109000, IrmaaColumn::SeparateLivedWithSpouse, 1},
      {2026, 150000, IrmaaColumn::SeparateLivedWithSpouse, 5},
      {2026, 391000, IrmaaColumn::SeparateLivedWithSpouse, 6},
      // 2028: 109,000 × 1.03² = 115,638.1 → 115,638; the tier-5 top grows one year only.
      {2028, 115638, IrmaaColumn::Individual, 1},
      {2028, 115639, IrmaaColumn::Individual, 2},
      {2028, 514999, IrmaaColumn::Individual, 5},
      {2028, 515000, IrmaaColumn::Individual, 6},
  };
  for (const auto& c : cases)
    EXPECT_EQ(irmaaTierFor(bundle().irmaa, c.year, c.magi, c.column).tier, c.tier) << c.year << " " << c.magi;
  // Premiums escalate 5.5% a year for Part B, 2.5% for the Part D surcharge,
  // rounded to cents: 689.90 × 1.113025 = 767.8759 → 767.88; 91.00 × 1.050625 = 95.6069 → 95.61.
  const auto top2028 = irmaaTierFor(bundle().irmaa, 2028, 600000, IrmaaColumn::Individual);
  EXPECT_DOUBLE_EQ(top2028.partBPremiumMonthly, 767.88);
  EXPECT_DOUBLE_EQ(top2028.partDSurchargeMonthly, 95.61);
  // 202.90 × 1.113025 = 225.8328 → 225.83; surcharge = 767.88 − 225.83.
  EXPECT_NEAR(top2028.partBSurchargeMonthly, 542.05, 1e-9);
  const auto tier2 = irmaaTierFor(bundle().irmaa, 2026, 120000, IrmaaColumn::Individual);
  EXPECT_NEAR(tier2.partBSurchargeMonthly, 284.10 - 202.90, 1e-9);
}

TEST(RmdDistributionPeriod, ExactRowsClampAboveAndRefuseBelow) {
  EXPECT_EQ(rmdDistributionPeriod(bundle().rmd, 73), 26.5);
  EXPECT_EQ(rmdDistributionPeriod(bundle().rmd, 125), 2);
  try {
    rmdDistributionPeriod(bundle().rmd, 71);
    ADD_FAILURE() << "age 71 has no row";
  } catch (const Error& e) { EXPECT_STREQ(e.what(), "computeRmd: no RMD table row for age 71 (table covers 72-120)"); }
  RmdTable gap = bundle().rmd;
  gap.rows.erase(gap.rows.begin() + 5);  // age 77
  EXPECT_THROW(rmdDistributionPeriod(gap, 77), Error);
}

TEST(AwiForYear, ClampsBeforeAndGrowsAfter) {
  EXPECT_EQ(awiForYear(*bundle().awiSeries, 1940), 2799.16);
  EXPECT_EQ(awiForYear(*bundle().awiSeries, 2000), 32154.82);
  EXPECT_NEAR(awiForYear(*bundle().awiSeries, 2026), 69846.57 * 1.035 * 1.035, 1e-6);
}

// A small table makes the row choice visible: rows are used at or below the age.
TEST(LookupLifeExpectancy, RowChoiceSexAndEthnicity) {
  LifeExpectancyTable table;
  schema::Context ctx;
  ASSERT_TRUE(parseLifeExpectancyTable(
      parseJsonText(R"({"retrievedDate":"2026-05-07","sourceIds":["x"],"source":"fixture","rows":[
    {"age":70,"yearsToLive":{"white":{"male":14.2,"female":16.4},"black":{"male":13.1,"female":15.6},"hispanic":{"male":16,"female":17.9}}},
    {"age":67,"yearsToLive":{"white":{"male":16.5,"female":19.0},"black":{"male":15.2,"female":18.1},"hispanic":{"male":18.1,"female":20.6}}}]})"),
      table, ctx));
  struct Case {
    double age;
    std::optional<Sex> sex;
    std::optional<Ethnicity> ethnicity;
    double remaining;
  };
  const Case cases[] = {
      {67.5, std::nullopt, std::nullopt, 18},      // age-67 white row, (16.5 + 19.0) / 2 = 17.75 → 18
      {66, Sex::male, Ethnicity::black, 15},       // below the first row: the first row (67); 15.2 → 15
      {90, Sex::female, Ethnicity::hispanic, 18},  // at or above the last row: the last (70); 17.9 → 18
      {68, Sex::female, Ethnicity::other, 19},     // "other" reads white; 19.0
  };
  for (const auto& c : cases) {
    const auto r = lookupLifeExpectancy(table, c.age, 2026, c.sex, c.ethnicity);
    ASSERT_TRUE(r) << c.age;
    EXPECT_EQ(r->remainingYears, c.remaining) << c.age;
    EXPECT_EQ(r->deathAge, c.age + c.remaining) << c.age;
    EXPECT_EQ(r->deathYear, 2026 + c.remaining) << c.age;
    EXPECT_EQ(r->averagedSex, !c.sex.has_value()) << c.age;
  }
  EXPECT_FALSE(lookupLifeExpectancy(LifeExpectancyTable{}, 65, 2026, std::nullopt, std::nullopt));
  // Built-in table, age 30: the age-35 white row, (43.1766 + 47.2556) / 2 = 45.2161 → 45.
  const Json r = bindings::callValue("lookupLifeExpectancy", Json{{"age", 30}, {"currentYear", 2026}});
  EXPECT_EQ(r, (Json{{"remainingYears", 45}, {"deathAge", 75}, {"deathYear", 2071}, {"averagedSex", true}}));
  // The built-in table has every age 35-100 (NCHS United States Life Tables, 2018), so an
  // age between the quoted ones reads its own row: Hispanic female at 67, 21.0253 → 21
  // (the age-65 row would give 22.7034 → 23); black male at 99.5, the age-99 row, 2.6231 → 3.
  struct BuiltIn {
    double age;
    const char* sex;
    const char* ethnicity;
    double remaining;
  };
  const BuiltIn builtIn[] = {{67, "female", "hispanic", 21}, {99.5, "male", "black", 3}, {72, "male", "white", 13}};
  for (const auto& c : builtIn) {
    const Json got =
        bindings::callValue("lookupLifeExpectancy",
                            Json{{"age", c.age}, {"currentYear", 2026}, {"sex", c.sex}, {"ethnicity", c.ethnicity}});
    EXPECT_EQ(got["remainingYears"], c.remaining) << c.age;
  }
  EXPECT_THROW(bindings::callValue("lookupLifeExpectancy", Json{{"age", 30}, {"currentYear", 2026}, {"sex", "x"}}),
               Error);
}

// The built-in state rules on offering long-term-care inflation protection: a state
// with a reviewed rule returns its block (28 TAC 3.3820 for Texas); a state not yet
// reviewed returns nothing.
TEST(LtcInflationOffer, ReviewedStatesAndTheRest) {
  const Json& refData = bundledRefData()->value();
  const Json texas = bindings::callValue("ltcInflationOffer", Json{{"refData", refData}, {"state", "TX"}});
  EXPECT_EQ(texas["value"]["stateCitation"], "28 Tex. Admin. Code \u00a7 3.3820(a), (b)");
  EXPECT_EQ(texas["value"]["reviewedOn"], "2026-09-11");
  for (const char* state : {"NY", "IL", "DC"})
    EXPECT_TRUE(
        bindings::callValue("ltcInflationOffer", Json{{"refData", refData}, {"state", state}})["value"].is_null())
        << state;
}

TEST(StandardPartBMonthly, FallsBackInOrder) {
  EXPECT_EQ(standardPartBMonthly(bundle().irmaa), 202.90);
  IrmaaData irmaa = bundle().irmaa;
  irmaa.basePartBPremiumMonthly = 0;
  irmaa.tiers[0].partBPremiumMonthly = 210.0;
  EXPECT_EQ(standardPartBMonthly(irmaa), 210.0);
  irmaa.tiers[0].partBPremiumMonthly = 0;
  EXPECT_EQ(standardPartBMonthly(irmaa), 202.90);
  EXPECT_EQ(standardPartBMonthly(IrmaaData{}), 202.90);
}

}  // namespace
}  // namespace vel::refdata
