// The annuity contract panel's core calls across the JSON boundary: the priced
// contract, the coverage before and after buying it, and its three analyses.
#include "bindings/args.hpp"
#include "bindings/decision_args.hpp"
#include "bindings/registry.hpp"
#include "insurance/annuity_decision.hpp"
#include "insurance/contract.hpp"
#include "lib/error.hpp"
#include "refdata/store.hpp"

namespace vel::insurance {
namespace {

namespace args = ::vel::ssa::args;

// Absent text reads as an empty string and goes through the same lookup as any other id. The
// value-initialised result is returned only once fromString has accepted the id.
health::ClientObjective objectiveOf(const Json& a) {
  const std::string id = args::text(a, "objective");
  health::ClientObjective out{};
  if (!health::fromString(id, out)) throw Error("The objective \"" + id + "\" is not known.");
  return out;
}

// One reader for every handler that takes a contract, so a missing or invalid one is refused with
// the same wording everywhere.
GuaranteedIncomeContract contractOf(const Json& a) {
  return args::record<GuaranteedIncomeContract>(a, "contract", parseGuaranteedIncomeContract);
}

// {plan, inputs, currentYear, gapMonthly?, gapPath?, refData?} → PricedContract.
Json priceContractJson(const Json& a) {
  ContractPricingArgs p;
  p.currentYear = args::integer(a, "currentYear");
  // The limit comes from the call's reference data, not from the contract inputs.
  p.qlacPremiumLimit = qlacPremiumLimitOf(refdata::refDataFromArgs(a));
  // Stays empty when absent or null, so a gap that was not given remains distinct from a gap of 0.
  p.gapMonthly = args::optNumber(a, "gapMonthly");
  // Without a path, p.gapPath keeps its default; an empty list still assigns an empty path. Each
  // row needs a whole year from 1800 to 2400, while a missing amount counts as 0, so {"year":2031}
  // becomes 2031 with no gap.
  if (const Json* path = args::find(a, "gapPath"); path && !path->is_null()) {
    std::vector<decisions::IncomeGapRow> rows;
    for (const Json& r : args::list(a, "gapPath"))
      rows.push_back({args::integer(r, "year"), args::numberOr(r, "gapAnnualNet", 0)});
    p.gapPath = std::move(rows);
  }
  return toJson(priceContract(args::planRecord(a), args::record<ContractInputs>(a, "inputs", parseContractInputs), p));
}

// {plan, contract, refData?, currentYear} → PurchaseComparison or null.
Json comparePurchaseJson(const Json& a) {
  // C++ does not fix the order in which these arguments are read, so when both plan and contract
  // are bad, either error may be the one raised.
  const auto r = comparePurchase(args::planRecord(a), contractOf(a), decisions::contextOf(a));
  return r ? toJson(*r) : Json(nullptr);
}

// Takes the same plan and contract as comparePurchase, but its result is converted directly and
// has no null case.
Json purchaseBreakEvenJson(const Json& a) {
  return toJson(purchaseBreakEven(args::planRecord(a), contractOf(a), decisions::contextOf(a)));
}

// {plan, withAnnuity, refData?, currentYear} → ContractFloors.
Json contractFloorsJson(const Json& a) {
  // The withAnnuity argument is a second whole plan document, not a contract, and passes through
  // the same schema reading as plan.
  return toJson(contractFloors(args::planRecord(a), args::planRecord(a, "withAnnuity"), refdata::refDataFromArgs(a),
                               args::integer(a, "currentYear")));
}

// Needs an objective besides the plan and contract. A null reply means there was no result, while
// bad arguments throw.
Json decisionCategoryForJson(const Json& a) {
  const auto r = decisionCategoryFor(args::planRecord(a), contractOf(a), objectiveOf(a), decisions::contextOf(a));
  return r ? toJson(*r) : Json(nullptr);
}

Json annuitySensitivityJson(const Json& a) {
  const auto r = annuitySensitivity(args::planRecord(a), contractOf(a), objectiveOf(a), decisions::contextOf(a));
  return r ? toJson(*r) : Json(nullptr);
}

// The rate is required and must be finite, but its name has no entry in the argument range table,
// so no bounds are checked here.
Json sweepPurchaseSizesJson(const Json& a) {
  const auto r = sweepPurchaseSizes(args::planRecord(a), contractOf(a), args::number(a, "ratePerPremiumDollar"),
                                    decisions::contextOf(a));
  return r ? toJson(*r) : Json(nullptr);
}

}  // namespace

// The quoted names are what callers pass to bindings::call, so changing one breaks its callers,
// while the handler functions can be renamed freely.
VEL_EXPORT("priceContract", priceContractJson);
VEL_EXPORT("comparePurchase", comparePurchaseJson);
VEL_EXPORT("purchaseBreakEven", purchaseBreakEvenJson);
VEL_EXPORT("contractFloors", contractFloorsJson);
VEL_EXPORT("decisionCategoryFor", decisionCategoryForJson);
VEL_EXPORT("annuitySensitivity", annuitySensitivityJson);
VEL_EXPORT("sweepPurchaseSizes", sweepPurchaseSizesJson);

}  // namespace vel::insurance
