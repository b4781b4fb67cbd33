// The tax rules as the screens and tests call them by name. Each wrapper reads its
// JSON arguments into the typed records, calls the rule and writes the result back.
// Argument names follow the rules' parameters: `federal` (federal tables) and
// `states` (state tables), both optional when `refData` names a resident bundle or
// the built-in tables are meant, `state` (one state's rules), `taxes` (the plan's tax
// settings), `filingStatus`, amounts by their own names.
#include <cmath>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "refdata/store.hpp"
#include "rules/tax/amt_credits.hpp"
#include "rules/tax/brackets.hpp"
#include "rules/tax/federal.hpp"
#include "rules/tax/gains.hpp"
#include "rules/tax/payroll.hpp"
#include "rules/tax/social_security.hpp"
#include "rules/tax/state.hpp"
#include "rules/tax/state_finish.hpp"
#include "tax/results.gen.hpp"

namespace vel::tax {
namespace {

const Json& arg(const Json& args, const char* key) {
  if (!args.is_object() || !args.contains(key) || args.at(key).is_null())
    throw Error(std::string("The argument \"") + key + "\" is missing.");
  return args.at(key);
}

double number(const Json& args, const char* key) {
  const Json& v = arg(args, key);
  if (!v.is_number()) throw Error(std::string("The argument \"") + key + "\" must be a number.");
  const double x = v.get<double>();
  if (!std::isfinite(x)) throw Error(std::string("The argument \"") + key + "\" must be a finite number.");
  return x;
}

double numberOr(const Json& args, const char* key, double fallback) {
  if (!args.is_object() || !args.contains(key) || args.at(key).is_null()) return fallback;
  return number(args, key);
}

std::optional<double> optionalNumber(const Json& args, const char* key) {
  if (!args.is_object() || !args.contains(key) || args.at(key).is_null()) return std::nullopt;
  return number(args, key);
}

// The federal or state tables passed in, else those of the reference data named by
// `refData` (a fingerprint), else the built-in tables.
Json tables(const Json& args, const char* key) {
  if (args.is_object() && args.contains(key) && !args.at(key).is_null()) return args.at(key);
  const refdata::RefDataHandle data = refdata::refDataFromArgs(args.is_object() ? args : Json::object());
  if (!data->value().contains(key)) throw Error(std::string("The reference data has no ") + key + " tables.");
  return data->value().at(key);
}

bool given(const Json& args, const char* key) {
  return args.is_object() && args.contains(key) && !args.at(key).is_null();
}

// The resident reference data the call names (or the built-in bundle).
refdata::RefDataHandle residentTables(const Json& args) {
  return refdata::refDataFromArgs(args.is_object() ? args : Json::object());
}

FederalTaxData federalTables(const Json& args) {
  return given(args, "federal") ? readFederalTaxData(args.at("federal")) : residentTables(args)->typed.federal;
}

StateTaxData stateTables(const Json& args) {
  return given(args, "states") ? readStateTaxData(args.at("states")) : residentTables(args)->typed.states;
}

FilingStatus status(const Json& args, const char* key = "filingStatus") {
  if (!args.is_object() || !args.contains(key) || !args.at(key).is_string()) return FilingStatus::Single;
  return filingStatusFromText(args.at(key).get<std::string>());
}

std::vector<double> numbers(const Json& args, const char* key) {
  std::vector<double> out;
  if (!args.is_object() || !args.contains(key) || args.at(key).is_null()) return out;
  const Json& v = args.at(key);
  if (!v.is_array()) throw Error(std::string("The argument \"") + key + "\" must be a list of numbers.");
  for (const auto& x : v) {
    if (!x.is_number() || !std::isfinite(x.get<double>()))
      throw Error(std::string("The argument \"") + key + "\" must be a list of numbers.");
    out.push_back(x.get<double>());
  }
  return out;
}

Json scheduleJson(const FilingStatusTaxRules& s) {
  Json o = Json::object();
  o["standardDeduction"] = s.standardDeduction;
  if (const double* add65 = s.additionalStandardDeductionAge65.value()) o["additionalStandardDeductionAge65"] = *add65;
  const double* senior = s.seniorBonusDeductionAge65.value();
  o["seniorBonusDeductionAge65"] = senior ? Json(*senior) : Json(nullptr);
  o["brackets"] = bracketsToJson(s.brackets);
  return o;
}

Json perStatusJson(const refdata::AmountPerFilingStatus& p) {
  return Json{{"single", p.single},
              {"marriedFilingJointly", p.marriedFilingJointly},
              {"headOfHousehold", p.headOfHousehold},
              {"marriedFilingSeparately", p.marriedFilingSeparately}};
}

Json rowsJson(const std::vector<BracketRow>& rows) { return bracketRowsToJson(rows); }

Json readingJson(const BracketReading& r) {
  Json o = Json::object();
  o["rate"] = r.rate;
  o["top"] = r.top ? Json(*r.top) : Json(nullptr);
  return o;
}

// A dollar figure that may be infinite (an open bracket top) is written as null.
Json dollars(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

ItemizedInput itemizedInput(const Json& a) {
  ItemizedInput in;
  in.filing = status(a, "filing");
  in.taxYear = number(a, "taxYear");
  in.agi = number(a, "agi");
  in.stateLocalTaxPaid = numberOr(a, "stateLocalTaxPaid", 0);
  in.mortgageInterestPaid = numberOr(a, "mortgageInterestPaid", 0);
  in.mortgageAcquisitionDebt = optionalNumber(a, "mortgageAcquisitionDebt");
  in.charitableGiving = numberOr(a, "charitableGiving", 0);
  in.medicalExpenses = numberOr(a, "medicalExpenses", 0);
  in.topBracketThreshold = numberOr(a, "topBracketThreshold", kInfinity);
  return in;
}

refdata::ItemizedDeductionLimits itemizedRules(const Json& args) {
  const FederalTaxData f = readFederalTaxData(Json{{"year", 0}, {"itemizedDeductions", arg(args, "rules")}});
  return *f.itemizedDeductions;
}

// ---- federal ----

Json jsTaxFromBrackets(const Json& a) {
  return taxFromBrackets(number(a, "taxableIncome"), readBrackets(arg(a, "brackets")));
}
Json jsBracketBreakdown(const Json& a) {
  return rowsJson(bracketBreakdown(number(a, "income"), readBrackets(arg(a, "brackets"))));
}
Json jsStackedBracketBreakdown(const Json& a) {
  return rowsJson(stackedBracketBreakdown(number(a, "base"), number(a, "amount"), readBrackets(arg(a, "brackets"))));
}
Json jsFederalScheduleFor(const Json& a) { return scheduleJson(federalScheduleFor(federalTables(a), status(a))); }
Json jsSeniorBonusPerPerson(const Json& a) {
  return seniorBonusPerPerson(status(a), readFilingStatusTaxRules(arg(a, "schedule")));
}
Json jsStandardDeductionFor(const Json& a) {
  return standardDeductionFor(status(a), federalTables(a), numberOr(a, "count65", 0), optionalNumber(a, "magi"));
}
Json jsBracketAt(const Json& a) {
  return readingJson(bracketAt(number(a, "taxableIncome"), federalTables(a), status(a)));
}
Json jsMarginalRate(const Json& a) { return marginalRate(number(a, "taxableIncome"), federalTables(a), status(a)); }
Json jsBracketTopForRate(const Json& a) {
  return dollars(bracketTopForRate(number(a, "rate"), status(a), federalTables(a)));
}
Json jsIndexedAmount(const Json& a) {
  return indexedAmount(number(a, "amount"), number(a, "factor"), number(a, "multiple"));
}

Json jsProjectFederalTables(const Json& a) {
  const Json& source = tables(a, "federal");
  const FederalTaxData p =
      projectFederalTables(readFederalTaxData(source), number(a, "targetYear"), numberOr(a, "rate", 0.03));
  // Fields the projection does not touch are carried over as they came.
  Json out = source;
  out["year"] = p.year;
  out["single"] = scheduleJson(p.single);
  out["marriedFilingJointly"] = scheduleJson(p.marriedFilingJointly);
  out["headOfHousehold"] = scheduleJson(p.headOfHousehold);
  out["marriedFilingSeparately"] = scheduleJson(p.marriedFilingSeparately);
  if (source.contains("longTermCapitalGains")) {
    Json l = Json::object();
    l["single"] = bracketsToJson(p.longTermCapitalGains.single);
    l["marriedFilingJointly"] = bracketsToJson(p.longTermCapitalGains.marriedFilingJointly);
    l["headOfHousehold"] = bracketsToJson(p.longTermCapitalGains.headOfHousehold);
    l["marriedFilingSeparately"] = bracketsToJson(p.longTermCapitalGains.marriedFilingSeparately);
    out["longTermCapitalGains"] = l;
  }
  if (p.childTaxCredit && out.contains("childTaxCredit")) {
    out["childTaxCredit"]["perChild"] = p.childTaxCredit->perChild;
    out["childTaxCredit"]["refundableMaxPerChild"] = p.childTaxCredit->refundableMaxPerChild;
  }
  if (p.alternativeMinimumTax && out.contains("alternativeMinimumTax")) {
    out["alternativeMinimumTax"]["exemption"] = perStatusJson(p.alternativeMinimumTax->exemption);
    out["alternativeMinimumTax"]["phaseOutStart"] = perStatusJson(p.alternativeMinimumTax->phaseOutStart);
    out["alternativeMinimumTax"]["rateBreakpoint"] = perStatusJson(p.alternativeMinimumTax->rateBreakpoint);
  }
  return out;
}

Json jsSaltCapForYear(const Json& a) {
  const SaltCap c = saltCapForYear(itemizedRules(a), number(a, "taxYear"), number(a, "baseYear"));
  Json o = Json::object();
  o["cap"] = c.cap;
  o["phaseoutThreshold"] = c.phaseoutThreshold ? Json(*c.phaseoutThreshold) : Json(nullptr);
  return o;
}
Json jsComputeItemizedDeductions(const Json& a) {
  const ItemizedResult r =
      computeItemizedDeductions(itemizedInput(arg(a, "input")), itemizedRules(a), number(a, "baseYear"));
  return Json{{"total", r.total}, {"saltDeduction", r.saltDeduction}, {"beforeSection68", r.beforeSection68}};
}
Json jsItemizedDeductionTotal(const Json& a) {
  return itemizedDeductionTotal(itemizedInput(arg(a, "input")), itemizedRules(a), number(a, "baseYear"));
}
// {deductions: the plan's itemized deductions, filingStatus, federal?}: the best-case
// itemized total at the federal table's own year against its standard deduction; null
// when the table carries no itemized-deduction limits.
Json jsItemizedPreview(const Json& a) {
  const FederalTaxData federal = federalTables(a);
  if (!federal.itemizedDeductions) return nullptr;
  const Json& d = arg(a, "deductions");
  ItemizedInput in;
  in.filing = status(a);
  in.stateLocalTaxPaid = numberOr(d, "propertyTaxPaid", 0);
  in.mortgageInterestPaid = numberOr(d, "mortgageInterestPaid", 0);
  in.mortgageAcquisitionDebt = optionalNumber(d, "mortgageAcquisitionDebt");
  in.charitableGiving = numberOr(d, "charitableGiving", 0);
  in.medicalExpenses = numberOr(d, "medicalExpenses", 0);
  const auto year = static_cast<double>(federal.year);
  ItemizedPreview preview;
  preview.total = itemizedPreviewTotal(in, *federal.itemizedDeductions,
                                       saltCapForYear(*federal.itemizedDeductions, year, year).cap);
  preview.standardDeduction = federalScheduleFor(federal, in.filing).standardDeduction;
  preview.itemizingWins = preview.total > preview.standardDeduction;
  return toJson(preview);
}
Json jsSalesTaxTableDeduction(const Json& a) {
  std::optional<std::string> city;
  if (a.contains("cityName") && a.at("cityName").is_string()) city = a.at("cityName").get<std::string>();
  const Json& code = arg(a, "stateCode");
  if (!code.is_string()) throw Error("The argument \"stateCode\" must be a text.");
  return salesTaxTableDeduction(stateTables(a), code.get<std::string>(), number(a, "income"), number(a, "familySize"),
                                numberOr(a, "localRate", 0), city);
}

StateIncomeBreakdown readBreakdown(const Json& b) {
  StateIncomeBreakdown s;
  s.socialSecurityGross = numberOr(b, "socialSecurityGross", 0);
  s.hasSocialSecurityGross = b.contains("socialSecurityGross") && !b.at("socialSecurityGross").is_null();
  s.taxableSs = numberOr(b, "taxableSs", 0);
  s.taxDeferredWithdrawals = numberOr(b, "taxDeferredWithdrawals", 0);
  s.pension = numberOr(b, "pension", 0);
  s.publicPension = numberOr(b, "publicPension", 0);
  s.earnedIncome = numberOr(b, "earnedIncome", 0);
  s.iraShareOfDeferred = numberOr(b, "iraShareOfDeferred", 0);
  s.ssExcessOverBase = optionalNumber(b, "ssExcessOverBase");
  if (b.contains("perPerson") && b.at("perPerson").is_array())
    for (const auto& p : b.at("perPerson"))
      s.perPerson.push_back({numberOr(p, "pension", 0), numberOr(p, "taxDeferredWithdrawals", 0),
                             numberOr(p, "socialSecurityGross", 0), numberOr(p, "taxableSs", 0),
                             numberOr(p, "wages", 0), numberOr(p, "publicPension", 0)});
  return s;
}

// {grossIncome, taxes, federal, states, count65?, breakdown?, magi?, itemizing?, taxpayerAges?, stateAgiMeasure?,
// stateAgiQualifiedDividends?, baseYear?}
Json jsComputeOrdinaryIncomeTax(const Json& a) {
  const TaxConfig settings = readTaxConfig(arg(a, "taxes"));
  const FederalTaxData federal = federalTables(a);
  const StateTaxData states = stateTables(a);
  OrdinaryIncomeTaxArgs o;
  o.grossIncome = number(a, "grossIncome");
  o.settings = &settings;
  o.federal = &federal;
  o.states = &states;
  o.count65 = numberOr(a, "count65", 0);
  StateIncomeBreakdown breakdown;
  if (a.contains("breakdown") && a.at("breakdown").is_object()) {
    breakdown = readBreakdown(a.at("breakdown"));
    o.breakdown = &breakdown;
  }
  o.magi = optionalNumber(a, "magi");
  if (a.contains("itemizing") && a.at("itemizing").is_object()) {
    const Json& it = a.at("itemizing");
    o.itemizing = ItemizingInputs{number(it, "fullAgi"), number(it, "taxYear"), optionalNumber(it, "salesTaxIncome"),
                                  optionalNumber(it, "familySize")};
  }
  const std::vector<double> ages = numbers(a, "taxpayerAges");
  if (a.contains("taxpayerAges") && !a.at("taxpayerAges").is_null()) o.taxpayerAges = &ages;
  o.stateAgiMeasure = optionalNumber(a, "stateAgiMeasure");
  o.stateAgiQualifiedDividends = numberOr(a, "stateAgiQualifiedDividends", 0);
  o.itemizedBaseYear = optionalNumber(a, "baseYear");
  return toJson(computeOrdinaryIncomeTax(o));
}

// ---- state ----

Json jsStateScheduleFor(const Json& a) {
  const StateTaxRules st = readStateTaxRules(arg(a, "state"));
  return scheduleJson(stateScheduleFor(st, status(a)));
}
Json jsScheduleTax(const Json& a) {
  return scheduleTax(number(a, "taxableIncome"), readFilingStatusTaxRules(arg(a, "schedule")));
}
Json jsTaxAfterDeduction(const Json& a) {
  const TaxAfterDeduction t = taxAfterDeduction(number(a, "income"), readFilingStatusTaxRules(arg(a, "schedule")),
                                                numberOr(a, "extraDeduction", 0));
  return Json{{"taxableAfterDeduction", t.taxableAfterDeduction}, {"tax", t.tax}};
}
Json jsLocalIncomeTax(const Json& a) {
  return localIncomeTax(number(a, "income"), a.contains("local") ? readLocalTax(a.at("local")) : std::nullopt);
}
Json jsStateFederalTaxDeduction(const Json& a) {
  return stateFederalTaxDeduction(
      readStateTaxRules(arg(a, "state")), status(a),
      {numberOr(a, "federalTax", 0), numberOr(a, "niit", 0), numberOr(a, "federalAgi", 0), numberOr(a, "stateAgi", 0)});
}
Json jsStateTaxableGains(const Json& a) {
  return stateTaxableGains(number(a, "gains"), numberOr(a, "qualifiedDividends", 0),
                           readStateTaxRules(arg(a, "stateEntry")));
}
Json jsComputeStateLtcgTax(const Json& a) {
  return computeStateLtcgTax(number(a, "stateOrdinaryTaxableIncome"), number(a, "ltcgAmount"), status(a, "filing"),
                             readStateTaxRules(arg(a, "stateEntry")));
}
Json jsStateTaxBenefitRecapture(const Json& a) {
  return stateTaxBenefitRecapture(readStateTaxRules(arg(a, "state")), status(a), number(a, "taxableIncome"),
                                  number(a, "agi"));
}
Json jsStatePersonalCredits(const Json& a) {
  PersonalCreditExtras e;
  if (a.contains("extras") && a.at("extras").is_object()) {
    const Json& x = a.at("extras");
    e.retirementIncome = numberOr(x, "retirementIncome", 0);
    e.incomeLessExemptions = optionalNumber(x, "incomeLessExemptions");
    e.socialSecurityGross = numberOr(x, "socialSecurityGross", 0);
    e.taxableSocialSecurity = numberOr(x, "taxableSocialSecurity", 0);
    e.federalStandardWithAge = numberOr(x, "federalStandardWithAge", 0);
    e.stateTaxableIncome = numberOr(x, "stateTaxableIncome", 0);
  }
  return statePersonalCredits(readStateTaxRules(arg(a, "state")), status(a), numbers(a, "ages"), number(a, "agi"), e);
}
Json jsStateRefundableCredits(const Json& a) {
  return stateRefundableCredits(readStateTaxRules(arg(a, "state")), numbers(a, "ages"), numberOr(a, "agi", 0),
                                status(a), number(a, "year"));
}

// ---- gains, minimum tax, credits ----

Json jsComputeFederalLtcgTax(const Json& a) {
  const FederalTaxData f = federalTables(a);
  return computeFederalLtcgTax({number(a, "ordinaryTaxableIncome"), number(a, "ltcgAmount"), status(a, "filing"), &f});
}
Json jsZeroRateLtcgTop(const Json& a) { return zeroRateLtcgTop(status(a), federalTables(a)); }
Json jsRecaptureRate(const Json& a) {
  const FederalTaxData f = federalTables(a);
  const RecaptureRate r = recaptureRate(
      {number(a, "accumulatedDepreciation"), number(a, "ordinaryTaxableIncome"), status(a, "filing"), &f});
  return Json{{"marginalOrdinaryRate", r.marginalOrdinaryRate}, {"rate", r.rate}};
}
Json jsRecaptureTax(const Json& a) {
  const FederalTaxData f = federalTables(a);
  return recaptureTax(
      {number(a, "accumulatedDepreciation"), number(a, "ordinaryTaxableIncome"), status(a, "filing"), &f});
}
Json jsComputeNiit(const Json& a) {
  const NiitResult r = computeNiit({number(a, "magi"), number(a, "netInvestmentIncome"), status(a)});
  return Json{{"threshold", r.threshold},
              {"excessMagi", r.excessMagi},
              {"taxableBase", r.taxableBase},
              {"tax", r.tax},
              {"applies", r.applies}};
}
Json jsNiitThreshold(const Json& a) { return niitThreshold(status(a)); }

Json jsComputeAmt(const Json& a) {
  const FederalTaxData f = federalTables(a);
  const Json& i = arg(a, "input");
  AmtInput in;
  in.filing = status(i, "filing");
  in.agi = number(i, "agi");
  in.amtDeduction = numberOr(i, "amtDeduction", 0);
  in.isoExerciseSpread = numberOr(i, "isoExerciseSpread", 0);
  in.isoSaleOrdinaryAdjustment = numberOr(i, "isoSaleOrdinaryAdjustment", 0);
  in.isoSaleGainAdjustment = numberOr(i, "isoSaleGainAdjustment", 0);
  in.preferentialGains = numberOr(i, "preferentialGains", 0);
  in.unrecaptured1250 = numberOr(i, "unrecaptured1250", 0);
  in.regularOrdinaryTaxable = numberOr(i, "regularOrdinaryTaxable", 0);
  in.regularTax = numberOr(i, "regularTax", 0);
  const AmtResult r = computeAmt(f, in);
  return Json{{"amti", r.amti},
              {"exemption", r.exemption},
              {"tentativeMinimumTax", r.tentativeMinimumTax},
              {"amt", r.amt},
              {"creditGenerated", r.creditGenerated}};
}
Json jsMinimumTaxCreditAllowed(const Json& a) {
  return minimumTaxCreditAllowed(number(a, "carryIn"), number(a, "regularTaxLessCredits"),
                                 number(a, "tentativeMinimumTax"));
}
Json jsComputeFederalCredits(const Json& a) {
  const FederalTaxData f = federalTables(a);
  const Json& i = arg(a, "input");
  CreditInput in;
  in.filing = status(i, "filing");
  in.magi = number(i, "magi");
  in.earnedIncome = numberOr(i, "earnedIncome", 0);
  in.incomeTaxLiability = numberOr(i, "incomeTaxLiability", 0);
  in.childAges = numbers(i, "childAges");
  in.otherDependents = numberOr(i, "otherDependents", 0);
  if (i.contains("students") && i.at("students").is_array())
    for (const auto& s : i.at("students"))
      in.students.push_back({numberOr(s, "qualifiedExpenses", 0), numberOr(s, "yearInCollege", 1)});
  const CreditResult r = computeFederalCredits(f, in);
  return Json{{"educationNonrefundable", r.educationNonrefundable},
              {"childNonrefundable", r.childNonrefundable},
              {"childRefundable", r.childRefundable},
              {"educationRefundable", r.educationRefundable},
              {"total", r.total}};
}

// ---- payroll, Social Security ----

Json jsFicaForYear(const Json& a) { return ficaForYear(numbers(a, "wages"), status(a), number(a, "wageCap")); }
Json jsSelfEmploymentTaxForHousehold(const Json& a) {
  std::vector<SelfEmploymentPerson> people;
  const Json& list = arg(a, "people");
  if (!list.is_array()) throw Error("The argument \"people\" must be a list.");
  for (const auto& p : list) people.push_back({numberOr(p, "wages", 0), numberOr(p, "business", 0)});
  const SelfEmploymentTax t = selfEmploymentTaxForHousehold(people, status(a), number(a, "wageCap"));
  return Json{{"tax", t.tax}, {"deductibleHalf", t.deductibleHalf}, {"netEarnings", t.netEarnings}};
}
Json jsDateAtAge59Half(const Json& a) {
  const Json& d = arg(a, "dateOfBirth");
  if (!d.is_string()) return nullptr;
  const auto date = dateAtAge59Half(d.get<std::string>());
  return date ? Json(formatDate(*date)) : Json(nullptr);
}
Json jsIsUnder59HalfInYear(const Json& a) {
  const Json& d = arg(a, "dateOfBirth");
  return isUnder59HalfInYear(d.is_string() ? d.get<std::string>() : std::string(), number(a, "year"));
}
Json jsComputeTaxableSocialSecurity(const Json& a) {
  TaxableSocialSecurityInput in;
  in.totalSsBenefits = number(a, "totalSsBenefits");
  in.agiExcludingSs = number(a, "agiExcludingSs");
  in.filingStatus = status(a);
  in.taxExemptInterest = numberOr(a, "taxExemptInterest", 0);
  in.livedWithSpouse = a.contains("livedWithSpouse") && a.at("livedWithSpouse").is_boolean()
                           ? a.at("livedWithSpouse").get<bool>()
                           : true;
  return computeTaxableSocialSecurity(in);
}
Json jsSsTaxabilityThresholds(const Json& a) {
  const SsThresholds t = ssTaxabilityThresholds(status(a));
  return Json{{"base", t.base}, {"upper", t.upper}};
}

}  // namespace

VEL_EXPORT("taxFromBrackets", jsTaxFromBrackets);
VEL_EXPORT("bracketBreakdown", jsBracketBreakdown);
VEL_EXPORT("stackedBracketBreakdown", jsStackedBracketBreakdown);
VEL_EXPORT("federalScheduleFor", jsFederalScheduleFor);
VEL_EXPORT("seniorBonusPerPerson", jsSeniorBonusPerPerson);
VEL_EXPORT("standardDeductionFor", jsStandardDeductionFor);
VEL_EXPORT("bracketAt", jsBracketAt);
VEL_EXPORT("marginalRate", jsMarginalRate);
VEL_EXPORT("bracketTopForRate", jsBracketTopForRate);
VEL_EXPORT("indexedAmount", jsIndexedAmount);
VEL_EXPORT("projectFederalTables", jsProjectFederalTables);
VEL_EXPORT("saltCapForYear", jsSaltCapForYear);
VEL_EXPORT("computeItemizedDeductions", jsComputeItemizedDeductions);
VEL_EXPORT("itemizedDeductionTotal", jsItemizedDeductionTotal);
VEL_EXPORT("itemizedPreview", jsItemizedPreview);
VEL_EXPORT("salesTaxTableDeduction", jsSalesTaxTableDeduction);
VEL_EXPORT("computeOrdinaryIncomeTax", jsComputeOrdinaryIncomeTax);
VEL_EXPORT("stateScheduleFor", jsStateScheduleFor);
VEL_EXPORT("scheduleTax", jsScheduleTax);
VEL_EXPORT("taxAfterDeduction", jsTaxAfterDeduction);
VEL_EXPORT("localIncomeTax", jsLocalIncomeTax);
VEL_EXPORT("stateFederalTaxDeduction", jsStateFederalTaxDeduction);
VEL_EXPORT("stateTaxableGains", jsStateTaxableGains);
VEL_EXPORT("computeStateLtcgTax", jsComputeStateLtcgTax);
VEL_EXPORT("stateTaxBenefitRecapture", jsStateTaxBenefitRecapture);
VEL_EXPORT("statePersonalCredits", jsStatePersonalCredits);
VEL_EXPORT("stateRefundableCredits", jsStateRefundableCredits);
VEL_EXPORT("computeFederalLtcgTax", jsComputeFederalLtcgTax);
VEL_EXPORT("zeroRateLtcgTop", jsZeroRateLtcgTop);
VEL_EXPORT("recaptureRate", jsRecaptureRate);
VEL_EXPORT("recaptureTax", jsRecaptureTax);
VEL_EXPORT("computeNiit", jsComputeNiit);
VEL_EXPORT("niitThreshold", jsNiitThreshold);
VEL_EXPORT("computeAmt", jsComputeAmt);
VEL_EXPORT("minimumTaxCreditAllowed", jsMinimumTaxCreditAllowed);
VEL_EXPORT("computeFederalCredits", jsComputeFederalCredits);
VEL_EXPORT("ficaForYear", jsFicaForYear);
VEL_EXPORT("selfEmploymentTaxForHousehold", jsSelfEmploymentTaxForHousehold);
VEL_EXPORT("dateAtAge59Half", jsDateAtAge59Half);
VEL_EXPORT("isUnder59HalfInYear", jsIsUnder59HalfInYear);
VEL_EXPORT("computeTaxableSocialSecurity", jsComputeTaxableSocialSecurity);
VEL_EXPORT("ssTaxabilityThresholds", jsSsTaxabilityThresholds);

}  // namespace vel::tax
