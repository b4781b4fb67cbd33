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
#include "refdata/store.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/accounts/spending_policy.hpp"
#include "rules/benefits/irmaa.hpp"
#include "rules/household/income.hpp"
#include "rules/household/income_riders.hpp"
#include "rules/tax/annual.hpp"

namespace vel::engine {

struct Diagnostic {
  int64_t year = 0;
  enum class Severity : uint8_t { info, warning, critical } severity = Severity::info;
  std::string code;
  std::string message;
};

struct YearIncome {
  double byCategory[kIncomeCategoryCount] = {};
  double total = 0;
};

struct IncomeRow {
  std::string streamId, description, attributedTo;
  double amount = 0;
};

// The year's taxes as the tax step reports them.
using YearTax = tax::YearTax;

struct SizingIteration {
  int pass = 0;
  double taxEstimate = 0, withdrawal = 0;
};

struct RentalDetail {
  double taxableRentalIncome = 0;
};

struct InheritedDetailRow {
  std::string description;
  double balanceStart = 0, yearsLeft = 0, forced = 0, balanceEnd = 0;
};

struct CobraDetail {
  double monthsThisYear = 0, monthlyPremiumNominal = 0, annual = 0;
};

struct AcaDetail {
  double magi = 0, householdSize = 0, benchmarkAnnual = 0, subsidyAnnual = 0, premiumPaidAnnual = 0;
  int marketplaceMemberCount = 0;
  double fplPct = 0;
};

// How the year's Roth conversion was sized. The figures of the other kind (no
// strategy, or a year outside the window) are zero.
struct RothConversionDetail {
  enum class Kind : uint8_t { other, fillBracket, fillIrmaaThreshold };
  Kind kind = Kind::other;
  RothConversionSettings::Strategy strategy = RothConversionSettings::Strategy::none;
  double targetRate = 0;
  int64_t targetIrmaaTier = 1;
  double irmaaSafetyBuffer = 0;
  double alreadyTaxableIncome = 0, unusedDeduction = 0, ssMadeTaxable = 0;
  double bracketTop = 0, bracketRoom = 0;  // infinite: no limit
  double availableTaxDeferred = 0, conversionAmount = 0;
};

struct YearTrace {
  // equityVestingDetail, isoSaleDetail, esppSaleDetail, nuaDistributionDetail
  std::optional<VestingResult> equityVesting;
  std::optional<ShareSalesResult> isoSales, esppSales;
  std::vector<NuaDetail> nuaDetail;
  // educationFundingDetail, rollover529Detail (only in years that have them), kept
  // typed so that a year builds no JSON; written out with the result
  std::optional<EducationFundingResult> educationFunding;
  std::optional<Rollover529Result> rollover529;
  // survivor (plans with a survivor scenario) and stepUpBasisDetail (the death year)
  bool survivor = false, isYearOfDeath = false, isAfterDeath = false;
  std::string_view effectiveFilingStatus;
  double yearOfDeathRmd = 0, rolloverAmount = 0;
  std::vector<StepUpDetailRow> stepUpBasisDetail;
  // incomeDetail: the recurring stream rows with their escalation detail
  std::vector<IncomeStreamRow> incomeDetail;
  // inheritedDetail
  std::vector<InheritedDetailRow> inheritedDetail;
  // budgetDetail
  double budgetBase = 0, budgetIrmaa = 0, budgetMortgage = 0, budgetDebt = 0, budgetTotal = 0, lineItemTotal = 0;
  std::optional<benefits::IrmaaDetail> irmaaDetail;
  std::optional<CobraDetail> cobraDetail;
  std::optional<AcaDetail> acaDetail;
  RothConversionDetail rothConvDetail;
  // The tax step's detail records (taxDetail, federalProjection, ...), only in a
  // traced run.
  Json taxRecords;
  // withdrawalSizing
  double grossNeed = 0, finalNeed = 0, target = 0, healthcareOutOfPocket = 0, netCashIncome = 0, taxWithheld = 0,
         rmdFloor = 0;
  bool converged = true;
  std::vector<SizingIteration> iterations;
  // reinvestDetail, contributionDetail, selfEmploymentTax
  double cashInflow = 0, cashOutflow = 0;
  ReinvestDetail reinvest;
  std::vector<ContributionRow> contributionDetail;
  double selfEmploymentTax = 0;
};

struct YearResult {
  int64_t year = 0;
  int64_t yearIndex = 0;
  int64_t agePrimary = 0;
  std::optional<int64_t> ageSpouse;
  double budget = 0;
  std::vector<IncomeRow> incomeByStream;
  std::optional<SurvivorIncomeRatio> survivorIncomeRatio;
  std::vector<IncomeRiderRow> incomeRiders;
  YearIncome income;
  double baseWithdrawalNeed = 0;
  double rmdFloor = 0;
  double actualWithdrawal = 0;
  double withdrawalShortfall = 0;
  BucketMap withdrawalsByBucket{};
  double reinvestedSurplus = 0;
  double taxableIncome = 0;
  // bracketReading: the federal bracket at the taxable income (no top: the top bracket)
  double marginalRate = 0;
  std::optional<double> bracketTop;
  double magi = 0;
  YearTax tax;
  benefits::YearIrmaa irmaa;
  double acaSubsidyAnnual = 0, acaPremiumPaidAnnual = 0, cobraPremiumAnnual = 0, preMedicareOopAnnual = 0,
         vaCopayAnnual = 0;
  double rothConversionAmount = 0;
  SaleEvents sales;
  std::vector<VehicleSale> vehicleSales;
  BucketMap endingBalances{};
  double endingLockedInTrusts = 0;
  double endingTotalInvestments = 0;
  double endingHomeValues = 0, endingRentalValues = 0, endingVehicleValues = 0, endingCash = 0, endingPolicyValue = 0;
  double endingMortgagePrincipal = 0;
  double endingNetWorth = 0;
  double setAside = 0;  // kept for the essentials and depletion checks, not written out
  YearTrace trace;
  std::optional<SpendingPolicyOutcome> spendingPolicy;
};

struct SimulationSummary {
  bool moneyLastedFullHorizon = true;
  int64_t yearsLasted = 0;
  int64_t terminalYear = 0;
  double terminalBalance = 0;
  double peakNetWorth = 0;
  int64_t peakNetWorthYear = 0;
  double totalTaxesPaid = 0;
  double startingTotalInvestments = 0;
  double total529RolledToOwnRoth = 0, total529TransferredOut = 0;
};

struct SimulationResult {
  std::vector<YearResult> yearResults;
  SimulationSummary summary;
  std::vector<Diagnostic> diagnostics;
};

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
  // The reference data in force; the built-in bundle when not given.
  refdata::RefDataHandle refData;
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
// The year's budget lines and housing costs whose priority is not "Required".
double optionalBudgetLinesForYear(const EnginePlan& plan, int64_t year, int64_t currentYear);

SimulationResult simulate(const EnginePlan& plan, const SimulateOptions& options);

double realDrawGrowthFromBaseline(const EnginePlan& plan, const SimulationResult& baseline, int64_t fromYear);
double projectTrailingDraw(double amount, double growth, int window);

Json yearResultJson(const YearResult& y);
Json simulationResultJson(const SimulationResult& r);

}  // namespace vel::engine
