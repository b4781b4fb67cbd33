#include "projection/simulate.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "lib/dmath.hpp"
#include "lib/error.hpp"
#include "lib/reused_list.hpp"
#include "lib/text.hpp"
#include "projection/run.hpp"
#include "projection/run_tables.hpp"
#include "projection/steps/budget.hpp"
#include "projection/steps/growth.hpp"
#include "refdata/overrides.hpp"
#include "rules/benefits/aca.hpp"
#include "rules/benefits/irmaa.hpp"
#include "rules/benefits/medicaid.hpp"
#include "rules/benefits/rmd.hpp"
#include "rules/household/income.hpp"
#include "rules/household/income_riders.hpp"
#include "rules/ssa/formulas.hpp"
#include "rules/tax/annual.hpp"
#include "rules/tax/federal.hpp"
#include "rules/tax/gains.hpp"
#include "rules/tax/payroll.hpp"
#include "rules/tax/social_security.hpp"
#include "rules/tax/state.hpp"
#include "rules/tax/state_finish.hpp"

namespace vel::engine {

namespace {

using Sev = Diagnostic::Severity;

template <class T>
Json orNull(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

Json irmaaJson(const benefits::YearIrmaa& i) {
  return {{"applies", i.applies},
          {"tier", orNull(i.tier)},
          {"partBPremiumMonthly", i.partBPremiumMonthly},
          {"partDSurchargeMonthly", i.partDSurchargeMonthly},
          {"triggeredByMagiYear", orNull(i.triggeredByMagiYear)},
          {"surchargeAnnual", i.surchargeAnnual}};
}

Json irmaaDetailJson(const benefits::IrmaaDetail& d) {
  return {{"lookbackYear", d.lookbackYear},
          {"lookbackMagi", d.lookbackMagi},
          {"tier", d.tier},
          {"enrollees", d.enrollees},
          {"partBPremiumMonthlyPerPerson", d.partBPremiumMonthlyPerPerson},
          {"partDSurchargeMonthlyPerPerson", d.partDSurchargeMonthlyPerPerson},
          {"filingStatus", std::string(benefits::toString(d.filingStatus))},
          {"tierMagiMin", d.tierMagiMin},
          {"tierMagiMax", orNull(d.tierMagiMax)},
          {"basePartBPremiumMonthly", d.basePartBPremiumMonthly},
          {"enrolleesPartB", d.enrolleesPartB},
          {"enrolleesPartD", d.enrolleesPartD},
          {"annualSurcharge", d.annualSurcharge}};
}

Json finiteOrNull(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

Json rothDetailJson(const RothConversionDetail& d) {
  using K = RothConversionDetail::Kind;
  Json j = {{"strategy", std::string(rothStrategyId(d.strategy))}, {"targetRate", d.targetRate}};
  if (d.kind == K::fillIrmaaThreshold) {
    j["targetIrmaaTier"] = d.targetIrmaaTier;
    j["irmaaSafetyBuffer"] = d.irmaaSafetyBuffer;
  }
  j["alreadyTaxableIncome"] = d.alreadyTaxableIncome;
  if (d.kind == K::fillBracket) j["unusedDeduction"] = d.unusedDeduction;
  if (d.kind == K::fillBracket) j["ssMadeTaxable"] = d.ssMadeTaxable;
  j["bracketTop"] = finiteOrNull(d.bracketTop);
  j["bracketRoom"] = finiteOrNull(d.bracketRoom);
  j["availableTaxDeferred"] = d.availableTaxDeferred;
  j["conversionAmount"] = d.conversionAmount;
  return j;
}

const char* severityId(Sev s) { return s == Sev::info ? "info" : s == Sev::warning ? "warning" : "critical"; }

}  // namespace

std::string_view incomeCategoryId(IncomeCategory c) {
  static constexpr std::string_view kIds[] = {"socialSecurity", "pension", "annuity", "vaBenefit",
                                              "employment",     "rental",  "other",   "lumpSum"};
  return kIds[static_cast<int>(c)];
}

std::optional<double> allocationEquityShare(const EnginePlan& plan, int64_t year) {
  return planEquityShare(plan, year);
}

double portfolioEquityShare(const EnginePlan& plan, int64_t year) {
  // A portfolio of unknown mix is read as 60/40.
  return allocationEquityShare(plan, year).value_or(0.6);
}

double optionalBudgetLinesForYear(const EnginePlan& plan, int64_t year, int64_t currentYear) {
  return budgetForYear(plan, year, currentYear).optional;
}

int64_t firstSimulatedYear(const EnginePlan& plan, int64_t currentYear) {
  return plan.startYear < currentYear || plan.simulateFromCurrentYear ? currentYear : plan.startYear;
}

double projectTrailingDraw(double amount, double growth, int window) {
  // The growth axis of the risk surface runs from −6 % to +5 %.
  const double g = std::clamp(growth, -0.06, 0.05);
  return amount * dmath::pow(1 + g, static_cast<double>(window + 1) / 2);
}

double realDrawGrowthFromBaseline(const EnginePlan& plan, const SimulationResult& baseline, int64_t fromYear) {
  const YearResult* first = nullptr;
  const YearResult* last = nullptr;
  int count = 0;
  for (const YearResult& r : baseline.yearResults) {
    if (r.year < fromYear || r.withdrawalShortfall > 0.5 || !(r.actualWithdrawal > 0.5)) continue;
    if (!first) first = &r;
    last = &r;
    ++count;
  }
  if (count < 2) return 0;
  const double span = static_cast<double>(last->year - first->year);
  const double firstDraw = std::max(0.0, first->actualWithdrawal);
  if (!(span > 0) || !(firstDraw > 0)) return 0;
  const double r = rateForYearOffset(plan.inflation, 0);
  const double deflated = last->actualWithdrawal / dmath::pow(1 + r, span);
  if (!(deflated > 0)) return -1;
  return dmath::pow(deflated / firstDraw, 1 / span) - 1;
}

void checkSaleYears(const EnginePlan& plan) {
  const int64_t lastYear = plan.startYear + plan.horizonYears - 1;
  std::string problems;
  for (const auto& s : plan.saleYears)
    if (s.saleYear > lastYear)
      problems += std::string("\n  - ") + (s.rental ? "Rental '" : "Home '") + s.description + "' sale year " +
                  std::to_string(s.saleYear) + " is past the planning horizon (" + std::to_string(lastYear) + ").";
  if (!problems.empty()) throw Error("simulate: plan validation failed:" + problems);
}

EnginePlan movedToCurrentYear(const EnginePlan& plan, int64_t currentYear) {
  EnginePlan moved = plan;
  if (plan.startYear < currentYear) {
    moved.horizonYears = std::max<int64_t>(1, plan.horizonYears - (currentYear - plan.startYear));
    moved.startYear = currentYear;
  }
  return moved;
}

SimulationResult simulate(const EnginePlan& original, const SimulateOptions& options) {
  const int64_t currentYear =
      options.currentYear    ? *options.currentYear
      : original.updatedYear ? *original.updatedYear
                             : throw Error("simulate: the plan has no meta.updatedAt and no currentYear was given.");

  // Risk-based rails: a baseline run without rails first, then the real run.
  if (original.policy.kind == SpendingPolicySettings::Kind::riskBased && options.riskSurface &&
      !options.riskGrowthBaseline) {
    SimulateOptions base = options;
    base.riskSurface = nullptr;
    base.validateInput = false;
    base.planRisk = nullptr;
    const SimulationResult baseline = simulate(original, base);
    std::shared_ptr<const PlanRiskView> risk;
    if (options.computePlanRisk) {
      try {
        risk = options.computePlanRisk(baseline);
      } catch (...) {
        risk.reset();  // the rails then fall back to the surface alone
      }
    }
    SimulateOptions real = options;
    real.riskGrowthBaseline = &baseline;
    real.planRisk = risk.get();
    return simulate(original, real);
  }

  const int64_t first = firstSimulatedYear(original, currentYear);
  const EnginePlan* plan = &original;
  EnginePlan moved;
  if (original.startYear < currentYear) {
    moved = original;
    moved.horizonYears = std::max<int64_t>(1, original.horizonYears - (currentYear - original.startYear));
    moved.startYear = currentYear;
    plan = &moved;
  }
  if (options.validateInput) checkSaleYears(*plan);
  // The plan's own corrections to the reference data act on the whole run.
  const refdata::RefDataHandle base = options.refData ? options.refData : refdata::bundledRefData();
  const refdata::RefDataHandle ref = applyPlanRefDataOverrides(base, plan->loopTax.refDataOverrides);
  if (ref == base) return Run(*plan, options, currentYear, first).run();
  SimulateOptions corrected = options;
  corrected.refData = ref;
  return Run(*plan, corrected, currentYear, first).run();
}

Json yearResultJson(const YearResult& y) {
  Json j = Json::object();
  j["year"] = y.year;
  j["yearIndex"] = y.yearIndex;
  j["ages"] = {{"primary", y.agePrimary}, {"spouse", y.ageSpouse ? Json(*y.ageSpouse) : Json(nullptr)}};
  j["budget"] = y.budget;
  Json streams = Json::array();
  for (const IncomeRow& r : y.incomeByStream)
    if (r.amount != 0)
      streams.push_back({{"streamId", r.streamId},
                         {"description", r.description},
                         {"amount", r.amount},
                         {"attributedTo", r.attributedTo}});
  j["incomeByStream"] = std::move(streams);
  if (y.survivorIncomeRatio) {
    auto ratio = [](const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); };
    j["survivorIncomeRatio"] = {{"ifPrimaryDies", ratio(y.survivorIncomeRatio->ifPrimaryDies)},
                                {"ifSpouseDies", ratio(y.survivorIncomeRatio->ifSpouseDies)}};
  }
  Json income = Json::object();
  for (int c = 0; c < kIncomeCategoryCount; ++c)
    income[std::string(incomeCategoryId(static_cast<IncomeCategory>(c)))] = y.income.byCategory[c];
  income["total"] = y.income.total;
  j["income"] = std::move(income);
  j["baseWithdrawalNeed"] = y.baseWithdrawalNeed;
  j["rmdFloor"] = y.rmdFloor;
  if (!y.incomeRiders.empty()) {
    Json riders = Json::array();
    for (const IncomeRiderRow& r : y.incomeRiders) riders.push_back(incomeRiderRowJson(r));
    j["incomeRiders"] = std::move(riders);
  }
  j["actualWithdrawal"] = y.actualWithdrawal;
  j["withdrawalShortfall"] = y.withdrawalShortfall;
  j["withdrawalsByBucket"] = bucketMapJson(y.withdrawalsByBucket);
  j["reinvestedSurplus"] = y.reinvestedSurplus;
  j["taxableIncome"] = y.taxableIncome;
  j["bracketReading"] = {{"marginalRate", y.marginalRate},
                         {"top", orNull(y.bracketTop)},
                         {"room", y.bracketTop ? Json(*y.bracketTop - y.taxableIncome) : Json(nullptr)}};
  j["magi"] = y.magi;
  j["tax"] = tax::toJson(y.tax);
  j["irmaa"] = irmaaJson(y.irmaa);
  j["acaSubsidyAnnual"] = y.acaSubsidyAnnual;
  j["acaPremiumPaidAnnual"] = y.acaPremiumPaidAnnual;
  j["cobraPremiumAnnual"] = y.cobraPremiumAnnual;
  j["preMedicareOopAnnual"] = y.preMedicareOopAnnual;
  j["vaCopayAnnual"] = y.vaCopayAnnual;
  j["rothConversionAmount"] = y.rothConversionAmount;
  j["homeSale"] = y.sales.homeSale() ? homeSaleJson(*y.sales.homeSale()) : Json(nullptr);
  Json rentalSales = Json::array();
  for (const RentalSaleRecord& sale : y.sales.rentalSales) rentalSales.push_back(rentalSaleJson(sale));
  j["rentalSale"] = std::move(rentalSales);
  Json vehicleSales = Json::array();
  for (const VehicleSale& sale : y.vehicleSales)
    vehicleSales.push_back({{"vehicleId", sale.vehicleId},
                            {"description", sale.description},
                            {"grossProceeds", sale.grossProceeds},
                            {"loanPayoff", sale.loanPayoff},
                            {"netProceeds", sale.netProceeds}});
  j["vehicleSale"] = std::move(vehicleSales);
  j["endingBalances"] = bucketMapJson(y.endingBalances);
  j["endingLockedInTrusts"] = y.endingLockedInTrusts;
  j["endingTotalInvestments"] = y.endingTotalInvestments;
  j["endingHomeValues"] = y.endingHomeValues;
  j["endingRentalValues"] = y.endingRentalValues;
  j["endingVehicleValues"] = y.endingVehicleValues;
  j["endingCash"] = y.endingCash;
  j["endingPolicyValue"] = y.endingPolicyValue;
  j["endingMortgagePrincipal"] = y.endingMortgagePrincipal;
  j["endingNetWorth"] = y.endingNetWorth;
  const YearTrace& t = y.trace;
  Json iterations = Json::array();
  for (const SizingIteration& it : t.iterations)
    iterations.push_back({{"pass", it.pass}, {"taxEstimate", it.taxEstimate}, {"withdrawal", it.withdrawal}});
  Json trace = Json::object();
  if (t.survivor)
    trace["survivor"] = {{"isYearOfDeath", t.isYearOfDeath},
                         {"isAfterDeath", t.isAfterDeath},
                         {"effectiveFilingStatus", t.effectiveFilingStatus},
                         {"yearOfDeathRmd", t.yearOfDeathRmd},
                         {"rolloverAmount", t.rolloverAmount}};
  if (!t.stepUpBasisDetail.empty()) {
    Json rows = Json::array();
    for (const StepUpDetailRow& r : t.stepUpBasisDetail)
      rows.push_back({{"accountId", r.accountId},
                      {"description", r.description},
                      {"ownedBy", r.ownedBy},
                      {"fraction", r.fraction},
                      {"fmv", r.fmv},
                      {"basisBefore", r.basisBefore},
                      {"basisAfter", r.basisAfter},
                      {"delta", r.delta}});
    trace["stepUpBasisDetail"] = std::move(rows);
  }
  if (!t.incomeDetail.empty()) {
    Json rows = Json::array();
    for (const IncomeStreamRow& r : t.incomeDetail) {
      Json row = {
          {"streamId", r.streamId}, {"description", r.description}, {"taxTreatment", taxTreatmentId(r.taxTreatment)}};
      row.update(streamDetailJson(*r.detail));
      rows.push_back(std::move(row));
    }
    trace["incomeDetail"] = std::move(rows);
  }
  if (t.irmaaDetail) trace["irmaaDetail"] = irmaaDetailJson(*t.irmaaDetail);
  if (t.cobraDetail)
    trace["cobraDetail"] = {{"monthsThisYear", t.cobraDetail->monthsThisYear},
                            {"monthlyPremiumNominal", t.cobraDetail->monthlyPremiumNominal},
                            {"annual", t.cobraDetail->annual}};
  if (const auto& a = t.acaDetail)
    trace["acaDetail"] = {{"eligible", true},
                          {"magi", a->magi},
                          {"householdSize", a->householdSize},
                          {"benchmarkAnnual", a->benchmarkAnnual},
                          {"subsidyAnnual", a->subsidyAnnual},
                          {"premiumPaidAnnual", a->premiumPaidAnnual},
                          {"marketplaceMemberCount", a->marketplaceMemberCount},
                          {"fplPct", a->fplPct}};
  trace["budgetDetail"] = {{"base", t.budgetBase}, {"irmaa", t.budgetIrmaa}, {"mortgage", t.budgetMortgage},
                           {"debt", t.budgetDebt}, {"total", t.budgetTotal}, {"lineItemTotal", t.lineItemTotal}};
  trace["withdrawalSizing"] = {{"grossNeed", t.grossNeed},
                               {"iterations", std::move(iterations)},
                               {"converged", t.converged},
                               {"finalNeed", t.finalNeed},
                               {"target", t.target},
                               {"budget", t.budgetTotal},
                               {"healthcareOutOfPocket", t.healthcareOutOfPocket},
                               {"netCashIncome", t.netCashIncome},
                               {"taxWithheld", t.taxWithheld},
                               {"rmdFloor", t.rmdFloor}};
  if (!t.inheritedDetail.empty()) {
    Json rows = Json::array();
    for (const InheritedDetailRow& r : t.inheritedDetail)
      rows.push_back({{"description", r.description},
                      {"balanceStart", r.balanceStart},
                      {"yearsLeft", r.yearsLeft},
                      {"forced", r.forced},
                      {"balanceEnd", r.balanceEnd}});
    trace["inheritedDetail"] = std::move(rows);
  }
  trace["rothConvDetail"] = rothDetailJson(t.rothConvDetail);
  if (t.taxRecords.is_object())
    for (const auto& [key, value] : t.taxRecords.items()) trace[key] = value;
  if (t.educationFunding) trace["educationFundingDetail"] = toJson(*t.educationFunding);
  if (t.rollover529) trace["rollover529Detail"] = toJson(*t.rollover529);
  if (t.equityVesting) trace["equityVestingDetail"] = toJson(*t.equityVesting);
  if (t.isoSales) trace["isoSaleDetail"] = isoSalesJson(*t.isoSales);
  if (t.esppSales) trace["esppSaleDetail"] = esppSalesJson(*t.esppSales);
  if (!t.nuaDetail.empty()) {
    Json rows = Json::array();
    for (const NuaDetail& d : t.nuaDetail)
      rows.push_back({{"accountId", d.accountId},
                      {"destinationAccountId", d.destinationAccountId},
                      {"totalDistributed", d.totalDistributed},
                      {"ordinaryIncome", d.ordinaryIncome},
                      {"nuaAmount", d.nuaAmount}});
    trace["nuaDistributionDetail"] = std::move(rows);
  }
  trace["reinvestDetail"] = reinvestDetailJson(t.reinvest);
  if (t.selfEmploymentTax > 0) trace["selfEmploymentTax"] = t.selfEmploymentTax;
  if (!t.contributionDetail.empty()) {
    Json rows = Json::array();
    for (const ContributionRow& c : t.contributionDetail)
      rows.push_back({{"accountId", c.accountId},
                      {"isIncomeLinked", c.isIncomeLinked},
                      {"employeeAmount", c.employeeAmount},
                      {"employerMatchAmount", c.employerMatchAmount},
                      {"isPreTaxEmployee", c.isPreTaxEmployee},
                      {"overflowAccountId", c.overflowAccountId ? Json(*c.overflowAccountId) : Json(nullptr)},
                      {"overflowAmount", c.overflowAmount}});
    trace["contributionDetail"] = std::move(rows);
  }
  j["trace"] = std::move(trace);
  if (y.spendingPolicy) {
    Json sp = Json::object();
    sp["note"] = y.spendingPolicy->note ? Json(*y.spendingPolicy->note) : Json(nullptr);
    sp["guardrails"] = y.spendingPolicy->guardrails ? guardrailStateJson(*y.spendingPolicy->guardrails) : Json(nullptr);
    if (y.spendingPolicy->standardMultiplier) sp["standardMultiplier"] = *y.spendingPolicy->standardMultiplier;
    if (y.spendingPolicy->scheduledLayer) sp["scheduledLayer"] = *y.spendingPolicy->scheduledLayer;
    j["spendingPolicy"] = std::move(sp);
  }
  return j;
}

Json simulationResultJson(const SimulationResult& r) {
  Json out = Json::object();
  Json rows = Json::array();
  for (const YearResult& y : r.yearResults) rows.push_back(yearResultJson(y));
  out["yearResults"] = std::move(rows);
  const SimulationSummary& s = r.summary;
  out["summary"] = {{"moneyLastedFullHorizon", s.moneyLastedFullHorizon},
                    {"yearsLasted", s.yearsLasted},
                    {"terminalYear", s.terminalYear},
                    {"terminalBalance", s.terminalBalance},
                    {"peakNetWorth", s.peakNetWorth},
                    {"peakNetWorthYear", s.peakNetWorthYear},
                    {"totalTaxesPaid", s.totalTaxesPaid},
                    {"startingTotalInvestments", s.startingTotalInvestments},
                    {"total529RolledToOwnRoth", s.total529RolledToOwnRoth},
                    {"total529TransferredOut", s.total529TransferredOut}};
  Json diags = Json::array();
  for (const Diagnostic& d : r.diagnostics)
    diags.push_back({{"year", d.year}, {"severity", severityId(d.severity)}, {"code", d.code}, {"message", d.message}});
  out["diagnostics"] = std::move(diags);
  return out;
}

}  // namespace vel::engine
