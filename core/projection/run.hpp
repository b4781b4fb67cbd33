#pragma once
// One projection: the set-up, then each year's steps in their order, then the
// summary. The run keeps what is carried from year to year; each step's own work is
// in steps/<step>.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/reused_list.hpp"
#include "lib/year_values.hpp"
#include "projection/ledger.hpp"
#include "projection/model.hpp"
#include "projection/run_tables.hpp"
#include "projection/simulate.hpp"
#include "projection/steps/contributions.hpp"
#include "projection/steps/growth.hpp"
#include "projection/steps/healthcare.hpp"
#include "projection/steps/income_riders.hpp"
#include "projection/steps/other_costs.hpp"
#include "projection/steps/property.hpp"
#include "projection/steps/rmd.hpp"
#include "projection/steps/spending_policy.hpp"
#include "projection/steps/withdrawal_sizing.hpp"
#include "projection/steps/withdrawals.hpp"
#include "projection/steps/year_end.hpp"
#include "rules/household/income.hpp"
#include "rules/tax/annual.hpp"

namespace vel::engine {

class Run {
public:
  Run(const EnginePlan& plan, const SimulateOptions& opt, int64_t currentYear, int64_t firstYear);

  SimulationResult run();

private:
  void setUp();
  void setUpTaxes();
  void spousalTopUpCheck();
  void runYear(int64_t year);
  void projectIncome(int64_t year, YearResult& row, ProjectedIncome& f);
  double inflated(double amount, bool health, int64_t year) const;
  void diag(int64_t year, projection::Severity sev, const char* code, std::string message);

  const EnginePlan& p_;
  const SimulateOptions& opt_;
  const int64_t currentYear_;
  const int64_t firstYear_;
  bool traced_ = false;  // whether the year now running keeps its step records
  SimulationResult result_;
  RunOutcome outcome_;

  // The bundle in force and the tables read from it, shared by every run on it.
  const refdata::RefDataHandle ref_;
  const std::shared_ptr<const RunTables> tables_;
  const tax::FederalTaxData& federal_;
  const tax::StateTaxData& states_;
  const PayrollTables payrollTables_;
  const std::optional<double> iraLimit_;
  const double qlacLimit_;
  const MedicaidTables medicaid_;
  const benefits::PremiumCreditTables& premiumCredit_;

  // What the household holds, carried from year to year.
  Ledger led_, restore_;  // the accounts, and their state at the start of the year's withdrawal pass
  AccountVector startBalances_;
  std::vector<InheritedAccount> inherited_;  // drawn down apart from the buckets
  PropertyState property_;
  std::vector<PolicyState> policies_;
  double cashTotal_ = 0;

  // The income, the steps' memories and the year's tax figures.
  IncomeProjector incomeProjector_;
  ProjectedIncome f_;
  SurvivorContext survivorContext_;  // given to the income projection from the death year on
  ReusedList<SurvivorIncomeRow> ratioRows_;
  std::vector<PayrollTranche> vestingTranches_;
  PayrollState payroll_;
  double payrollTax_ = 0, preTaxIncome_ = 0;
  IncomeRiderStates riders_;
  OtherCostsState otherCosts_;
  std::vector<BudgetLineAmount> budgetLines_;  // the year's budget entries, kept only in a traced run
  CreditInputs credits_;                       // reused every year
  SpendingPolicyState spending_;
  MedicareSurchargeState medicare_;
  RmdState rmd_;
  tax::FederalTaxData ownFederalYear_;  // the year's federal tables, unless kept in opt_.yearTables
  const tax::FederalTaxData* federalYear_ = &ownFederalYear_;
  tax::TaxConfig taxesYear_;
  double planInflRate_ = 0;
  double minimumTaxCredit_ = 0;
  YearValues magiByYear_;  // a re-run of a year overwrites its own entry
  tax::AnnualTaxInput taxIn_;

  // Per-year scratch, kept here so a year allocates nothing beyond its result.
  GrowthScratch growth_;
  GrowthOpenings growthOpenings_;  // a traced run only
  SizingScratch sizing_;
  WithdrawalScratch withdrawals_;
};

}  // namespace vel::engine
