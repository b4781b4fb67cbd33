// The household's per-year figures for the screens: costs, rentals, saving and equity
// pay. A plan argument is read through the plan schema and compiled as the projection
// compiles it.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "decisions/estate.hpp"
#include "decisions/frame.hpp"
#include "lib/calendar.hpp"
#include "lib/dmath.hpp"
#include "projection/compile_helpers.hpp"
#include "projection/compile_household.hpp"
#include "rules/household/income_riders.hpp"
#include "rules/household/survivors.hpp"
#include "rules/household/time_value.hpp"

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

MajorItem majorItemOf(const plan::MajorItem& m) {
  return {m.installYear, static_cast<double>(m.expectedLifeYears), m.replacementCostTodayDollars, m.includeInCashflow};
}

// {item: MajorItem, year}
Json exportNextReplacementYear(const Json& a) {
  return orNull(nextReplacementYear(majorItemOf(record(a, "item", plan::parseMajorItem)), integer(a, "year")));
}

// {items: [MajorItem], year}: the rental's replacements over the next 30 years.
Json exportMaintenanceSchedule(const Json& a) {
  std::vector<NamedMajorItem> items;
  for (const plan::MajorItem& m : recordList(a, "items", plan::parseMajorItem))
    items.push_back({m.name, majorItemOf(m)});
  Json out = Json::array();
  for (const MaintenanceRow& row : maintenanceSchedule(items, integer(a, "year"))) out.push_back(toJson(row));
  return out;
}

// {stateCode}
Json exportIsCommunityPropertyState(const Json& a) { return isCommunityPropertyState(text(a, "stateCode")); }

// ---------------------------------------------------------------------------
// Saving

