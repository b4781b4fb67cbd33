// The spending and withdrawal policy workroom at the boundary: the order comparison,
// adopting a candidate, the tax classes the order editor works in and the writes of
// the policy screen. Records are written through their generated writers
// (core/decisions/schema/withdrawal_policy.yaml).
#include <algorithm>

#include "bindings/args.hpp"
#include "bindings/decision_args.hpp"
#include "bindings/registry.hpp"
#include "decisions/withdrawal_order.hpp"
#include "decisions/withdrawal_policy.hpp"
#include "lib/error.hpp"
#include "rules/accounts/withdrawal.hpp"

namespace vel::decisions {
namespace {

using namespace vel::ssa::args;

// A parse failure is thrown as one Error listing the issues collected in ctx under "strategy", so
// a caller that gets a value back can use it without checking again.
plan::WithdrawalStrategy strategyOf(const Json& v) {
  schema::Context ctx;
  plan::WithdrawalStrategy s;
  if (!plan::parseWithdrawalStrategy(v, s, ctx)) throw Error(recordIssuesReport("strategy", ctx.issues));
  return s;
}

// The enum type is named by the caller and picks the fromString overload, so one template serves
// both the spending kind and the withdrawal kind. Text outside the enum's choices throws and names
// the key; the zero value of out is never returned.
template <class E>
E enumArg(const Json& args, const char* key) {
  E out{};
  if (!fromString(text(args, key), out))
    throw Error(std::string("The value of ") + key + " is not one of its choices.");
  return out;
}

plan::Bucket bucketOf(const Json& v) {
  plan::Bucket b{};
  // The is_string test has to come first: get<std::string>() on a number or null would raise the
  // JSON library's own type error instead of this message.
  if (!v.is_string() || !plan::fromString(v.get<std::string>(), b)) throw Error("Unknown account kind.");
  return b;
}

// Keeps the caller's order and repeats. One unknown element throws, so a partly read list is never
// returned.
std::vector<plan::Bucket> bucketsArg(const Json& args, const char* key) {
  std::vector<plan::Bucket> out;
  for (const Json& v : list(args, key)) out.push_back(bucketOf(v));
  return out;
}

// Accepts just the ids of the classes in kTaxClassOrder. That table serves only for lookup: the
// result follows the order of the incoming list, which matters where the list is itself a
// withdrawal order.
std::vector<engine::TaxClass> classesArg(const Json& args, const char* key) {
  std::vector<engine::TaxClass> out;
  for (const Json& v : list(args, key)) {
    const auto& order = engine::kTaxClassOrder;
    const auto c = std::find_if(order.begin(), order.end(), [&](engine::TaxClass t) {
      // An element that is not a string matches no class, so it reaches the same error as an
      // unknown id.
      return v.is_string() && engine::taxClassId(t) == v.get<std::string>();
    });
    if (c == order.end()) throw Error("Unknown tax class.");
    out.push_back(*c);
  }
  return out;
}

// Starting from Json::array() makes an empty list come out as [] and not as null.
Json bucketsJson(const std::vector<plan::Bucket>& buckets) {
  Json out = Json::array();
  for (plan::Bucket b : buckets) out.push_back(plan::toJson(b));
  return out;
}

Json classesJson(const std::vector<engine::TaxClass>& classes) {
  Json out = Json::array();
  // Writes the same id text that classesArg compares against, so a class list sent out can be sent
  // back in.
  for (engine::TaxClass c : classes) out.push_back(std::string(engine::taxClassId(c)));
  return out;
}

// --- the order comparison ----------------------------------------------------------

WithdrawalCandidateView candidateView(const WithdrawalCandidate& c) {
  // The description is built from the engine's strategy type, so the plan's strategy crosses over
  // through its JSON form. A field added to one type must keep the same JSON shape in the other.
  return {c.key, c.name, c.note, c.strategy,
          engine::describeWithdrawalStrategy(engine::WithdrawalStrategy::fromJson(plan::toJson(c.strategy)))};
}

Json withdrawalOrderCandidatesJson(const Json& args) {
  Json out = Json::array();
  for (const WithdrawalCandidate& c : withdrawalOrderCandidates(planRecord(args)))
    out.push_back(toJson(candidateView(c)));
  return out;
}

Json runWithdrawalOrderOptimizerJson(const Json& args) {
  const plan::Plan plan = planRecord(args);
  std::vector<WithdrawalCandidate> candidates;
  // A supplied list replaces the plan's own candidates completely; the two are never merged. Each
  // supplied candidate needs its strategy as an object, and one that fails to parse stops the
  // whole run.
  if (const Json* given = find(args, "candidates")) {
    for (const Json& c : *given)
      candidates.push_back({text(c, "key"), text(c, "name"), text(c, "note"), strategyOf(object(c, "strategy"))});
  } else {
    candidates = withdrawalOrderCandidates(plan);
  }
  const WithdrawalOrderResult r = runWithdrawalOrderOptimizer(plan, contextOf(args), candidates);
  WithdrawalComparison out;
  // Rows are copied one for one in the result's order, with none skipped or sorted, because the
  // indexes copied below are positions in this list.
  for (const WithdrawalRow& row : r.scenarios)
    out.scenarios.push_back({candidateView(row.candidate), row.totalTax, row.totalIrmaa, row.totalAcaSubsidy,
                             row.combinedCost, row.terminalBalance, row.terminalRoth, row.yearsLasted,
                             row.moneyLastedFullHorizon});
  out.bestByCombinedCostIndex = static_cast<int64_t>(r.bestByCombinedCostIndex);
  out.bestByTaxIndex = static_cast<int64_t>(r.bestByTaxIndex);
  out.bestByTerminalIndex = static_cast<int64_t>(r.bestByTerminalIndex);
  out.currentIndex = static_cast<int64_t>(r.currentIndex);
  out.heldFixedNote = r.heldFixedNote;
  return toJson(out);
}

// Answers with a whole plan document and leaves args untouched, so the caller has to keep the
// returned plan for the new order to count.
Json withOrderJson(const Json& args) {
  return plan::toJson(withOrder(planRecord(args), strategyOf(object(args, "strategy"))));
}

Json overrideWouldBeLostJson(const Json& args) {
  return overrideWouldBeLost(planRecord(args), strategyOf(object(args, "strategy")));
}

// --- tax classes and the policy screen's writes -------------------------------------

Json policyWithDefaultsJson(const Json& args) {
  // The time comes in as text from the caller and no clock is read here.
  return plan::toJson(policyWithDefaults(enumArg<ChoosableSpendingKind>(args, "kind"), text(args, "now")));
}

// The unused parameter keeps the signature shared by the registered functions.
Json canonicalBucketOrderJson(const Json&) { return bucketsJson(canonicalBucketOrder()); }

Json spendableTaxClassesJson(const Json&) { return classesJson(spendableTaxClasses()); }

Json taxClassOfJson(const Json& args) {
  // The value is fetched raw because bucketOf does its own type and name check.
  return std::string(engine::taxClassId(taxClassOf(bucketOf(raw(args, "bucket")))));
}

Json taxClassesInOrderJson(const Json& args) { return classesJson(taxClassesInOrder(bucketsArg(args, "buckets"))); }

Json bucketsOfTaxClassesJson(const Json& args) { return bucketsJson(bucketsOfTaxClasses(classesArg(args, "classes"))); }

Json isPreTaxDeferredJson(const Json& args) { return isPreTaxDeferred(bucketOf(raw(args, "bucket"))); }

Json withWithdrawalKindJson(const Json& args) {
  return plan::toJson(withWithdrawalKind(planRecord(args), enumArg<WithdrawalKindChoice>(args, "kind")));
}

Json withClassOrderJson(const Json& args) {
  // classesArg checks only that each id is known; sequence, repeats and omissions reach
  // withClassOrder as given.
  return plan::toJson(withClassOrder(planRecord(args), classesArg(args, "classes")));
}

}  // namespace

// The string is the name used across the boundary. A C++ function can be renamed freely, but
// changing its string breaks the callers.
VEL_EXPORT("withdrawalOrderCandidates", withdrawalOrderCandidatesJson);
VEL_EXPORT("runWithdrawalOrderOptimizer", runWithdrawalOrderOptimizerJson);
VEL_EXPORT("withOrder", withOrderJson);
VEL_EXPORT("overrideWouldBeLost", overrideWouldBeLostJson);
VEL_EXPORT("policyWithDefaults", policyWithDefaultsJson);
VEL_EXPORT("canonicalBucketOrder", canonicalBucketOrderJson);
VEL_EXPORT("spendableTaxClasses", spendableTaxClassesJson);
VEL_EXPORT("taxClassOf", taxClassOfJson);
VEL_EXPORT("taxClassesInOrder", taxClassesInOrderJson);
VEL_EXPORT("bucketsOfTaxClasses", bucketsOfTaxClassesJson);
VEL_EXPORT("isPreTaxDeferred", isPreTaxDeferredJson);
VEL_EXPORT("withWithdrawalKind", withWithdrawalKindJson);
VEL_EXPORT("withClassOrder", withClassOrderJson);

}  // namespace vel::decisions
