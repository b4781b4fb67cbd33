#pragma once
// Steps 2.6-2.8: the year's contributions (booked with the surplus step), wages and
// business income per person, payroll and self-employment tax, and the pre-tax
// deferrals that leave ordinary taxable income. Wages after the plan's start (a
// spouse still working) are treated as in any working year.
#include <cstdint>
#include <optional>
#include <vector>

#include "lib/reused_list.hpp"
#include "projection/model.hpp"
#include "rules/household/contributions.hpp"
#include "rules/household/income.hpp"
#include "rules/ssa/formulas.hpp"
#include "rules/tax/payroll.hpp"

namespace vel::engine {

struct PayrollTables {
  const ContributionTables& contributions;
  const ssa::SsParameters& ssParameters;
  const ssa::AwiSeriesAccessor* awi = nullptr;
  int64_t wageBaseYear = 0;
};

// The year's contribution rows, and the last year's wage base (carried on year by
// year rather than recomputed from the base year each time) with the storage the
// step reuses.
struct PayrollState {
  std::vector<ContributionRow> contributions;  // the year's, read by the surplus step
  std::optional<int64_t> wageCapYear;
  double wageCap = 0;
  ReusedList<IncomeRowAmount> incomeRows;
  std::vector<PayrollStream> streams;
  std::vector<double> wages;
  std::vector<tax::SelfEmploymentPerson> workers;
  std::vector<PayrollInputs> people;
};

struct PayrollYear {
  double payrollTax = 0;  // FICA on the year's wages
  tax::SelfEmploymentTax selfEmployment;
};

// `tranches` are the year's vested stock wages (the equity step's).
PayrollYear savingAndPayroll(const EnginePlan& p, const PayrollTables& tables, int64_t year, int64_t currentYear,
                             const std::vector<PayrollTranche>& tranches, PayrollState& state, ProjectedIncome& f);

}  // namespace vel::engine
