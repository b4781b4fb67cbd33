#pragma once
// The spending and withdrawal policy workroom's writes: the policy a chosen spending
// rule starts with, and the withdrawal order edited by whole tax classes (every
// bucket of a class, class by class, in the canonical order), with the switch between
// a fixed order and bracket targeting. Each returns a new plan or value.
#include <optional>
#include <string>
#include <vector>

#include "decisions/withdrawal_policy.gen.hpp"
#include "plan/plan.gen.hpp"
#include "rules/accounts/accounts.hpp"

namespace vel::decisions {

// Taxable, ordinary-deferred, annuity, HSA, Roth, 529; inside a class in the order of
// the bucket enumeration.
const std::vector<plan::Bucket>& canonicalBucketOrder();
// The class order without 529, which is never drawn for spending.
const std::vector<engine::TaxClass>& spendableTaxClasses();

engine::TaxClass taxClassOf(plan::Bucket b);
// Each class once, in first-seen order.
std::vector<engine::TaxClass> taxClassesInOrder(const std::vector<plan::Bucket>& buckets);
// Every bucket of each class, class by class, in the canonical order.
std::vector<plan::Bucket> bucketsOfTaxClasses(const std::vector<engine::TaxClass>& classes);
// Traditional IRA, 401(k), TSP, 403(b), 457(b), SEP-IRA, SIMPLE IRA.
bool isPreTaxDeferred(plan::Bucket b);

// The policy written when a rule is chosen. `now` is the current moment as an ISO
// timestamp: a risk-based policy records when it was adopted.
plan::SpendingPolicy policyWithDefaults(ChoosableSpendingKind kind, const std::string& now);

// Bracket targeting's deferred source among the held buckets: a traditional IRA,
// else a 401(k); none when neither is held.
std::optional<plan::Bucket> heldPrimarySource(const std::vector<plan::Bucket>& held);
// What bracket targeting draws once the bracket is filled: the held ones of Roth IRA,
// Roth 401(k), taxable, 401(k) and annuity cash value other than the source, or all
// of those but the source when none is held.
std::vector<plan::Bucket> bracketThenOrder(plan::Bucket source, const std::vector<plan::Bucket>& held);
// The buckets of the plan's investment accounts, each once, in first-seen order.
std::vector<plan::Bucket> heldBuckets(const plan::Plan& plan);

// The order the plan's strategy draws in: a fixed order's, a yearly override's default,
// bracket targeting's then-order.
const std::vector<plan::Bucket>& editedOrder(const plan::Plan& plan);

// Choosing Fixed Order keeps a yearly override as it is and otherwise fixes the current
// order (taxable, traditional IRA, 401(k), Roth IRA when coming from bracket targeting);
// choosing Bracket Targeting fills to 22 % from the held deferred source and drops any
// per-year overrides.
plan::Plan withWithdrawalKind(const plan::Plan& plan, WithdrawalKindChoice kind);

// The plan with its current order replaced by whole classes. An empty list would leave
// the plan without a valid strategy (and so without a projection): it is refused.
plan::Plan withClassOrder(const plan::Plan& plan, const std::vector<engine::TaxClass>& classes);

}  // namespace vel::decisions
