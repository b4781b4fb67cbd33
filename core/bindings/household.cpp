// The household's per-year figures for the screens: costs, rentals, saving and equity
// pay. A plan argument is read through the plan schema and compiled as the projection
// compiles it.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "decisions/frame.hpp"
#include "lib/calendar.hpp"
#include "lib/dmath.hpp"
#include "projection/compile_helpers.hpp"
#include "projection/compile_household.hpp"
#include "rules/household/income_riders.hpp"
#include "rules/household/survivors.hpp"

namespace vel::engine {
namespace {

using namespace ssa::args;

// ---------------------------------------------------------------------------
// Costs: {plan, year, currentYear}

CostsPlan costsArg(const Json& a) { return compileCostsPlan(planRecord(a)); }

Json exportPremiums(const Json& a) { return toJson(policyPremiumsForYear(costsArg(a), integer(a, "year"))); }
Json exportMedical(const Json& a) {
  return toJson(medicalCostsForYear(costsArg(a), integer(a, "year"), integer(a, "currentYear")));
}
// {plan, year, currentYear, benefitsPaidSoFar?}: the running totals come back
// beside the result so a caller stepping through years can pass them on.
Json exportLtc(const Json& a) {
  std::map<std::string, double> paid;
  if (const Json* given = find(a, "benefitsPaidSoFar")) {
    if (!given->is_object()) throw Error("The value of benefitsPaidSoFar must be an object.");
    for (const auto& [id, v] : given->items()) paid[id] = toNumber(v, "benefitsPaidSoFar");
  }
  Json out = toJson(ltcCostsForYear(costsArg(a), integer(a, "year"), integer(a, "currentYear"), paid));
  Json totals = Json::object();
  for (const auto& [id, v] : paid) totals[id] = v;
  out["benefitsPaidSoFar"] = totals;
  return out;
}
Json exportOneTime(const Json& a) {
  return toJson(oneTimeEventsForYear(costsArg(a), integer(a, "year"), integer(a, "currentYear")));
}
Json exportVehicles(const Json& a) {
  return toJson(vehicleCostsForYear(costsArg(a), integer(a, "year"), integer(a, "currentYear")));
}
Json exportEducation(const Json& a) {
  return toJson(educationCostsForYear(costsArg(a), integer(a, "year"), integer(a, "currentYear")));
}
Json exportDependents(const Json& a) {
  return toJson(dependentSupportForYear(costsArg(a), integer(a, "year"), integer(a, "currentYear")));
}
// {vehicle, year}
Json exportCarPaymentMonths(const Json& a) {
  const VehiclePlan vehicle = compileVehicle(record(a, "vehicle", plan::parseVehicle));
  return carPaymentMonthsInYear(vehicle.timing, integer(a, "year"));
}
Json exportRolloverLimit(const Json&) { return kRollover529LifetimeLimit; }

// ---------------------------------------------------------------------------
// Property

// {rental, plan, year, currentYear}
Json exportRentalCashflow(const Json& a) {
  const PropertyPlan property = compilePropertyPlan(planRecord(a));
  const RentalPlan rental = compileRental(record(a, "rental", plan::parseRentalProperty));
  return rentalCashflowJson(rentalCashflowForYear(rental, property, integer(a, "year"), integer(a, "currentYear")));
}

// {stateCode}
Json exportIsCommunityPropertyState(const Json& a) { return isCommunityPropertyState(text(a, "stateCode")); }

// ---------------------------------------------------------------------------
// Saving

ContributionTables federalArg(const Json& obj, const char* key) {
  const Json* federal = find(obj, key);
  return contributionTablesFrom(federal ? *federal : Json(nullptr));
}

// {account, plan, year, federal}: the annual employee limit; null when unlimited.
Json exportContributionLimitFor(const Json& a) {
  const ContributionPlan plan = compileContributionPlan(planRecord(a));
  const ContributionAccount account = compileContributionAccount(record(a, "account", plan::parseInvestment));
  const double limit = contributionLimitFor(account, plan, integer(a, "year"), federalArg(a, "federal"));
  return std::isfinite(limit) ? Json(limit) : Json(nullptr);
}

// {plan, personId}
Json exportRetirementYearOf(const Json& a) {
  return retirementYearOf(compileContributionPlan(planRecord(a)), text(a, "personId"));
}

// {plan, year, currentYear, refData?: {federal?}, incomeRows?: [{streamId, amount}]}
Json exportContributionsForYear(const Json& a) {
  std::vector<IncomeRowAmount> income;
  if (find(a, "incomeRows"))
    for (const auto& r : list(a, "incomeRows")) income.push_back({text(r, "streamId"), number(r, "amount")});
  const Json* refData = find(a, "refData");
  const ContributionTables tables = refData ? federalArg(*refData, "federal") : ContributionTables{};
  const auto rows = contributionsForYear(compileContributionPlan(planRecord(a)), integer(a, "year"),
                                         integer(a, "currentYear"), tables, income);
  Json out = Json::array();
  for (const auto& r : rows) out.push_back(contributionRowJson(r));
  return out;
}

// ---------------------------------------------------------------------------
// Equity pay

// {grant: {offeringStartYear, purchaseYear}, saleYear}: the grant is an ESPP grant of the plan.
Json exportIsEsppQualifyingDisposition(const Json& a) {
  const Json& grant = object(a, "grant");
  return isEsppQualifyingDisposition(integer(grant, "offeringStartYear"), integer(grant, "purchaseYear"),
                                     integer(a, "saleYear"));
}

// ---------------------------------------------------------------------------
// Price level

// {plan, year, fromYear}: what one dollar of `fromYear` has become by `year` at the
// plan's inflation (1 when `year` is not later), for showing a year's amounts in
// today's dollars.
Json exportInflationFactorToYear(const Json& a) {
  const plan::Plan p = planRecord(a);
  return inflationFactorToYear(rateTableOf(p.retirement.inflation), p.retirement.startYear, integer(a, "year"),
                               integer(a, "fromYear"));
}

// ---------------------------------------------------------------------------
// Giving

// {plan, currentYear, refData?}: the plan projected as a search projects a candidate
// (input checks off) and reduced to its lifetime tax cost — income tax plus Medicare
// income-related surcharges less premium credits — for comparing ways to fund a gift.
Json exportProjectedTaxCost(const Json& a) {
  const decisions::SearchContext ctx{refdata::refDataFromArgs(a), integer(a, "currentYear"), {}};
  const decisions::RunSummary s = decisions::summarize(decisions::projectCandidate(planRecord(a), ctx));
  return Json{{"netTaxCost", decisions::netTaxCost(s)},
              {"totalTax", s.totalTax},
              {"irmaaSurcharge", s.irmaaSurcharge},
              {"acaSubsidy", s.acaSubsidy},
              {"terminalBalance", s.terminalBalance},
              {"yearsLasted", s.yearsLasted},
              {"moneyLastedFullHorizon", s.moneyLastedFullHorizon}};
}

// ---------------------------------------------------------------------------
// Balance history

// {history: [{date, balance, contributionSincePrior?, withdrawalSincePrior?}]} in date
// order: the time-weighted annual return between the first and the last snapshot — the
// product over each pair of (balance + withdrawals − contributions) ÷ the previous
// balance, annualised over the whole days between them (365.25 a year). Null with fewer
// than two snapshots, under 30 days, an unreadable date, or a previous balance or a
// period factor that is not positive.
Json exportTimeWeightedReturn(const Json& a) {
  const Json& h = list(a, "history");
  if (h.size() < 2) return nullptr;
  const auto days = daysBetweenDates(text(h.front(), "date"), text(h.back(), "date"));
  if (!days || *days < 30) return nullptr;
  double growth = 1;
  for (size_t i = 1; i < h.size(); ++i) {
    const double previous = number(h[i - 1], "balance");
    if (previous <= 0) return nullptr;
    const double factor = (number(h[i], "balance") + numberOr(h[i], "withdrawalSincePrior", 0) -
                           numberOr(h[i], "contributionSincePrior", 0)) /
                          previous;
    if (factor <= 0) return nullptr;
    growth *= factor;
  }
  return dmath::pow(growth, 365.25 / static_cast<double>(*days)) - 1;
}

// {bucket}
Json exportSupportsIncomeRider(const Json& a) { return supportsIncomeRider(text(a, "bucket")); }

}  // namespace

VEL_EXPORT("policyPremiumsForYear", exportPremiums);
VEL_EXPORT("medicalCostsForYear", exportMedical);
VEL_EXPORT("ltcCostsForYear", exportLtc);
VEL_EXPORT("oneTimeEventsForYear", exportOneTime);
VEL_EXPORT("vehicleCostsForYear", exportVehicles);
VEL_EXPORT("educationCostsForYear", exportEducation);
VEL_EXPORT("dependentSupportForYear", exportDependents);
VEL_EXPORT("carPaymentMonthsInYear", exportCarPaymentMonths);
VEL_EXPORT("ROLLOVER_529_LIFETIME_LIMIT", exportRolloverLimit);
VEL_EXPORT("rentalCashflowForYear", exportRentalCashflow);
VEL_EXPORT("isCommunityPropertyState", exportIsCommunityPropertyState);
VEL_EXPORT("contributionLimitFor", exportContributionLimitFor);
VEL_EXPORT("retirementYearOf", exportRetirementYearOf);
VEL_EXPORT("contributionsForYear", exportContributionsForYear);
VEL_EXPORT("isEsppQualifyingDisposition", exportIsEsppQualifyingDisposition);
VEL_EXPORT("supportsIncomeRider", exportSupportsIncomeRider);
VEL_EXPORT("inflationFactorToYear", exportInflationFactorToYear);
VEL_EXPORT("projectedTaxCost", exportProjectedTaxCost);
VEL_EXPORT("timeWeightedReturn", exportTimeWeightedReturn);

}  // namespace vel::engine
