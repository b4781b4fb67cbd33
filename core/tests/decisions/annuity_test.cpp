// The guaranteed-income purchase: payout estimates from the published rates, the IRS
// expected-return multiples, the checks a purchase must pass, the exclusion ratio and
// the trade-off on a plan where nothing grows or inflates, so each figure follows by hand.
#include <gtest/gtest.h>

#include "decisions/annuity.hpp"
#include "refdata/annuity_multiples.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

TEST(AnnuityMultiples, TablesAreCompleteForWholeAges5To115) {
  EXPECT_EQ(refdata::singleLifeMultiple(65), 20.0);
  EXPECT_EQ(refdata::singleLifeMultiple(70), 16.0);
  EXPECT_EQ(refdata::singleLifeMultiple(66), 19.2);  // 26 CFR 1.72-5(a)(1)'s example
  EXPECT_EQ(refdata::jointLastSurvivorMultiple(65, 65), 25.0);
  EXPECT_EQ(refdata::jointLastSurvivorMultiple(70, 65), 23.1);
  EXPECT_EQ(refdata::jointLastSurvivorMultiple(65, 70), 23.1);  // either order
  EXPECT_EQ(refdata::jointLifeOnlyMultiple(65, 65), 14.9);
  EXPECT_EQ(refdata::jointLifeOnlyMultiple(70, 65), 12.9);
  // The row the printed regulation lacks, and the oldest block.
  EXPECT_EQ(refdata::jointLastSurvivorMultiple(100, 45), 37.8);
  EXPECT_TRUE(refdata::jointLifeOnlyMultiple(110, 108));
  EXPECT_FALSE(refdata::singleLifeMultiple(4));
  EXPECT_FALSE(refdata::singleLifeMultiple(116));
  EXPECT_FALSE(refdata::singleLifeMultiple(65.5));
  EXPECT_FALSE(refdata::jointLifeOnlyMultiple(65, 3));
}

TEST(AnnuityPayout, RatesInterpolateClampAndRefuseACola) {
  const PayoutEstimate e = estimateAnnuityPayout(200000, 67, std::nullopt, AnnuityForm::lifeOnly, std::nullopt);
  // 2/5 of the way from the average age-65 rate (607.5) to the age-70 one (726.5).
  EXPECT_NEAR(e.monthlyPer100k, 655.1, 1e-9);
  EXPECT_NEAR(e.monthlyIncome, 1310.2, 1e-9);
  ASSERT_EQ(e.caveats.size(), 3u);
  EXPECT_EQ(e.caveats[0],
            "Rates are published every five years (60, 65, 70, 75, 80); age 67 is interpolated between "
            "the two nearest.");
  EXPECT_EQ(e.caveats[1].rfind("Sex isn't set on this person", 0), 0u);
  EXPECT_EQ(e.caveats[2].rfind("Illustrative rates from ", 0), 0u);
  EXPECT_FALSE(e.ageClamped);

  const PayoutEstimate young = estimateAnnuityPayout(100000, 58, plan::Sex::female, AnnuityForm::joint100, 0.0);
  EXPECT_TRUE(young.ageClamped);
  EXPECT_EQ(young.monthlyPer100k, 455);
  ASSERT_EQ(young.caveats.size(), 3u);  // clamp, joint, source
  EXPECT_EQ(young.caveats[0].rfind("Published rates cover ages 60-80. Age 58 is outside", 0), 0u);
  EXPECT_EQ(young.caveats[1].rfind("The published joint-life rate", 0), 0u);
  EXPECT_EQ(estimateAnnuityPayout(100000, 85, plan::Sex::male, AnnuityForm::life10Certain, {}).monthlyPer100k, 1060);

  const PayoutEstimate cola = estimateAnnuityPayout(100000, 65, plan::Sex::male, AnnuityForm::lifeOnly, 0.02);
  EXPECT_EQ(cola.monthlyIncome, 0);
  EXPECT_TRUE(cola.colaNotPriced);
  EXPECT_FALSE(premiumForMonthlyIncome(1000, 65, plan::Sex::male, AnnuityForm::lifeOnly, 0.02));
  const auto premium = premiumForMonthlyIncome(1250, 65, plan::Sex::male, AnnuityForm::lifeOnly, std::nullopt);
  ASSERT_TRUE(premium);
  EXPECT_NEAR(premium->premium, 200000, 1e-6);  // 625 a month per 100,000

  EXPECT_FALSE(annuityRatesStale("2027-03-31"));
  EXPECT_TRUE(annuityRatesStale("2027-04-01"));
}

