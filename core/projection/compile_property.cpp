// Homes and rental properties, read from the plan record.
#include "projection/compile_helpers.hpp"
#include "projection/compile_household.hpp"

namespace vel::engine {

namespace {

std::vector<BasisAdjustment> adjustments(const std::vector<plan::CostBasisAdjustment>& list) {
  std::vector<BasisAdjustment> out;
  out.reserve(list.size());
  for (const auto& a : list) out.push_back({a.year, a.amount});
  return out;
}

// A template, so it takes the sale plan of a home or a rental alike, as long as the type has the
// three fields read here. No sale plan stays nullopt.
template <class SalePlan>
std::optional<SalePlanTerms> salePlanOf(const std::optional<SalePlan>& sale) {
  if (!sale) return std::nullopt;
  return SalePlanTerms{sale->saleYear, sale->expectedSalePriceTodayDollars, sale->salesCommissionRate};
}

EscalationTerms escalationOf(const plan::EscalationRule& rule) {
  EscalationTerms t;
  // std::visit needs the same return type from every alternative, so each rule type must have a
  // kind of one shared type.
  t.kind = std::visit([](const auto& r) { return r.kind; }, rule.value);
  // The variant holds one rule, so at most one of these two tests succeeds. A rule of another type
  // passes on its kind alone, and both rates keep their defaults.
  if (const auto* fixed = std::get_if<plan::FixedEscalation>(&rule.value)) t.ratePerYear = fixed->ratePerYear;
  if (const auto* stage = std::get_if<plan::CareerStageEscalation>(&rule.value)) t.earlyRate = stage->earlyRate;
  return t;
}

}  // namespace

// compilePropertyPlan runs this for each rental, so a rental compiled on its own gets the same
// terms as one inside a plan.
RentalPlan compileRental(const plan::RentalProperty& r) {
  RentalPlan x;
  x.id = r.id;
  x.description = r.description;
  x.ownedBy = std::string(plan::toString(r.ownedBy));
  x.currentValue = r.currentValue;
  x.appreciationRatePerYear = r.appreciationRatePerYear;
  x.costBasis = r.costBasis;
  x.costBasisAdjustments = adjustments(r.costBasisAdjustments);
  x.accumulatedDepreciation = r.accumulatedDepreciation;
  x.annualDepreciationDeduction = r.annualDepreciationDeduction;
  x.monthlyRentalIncome = r.monthlyRentalIncome;
  x.rentEscalationRule = escalationOf(r.rentEscalationRule);
  x.expensesIncreasePercent = r.expensesIncreasePercent;
  x.mgmtFeePercent = r.mgmtFeePercent;
  x.annualMgmtFees = r.annualMgmtFees;
  x.annualTaxes = r.annualTaxes;
  x.annualInsurance = r.annualInsurance;
  x.annualRepairs = r.annualRepairs;
  x.annualHoaFees = r.annualHoaFees;
  x.monthlyRentalExpenses = r.monthlyRentalExpenses;
  // Without a mortgage x.mortgage keeps its default. The braces fill RentalMortgage by position,
  // so the order of the values matters.
  if (r.mortgage)
    x.mortgage = RentalMortgage{r.mortgage->monthlyPayment, r.mortgage->payoffYear, r.mortgage->payoffMonth,
                                r.mortgage->interestRate, r.mortgage->currentBalance};
  for (const auto& e : r.plannedExpenses) x.plannedExpenses.push_back({e.year, e.amountTodayDollars});
  // The cast on the expected life is written out because a braced list rejects an implicit
  // conversion from a integer variable to double.
  for (const auto& item : r.majorItems)
    x.majorItems.push_back({item.installYear, static_cast<double>(item.expectedLifeYears),
                            item.replacementCostTodayDollars, item.includeInCashflow});
  x.incomePassThroughPercent = r.incomePassThroughPercent;
  x.salePlan = salePlanOf(r.salePlan);
  return x;
}

PropertyPlan compilePropertyPlan(const plan::Plan& j) {
  PropertyPlan p;
  for (const auto& h : j.homes) {
    HomePlan x;
    x.id = h.id;
    x.description = h.description;
    x.ownedBy = std::string(plan::toString(h.ownedBy));
    x.currentValue = h.currentValue;
    x.appreciationRatePerYear = h.appreciationRatePerYear;
    x.costBasis = h.costBasis;
    x.costBasisAdjustments = adjustments(h.costBasisAdjustments);
    x.mortgagePayoffAtSale = h.mortgagePayoffAtSale;
    x.salePlan = salePlanOf(h.salePlan);
    // x is built afresh in each pass, so its contents can be moved out here.
    p.homes.push_back(std::move(x));
  }
  for (const auto& r : j.rentals) p.rentals.push_back(compileRental(r));
  const plan::RetirementSettings& ret = j.retirement;
  p.startYear = ret.startYear;
  // rateTableOf turns a constant rate into a flat table and a per-year schedule into a list of
  // rates, so readers of p do not deal with the plan's variant.
  p.inflation = rateTableOf(ret.inflation);
  p.socialSecurityCola = rateTableOf(ret.socialSecurityCola);
  p.filingStatus = std::string(plan::toString(j.taxes.filingStatus));
  p.state = j.taxes.state;
  // deceasedId and deceasedYear are set together or not at all; without a scenario both keep their
  // defaults.
  if (ret.survivorScenario) {
    p.deceasedId = std::string(plan::toString(ret.survivorScenario->deceasedId));
    p.deceasedYear = ret.survivorScenario->deceasedYear;
  }
  return p;
}

}  // namespace vel::engine
