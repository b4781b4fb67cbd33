// Estate figures and the keep-or-surrender comparison on a plan where nothing grows or
// inflates, so the policy keeps its cash value and the proceeds keep theirs.
#include <gtest/gtest.h>

#include <cmath>

#include "decisions/estate.hpp"
#include "projection/result_checks.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

TEST(Estate, ExemptionDoublesForAJointReturn) {
  const plan::Plan joint = support::planRecord({{"taxes", {{"filingStatus", "MarriedFilingJointly"}}}});
  const EstateExemption none = estateExemptionFor(joint, nullptr);
  EXPECT_EQ(none.perIndividualExemption, 15000000);
  EXPECT_EQ(none.exemption, 30000000);
  EXPECT_EQ(none.topRate, 0.4);
  const plan::Plan single = support::planRecord(Json::object());
  EXPECT_EQ(estateExemptionFor(single, nullptr).exemption, 15000000);
}

TEST(Estate, TrustGrowsEveryGiftFromItsEstablishment) {
  plan::Trust trust;
  trust.id = "t1";
  trust.establishedYear = 2020;
  trust.assumedGrowthRate = 0.05;
  auto gift = [](const char* trustId, int64_t from, std::optional<int64_t> to, bool enabled = true) {
    plan::LifetimeGift g;
    g.fundsTrustId = std::string(trustId);
    g.annualAmountTodayDollars = 10000;
    g.startYear = from;
    g.stopYear = to;
    g.enabled = enabled;
    return g;
  };
  const std::vector<plan::LifetimeGift> gifts = {gift("t1", 2020, 2024), gift("t2", 2020, 2024),
                                                 gift("t1", 2030, std::nullopt), gift("t1", 2020, 2024, false)};
  EXPECT_NEAR(trustValueInYear(trust, gifts, 2026), 50000 * std::pow(1.05, 6), 1e-6);
  EXPECT_NEAR(trustValueInYear(trust, gifts, 2022), 30000 * 1.05 * 1.05, 1e-6);
  trust.establishedYear = std::nullopt;  // no establishment year: no growth
  EXPECT_NEAR(trustValueInYear(trust, gifts, 2026), 50000, 1e-9);
}

TEST(Estate, ValueOfAYear) {
  engine::YearResult y;
  y.endingBalances[0] = 500000;
  y.endingBalances[1] = -20;  // an overdrawn bucket counts nothing
  y.endingBalances[2] = 100000;
  y.endingLockedInTrusts = 50000;
  y.endingHomeValues = 400000;
  y.endingRentalValues = 200000;
  y.endingMortgagePrincipal = 150000;
  EXPECT_EQ(engine::estateValue(y), 500000 + 100000 - 50000 + 400000 + 200000 - 150000);
}

plan::Policy policy(const char* money, std::optional<double> basis) {
  Json p = {{"id", "wl"}, {"description", "Whole life"}, {"cashValue", 100000}, {"moneyType", money}};
  if (basis) p["costBasisTodayDollars"] = *basis;
  return support::planRecord({{"policies", Json::array({p})}}).policies.at(0);
}

TEST(Estate, SurrenderProceeds) {
  const SurrenderProceeds after = surrenderProceeds(policy("after-tax", 60000), 0.24, 0.1);
  EXPECT_EQ(after.surrenderCharge, 10000);
  EXPECT_EQ(after.taxableGain, 30000);
  EXPECT_DOUBLE_EQ(after.surrenderTax, 7200);
  EXPECT_DOUBLE_EQ(after.netProceeds, 82800);
  const SurrenderProceeds pre = surrenderProceeds(policy("pre-tax", 60000), 0.24, 0.1);
  EXPECT_EQ(pre.basisApplied, 0);  // taxed on the whole value after the charge
  EXPECT_DOUBLE_EQ(pre.netProceeds, 90000 - 21600);
  EXPECT_FALSE(surrenderProceeds(policy("after-tax", std::nullopt), 0.24, 0.1).basisKnown);
}

