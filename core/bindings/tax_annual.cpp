// The annual computation by name, for the engine viewer's replays, tests and the
// wasm benchmark. The year loop itself calls computeTaxesForYear natively.
//
// Arguments mirror AnnualTaxInput: tables (`taxes`, `federal` projected to the year,
// `states`), the year's figures by their names, `taken` (bucket id → amount),
// `income` {totals, `byCategory` {pension, employment}, `byStream` rows}, `events`,
// `creditInputs`, `isoAmt`, and `accounts` [{id, description, bucket, owner (index of
// the person, −1 joint), inherited, balance, costBasis, annuityBasis}].
#include <cmath>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "rules/tax/annual.hpp"

namespace vel::tax {
namespace {

double num(const Json& j, const char* key, double fallback = 0) {
  if (!j.is_object() || !j.contains(key) || j.at(key).is_null()) return fallback;
  const Json& v = j.at(key);
  if (!v.is_number() || !std::isfinite(v.get<double>()))
    throw Error(std::string("The argument \"") + key + "\" must be a finite number.");
  return v.get<double>();
}

bool flag(const Json& j, const char* key) {
  return j.is_object() && j.contains(key) && j.at(key).is_boolean() && j.at(key).get<bool>();
}

std::string text(const Json& j, const char* key) {
  return j.is_object() && j.contains(key) && j.at(key).is_string() ? j.at(key).get<std::string>() : std::string();
}

const Json& object(const Json& j, const char* key) {
  static const Json empty = Json::object();
  return j.is_object() && j.contains(key) && j.at(key).is_object() ? j.at(key) : empty;
}

const Json& list(const Json& j, const char* key) {
  static const Json empty = Json::array();
  return j.is_object() && j.contains(key) && j.at(key).is_array() ? j.at(key) : empty;
}

Json computeTaxesForYearJson(const Json& a) {
  if (!a.is_object() || !a.contains("taxes") || !a.contains("federal") || !a.contains("states"))
    throw Error("computeTaxesForYear needs the tax settings, the federal tables and the state tables.");
  const TaxConfig taxes = readTaxConfig(a.at("taxes"));
  const FederalTaxData federal = readFederalTaxData(a.at("federal"));
  const StateTaxData states = readStateTaxData(a.at("states"));

  engine::AccountBook book;
  engine::AccountVector balances, taxableBasis, annuityBasis;
  for (const auto& acc : list(a, "accounts")) {
    const auto bucket = engine::bucketFromId(text(acc, "bucket"));
    if (!bucket) throw Error("An account has an unknown bucket \"" + text(acc, "bucket") + "\".");
    const double owner = num(acc, "owner", -1);
    book.accounts.push_back({text(acc, "id"), text(acc, "description"), *bucket,
                             owner >= 0 && owner < 16 ? static_cast<int>(owner) : -1, flag(acc, "inherited")});
    balances.push_back(num(acc, "balance"));
    taxableBasis.push_back(num(acc, "costBasis"));
    annuityBasis.push_back(num(acc, "annuityBasis"));
  }
  book.personCount = static_cast<int>(list(a, "taxpayerIds").size());
  book.index();

  AnnualTaxInput in;
  const double year = num(a, "year");
  in.year = static_cast<int64_t>(year);
  in.currentYear = static_cast<int64_t>(num(a, "currentYear", year));
  in.planInflRate = num(a, "planInflRate");
  in.effectiveTaxes = &taxes;
  in.federalThisYear = &federal;
  in.federalSourceYear = num(a, "federalSourceYear", static_cast<double>(federal.year));
  in.states = &states;
  const Json& s = object(a, "settings");
  in.settings.qcdEnabled = flag(s, "qcdEnabled");
  in.settings.qcdAnnualAmount = num(s, "qcdAnnualAmount");
  in.settings.taxLossHarvestingEnabled = flag(s, "taxLossHarvestingEnabled");
  in.settings.includeOrdinaryIncomeOffset = flag(s, "includeOrdinaryIncomeOffset");
  in.settings.assumedOffsetRate = num(s, "assumedOffsetRate");
  in.settings.gainsHarvestingEnabled = flag(s, "gainsHarvestingEnabled");
  const Json& taken = object(a, "taken");
  for (auto it = taken.begin(); it != taken.end(); ++it)
    if (const auto b = engine::bucketFromId(it.key()); b && it.value().is_number())
      in.taken[engine::index(*b)] = it.value().get<double>();
  in.rothConversionAmount = num(a, "rothConversionAmount");
  in.inheritedForcedOrdinary = num(a, "inheritedForcedOrdinary");
  in.educationFundedOrdinary = num(a, "educationFundedOrdinary");
  in.taxableBalancePreDraw = num(a, "taxableBalancePreDraw");
  in.taxableBasisPreDraw = num(a, "taxableBasisPreDraw");
  in.annuityBalancePreDraw = num(a, "annuityBalancePreDraw");
  in.annuityBasisPreDraw = num(a, "annuityBasisPreDraw");
  in.iraBalancePreDraw = num(a, "iraBalancePreDraw");
  in.taxableRentalIncome = num(a, "taxableRentalIncome");
  const Json& events = object(a, "events");
  if (events.contains("homeSale") && events.at("homeSale").is_object())
    in.homeSaleTaxableGain = num(events.at("homeSale"), "taxableGain");
  for (const auto& r : list(events, "rentalSales"))
    in.rentalSales.push_back({num(r, "remainingLtcg"), num(r, "depreciationRecaptured")});
  const Json& inc = object(a, "income");
  in.income.totalOrdinaryTaxable = num(inc, "totalOrdinaryTaxable");
  in.income.totalLtcg = num(inc, "totalLtcg");
  in.income.totalQualifiedDividend = num(inc, "totalQualifiedDividend");
  in.income.taxableInterest = num(inc, "taxableInterest");
  in.income.ordinaryDividends = num(inc, "ordinaryDividends");
  in.income.totalSocialSecurityGross = num(inc, "totalSocialSecurityGross");
  in.income.totalSelfEmploymentProfit = num(inc, "totalSelfEmploymentProfit");
  in.income.pension = num(object(inc, "byCategory"), "pension");
  in.income.employment = num(object(inc, "byCategory"), "employment");
  for (const auto& r : list(inc, "byStream")) {
    const std::string category = text(r, "category");
    in.income.byStream.push_back({num(r, "amount"),
                                  text(r, "taxTreatment") == "social-security" || category == "socialSecurity",
                                  category == "pension", category == "employment", text(r, "attributedTo"),
                                  text(r, "pensionSource") == "public", category == "business"});
  }
  in.selfEmploymentTaxDeduction = num(a, "selfEmploymentTaxDeduction");
  in.employeePayrollTax = num(a, "employeePayrollTax");
  in.selfEmploymentTax = num(a, "selfEmploymentTax");
  in.isoLtcgThisYear = num(a, "isoLtcgThisYear");
  in.numAge65Plus = num(a, "numAge65Plus");
  // "oldestIndividualAge" (year minus birth year) is read by the birth-year rule when
  // the caller does not say whether someone has reached 70½.
  in.qcdAgeReached = a.contains("qcdAgeReached") ? flag(a, "qcdAgeReached") : num(a, "oldestIndividualAge") >= 71;
  in.livedWithSpouse = flag(a, "livedWithSpouse");
  for (const auto& v : list(a, "taxpayerAges")) in.taxpayerAges.push_back(v.is_number() ? v.get<double>() : 0.0);
  for (const auto& v : list(a, "taxpayerIds"))
    in.taxpayerIds.push_back(v.is_string() ? v.get<std::string>() : std::string());
  const Json& deferred = object(a, "deferredDrawByOwner");
  for (auto it = deferred.begin(); it != deferred.end(); ++it)
    if (it.value().is_number()) in.deferredDrawByOwner.emplace_back(it.key(), it.value().get<double>());
  const Json& credits = object(a, "creditInputs");
  for (const auto& v : list(credits, "childAges")) in.childAges.push_back(v.is_number() ? v.get<double>() : -1.0);
  in.otherDependents = num(credits, "otherDependents");
  for (const auto& st : list(credits, "students"))
    in.students.push_back({num(st, "qualifiedExpenses"), num(st, "yearInCollege", 1)});
  const Json& iso = object(a, "isoAmt");
  in.isoAmt = {num(iso, "exerciseSpread"), num(iso, "saleOrdinary"), num(iso, "saleGain")};
  in.minimumTaxCreditCarryforward = num(a, "minimumTaxCreditCarryforward");
  in.approxMagiForBracket = num(a, "approxMagiForBracket");
  in.taxExemptInterestThisYear = num(a, "taxExemptInterestThisYear");
  in.giftInflationFactor = num(a, "giftInflationFactor", 1);
  in.book = &book;
  in.accountBalances = &balances;
  in.taxableCostBasisByAccount = &taxableBasis;
  in.annuityBasisByAccount = &annuityBasis;
  in.taxableCostBasis = num(a, "taxableCostBasis");
  in.annuityBasis = num(a, "annuityBasis");
  in.iraBasis = num(a, "iraBasis");
  YearValues magiByYear;
  in.magiByYear = &magiByYear;

  Json out = toJson(computeTaxesForYear(in));
  out["accountBalances"] = balances;
  out["taxableCostBasisByAccount"] = taxableBasis;
  out["annuityBasisByAccount"] = annuityBasis;
  return out;
}

}  // namespace

VEL_EXPORT("computeTaxesForYear", computeTaxesForYearJson);

}  // namespace vel::tax
