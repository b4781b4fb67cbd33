#include "decisions/withdrawal_order.hpp"

#include <algorithm>
#include <cmath>

#include "decisions/withdrawal_policy.hpp"
#include "lib/json.hpp"
#include "rules/accounts/accounts.hpp"

namespace vel::decisions {

namespace {

using engine::TaxClass;

struct PresetOrder {
  TaxClass families[3];
  const char* name;
  const char* note;
};

constexpr PresetOrder kPresets[] = {
    {{TaxClass::taxable, TaxClass::ordinaryDeferred, TaxClass::roth},
     "Taxable → Deferred → Roth",
     "Conventional wisdom"},
    {{TaxClass::ordinaryDeferred, TaxClass::taxable, TaxClass::roth},
     "Deferred → Taxable → Roth",
     "Fill low brackets early"},
    {{TaxClass::taxable, TaxClass::roth, TaxClass::ordinaryDeferred},
     "Taxable → Roth → Deferred",
     "Preserve deferred growth"},
    {{TaxClass::ordinaryDeferred, TaxClass::roth, TaxClass::taxable},
     "Deferred → Roth → Taxable",
     "Control — rarely optimal"},
    {{TaxClass::roth, TaxClass::taxable, TaxClass::ordinaryDeferred},
     "Roth → Taxable → Deferred",
     "Control — rarely optimal"},
    {{TaxClass::roth, TaxClass::ordinaryDeferred, TaxClass::taxable},
     "Roth → Deferred → Taxable",
     "Control — rarely optimal"},
};

constexpr double kBracketRates[] = {0.10, 0.12, 0.22, 0.24};

std::string wholePercent(double rate) { return std::to_string(static_cast<int64_t>(std::llround(rate * 100))); }

}  // namespace

std::vector<WithdrawalCandidate> withdrawalOrderCandidates(const plan::Plan& plan) {
  const std::vector<plan::Bucket> held = heldBuckets(plan);

  std::vector<WithdrawalCandidate> out;
  out.push_back({"current", "Your current setting", "Baseline", plan.retirement.withdrawalStrategy});

  // Every preset names all three families, so either all six apply or none does.
  for (const PresetOrder& p : kPresets) {
    int present = 0;
    for (TaxClass f : p.families)
      present += std::any_of(held.begin(), held.end(), [&](plan::Bucket b) { return taxClassOf(b) == f; });
    if (present < 2) continue;
    plan::FixedOrderWithdrawal fixed;
    fixed.order = bucketsOfTaxClasses({p.families[0], p.families[1], p.families[2]});
    std::string key = "fixed:";
    for (int i = 0; i < 3; ++i) key += std::string(i ? ">" : "") + std::string(engine::taxClassId(p.families[i]));
    out.push_back({key, p.name, p.note, plan::WithdrawalStrategy{fixed}});
  }

  const std::optional<plan::Bucket> source = heldPrimarySource(held);
  if (!source) return out;
  const std::vector<plan::Bucket> thenOrder = bracketThenOrder(*source, held);
  for (double rate : kBracketRates) {
    plan::BracketTargetingWithdrawal bt;
    bt.fillThroughRate = rate;
    bt.primarySource = *source;
    bt.thenOrder = thenOrder;
    out.push_back({"bracket:" + jsNumberText(rate), "Bracket targeting — fill to " + wholePercent(rate) + "%",
                   "Draws from deferred up to a bracket ceiling", plan::WithdrawalStrategy{bt}});
  }
  return out;
}

WithdrawalOrderResult runWithdrawalOrderOptimizer(const plan::Plan& plan, const SearchContext& ctx,
                                                  const std::vector<WithdrawalCandidate>& candidates) {
  SearchProgress progress(ctx, static_cast<int64_t>(candidates.size()));
  WithdrawalOrderResult out;
  plan::Plan copy = plan;
  for (const WithdrawalCandidate& c : candidates) {
    copy.retirement.withdrawalStrategy = c.strategy;
    const engine::SimulationResult r = projectCandidate(copy, ctx, progress);
    const RunSummary s = summarize(r);
    WithdrawalRow row;
    row.candidate = c;
    row.totalTax = s.totalTax;
    row.totalIrmaa = s.irmaaSurcharge;
    row.totalAcaSubsidy = s.acaSubsidy;
    row.combinedCost = netTaxCost(s);
    row.terminalBalance = s.terminalBalance;
    row.terminalRoth = terminalRothBalance(r);
    row.yearsLasted = s.yearsLasted;
    row.moneyLastedFullHorizon = s.moneyLastedFullHorizon;
    out.scenarios.push_back(std::move(row));
  }
  std::vector<double> combined, tax, terminal;
  for (const WithdrawalRow& r : out.scenarios) {
    combined.push_back(r.combinedCost);
    tax.push_back(r.totalTax);
    terminal.push_back(r.terminalBalance);
  }
  out.bestByCombinedCostIndex = bestIndex(combined, Better::smaller);
  out.bestByTaxIndex = bestIndex(tax, Better::smaller);
  out.bestByTerminalIndex = bestIndex(terminal, Better::larger);
  const plan::RothConversionSettings& rc = plan.retirement.rothConversion;
  switch (rc.strategy) {
    case plan::RothConversionStrategy::fillBracket:
      out.heldFixedNote = "Roth conversions filling to the " + wholePercent(rc.targetRate) + "% bracket";
      break;
    case plan::RothConversionStrategy::fillIrmaaThreshold:
      out.heldFixedNote = "Roth conversions filling to IRMAA tier " + std::to_string(rc.targetIrmaaTier);
      break;
    case plan::RothConversionStrategy::none: out.heldFixedNote = "no Roth conversions"; break;
  }
  return out;
}

plan::Plan withOrder(const plan::Plan& plan, const plan::WithdrawalStrategy& strategy) {
  plan::Plan copy = plan;
  const auto* overrides = std::get_if<plan::YearlyOverrideWithdrawal>(&plan.retirement.withdrawalStrategy.value);
  const auto* fixed = std::get_if<plan::FixedOrderWithdrawal>(&strategy.value);
  if (overrides && fixed) {
    plan::YearlyOverrideWithdrawal kept = *overrides;
    kept.default_ = fixed->order;
    copy.retirement.withdrawalStrategy = plan::WithdrawalStrategy{kept};
  } else {
    copy.retirement.withdrawalStrategy = strategy;
  }
  return copy;
}

bool overrideWouldBeLost(const plan::Plan& plan, const plan::WithdrawalStrategy& strategy) {
  const auto* overrides = std::get_if<plan::YearlyOverrideWithdrawal>(&plan.retirement.withdrawalStrategy.value);
  return overrides && !overrides->overrides.empty() &&
         !std::holds_alternative<plan::FixedOrderWithdrawal>(strategy.value);
}

}  // namespace vel::decisions