plan::Plan withPolicy(Json investments) {
  // One account given as `{x}` is the array [x] to GCC and x itself to clang.
  if (!investments.is_array()) investments = Json::array({std::move(investments)});
  return support::planRecord(
      {{"investments", std::move(investments)},
       {"policies",
        Json::array(
            {{{"id", "wl"}, {"description", "Whole life"}, {"cashValue", 100000}, {"costBasisTodayDollars", 60000}}})},
       {"retirement", {{"horizonYears", 5}}}});
}

Json brokerage(const char* id, double balance, bool inherited = false) {
  Json a = {{"id", id},           {"description", id},    {"bucket", "taxable"},
            {"balance", balance}, {"costBasis", balance}, {"ownedBy", "primary"}};
  if (inherited) a["inheritedInfo"] = {{"inheritedFromYear", 2020}};
  return a;
}

TEST(Estate, SurrenderAgainstKeepingThePolicy) {
  const plan::Plan plan = withPolicy({brokerage("small", 1000), brokerage("brk", 500000)});
  EXPECT_EQ(defaultSurrenderDestination(plan)->id, "brk");
  const auto r = compareSurrender(plan, support::searchContext(), {"wl", "brk", 0.24, 0.1});
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->proceeds.netProceeds, 82800);
  EXPECT_EQ(r->keepPolicyTerminalPolicyValue, 100000);
  EXPECT_NEAR(r->keepPolicy.terminalBalance, 601000, 1e-6);
  EXPECT_NEAR(r->surrender.terminalBalance, 501000 + 82800, 1e-6);
  EXPECT_TRUE(r->surrenderPlan.policies.empty());
  EXPECT_EQ(*r->surrenderPlan.investments[1].costBasis, 500000 + 82800);
  EXPECT_TRUE(r->referenceFederalMarginalRate);

  EXPECT_FALSE(compareSurrender(plan, support::searchContext(), {"none", "brk", 0.24, 0.1}));
  const plan::Plan inherited = withPolicy({brokerage("brk", 500000, true)});
  EXPECT_FALSE(compareSurrender(inherited, support::searchContext(), {"wl", "brk", 0.24, 0.1}));
  EXPECT_FALSE(defaultSurrenderDestination(inherited));
  const plan::Plan ira = withPolicy({{{"id", "ira"},
                                      {"description", "IRA"},
                                      {"bucket", "traditional-ira"},
                                      {"balance", 1000},
                                      {"ownedBy", "primary"}}});
  EXPECT_FALSE(compareSurrender(ira, support::searchContext(), {"wl", "ira", 0.24, 0.1}));
}

// Keeping a policy that does not grow wins at a 0 % portfolio return; at 12 % the
// proceeds (82,800 after charge and tax) outgrow the 100,000 kept, so the return at
// which surrendering starts to win lies between, where 82,800 compounded over the five
// years passes 100,000 (about 3.9 % before the tax on the account's growth).
TEST(Estate, SurrenderBreakEvenOverThePortfolioReturn) {
  const plan::Plan plan = withPolicy(brokerage("brk", 500000));
  const SurrenderRequest request{"wl", "brk", 0.24, 0.1};
  const BreakEvenResult r = findBreakEven(plan, returnBreakEvenSpec(), [&](const plan::Plan& swept) {
    return surrenderOutcomes(swept, support::searchContext(), request);
  });
  EXPECT_EQ(r.winnerAtLo, "keepPolicy");
  EXPECT_EQ(r.winnerAtHi, "surrender");
  ASSERT_TRUE(r.value);
  EXPECT_GT(*r.value, 0.035);
  EXPECT_LT(*r.value, 0.06);

  // No compared result (an after-tax policy without a basis) gives nothing to rank.
  plan::Plan noBasis = plan;
  noBasis.policies[0].costBasisTodayDollars.setAbsent();
  EXPECT_TRUE(surrenderOutcomes(noBasis, support::searchContext(), request).empty());
}

}  // namespace
}  // namespace vel::decisions
