// The policy screen's writes: a chosen rule's starting policy, the order edited by
// whole tax classes, and the switch between a fixed order and bracket targeting.
#include "decisions/withdrawal_policy.hpp"

#include <gtest/gtest.h>

#include "lib/error.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::decisions {
namespace {

using plan::Bucket;
using TC = engine::TaxClass;

Json investment(const char* id, const char* bucket) {
  return {{"id", id}, {"description", id}, {"bucket", bucket}, {"balance", 100000}, {"ownedBy", "primary"}};
}

plan::Plan planWith(Json investments, Json strategy) {
  return support::planRecord({{"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1960-01-01"}}}},
                              {"investments", std::move(investments)},
                              {"retirement", {{"horizonYears", 5}, {"withdrawalStrategy", std::move(strategy)}}}});
}

const Json kBracket = {{"kind", "bracketTargeting"},
                       {"fillThroughRate", 0.12},
                       {"primarySource", "traditional-ira"},
                       {"thenOrder", {"roth-ira"}}};

std::vector<Bucket> orderOf(const plan::Plan& p) { return editedOrder(p); }

TEST(WithdrawalPolicy, CanonicalOrderGoesClassByClassAndSpendableClassesLeave529Out) {
  const std::vector<Bucket> expected = {Bucket::taxable,  Bucket::traditional_ira, Bucket::_401k,
                                        Bucket::tsp,      Bucket::_403b,           Bucket::_457b,
                                        Bucket::sep_ira,  Bucket::simple_ira,      Bucket::annuity_cash_value,
                                        Bucket::hsa,      Bucket::roth_ira,        Bucket::roth_401k,
                                        Bucket::roth_tsp, Bucket::roth_403b,       Bucket::roth_457b,
                                        Bucket::_529};
  EXPECT_EQ(canonicalBucketOrder(), expected);
  EXPECT_EQ(spendableTaxClasses(),
            (std::vector<TC>{TC::taxable, TC::ordinaryDeferred, TC::annuity, TC::hsa, TC::roth}));
}

TEST(WithdrawalPolicy, PreTaxDeferredBucketsAreTheSevenTraditionalKinds) {
  std::vector<Bucket> preTax;
  for (Bucket b : canonicalBucketOrder())
    if (isPreTaxDeferred(b)) preTax.push_back(b);
  EXPECT_EQ(preTax, (std::vector<Bucket>{Bucket::traditional_ira, Bucket::_401k, Bucket::tsp, Bucket::_403b,
                                         Bucket::_457b, Bucket::sep_ira, Bucket::simple_ira}));
}

TEST(WithdrawalPolicy, ClassesOfAHandPickedOrderAndBackAsWholeClasses) {
  // A hand-picked order names classes in first-seen order, each once.
  EXPECT_EQ(taxClassesInOrder({Bucket::roth_401k, Bucket::taxable, Bucket::roth_ira, Bucket::hsa}),
            (std::vector<TC>{TC::roth, TC::taxable, TC::hsa}));
  EXPECT_EQ(bucketsOfTaxClasses({TC::hsa, TC::taxable}), (std::vector<Bucket>{Bucket::hsa, Bucket::taxable}));
}

TEST(WithdrawalPolicy, ChosenRuleStartsFromItsDefaults) {
  const std::string now = "2026-12-15T21:30:00.000Z";
  const auto gk =
      std::get<plan::GuytonKlingerSpending>(policyWithDefaults(ChoosableSpendingKind::guytonKlinger, now).value);
  EXPECT_EQ(gk.prosperityThreshold, 0.2);
  EXPECT_EQ(gk.capitalPreservationThreshold, 0.2);
  EXPECT_EQ(gk.adjustmentPct, 0.1);
  EXPECT_EQ(
      std::get<plan::FourPercentRuleSpending>(policyWithDefaults(ChoosableSpendingKind::fourPercentRule, now).value)
          .initialRate,
      0.04);
  const auto risk = std::get<plan::RiskBasedSpending>(policyWithDefaults(ChoosableSpendingKind::riskBased, now).value);
  EXPECT_EQ(risk.cutTriggerRisk, 0.18);
  EXPECT_EQ(risk.raiseTriggerRisk, 0.01);
  EXPECT_EQ(risk.postureRisk, 0.06);
  EXPECT_EQ(risk.gapClosePct, 0.1);
  EXPECT_EQ(risk.minChangePct, 0.05);
  EXPECT_EQ(risk.cutScope, plan::RiskCutScope::discretionary);
  EXPECT_EQ(risk.failureDefinition, plan::RiskFailureDefinition::essentialsUnfunded);
  EXPECT_FALSE(risk.surfaceFingerprint.has_value());
  EXPECT_EQ(risk.adoptedAt, now);
  EXPECT_TRUE(std::holds_alternative<plan::VpwSpending>(policyWithDefaults(ChoosableSpendingKind::vpw, now).value));
  EXPECT_TRUE(std::holds_alternative<plan::FixedSpending>(policyWithDefaults(ChoosableSpendingKind::fixed, now).value));
}

