#include "decisions/withdrawal_policy.hpp"

#include <algorithm>

#include "lib/error.hpp"

namespace vel::decisions {

namespace {

engine::Bucket engineBucket(plan::Bucket b) { return *engine::bucketFromId(plan::toString(b)); }

plan::Bucket planBucket(engine::Bucket b) {
  plan::Bucket out{};
  plan::fromString(engine::bucketId(b), out);
  return out;
}

bool holds(const std::vector<plan::Bucket>& held, plan::Bucket b) {
  return std::find(held.begin(), held.end(), b) != held.end();
}

// Bracket targeting's ceiling when it is first chosen: the 22 % bracket, where most
// retired couples' ordinary income sits.
constexpr double kDefaultFillThroughRate = 0.22;

}  // namespace

const std::vector<plan::Bucket>& canonicalBucketOrder() {
  static const std::vector<plan::Bucket> order = [] {
    std::vector<plan::Bucket> out;
    for (engine::Bucket b : engine::kCanonicalBucketOrder) out.push_back(planBucket(b));
    return out;
  }();
  return order;
}

const std::vector<engine::TaxClass>& spendableTaxClasses() {
  static const std::vector<engine::TaxClass> classes = [] {
    std::vector<engine::TaxClass> out;
    for (engine::TaxClass c : engine::kTaxClassOrder)
      if (c != engine::TaxClass::s529) out.push_back(c);
    return out;
  }();
  return classes;
}

engine::TaxClass taxClassOf(plan::Bucket b) { return engine::taxClassOf(engineBucket(b)); }

std::vector<engine::TaxClass> taxClassesInOrder(const std::vector<plan::Bucket>& buckets) {
  std::vector<engine::Bucket> engineBuckets;
  for (plan::Bucket b : buckets) engineBuckets.push_back(engineBucket(b));
  return engine::taxClassesInOrder(engineBuckets);
}

std::vector<plan::Bucket> bucketsOfTaxClasses(const std::vector<engine::TaxClass>& classes) {
  std::vector<plan::Bucket> out;
  for (engine::Bucket b : engine::bucketsForTaxClasses(classes)) out.push_back(planBucket(b));
  return out;
}

bool isPreTaxDeferred(plan::Bucket b) { return engine::isPreTaxDeferredBucket(engineBucket(b)); }

plan::SpendingPolicy policyWithDefaults(ChoosableSpendingKind kind, const std::string& now) {
  switch (kind) {
    case ChoosableSpendingKind::fixed: return plan::SpendingPolicy{plan::FixedSpending{}};
    case ChoosableSpendingKind::fourPercentRule: return plan::SpendingPolicy{plan::FourPercentRuleSpending{}};
    case ChoosableSpendingKind::vpw: return plan::SpendingPolicy{plan::VpwSpending{}};
    case ChoosableSpendingKind::guytonKlinger: return plan::SpendingPolicy{plan::GuytonKlingerSpending{}};
    case ChoosableSpendingKind::riskBased: break;
  }
  plan::RiskBasedSpending risk{};
  risk.adoptedAt = now;
  return plan::SpendingPolicy{risk};
}

std::optional<plan::Bucket> heldPrimarySource(const std::vector<plan::Bucket>& held) {
  for (plan::Bucket b : {plan::Bucket::traditional_ira, plan::Bucket::_401k})
    if (holds(held, b)) return b;
  return std::nullopt;
}

std::vector<plan::Bucket> bracketThenOrder(plan::Bucket source, const std::vector<plan::Bucket>& held) {
  static const std::vector<plan::Bucket> followOn = {plan::Bucket::roth_ira, plan::Bucket::roth_401k,
                                                     plan::Bucket::taxable, plan::Bucket::_401k,
                                                     plan::Bucket::annuity_cash_value};
  std::vector<plan::Bucket> out;
  for (plan::Bucket b : followOn)
    if (b != source && holds(held, b)) out.push_back(b);
  if (out.empty())
    for (plan::Bucket b : followOn)
      if (b != source) out.push_back(b);
  return out;
}

std::vector<plan::Bucket> heldBuckets(const plan::Plan& plan) {
  std::vector<plan::Bucket> held;
  for (const plan::Investment& inv : plan.investments)
    if (!holds(held, inv.bucket)) held.push_back(inv.bucket);
  return held;
}

const std::vector<plan::Bucket>& editedOrder(const plan::Plan& plan) {
  const auto& value = plan.retirement.withdrawalStrategy.value;
  if (const auto* fixed = std::get_if<plan::FixedOrderWithdrawal>(&value)) return fixed->order;
  if (const auto* yearly = std::get_if<plan::YearlyOverrideWithdrawal>(&value)) return yearly->default_;
  return std::get<plan::BracketTargetingWithdrawal>(value).thenOrder;
}

plan::Plan withWithdrawalKind(const plan::Plan& plan, WithdrawalKindChoice kind) {
  plan::Plan copy = plan;
  const auto& value = plan.retirement.withdrawalStrategy.value;
  if (kind == WithdrawalKindChoice::fixedOrder) {
    if (std::holds_alternative<plan::YearlyOverrideWithdrawal>(value)) return copy;
    plan::FixedOrderWithdrawal fixed;
    if (const auto* current = std::get_if<plan::FixedOrderWithdrawal>(&value)) fixed.order = current->order;
    if (fixed.order.empty())
      fixed.order = {plan::Bucket::taxable, plan::Bucket::traditional_ira, plan::Bucket::_401k, plan::Bucket::roth_ira};
    copy.retirement.withdrawalStrategy = plan::WithdrawalStrategy{fixed};
    return copy;
  }
  const std::vector<plan::Bucket> held = heldBuckets(plan);
  plan::BracketTargetingWithdrawal bt;
  bt.fillThroughRate = kDefaultFillThroughRate;
  bt.primarySource = heldPrimarySource(held).value_or(plan::Bucket::traditional_ira);
  bt.thenOrder = bracketThenOrder(bt.primarySource, held);
  copy.retirement.withdrawalStrategy = plan::WithdrawalStrategy{bt};
  return copy;
}

plan::Plan withClassOrder(const plan::Plan& plan, const std::vector<engine::TaxClass>& classes) {
  if (classes.empty())
    throw Error("A withdrawal order needs at least one kind of account: the last one cannot be removed.");
  plan::Plan copy = plan;
  const std::vector<plan::Bucket> buckets = bucketsOfTaxClasses(classes);
  auto& value = copy.retirement.withdrawalStrategy.value;
  if (auto* fixed = std::get_if<plan::FixedOrderWithdrawal>(&value)) fixed->order = buckets;
  else if (auto* yearly = std::get_if<plan::YearlyOverrideWithdrawal>(&value)) yearly->default_ = buckets;
  else std::get<plan::BracketTargetingWithdrawal>(value).thenOrder = buckets;
  return copy;
}

}  // namespace vel::decisions
