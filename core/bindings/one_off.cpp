// The one-off decisions at the boundary: a pension against a lump sum rolled over, a
// loan paid down faster against investing the same amount, and sale years tried on a
// copy of the plan. Records are written through their generated writers
// (core/decisions/schema/one_off.yaml).
#include "bindings/args.hpp"
#include "bindings/decision_args.hpp"
#include "bindings/registry.hpp"
#include "decisions/asset_sales.hpp"
#include "decisions/debt_vs_invest.hpp"
#include "decisions/liquidatable_assets.hpp"
#include "decisions/one_off.gen.hpp"
#include "decisions/one_off_options.hpp"
#include "decisions/pension_lump_sum.hpp"
#include "decisions/timing.gen.hpp"

namespace vel::decisions {
namespace {

using namespace vel::ssa::args;

DecisionRunSummary summaryView(const RunSummary& s) {
  return {s.totalTax,    s.irmaaSurcharge,        s.acaSubsidy, s.terminalBalance, s.peakNetWorth,
          s.yearsLasted, s.moneyLastedFullHorizon};
}

Json loanPayoffYearJson(const Json& args) {
  const auto year = loanPayoffYear(integer(args, "startYear"), number(args, "balance"), number(args, "annualRate"),
                                   number(args, "monthlyPayment"));
  return year ? Json(*year) : Json(nullptr);
}

Json debtLoansJson(const Json& args) {
  Json out = Json::array();
  for (const DebtLoan& l : debtLoans(planRecord(args)))
    out.push_back(toJson(
        DebtLoanView{l.key, l.kind, l.id, l.label, l.currentPayoffYear, l.balance, l.annualRate, l.monthlyPayment}));
  return out;
}

Json investDestinationIdsJson(const Json& args) { return investDestinationIds(planRecord(args)); }

Json applyExtraLoanPaymentJson(const Json& args) {
  // A null payoff year (the payment never repays the loan) is written as none.
  const Json* year = find(args, "payoffYear");
  const std::optional<int64_t> payoffYear = year && !year->is_null() ? optInteger(args, "payoffYear") : std::nullopt;
  return plan::toJson(
      applyExtraLoanPayment(planRecord(args), text(args, "loanKey"), number(args, "extra"), payoffYear));
}

Json compareDebtToInvestingJson(const Json& args) {
  const auto c = compareDebtToInvesting(planRecord(args), contextOf(args), text(args, "loanKey"), number(args, "extra"),
                                        text(args, "destinationId"));
  if (!c) return nullptr;
  return toJson(DebtComparisonView{summaryView(c->payDown), summaryView(c->invest), c->payDownPlan, c->investPlan,
                                   c->newPayoffYear});
}

SaleYears saleYearsOf(const Json& args) {
  SaleYears years;
  for (const auto& [id, year] : object(args, "saleYears").items())
    years[id] = year.is_null() ? std::nullopt : std::optional<int64_t>(toInteger(year, "saleYears"));
  return years;
}

Json withSaleYearsJson(const Json& args) { return plan::toJson(withSaleYears(planRecord(args), saleYearsOf(args))); }

Json compareAssetSalesJson(const Json& args) {
  std::map<std::string, std::string> labels;
  if (const Json* given = find(args, "labels"))
    for (const auto& [id, label] : given->items())
      if (label.is_string()) labels[id] = label.get<std::string>();
  const AssetSaleComparison c = compareAssetSales(planRecord(args), contextOf(args), saleYearsOf(args), labels);
  AssetSaleComparisonView out{summaryView(c.asPlanned), summaryView(c.withSales), c.salePlan, {}};
  for (const SaleYearRow& r : c.rows) {
    std::optional<IrmaaKnockOnView> irmaa;
    if (r.irmaa) irmaa = IrmaaKnockOnView{r.irmaa->affectedYear, r.irmaa->tier, r.irmaa->surchargeAnnual};
    out.rows.push_back({r.year, r.sells, r.capitalGainsTax, r.incomeTax, irmaa, r.acaSubsidy});
  }
  return toJson(out);
}

Json liquidatableAssetsJson(const Json& args) {
  const Json* by = find(args, "sortBy");
  const LiquidatableSort sort =
      by && by->is_string() && by->get<std::string>() == "type" ? LiquidatableSort::type : LiquidatableSort::value;
  Json out = Json::array();
  for (const LiquidatableAsset& a : liquidatableAssets(planRecord(args), sort))
    out.push_back(toJson(LiquidatableAssetView{a.kind, a.id, a.typeLabel, a.label, a.value, a.plannedSale, a.link}));
  return out;
}

Json findOneOffBreakEvenJson(const Json& args) {
  const plan::Plan plan = planRecord(args);
  const std::string kind = text(args, "spec");
  BreakEvenSpec spec;
  if (kind == "lifeExpectancy") spec = lifeExpectancyBreakEvenSpec(plan);
  else if (kind == "return") spec = returnBreakEvenSpec();
  else throw Error("The break-even assumption must be \"lifeExpectancy\" or \"return\".");
  const Json& d = object(args, "decision");
  SearchContext ctx = contextOf(args);
  ctx.onProgress = nullptr;  // each ranking is two projections; the sweep reports none
  const std::string decision = text(d, "kind");
  RebuildOptions rebuild;
  if (decision == "lumpSumVsPension") {
    const std::string streamId = text(d, "streamId"), destinationId = text(d, "destinationId");
    const double lumpSum = number(d, "lumpSum");
    rebuild = [=](const plan::Plan& p) { return lumpSumOptions(p, ctx, streamId, lumpSum, destinationId); };
  } else if (decision == "debtVsInvest") {
    const std::string loanKey = text(d, "loanKey"), destinationId = text(d, "destinationId");
    const double extra = number(d, "extra");
    rebuild = [=](const plan::Plan& p) { return debtOptions(p, ctx, loanKey, extra, destinationId); };
  } else if (decision == "assetSales") {
    const SaleYears years = saleYearsOf(d);
    rebuild = [=](const plan::Plan& p) { return assetSaleOptions(p, ctx, years); };
  } else {
    throw Error("The decision to sweep must be of kind \"lumpSumVsPension\", \"debtVsInvest\" or \"assetSales\".");
  }
  return toJson(findBreakEven(plan, spec, rebuild));
}

Json pensionStreamIdsJson(const Json& args) { return pensionStreamIds(planRecord(args)); }

Json rolloverDestinationIdsJson(const Json& args) { return rolloverDestinationIds(planRecord(args)); }

Json compareLumpSumToPensionJson(const Json& args) {
  const auto c = compareLumpSumToPension(planRecord(args), contextOf(args), text(args, "streamId"),
                                         number(args, "lumpSum"), text(args, "destinationId"));
  if (!c) return nullptr;
  return toJson(LumpSumComparisonView{summaryView(c->keep), summaryView(c->take), c->keepPlan, c->takePlan});
}

}  // namespace

VEL_EXPORT("pensionStreamIds", pensionStreamIdsJson);
VEL_EXPORT("rolloverDestinationIds", rolloverDestinationIdsJson);
VEL_EXPORT("compareLumpSumToPension", compareLumpSumToPensionJson);
VEL_EXPORT("loanPayoffYear", loanPayoffYearJson);
VEL_EXPORT("debtLoans", debtLoansJson);
VEL_EXPORT("investDestinationIds", investDestinationIdsJson);
VEL_EXPORT("applyExtraLoanPayment", applyExtraLoanPaymentJson);
VEL_EXPORT("compareDebtToInvesting", compareDebtToInvestingJson);
VEL_EXPORT("withSaleYears", withSaleYearsJson);
VEL_EXPORT("compareAssetSales", compareAssetSalesJson);
VEL_EXPORT("liquidatableAssets", liquidatableAssetsJson);
VEL_EXPORT("findOneOffBreakEven", findOneOffBreakEvenJson);

}  // namespace vel::decisions
