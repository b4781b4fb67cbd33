#include <gtest/gtest.h>

#include <cmath>

#include "refdata/store.hpp"
#include "rules/benefits/aca.hpp"

namespace vel::benefits {
namespace {

// A poverty line of 15,650 plus 5,540 a person, with the built-in bundle's
// applicable-percentage schedules.
const PovertyLineParameters kLine{15650, 5540};

const PremiumCreditTables& tables() {
  static const PremiumCreditTables t = [] {
    PremiumCreditTables made = premiumCreditTablesFrom(refdata::bundledRefData()->typed.federal);
    made.povertyLine = kLine;
    return made;
  }();
  return t;
}

TEST(PovertyLine, ByHouseholdSize) {
  struct Case {
    double size;
    double line;
  };
  for (const Case& c :
       {Case{1, 15650}, Case{2, 21190}, Case{4, 32270}, Case{8, 54430}, Case{9, 54430}, Case{0, 15650}}) {
    EXPECT_EQ(federalPovertyLine(c.size, kLine), c.line) << c.size;
  }
  EXPECT_EQ(federalPovertyLine(3, {15650, 5500}), 26650);  // the bundle's own parameters
}

// Rev. Proc. 2025-25 (regular) and ARPA §9661 / IRA §12001 (enhanced): the
// rate at each breakpoint and interpolated points worked by hand.
TEST(ApplicablePercentage, AtTheBreakpoints) {
  struct Case {
    double x;
    double regular;
    double enhanced;
  };
  const double inf = INFINITY;
  const Case cases[] = {
      {0.99, inf, inf},      {1.00, 0.0210, 0},    {1.33, 0.0314, 0},    {1.40, 0.0357, 0},    {1.50, 0.0419, 0},
      {1.75, 0.0540, 0.01},  {2.00, 0.0660, 0.02}, {2.50, 0.0844, 0.04}, {3.00, 0.0996, 0.06}, {3.50, 0.0996, 0.0725},
      {4.00, 0.0996, 0.085}, {4.01, inf, 0.085},   {5.00, inf, 0.085},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(applicablePercentage(c.x, tables().regular), c.regular) << c.x;
    EXPECT_DOUBLE_EQ(applicablePercentage(c.x, tables().enhanced), c.enhanced) << c.x;
  }
}

TEST(PremiumCredit, CliffAtFourHundredPercent) {
  // Household of 2 (21,190), benchmark 24,000: exactly 400% still gets 9.96%.
  const auto at = computeAcaSubsidy(84760, 2, 24000, false, tables());
  EXPECT_NEAR(at.maxContributionAnnual, 8442.096, 1e-9);
  EXPECT_NEAR(at.subsidyAnnual, 15557.904, 1e-9);
  EXPECT_NEAR(at.premiumPaidAnnual, 8442.096, 1e-9);
  const auto over = computeAcaSubsidy(84761, 2, 24000, false, tables());
  EXPECT_EQ(over.subsidyAnnual, 0);
  EXPECT_EQ(over.premiumPaidAnnual, 24000);
  EXPECT_EQ(over.maxContributionAnnual, 24000);
  // The enhanced schedule has no cliff: 8.5% of 200,000 is 17,000, below the benchmark.
  const auto enhanced = computeAcaSubsidy(200000, 2, 24000, true, tables());
  EXPECT_NEAR(enhanced.subsidyAnnual, 24000 - 17000, 1e-9);
}

TEST(PremiumCredit, BelowThePovertyLineAndLargeContributions) {
  const auto poor = computeAcaSubsidy(15000, 2, 24000, true, tables());
  EXPECT_EQ(poor.subsidyAnnual, 0);
  EXPECT_EQ(poor.maxContributionAnnual, 0);
  EXPECT_EQ(poor.premiumPaidAnnual, 24000);
  // 9.96% of 80,000 = 7,968 exceeds a 5,000 benchmark: no credit, never negative.
  const auto cheap = computeAcaSubsidy(80000, 2, 5000, false, tables());
  EXPECT_EQ(cheap.subsidyAnnual, 0);
  EXPECT_EQ(cheap.maxContributionAnnual, 5000);
  EXPECT_EQ(cheap.premiumPaidAnnual, 5000);
}

}  // namespace
}  // namespace vel::benefits