TEST(AnnuityPayout, LargestGapInStartYearDollars) {
  const std::vector<IncomeGapRow> rows = {{2025, 90000}, {2026, 12000}, {2027, 20400}, {2028, 20808}};
  const auto gap = largestIncomeGap(rows, 2026, 0.02);
  ASSERT_TRUE(gap);
  EXPECT_NEAR(gap->monthly, 20000.0 / 12, 1e-9);  // 2027 and 2028 are both 20,000 in 2026 dollars
  EXPECT_EQ(gap->bindingYear, 2027);
  EXPECT_FALSE(largestIncomeGap({{2026, 0}, {2027, -5}}, 2026, std::nullopt));
}

TEST(AnnuityPurchaseRules, AgeAtNearestBirthday) {
  struct Case {
    const char* born;
    int64_t age;
  } cases[] = {// 2 July 2025 is 183 days before 1 January 2026, 2 July 2026 182 days after
               {"1960-01-01", 66}, {"1960-06-15", 66}, {"1960-10-01", 65},
               {"1960-07-02", 66}, {"1960-07-03", 65}, {"1960-02-29", 66}};
  for (const Case& c : cases) EXPECT_EQ(ageAtNearestBirthday(c.born, 2026), c.age) << c.born;
}

Json account(const char* id, const char* bucket, double balance, std::optional<double> basis,
             const char* owner = "primary") {
  Json a = {{"id", id}, {"description", id}, {"bucket", bucket}, {"balance", balance}, {"ownedBy", owner}};
  if (basis) a["costBasis"] = *basis;
  return a;
}