// The limits of a federal record of the reference data, read through its schema; none
// when the argument is absent.
ContributionTables federalArg(const Json& obj, const char* key) {
  if (!find(obj, key)) return {};
  return contributionTablesFrom(record(obj, key, refdata::parseFederalTaxData));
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

// {grant: {grantYear}, tranche: {vestYear}, saleYear}: the grant is an ISO grant of the
// plan, its tranche exercised when it vests.
Json exportIsIsoQualifyingDisposition(const Json& a) {
  return isIsoQualifyingDisposition(integer(object(a, "grant"), "grantYear"), integer(object(a, "tranche"), "vestYear"),
                                    integer(a, "saleYear"));
}

// {grant: {offeringStartYear, purchaseYear}, saleYear}: the grant is an ESPP grant of the plan.
Json exportIsEsppQualifyingDisposition(const Json& a) {
  const Json& grant = object(a, "grant");
  return isEsppQualifyingDisposition(integer(grant, "offeringStartYear"), integer(grant, "purchaseYear"),
                                     integer(a, "saleYear"));
}

// ---------------------------------------------------------------------------
// The standalone calculators. A figure that is not a finite number comes back null,
// which the window shows as a dash.

Json finiteOrNull(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// {pv, pmt, annualRate, spanYears, compoundsPerYear, paymentTiming: "end" | "begin"}. The span
// is not named `years`, which at this boundary is always a calendar year.
Json exportFutureValue(const Json& a) {
  PaymentTiming timing = PaymentTiming::end;
  if (!household::fromString(text(a, "paymentTiming"), timing))
    throw Error("The value of paymentTiming must be end or begin.");
  const auto r = futureValue(number(a, "pv"), number(a, "pmt"), number(a, "annualRate"), number(a, "spanYears"),
                             number(a, "compoundsPerYear"), timing);
  if (!r || !std::isfinite(r->futureValue) || !std::isfinite(r->totalContributions)) return nullptr;
  return toJson(*r);
}

// {fv, annualRate, spanYears, compoundsPerYear}
Json exportPresentValue(const Json& a) {
  const auto v =
      presentValue(number(a, "fv"), number(a, "annualRate"), number(a, "spanYears"), number(a, "compoundsPerYear"));
  return v ? finiteOrNull(*v) : Json(nullptr);
}

// {principal, annualRate, termYears}
Json exportMortgagePayment(const Json& a) {
  return finiteOrNull(loanMonthlyPayment(number(a, "principal"), number(a, "annualRate"), number(a, "termYears")));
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

// ---------------------------------------------------------------------------
// An heir's hand-over seed: {plan, heirId, targetYear, currentYear, endingBalances?,
// homes?, vehicles?, medicalAnnualCost?, allOtherAnnualCost?} → what the heir's plan
// starts with: the heir's share of each asset valued in the target year, the annual
// costs that replace a home or vehicle not passed on, and the total of the assets; null
// when the heir is not in the plan. endingBalances are the target year's projected
// bucket totals; homes and vehicles map a record id to {mode, estimatedAnnualCost},
// mode being flows-through (the default), estimate-cost or sold.

double heirShare(const plan::Plan& p, const schema::Maybe<std::string>& trustId,
                 const std::optional<std::vector<plan::BequestAllocation>>& allocations, const std::string& heirId) {
  const auto percentIn = [&](const std::vector<plan::BequestAllocation>& list) {
    for (const plan::BequestAllocation& a : list)
      if (a.heirId == heirId) return a.percent;
    return 0.0;
  };
  if (const std::string* id = trustId.value()) {
    for (const plan::Trust& t : p.trusts)
      if (t.id == *id) return percentIn(t.beneficiaryAllocations);
    return 0.0;
  }
  return allocations ? percentIn(*allocations) : 0.0;
}

struct HandOverChoice {
  std::string mode = "flows-through";
  double annualCost = 0;
};

HandOverChoice choiceFor(const Json& a, const char* key, const std::string& id) {
  HandOverChoice c;
  const Json* map = find(a, key);
  if (!map || !map->is_object()) return c;
  const Json* entry = find(*map, id.c_str());
  if (!entry || !entry->is_object()) return c;
  c.mode = text(*entry, "mode", "flows-through");
  if (c.mode != "flows-through" && c.mode != "estimate-cost" && c.mode != "sold")
    throw Error("The mode of " + id + " must be flows-through, estimate-cost or sold.");
  c.annualCost = std::max(0.0, numberOr(*entry, "estimatedAnnualCost", 0));
  return c;
}

Json exportFlowThruSeed(const Json& a) {
  const plan::Plan p = planRecord(a);
  const std::string heirId = text(a, "heirId");
  const plan::Heir* heir = nullptr;
  for (const plan::Heir& h : p.heirs)
    if (h.id == heirId) heir = &h;
  if (!heir) return nullptr;
  const int64_t target = integer(a, "targetYear");
  const int64_t now = integer(a, "currentYear");
  const double years = static_cast<double>(std::max<int64_t>(0, target - now));
  Json items = Json::array();
  Json costs = Json::array();
  double total = 0;
  const auto item = [&](const std::string& label, double amount, Json bucket, bool lumpSum) {
    Json row{{"label", label}, {"amount", amount}, {"bucket", std::move(bucket)}};
    if (lumpSum) row["isCashLumpSum"] = true;
    items.push_back(std::move(row));
    total += amount;
  };
  const auto named = [](const std::string& description, const char* fallback) {
    return description.empty() ? std::string(fallback) : description;
  };
  // A home or vehicle: passed on, sold for cash, or replaced by a yearly cost.
  const auto handOver = [&](const std::string& label, double value, const HandOverChoice& c,
                            const std::string& replacement) {
    if (c.mode == "sold") item(label + " (sold, est. net proceeds)", value, nullptr, true);
    if (c.mode == "flows-through") item(label, value, nullptr, false);
    else if (c.annualCost > 0) costs.push_back(Json{{"label", replacement + label}, {"amount", c.annualCost}});
  };

  for (const plan::Home& h : p.homes) {
    const double share = heirShare(p, h.trustId, h.bequestAllocations, heirId);
    if (!(share > 0)) continue;
    const bool sold = h.salePlan && h.salePlan->saleYear <= target;
    const double value = sold ? 0 : h.currentValue * dmath::pow(1 + h.appreciationRatePerYear, years);
    handOver(named(h.description, "Home"), value * share, choiceFor(a, "homes", h.id), "Replacement housing for ");
  }
  for (const plan::RentalProperty& r : p.rentals) {
    const double share = heirShare(p, r.trustId, r.bequestAllocations, heirId);
    if (share > 0) item(named(r.description, "Rental property"), r.currentValue * share, nullptr, false);
  }
  for (const plan::Vehicle& v : p.vehicles) {
    const double share = heirShare(p, v.trustId, v.bequestAllocations, heirId);
    if (!(share > 0)) continue;
    const bool gone = v.disposeYear && *v.disposeYear <= target;
    const double value = gone ? 0 : std::max(0.0, v.currentValue * dmath::pow(1 - v.annualDepreciationRate, years));
    handOver(named(v.description, "Vehicle"), value * share, choiceFor(a, "vehicles", v.id),
             "Replacement vehicle for ");
  }
  const Json* projected = find(a, "endingBalances");
  std::map<std::string, double> today;
  for (const plan::Investment& inv : p.investments) today[toJson(inv.bucket).get<std::string>()] += inv.balance;
  for (const plan::Investment& inv : p.investments) {
    const double share = heirShare(p, inv.trustId, inv.bequestAllocations, heirId);
    if (!(share > 0)) continue;
    const std::string bucket = toJson(inv.bucket).get<std::string>();
    const Json* ending = projected && projected->is_object() ? find(*projected, bucket.c_str()) : nullptr;
    const double bucketToday = today[bucket];
    const double value = ending && ending->is_number() && bucketToday > 0
                             ? ending->get<double>() * (inv.balance / bucketToday)
                             : inv.balance;
    item(named(inv.description, "Investment account"), value * share, bucket, false);
  }
  for (const plan::Policy& pol : p.policies) {
    const double share = heirShare(p, pol.trustId, pol.bequestAllocations, heirId);
    if (share > 0)
      item(named(pol.description, "Insurance policy (cash value)"),
           pol.cashValue * dmath::pow(1 + pol.growthRatePerYear, years) * share, nullptr, false);
  }
  for (const plan::Trust& t : p.trusts) {
    if (t.type != plan::TrustType::irrevocable) continue;
    double percent = 0;
    for (const plan::BequestAllocation& al : t.beneficiaryAllocations)
      if (al.heirId == heirId) percent = al.percent;
    if (percent > 0)
      item(named(t.name, "Irrevocable trust") + " (funded, est.)",
           decisions::trustValueInYear(t, p.lifetimeGifts, target) * percent, nullptr, false);
  }
  if (const double medical = numberOr(a, "medicalAnnualCost", 0); medical > 0)
    costs.push_back(Json{{"label", "Estimated medical cost"}, {"amount", medical}});
  if (const double other = numberOr(a, "allOtherAnnualCost", 0); other > 0)
    costs.push_back(Json{{"label", "Estimated all-other cost"}, {"amount", other}});
  return Json{{"heir", toJson(*heir)}, {"items", items}, {"annualCosts", costs}, {"total", total}};
}

}  // namespace

VEL_EXPORT("flowThruSeed", exportFlowThruSeed);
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
VEL_EXPORT("isIsoQualifyingDisposition", exportIsIsoQualifyingDisposition);
VEL_EXPORT("maintenanceSchedule", exportMaintenanceSchedule);
VEL_EXPORT("nextReplacementYear", exportNextReplacementYear);
VEL_EXPORT("futureValue", exportFutureValue);
VEL_EXPORT("presentValue", exportPresentValue);
VEL_EXPORT("mortgagePayment", exportMortgagePayment);
VEL_EXPORT("supportsIncomeRider", exportSupportsIncomeRider);
VEL_EXPORT("inflationFactorToYear", exportInflationFactorToYear);
VEL_EXPORT("projectedTaxCost", exportProjectedTaxCost);
VEL_EXPORT("timeWeightedReturn", exportTimeWeightedReturn);

}  // namespace vel::engine
