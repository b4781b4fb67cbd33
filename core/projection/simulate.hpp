#pragma once
// The projection of one household plan, year by year, from the first simulated year
// to the end of the horizon.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/json.hpp"
#include "projection/model.hpp"
#include "projection/result.gen.hpp"
#include "refdata/store.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/accounts/spending_policy.hpp"
#include "rules/benefits/irmaa.hpp"
#include "rules/household/income.hpp"
#include "rules/household/income_riders.hpp"
#include "rules/tax/annual.hpp"

namespace vel::engine {

// The result of a run (SimulationResult, its YearResult rows with their YearTrace,
// the summary and the diagnostics) is generated from core/projection/schema/result.yaml.
using projection::AcaDetail;
using projection::BudgetDetail;
using projection::CobraDetail;
using projection::Diagnostic;
using projection::IncomeRow;
using projection::InheritedDetailRow;
using projection::RmdDetailRow;
using projection::RothConversionDetail;
using projection::RothConversionKind;
using projection::SimulationResult;
using projection::SimulationSummary;
using projection::SizingIteration;
using projection::SurvivorTrace;
using projection::YearIncome;
using projection::YearResult;
using projection::YearTrace;

// The year's taxes as the tax step reports them.
using YearTax = tax::YearTax;

class YearTables;  // projection/run_tables.hpp

// The one test of a year that ran short: the accounts could not supply the year's
// withdrawal target, short by more than a dollar (less is rounding in the sizing; the
// WITHDRAWAL_SHORTFALL notice uses the same dollar). The summary's depletion year is
// the first such year; every screen and rule that names "the year the money runs
// short" reads that year or this flag.
inline constexpr double kShortfallTolerance = 1.0;
inline bool shortOfFunds(double withdrawalShortfall) { return withdrawalShortfall > kShortfallTolerance; }

// Computes the plan's own risk distribution from a baseline run (risk analysis
// supplies it; a throw leaves the plan risk empty).
using PlanRiskFactory = std::function<std::shared_ptr<const PlanRiskView>(const SimulationResult& baseline)>;

struct SimulateOptions {
  std::optional<int64_t> currentYear;
  bool validateInput = true;
  const RiskSurfaceView* riskSurface = nullptr;
  PlanRiskFactory computePlanRisk;
  // Set on the second run of the risk-based policy.
  const SimulationResult* riskGrowthBaseline = nullptr;
  const PlanRiskView* planRisk = nullptr;
  // Keep the tax step's detail records of every year for the engine viewer; the
  // searches leave it off.
  bool trace = false;
  // Keep them for this one year only (the engine viewer's chosen year): the other
  // years cost what an untraced run's do.
  std::optional<int64_t> traceYear;
  // The reference data in force; the built-in bundle when not given.
  refdata::RefDataHandle refData;
  // Write the spending policy's notes with their figures; a search that reads only the
  // figures of its runs may leave it off (each note keeps its words).
  bool policyNoteFigures = true;
  // The federal tables and Medicare surcharge tiers of each year, kept between the
  // runs of one search; none: each run carries them itself.
  YearTables* yearTables = nullptr;
};

// The plan checks: a home or rental sold after the horizon's last year.
void checkSaleYears(const EnginePlan& plan);
// The plan with a start before the current year moved to it (horizon shortened, at least 1).
EnginePlan movedToCurrentYear(const EnginePlan& plan, int64_t currentYear);

int64_t firstSimulatedYear(const EnginePlan& plan, int64_t currentYear);

// Stock share of the plan's investments for the year, each account's allocation
// (or glide path) weighted by its entered balance; none when no account with an
// allocation has a positive balance.
std::optional<double> allocationEquityShare(const EnginePlan& plan, int64_t year);
// The same, 0.6 when unknown.
double portfolioEquityShare(const EnginePlan& plan, int64_t year);
// One amount of a year's budget: a budget line, a home's loan payment or ongoing cost, or rent.
struct BudgetLineAmount {
  std::string id, category, description;
  double annual = 0;
  bool required = true, isDebtPayment = false;
};
// The amounts the year's budget total is made of, in that year's dollars.
std::vector<BudgetLineAmount> budgetAmountsForYear(const EnginePlan& plan, int64_t year, int64_t currentYear);
// The year's budget lines and housing costs split by priority, as the projection
// counts them (lines in their years, retirement amounts, inflation, mortgages and rent).
struct BudgetLinesSplit {
  double total = 0, required = 0, optional = 0;
};
BudgetLinesSplit budgetLinesForYear(const EnginePlan& plan, int64_t year, int64_t currentYear);

SimulationResult simulate(const EnginePlan& plan, const SimulateOptions& options);

double realDrawGrowthFromBaseline(const EnginePlan& plan, const SimulationResult& baseline, int64_t fromYear);
double projectTrailingDraw(double amount, double growth, int window);

// The result as JSON text, written straight from the records.
std::string simulationResultText(const SimulationResult& r);
// The same text appended to `out`.
void appendSimulationResultText(std::string& out, const SimulationResult& r);

}  // namespace vel::engine
