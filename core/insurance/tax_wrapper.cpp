#include "insurance/tax_wrapper.hpp"

#include <algorithm>

#include "decisions/annuity.hpp"
#include "decisions/frame.hpp"
#include "projection/compile.hpp"
#include "projection/simulate.hpp"

namespace vel::insurance {
namespace {

const plan::Investment* wrapperSourceById(const plan::Plan& plan, const std::string& id) {
  for (const plan::Investment& inv : plan.investments)
    if (inv.id == id) return &inv;
  return nullptr;
}

WrapperPathMetrics wrapperMetricsOf(const engine::SimulationResult& result) {
  const decisions::RunSummary s = decisions::summarize(result);
  return WrapperPathMetrics{.totalTax = s.totalTax,
                            .terminalBalance = s.terminalBalance,
                            .peakNetWorth = s.peakNetWorth,
                            .yearsLasted = s.yearsLasted,
                            .moneyLastedFullHorizon = s.moneyLastedFullHorizon};
}

engine::SimulationResult projectWrapperPath(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                            int64_t currentYear) {
  engine::SimulateOptions options;
  options.currentYear = currentYear;
  options.refData = refData;
  options.validateInput = false;
  return engine::simulate(engine::compilePlan(plan), options);
}

}  // namespace

std::vector<std::string> taxWrapperSources(const plan::Plan& plan) {
  std::vector<std::string> out;
  for (const plan::Investment& inv : plan.investments)
    if (inv.balance > 0 && decisions::canFundPurchase(inv, decisions::AnnuityTaxQualification::nonqualified))
      out.push_back(inv.id);
  return out;
}

plan::Plan planWithTaxWrapper(const plan::Plan& plan, const plan::Investment& source, double amount,
                              int64_t fundingYear) {
  const double gain = decisions::fundingCapitalGain(source, amount);
  plan::Plan out = plan;
  for (plan::Investment& inv : out.investments) {
    if (inv.id != source.id) continue;
    inv.balance -= amount;
    if (inv.costBasis) inv.costBasis = std::max(0.0, *inv.costBasis - (amount - gain));
  }
  plan::Investment wrapper;
  wrapper.id = "annuity-purchase-comparison";
  wrapper.description = "Hypothetical annuity purchase";
  wrapper.bucket = plan::Bucket::annuity_cash_value;
  wrapper.balance = amount;
  wrapper.ownedBy = source.ownedBy;
  out.investments.push_back(std::move(wrapper));
  if (gain > 0) {
    plan::LumpSumIncome g;
    g.id = "annuity-wrapper-funding-gain";
    g.description = "Tax-only capital gain from funding the annuity (no cash received)";
    g.attributedTo = source.ownedBy;
    g.year = fundingYear;
    g.amountTodayDollars = gain;
    g.cashFlowAmountTodayDollars = 0;
    g.taxTreatment = plan::TaxTreatment::long_term_capital_gain;
    out.income.push_back(plan::IncomeStream{g});
  }
  return out;
}

std::optional<TaxWrapperComparison> compareTaxWrapper(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                                      const std::string& sourceAccountId, double amount,
                                                      int64_t currentYear) {
  const plan::Investment* source = wrapperSourceById(plan, sourceAccountId);
  if (!source || !(amount > 0) || amount > source->balance ||
      !decisions::canFundPurchase(*source, decisions::AnnuityTaxQualification::nonqualified))
    return std::nullopt;
  const engine::SimulationResult keep = projectWrapperPath(plan, refData, currentYear);
  const int64_t fundingYear = keep.yearResults.empty()
                                  ? engine::firstSimulatedYear(engine::compilePlan(plan), currentYear)
                                  : keep.yearResults.front().year;
  const double gain = decisions::fundingCapitalGain(*source, amount);
  const engine::SimulationResult moved =
      projectWrapperPath(planWithTaxWrapper(plan, *source, amount, fundingYear), refData, currentYear);

  TaxWrapperComparison out;
  out.kind = TaxWrapperKind::annuity_wrapper;
  out.keepInvested = wrapperMetricsOf(keep);
  out.moveToWrapper = wrapperMetricsOf(moved);
  out.fundingSale.realizedGain = gain;
  if (source->costBasis) out.fundingSale.sourceBasisAfter = std::max(0.0, *source->costBasis - (amount - gain));
  out.fundingSale.year = fundingYear;
  return out;
}

}  // namespace vel::insurance