// The bracket-targeting switch: the source is a held traditional IRA, else a held
// 401(k), else a traditional IRA; the then-order keeps the held follow-on buckets.
TEST(WithdrawalPolicy, BracketTargetingSwitchDrawsFromTheHeldDeferredSource) {
  struct Case {
    const char* name;
    Json investments;
    Bucket source;
    std::vector<Bucket> thenOrder;
  };
  const Case cases[] = {
      {"401(k) and taxable",
       Json::array({investment("k", "401k"), investment("brk", "taxable")}),
       Bucket::_401k,
       {Bucket::taxable}},
      {"IRA, 401(k), Roth IRA and taxable",
       Json::array({investment("brk", "taxable"), investment("k", "401k"), investment("ira", "traditional-ira"),
                    investment("r", "roth-ira")}),
       Bucket::traditional_ira,
       {Bucket::roth_ira, Bucket::taxable, Bucket::_401k}},
      {"only an HSA: the whole follow-on list",
       Json::array({investment("h", "hsa")}),
       Bucket::traditional_ira,
       {Bucket::roth_ira, Bucket::roth_401k, Bucket::taxable, Bucket::_401k, Bucket::annuity_cash_value}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const plan::Plan p = withWithdrawalKind(planWith(c.investments, {{"kind", "fixedOrder"}, {"order", {"taxable"}}}),
                                            WithdrawalKindChoice::bracketTargeting);
    const auto& bt = std::get<plan::BracketTargetingWithdrawal>(p.retirement.withdrawalStrategy.value);
    EXPECT_EQ(bt.fillThroughRate, 0.22);
    EXPECT_EQ(bt.primarySource, c.source);
    EXPECT_EQ(bt.thenOrder, c.thenOrder);
  }
}

TEST(WithdrawalPolicy, FixedOrderChoiceKeepsAYearlyOverrideAndStartsFromBracketTargetingWithTheDefaultOrder) {
  const Json ira = Json::array({investment("ira", "traditional-ira")});
  const plan::Plan fromBracket = withWithdrawalKind(planWith(ira, kBracket), WithdrawalKindChoice::fixedOrder);
  EXPECT_EQ(std::get<plan::FixedOrderWithdrawal>(fromBracket.retirement.withdrawalStrategy.value).order,
            (std::vector<Bucket>{Bucket::taxable, Bucket::traditional_ira, Bucket::_401k, Bucket::roth_ira}));

  const Json yearly = {{"kind", "yearlyOverride"},
                       {"default", {"taxable", "roth-ira"}},
                       {"overrides", {{{"year", 2030}, {"order", {"roth-ira"}}}}}};
  const plan::Plan overridden = planWith(ira, yearly);
  EXPECT_EQ(withWithdrawalKind(overridden, WithdrawalKindChoice::fixedOrder).retirement.withdrawalStrategy,
            overridden.retirement.withdrawalStrategy);
  // Bracket targeting has no per-year order: the overrides go with the switch.
  EXPECT_TRUE(std::holds_alternative<plan::BracketTargetingWithdrawal>(
      withWithdrawalKind(overridden, WithdrawalKindChoice::bracketTargeting).retirement.withdrawalStrategy.value));
}

// Moving Roth up one place from taxable, deferred, Roth writes taxable, every Roth
// bucket, then every ordinary-deferred bucket, into whichever list the strategy edits.
TEST(WithdrawalPolicy, ClassOrderEditWritesWholeClassesIntoTheStrategysOwnList) {
  const Json ira = Json::array({investment("ira", "traditional-ira")});
  const std::vector<Bucket> expected = {Bucket::taxable,   Bucket::roth_ira,  Bucket::roth_401k,       Bucket::roth_tsp,
                                        Bucket::roth_403b, Bucket::roth_457b, Bucket::traditional_ira, Bucket::_401k,
                                        Bucket::tsp,       Bucket::_403b,     Bucket::_457b,           Bucket::sep_ira,
                                        Bucket::simple_ira};
  const plan::Plan start = withWithdrawalKind(planWith(ira, kBracket), WithdrawalKindChoice::fixedOrder);
  const std::vector<TC> shown = taxClassesInOrder(orderOf(start));
  ASSERT_EQ(shown, (std::vector<TC>{TC::taxable, TC::ordinaryDeferred, TC::roth}));
  const std::vector<TC> moved = {TC::taxable, TC::roth, TC::ordinaryDeferred};
  EXPECT_EQ(orderOf(withClassOrder(start, moved)), expected);

  const Json yearly = {
      {"kind", "yearlyOverride"}, {"default", {"taxable"}}, {"overrides", {{{"year", 2030}, {"order", {"roth-ira"}}}}}};
  const plan::Plan edited = withClassOrder(planWith(ira, yearly), moved);
  const auto& y = std::get<plan::YearlyOverrideWithdrawal>(edited.retirement.withdrawalStrategy.value);
  EXPECT_EQ(y.default_, expected);
  ASSERT_EQ(y.overrides.size(), 1u);  // the per-year overrides stay

  const plan::Plan then = withClassOrder(planWith(ira, kBracket), moved);
  const auto& bt = std::get<plan::BracketTargetingWithdrawal>(then.retirement.withdrawalStrategy.value);
  EXPECT_EQ(bt.thenOrder, expected);
  EXPECT_EQ(bt.primarySource, Bucket::traditional_ira);
  EXPECT_EQ(bt.fillThroughRate, 0.12);
}

TEST(WithdrawalPolicy, AnEmptyOrderIsRefusedRatherThanLeavingThePlanWithoutAProjection) {
  const plan::Plan p = planWith(Json::array({investment("ira", "traditional-ira")}),
                                {{"kind", "fixedOrder"}, {"order", {"traditional-ira"}}});
  EXPECT_THROW(withClassOrder(p, {}), Error);
}

}  // namespace
}  // namespace vel::decisions