// Pat, 70 on 1 January 2026, with a brokerage account and an IRA, spending nothing.
plan::Plan retiree(Json extra = Json::object()) {
  Json part = {{"individuals",
                {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1956-01-01"}, {"qlacExcludedAmount", 150000}}}},
               {"investments",
                {account("brk", "taxable", 500000, 500000), account("ira", "traditional-ira", 300000, std::nullopt)}},
               {"retirement", {{"horizonYears", 20}}}};
  part.merge_patch(extra);
  return support::planRecord(part);
}

AnnuityPurchase purchaseOf(double premium, const char* account, AnnuityTaxQualification q, double monthly = 1000) {
  AnnuityPurchase p;
  p.premium = premium;
  p.fundingAccountId = account;
  p.monthlyIncome = monthly;
  p.startYear = 2026;
  p.taxQualification = q;
  return p;
}

TEST(AnnuityPurchaseRules, ChecksInOrder) {
  using Q = AnnuityTaxQualification;
  const plan::Plan plan = retiree();
  struct Case {
    AnnuityPurchase purchase;
    std::vector<std::string> fields;
  };
  AnnuityPurchase late = purchaseOf(100000, "ira", Q::qualified);
  late.startYear = 2032;  // Pat (1956) starts RMDs at 73 in 2029
  AnnuityPurchase oldQlac = purchaseOf(50000, "ira", Q::qlac);
  oldQlac.startYear = 2042;  // age 86
  AnnuityPurchase joint = purchaseOf(100000, "brk", Q::nonqualified);
  joint.ownedBy = plan::OwnerId::joint;
  joint.survivorPercent = 1.5;
  const Case cases[] = {
      {purchaseOf(100000, "ira", Q::qualified), {}},
      {purchaseOf(100000, "none", Q::qualified), {"fundingAccountId"}},
      {purchaseOf(100000, "brk", Q::qualified), {"fundingAccountId"}},
      {purchaseOf(100000, "ira", Q::nonqualified), {"fundingAccountId"}},
      {purchaseOf(600000, "brk", Q::nonqualified, 0), {"premium", "monthlyIncome"}},
      {purchaseOf(0, "brk", Q::nonqualified), {"premium"}},
      {late, {"startYear"}},
      {oldQlac, {"startYear"}},
      {purchaseOf(70000, "ira", Q::qlac), {"premium"}},  // 150,000 held + 70,000 > 210,000
      {joint, {"survivorPercent", "ownedBy"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> fields;
    for (const PurchaseIssue& i : validatePurchase(plan, c.purchase, 2026, 210000)) fields.push_back(i.field);
    EXPECT_EQ(fields, c.fields) << c.purchase.fundingAccountId << " " << c.purchase.premium;
  }
  EXPECT_EQ(validatePurchase(plan, late, 2026, 210000)[0].message.rfind(
                "Pat's required minimum distributions begin in 2029.", 0),
            0u);
  EXPECT_EQ(validatePurchase(plan, oldQlac, 2026, 210000)[0].message,
            "A QLAC's income must begin by age 85; this contract starts at 86.");
  EXPECT_EQ(validatePurchase(plan, purchaseOf(70000, "ira", Q::qlac), 2026, 210000)[0].message,
            "This purchase would exceed the $210,000 total QLAC premium limit for Pat.");
}

TEST(AnnuityPurchaseRules, FundingGain) {
  const plan::Plan plan = retiree({{"investments", {account("brk", "taxable", 400000, 300000)}}});
  EXPECT_EQ(fundingCapitalGain(plan.investments[0], 100000), 25000);
  const plan::Plan unknown = retiree({{"investments", {account("brk", "taxable", 400000, std::nullopt)}}});
  EXPECT_EQ(fundingCapitalGain(unknown.investments[0], 100000), 0);
}

// Pat at 70: Table V gives 16.0, so $1,000 a month is expected to return 192,000 and a
// 120,000 premium is excluded at 0.625 (7,500 of each 12,000). It is paid back in 16
// years, the last of them, 2041, with 7,500 of 12,000 still tax-free.
TEST(AnnuityExclusion, RatioAndTheYearThePremiumIsPaidBack) {
  const plan::Plan plan = retiree();
  const AnnuityExclusion x = annuityExclusion(plan, purchaseOf(120000, "brk", AnnuityTaxQualification::nonqualified),
                                              support::searchContext());
  EXPECT_TRUE(x.irsTable);
  EXPECT_EQ(x.expectedReturn, 192000);
  EXPECT_DOUBLE_EQ(x.taxableFraction, 0.375);
  EXPECT_EQ(x.boundaryYear, 2041);
  EXPECT_NEAR(x.boundaryTaxableFraction, 0.375, 1e-9);
  const auto streams = purchaseStreams(plan, purchaseOf(120000, "brk", AnnuityTaxQualification::nonqualified), x, 2026);
  ASSERT_EQ(streams.size(), 3u);
  EXPECT_EQ(streams[0].stopYear, 2040);
  EXPECT_EQ(streams[1].id, "guaranteed-income-purchase-recovery-year");
  EXPECT_EQ(streams[2].id, "guaranteed-income-purchase-fully-taxable");
  EXPECT_EQ(streams[2].startYear, 2042);
  EXPECT_EQ(streams[2].taxablePercent, 1);

  // A premium below one year's tax-free part is paid back in the first year: two streams.
  AnnuityExclusion first = x;
  first.boundaryYear = 2026;
  EXPECT_EQ(purchaseStreams(plan, purchaseOf(5000, "brk", AnnuityTaxQualification::nonqualified), first, 2026).size(),
            2u);

  // A joint contract with a spouse of 3 has no table value: the life-expectancy fallback.
  const plan::Plan withChild = retiree({{"individuals",
                                         {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1956-01-01"}},
                                          {{"id", "spouse"}, {"name", "Kim"}, {"dateOfBirth", "2023-01-01"}}}}});
  AnnuityPurchase jointLife = purchaseOf(120000, "brk", AnnuityTaxQualification::nonqualified);
  jointLife.ownedBy = plan::OwnerId::joint;
  EXPECT_FALSE(annuityExclusion(withChild, jointLife, support::searchContext()).irsTable);
}

// Nothing is taxed (the income and RMDs stay under the standard deduction), so the
// purchase plan holds 680,000 plus 12,000 of income a year against the baseline's
// 800,000: 108,000 behind in 2026, level after ten payments (2035, Pat 79), ahead after.
TEST(AnnuityComparison, TradeOffFollowsTheIncomeYearByYear) {
  const auto r = compareGuaranteedIncomePurchase(
      retiree(), purchaseOf(120000, "brk", AnnuityTaxQualification::nonqualified), support::searchContext());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->liquidBaseline, 800000);
  EXPECT_EQ(r->liquidWithAnnuity, 680000);
  EXPECT_EQ(r->premiumChargedYear, 2026);
  EXPECT_EQ(r->streams.size(), 3u);
  EXPECT_EQ(r->annuityPlan.income.size(), 3u);  // no gain: the account is held at cost
  ASSERT_TRUE(r->tradeoff);
  const AnnuityTradeoff& t = *r->tradeoff;
  EXPECT_EQ(t.breakEvenAge, 79);
  EXPECT_TRUE(t.staysAheadAfterBreakEven);
  EXPECT_FALSE(t.neverBehind);
  ASSERT_TRUE(t.deepestShortfall);
  EXPECT_EQ(t.deepestShortfall->age, 70);
  EXPECT_NEAR(t.deepestShortfall->amount, -108000, 1e-6);
  EXPECT_DOUBLE_EQ(t.payoutRate, 0.1);
  EXPECT_EQ(t.lastProjectedAge, 89);
  ASSERT_EQ(t.estateAtAges.size(), 3u);  // 75, 85 and the last age; 95 is not reached
  EXPECT_EQ(t.estateAtAges[0].year, 2031);
  EXPECT_NEAR(t.estateAtAges[0].delta, -48000, 1e-6);
  EXPECT_NEAR(t.estateAtAges[1].delta, 72000, 1e-6);
  EXPECT_TRUE(t.estateAtAges[2].isFinalYear);
  EXPECT_NEAR(t.estateAtAges[2].annuityAssets, 920000, 1e-6);

  // Ten years certain: the payments still due count toward the estate until 2035.
  AnnuityPurchase certain = purchaseOf(120000, "brk", AnnuityTaxQualification::nonqualified);
  certain.periodCertainYears = 10;
  const auto c = compareGuaranteedIncomePurchase(retiree(), certain, support::searchContext());
  EXPECT_NEAR(c->tradeoff->estateAtAges[0].remainingCertainPayments, 4 * 12000, 1e-6);  // 2032 to 2035
  EXPECT_NEAR(c->tradeoff->deepestShortfall->amount, -108000 + 9 * 12000, 1e-6);

  // Bought from an account with gains: the sale's gain is taxed and the basis falls.
  const plan::Plan gains = retiree({{"investments", {account("brk", "taxable", 400000, 300000)}}});
  const auto g = compareGuaranteedIncomePurchase(
      gains, purchaseOf(100000, "brk", AnnuityTaxQualification::nonqualified), support::searchContext());
  ASSERT_TRUE(g);
  EXPECT_EQ(*g->annuityPlan.investments[0].costBasis, 225000);
  const auto& gain = std::get<plan::LumpSumIncome>(g->annuityPlan.income[0].value);
  EXPECT_EQ(gain.amountTodayDollars, 25000);
  EXPECT_EQ(gain.year, 2026);
  EXPECT_FALSE(compareGuaranteedIncomePurchase(gains, purchaseOf(0, "brk", AnnuityTaxQualification::nonqualified),
                                               support::searchContext()));
}

}  // namespace
}  // namespace vel::decisions
