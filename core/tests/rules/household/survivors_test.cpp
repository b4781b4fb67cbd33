#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "rules/household/survivors.hpp"

namespace vel::engine {
namespace {

InheritedAccount record(int64_t fromYear, InheritedBeneficiaryType type, InheritedDrawdownStrategy strategy,
                        double balance) {
  InheritedAccount r;
  r.id = "inv-1";
  r.description = "Inherited IRA";
  r.bucket = "traditional-ira";
  r.inheritedFromYear = fromYear;
  r.deadlineYear = fromYear + 10;
  r.beneficiaryType = type;
  r.drawdownStrategy = strategy;
  r.balance = balance;
  return r;
}

using T = InheritedBeneficiaryType;
using S = InheritedDrawdownStrategy;

TEST(InheritedIraDrawdown, TenYearAndStretchSchedules) {
  struct Case {
    const char* name;
    InheritedAccount r;
    int64_t year;
    double drawn;
    double yearsLeft;
  };
  auto withLe = [](InheritedAccount r, double le) {
    r.lifeExpectancy = le;
    return r;
  };
  auto withRbd = [](InheritedAccount r) {
    r.decedentReachedRBD = true;
    return r;
  };
  auto roth = [](InheritedAccount r) {
    r.rothInherited = true;
    return r;
  };
  auto custom = [](InheritedAccount r, std::optional<double> p) {
    r.customPercent = p;
    return r;
  };
  const double B = 100000;
  const Case cases[] = {
      // 10-year rule, decedent before the beginning date: no annual minimum
      // (Treas. Reg. 1.401(a)(9)-5(d)(1)), all of it by the end of year 10.
      {"minimum-only waits", record(2022, T::NonEligibleTenYear, S::MinimumOnly, B), 2025, 0, 8},
      {"minimum-only year 9", record(2022, T::NonEligibleTenYear, S::MinimumOnly, B), 2031, 0, 2},
      {"minimum-only deadline", record(2022, T::NonEligibleTenYear, S::MinimumOnly, B), 2032, B, 1},
      {"past the deadline", record(2022, T::NonEligibleTenYear, S::Even, B), 2035, B, 1},
      // Even over the years left: 2032 - 2030 + 1 = 3.
      {"even", record(2022, T::NonEligibleTenYear, S::Even, B), 2030, B / 3, 3},
      {"roth even", roth(record(2022, T::NonEligibleTenYear, S::Even, B)), 2030, B / 3, 3},
      {"roth minimum-only", roth(record(2022, T::NonEligibleTenYear, S::MinimumOnly, B)), 2030, 0, 3},
      // Front-load with 9 years left: a fifth (ceil(9 / 2) = 5).
      {"front-load", record(2022, T::NonEligibleTenYear, S::FrontLoad, B), 2024, B / 5, 9},
      // Decedent past the beginning date: annual minimum over the life factor,
      // 20 - (2 - 1) = 19 in the second year after inheritance.
      {"rbd minimum", withRbd(withLe(record(2022, T::NonEligibleTenYear, S::MinimumOnly, B), 20)), 2024, B / 19, 9},
      {"rbd even beats minimum", withRbd(withLe(record(2022, T::NonEligibleTenYear, S::Even, B), 20)), 2024, B / 9, 9},
      {"rbd without life expectancy", withRbd(record(2022, T::NonEligibleTenYear, S::MinimumOnly, B)), 2024, B / 9, 9},
      // Pre-2020 inheritance keeps the stretch; no life expectancy assumes 10.
      {"pre-2020 stretch", record(2018, T::NonEligibleTenYear, S::Even, B), 2026, B / 10, 10},
      {"pre-2020 minimum-only", record(2018, T::NonEligibleTenYear, S::MinimumOnly, B), 2030, B / 10, 10},
      // Eligible designated beneficiary: factor 30 less a year per year after the first.
      {"edb stretch", withLe(record(2020, T::EligibleStretch, S::MinimumOnly, B), 30), 2023, B / 28, 28},
      {"edb past year 10 is not forced", withLe(record(2020, T::EligibleStretch, S::MinimumOnly, B), 40), 2035, B / 26,
       26},
      {"edb factor floors at 1", withLe(record(2020, T::EligibleStretch, S::MinimumOnly, B), 3), 2030, B, 1},
      {"custom percent", custom(record(2022, T::NonEligibleTenYear, S::Custom, B), 0.25), 2024, B / 4, 9},
      {"custom without percent", custom(record(2022, T::NonEligibleTenYear, S::Custom, B), std::nullopt), 2024, B / 9,
       9},
      {"custom below minimum", custom(withRbd(withLe(record(2022, T::NonEligibleTenYear, S::Custom, B), 20)), 0.01),
       2024, B / 19, 9},
      {"empty", record(2022, T::NonEligibleTenYear, S::Even, 0), 2024, 0, 0},
  };
  for (const auto& c : cases) {
    const auto draw = inheritedIraDrawdown(c.r, c.year);
    EXPECT_NEAR(draw.drawn, c.drawn, 1e-6) << c.name;
    EXPECT_EQ(draw.remainingYears, c.yearsLeft) << c.name;
  }
}

TEST(InheritedIraDrawdown, TenYearAccountIsEmptyByTheDeadline) {
  // Invariant over every strategy: the whole balance is gone by year 10.
  for (auto strategy : {S::Even, S::FrontLoad, S::MinimumOnly, S::Custom}) {
    auto r = record(2021, T::NonEligibleTenYear, strategy, 250000);
    r.customPercent = 0.05;
    for (int64_t year = 2022; year <= 2031; ++year) {
      r.balance -= inheritedIraDrawdown(r, year).drawn;
      r.balance *= 1.06;  // growth between draws
      ASSERT_GE(r.balance, 0);
    }
    EXPECT_EQ(r.balance, 0) << static_cast<int>(strategy);
  }
}

TEST(InheritedIraDrawdown, Pre2020StretchNotice) {
  EXPECT_TRUE(isPre2020Stretch(record(2018, T::NonEligibleTenYear, S::Even, 1)));
  EXPECT_FALSE(isPre2020Stretch(record(2018, T::EligibleStretch, S::Even, 1)));
  EXPECT_FALSE(isPre2020Stretch(record(2020, T::NonEligibleTenYear, S::Even, 1)));
}

TEST(StepUpFraction, CommunityPropertyStepsUpBothHalves) {
  struct Case {
    const char* ownedBy;
    const char* state;
    double expected;
  };
  const Case cases[] = {
      {"joint", "TX", 1},   {"joint", "CA", 1},   {"joint", "WI", 1},  {"joint", "OH", 0.5},
      {"joint", "NY", 0.5}, {"primary", "OH", 1}, {"spouse", "TX", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(stepUpFraction(c.ownedBy, "primary", c.state), c.expected) << c.ownedBy << c.state;
}

TEST(StepUpTaxableBasis, StepsUpOrDownAndSkipsTrusts) {
  const std::vector<TaxableAccountAtDeath> accounts = {
      {"a", "Joint brokerage", "joint", false, 300000, 100000}, {"b", "Her brokerage", "spouse", false, 50000, 10000},
      {"c", "His losers", "primary", false, 40000, 60000},      {"d", "Trust account", "primary", true, 90000, 10000},
      {"e", "No basis", "primary", false, 20000, std::nullopt},
  };
  const auto ohio = stepUpTaxableBasis(accounts, "primary", "OH");
  ASSERT_EQ(ohio.perAccountDetail.size(), 3u);             // a, c, e
  EXPECT_EQ(ohio.perAccountDetail[0].basisAfter, 200000);  // half of the 200,000 gain
  EXPECT_EQ(ohio.perAccountDetail[1].basisAfter, 40000);   // stepped down to value
  EXPECT_EQ(ohio.perAccountDetail[2].delta, 0);
  EXPECT_EQ(ohio.aggregateDelta, 100000 - 20000);
  const auto texas = stepUpTaxableBasis(accounts, "primary", "TX");
  EXPECT_EQ(texas.perAccountDetail[0].basisAfter, 300000);
  EXPECT_EQ(texas.aggregateDelta, 200000 - 20000);
}

TEST(StepUpPropertyBasis, KeepsTheSurvivorsDepreciation) {
  // Joint rental in Ohio, death two years out: value 400,000 x 1.03^2 = 424,360.
  // Adjusted basis at death 300,000 - 50,000 = 250,000; stepped 250,000 + 0.5 x
  // 174,360 = 337,180; the survivor keeps 25,000 of depreciation and 20,000 more is
  // taken after the death.
  PropertyStepUpInput in{"joint", "primary", "OH", 400000, 0.03, 300000, 70000, 50000, 2};
  const auto out = stepUpPropertyBasis(in);
  EXPECT_EQ(out.fraction, 0.5);
  EXPECT_NEAR(out.fmvAtDeath, 424360, 1e-6);
  EXPECT_NEAR(out.adjustedBasis, 362180, 1e-6);
  EXPECT_NEAR(out.accumulatedDepreciationAtSale, 45000, 1e-9);
  // Basis less depreciation at sale = stepped basis less post-death depreciation.
  EXPECT_NEAR(out.adjustedBasis - out.accumulatedDepreciationAtSale, 337180 - 20000, 1e-6);

  in.ownedBy = "spouse";
  const auto untouched = stepUpPropertyBasis(in);
  EXPECT_EQ(untouched.adjustedBasis, 300000);
  EXPECT_EQ(untouched.accumulatedDepreciationAtSale, 70000);
}

TEST(SurvivorYears, FilingTaxpayersAndAge65Count) {
  EXPECT_FALSE(survivorYearOf(2030, 2029).isAfterDeath);
  EXPECT_TRUE(survivorYearOf(2030, 2030).isYearOfDeath);
  EXPECT_FALSE(survivorYearOf(2030, 2030).filesSingle);  // joint return in the death year
  EXPECT_TRUE(survivorYearOf(2030, 2031).filesSingle);

  EXPECT_TRUE(isLivingTaxpayer(true, 2030, 2030));
  EXPECT_FALSE(isLivingTaxpayer(true, 2030, 2031));
  EXPECT_TRUE(isLivingTaxpayer(false, 2030, 2031));

  // Born 1965: turns 65 in 2030.
  EXPECT_FALSE(countsAsAge65Plus(1965, 2030, true, 2030));  // turns 65 in the death year
  EXPECT_TRUE(countsAsAge65Plus(1964, 2030, true, 2030));   // already 65 the year before
  EXPECT_FALSE(countsAsAge65Plus(1950, 2031, true, 2030));
  EXPECT_TRUE(countsAsAge65Plus(1965, 2030, false, 2030));
  EXPECT_FALSE(countsAsAge65Plus(1966, 2030, false, std::nullopt));
}

// IRS Pub 501, "Age": you are considered 65 on the day before your 65th birthday, so
// one born on 1 January 1963 is 65 at the end of 2027 and counts for that year.
TEST(SurvivorYear, SixtyFiveOnTheDayBeforeTheBirthday) {
  struct Case {
    const char* dateOfBirth;
    int64_t year;
    bool isDeceased;
    std::optional<int64_t> deceasedYear;
    bool counts;
  } cases[] = {
      {"1963-01-01", 2027, false, std::nullopt, true},  // formerly false (2027 − 1963 = 64)
      {"1963-01-02", 2027, false, std::nullopt, false}, {"1963-12-31", 2028, false, std::nullopt, true},
      {"1962-01-01", 2027, true, 2027, true},      // 65 on 31 Dec 2026, the year before the death; formerly false
      {"1963-01-01", 2027, true, 2027, false},     // reaches 65 in the death year
      {"1963", 2027, false, std::nullopt, false},  // no day to read: the birth year alone
  };
  for (const auto& c : cases) {
    EXPECT_EQ(countsAsAge65Plus(std::stoll(std::string(c.dateOfBirth).substr(0, 4)), c.year, c.isDeceased,
                                c.deceasedYear, c.dateOfBirth),
              c.counts)
        << c.dateOfBirth << " in " << c.year;
  }
}

TEST(SurvivorEventMessage, ReadsAsTheUserSeesIt) {
  EXPECT_EQ(survivorEventMessage("Pat", 2030, true, -12345.5, 250000),
            "Pat passes away in 2030. Year of death is filed MFJ per IRS; filing changes to Single from 2031. "
            "Tax-deferred balance rolls to surviving spouse for RMD purposes. SS survivor benefit applied. "
            "Taxable cost basis stepped down $12,346 to fair market value (IRC \xC2\xA7"
            "1014). "
            "$250,000 in income-tax-free term life proceeds added to taxable investments.");
  EXPECT_EQ(survivorEventMessage("Spouse", 2031, false, 0, 0),
            "Spouse passes away in 2031. Year of death is filed MFJ per IRS; filing changes to Single from 2032. "
            "Tax-deferred balance rolls to surviving spouse for RMD purposes.");
}

}  // namespace
}  // namespace vel::engine
