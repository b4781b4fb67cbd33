#include "projection/steps/contributions.hpp"

#include <algorithm>
#include <span>

namespace vel::engine {

namespace {

double wageCapFor(const PayrollTables& tables, int64_t year, PayrollState& state) {
  const auto awi = [&tables](int64_t y) { return tables.awi->forYear(y); };
  if (!state.wageCapYear || year < *state.wageCapYear)
    state.wageCap = ssa::projectWageBase(year, tables.ssParameters.wageBase, tables.wageBaseYear, awi);
  else if (year > *state.wageCapYear)
    state.wageCap = ssa::extendWageBase(state.wageCap, std::max(*state.wageCapYear, tables.wageBaseYear), year, awi);
  state.wageCapYear = year;
  return state.wageCap;
}

}  // namespace

PayrollYear savingAndPayroll(const EnginePlan& p, const PayrollTables& tables, int64_t year, int64_t currentYear,
                             const std::vector<PayrollTranche>& tranches, PayrollState& state, ProjectedIncome& f) {
  state.incomeRows.clear();
  for (const IncomeStreamRow& r : f.byStream) {
    IncomeRowAmount& row = state.incomeRows.next();
    row.streamId = r.streamId;
    row.amount = r.amount;
  }
  contributionsForYear(p.contributions, year, currentYear, tables.contributions,
                       std::span<const IncomeRowAmount>(state.incomeRows.begin(), state.incomeRows.size()),
                       state.contributions);

  state.streams.clear();
  for (const IncomeStreamRow& r : f.byStream) {
    if (!r.recurring) continue;
    for (const IncomeItem& s : p.income)
      if (s.recurring && s.id == r.streamId) {
        if (s.business || s.category == IncomeCategory::employment)
          state.streams.push_back({r.attributedTo, r.amount, s.category == IncomeCategory::employment, s.business});
        break;
      }
  }
  double vestingOrdinary = 0;
  for (const PayrollTranche& t : tranches) vestingOrdinary += t.ordinaryIncome;
  const double wageTotal = f.category(IncomeCategory::employment) + vestingOrdinary;
  ficaWagesByPerson(static_cast<int64_t>(p.persons.size()), state.streams, tranches, wageTotal,
                    f.totalSelfEmploymentProfit, state.people);
  const double wageCap = wageCapFor(tables, year, state);
  state.wages.clear();
  state.workers.clear();
  bool anyWages = false;
  for (const PayrollInputs& w : state.people) {
    state.wages.push_back(w.wages);
    state.workers.push_back({w.wages, w.business});
    anyWages = anyWages || w.wages > 0;
  }
  PayrollYear out;
  out.payrollTax = anyWages ? tax::ficaForYear(state.wages, p.taxes.filingStatus, wageCap) : 0;

  double deferred = 0;
  for (const ContributionRow& row : state.contributions) {
    if (row.isPreTaxEmployee) deferred += row.employeeAmount;
    if (row.overflowBucket && row.overflowAmount > 0)
      if (const auto b = bucketFromId(*row.overflowBucket); b && accountProfile(*b).preTaxContribution)
        deferred += row.overflowAmount;
  }
  f.totalOrdinaryTaxable = std::max(0.0, f.totalOrdinaryTaxable - deferred);
  out.selfEmployment = tax::selfEmploymentTaxForHousehold(state.workers, p.taxes.filingStatus, wageCap);
  return out;
}

}  // namespace vel::engine
