#include "rules/tax/federal.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>

#include "lib/dmath.hpp"
#include "lib/error.hpp"

namespace vel::tax {

namespace {

bool isSeparate(FilingStatus s) { return s == FilingStatus::MarriedFilingSeparately; }

// Senior-bonus phase-out defaults when the tables carry no `obbba` block.
constexpr double kSeniorPhaseOutStartSingle = 75000;
constexpr double kSeniorPhaseOutStartJoint = 150000;
constexpr double kSeniorPhaseOutRate = 0.06;
constexpr double kSeniorBonusExpiryYear = 2028;

// The non-itemizer charitable deduction of the 2025 act, from tax year 2026.
constexpr double kNonItemizerCharitableFirstYear = 2026;
constexpr double kNonItemizerCharitableJoint = 2000;
constexpr double kNonItemizerCharitableOther = 1000;

}  // namespace

const FilingStatusTaxRules& federalScheduleFor(const FederalTaxData& federal, FilingStatus status) {
  switch (status) {
    case FilingStatus::MarriedFilingJointly: return federal.marriedFilingJointly;
    case FilingStatus::HeadOfHousehold: return federal.headOfHousehold;
    case FilingStatus::MarriedFilingSeparately: return federal.marriedFilingSeparately;
    default: return federal.single;
  }
}

double seniorBonusPerPerson(FilingStatus status, const FilingStatusTaxRules& schedule) {
  if (isSeparate(status)) return 0;
  return valueOr(schedule.seniorBonusDeductionAge65, 0.0);
}

double phasedSeniorBonusPerPerson(FilingStatus status, const FederalTaxData& federal, std::optional<double> magi) {
  double s = seniorBonusPerPerson(status, federalScheduleFor(federal, status));
  if (s > 0 && magi) {
    const auto& o = federal.obbba;
    const double start = isJoint(status) ? (o ? o->phaseOutStartMFJ : kSeniorPhaseOutStartJoint)
                                         : (o ? o->phaseOutStartSingle : kSeniorPhaseOutStartSingle);
    const double rate = o ? o->phaseOutRate : kSeniorPhaseOutRate;
    s = std::max(0.0, s - std::max(0.0, *magi - start) * rate);
  }
  return s;
}

double standardDeductionFor(FilingStatus status, const FederalTaxData& federal, double count65,
                            std::optional<double> magi) {
  const auto& schedule = federalScheduleFor(federal, status);
  const double s = phasedSeniorBonusPerPerson(status, federal, magi);
  return schedule.standardDeduction + count65 * (valueOr(schedule.additionalStandardDeductionAge65, 0.0) + s);
}

BracketReading bracketAt(double taxableIncome, const FederalTaxData& federal, FilingStatus status) {
  return bracketAtIn(taxableIncome, federalScheduleFor(federal, status).brackets);
}

double marginalRate(double taxableIncome, const FederalTaxData& federal, FilingStatus status) {
  return bracketAt(taxableIncome, federal, status).rate;
}

double bracketTopForRate(double rate, FilingStatus status, const FederalTaxData& federal) {
  return bracketTopForRateIn(rate, federalScheduleFor(federal, status).brackets);
}

// ---- projection -------------------------------------------------------------

double indexedAmount(double amount, double factor, double multiple) {
  // The increase is rounded down to the multiple; 1e-9 of a multiple absorbs
  // floating-point error in amount × (factor − 1).
  return amount + std::floor(amount * (factor - 1) / multiple + 0.000000001) * multiple;
}

namespace {

// Writes the projected amounts over `out`, a copy of `table` whose texts stay.
void projectAmtTableInto(const refdata::AlternativeMinimumTax& table, double factor,
                         refdata::AlternativeMinimumTax& out) {
  auto hundred = [factor](double a) { return roundHalfUp(a * factor / 100) * 100; };
  for (FilingStatus s : {FilingStatus::Single, FilingStatus::MarriedFilingJointly, FilingStatus::HeadOfHousehold,
                         FilingStatus::MarriedFilingSeparately}) {
    ofStatus(out.exemption, s) = hundred(ofStatus(table.exemption, s));
    ofStatus(out.phaseOutStart, s) = hundred(ofStatus(table.phaseOutStart, s));
  }
  // The 28% breakpoint is one statutory figure; separate filers get half of it.
  const double breakpoint = hundred(table.rateBreakpoint.marriedFilingJointly);
  out.rateBreakpoint.single = breakpoint;
  out.rateBreakpoint.marriedFilingJointly = breakpoint;
  out.rateBreakpoint.headOfHousehold = breakpoint;
  out.rateBreakpoint.marriedFilingSeparately = breakpoint / 2;
}

}  // namespace

refdata::AlternativeMinimumTax projectAmtTable(const refdata::AlternativeMinimumTax& table, double factor) {
  refdata::AlternativeMinimumTax out = table;
  projectAmtTableInto(table, factor, out);
  return out;
}

namespace {

// Writes into `out`, whose storage is reused when it already holds as many rows.
void indexBracketsInto(const Brackets& brackets, double factor, double multiple, Brackets& out) {
  out.resize(brackets.size());
  for (std::size_t i = 0; i < brackets.size(); ++i) {
    const TaxBracket& b = brackets[i];
    TaxBracket& p = out[i];
    p.rate = b.rate;
    p.min = indexedAmount(b.min, factor, multiple);
    p.max = b.max ? std::optional<double>(indexedAmount(*b.max, factor, multiple)) : std::nullopt;
  }
}

// A projected schedule carries only the federal fields; the state mechanisms are
// cleared, as a fresh schedule would have them.
void projectScheduleInto(const FilingStatusTaxRules& s, double factor, bool separate, bool keepSenior,
                         FilingStatusTaxRules& out) {
  Brackets brackets = std::move(out.brackets);
  out = FilingStatusTaxRules{};
  out.standardDeduction = indexedAmount(s.standardDeduction, factor, 50);
  if (s.additionalStandardDeductionAge65)
    out.additionalStandardDeductionAge65.set(indexedAmount(*s.additionalStandardDeductionAge65.value(), factor, 50));
  if (keepSenior) out.seniorBonusDeductionAge65 = s.seniorBonusDeductionAge65;
  indexBracketsInto(s.brackets, factor, separate ? 25 : 50, brackets);
  out.brackets = std::move(brackets);
}

}  // namespace

FederalTaxData projectFederalTables(const FederalTaxData& federal, double targetYear, double rate) {
  FederalTaxData out;
  projectFederalTables(federal, targetYear, rate, out);
  return out;
}

void projectFederalTables(const FederalTaxData& federal, double targetYear, double rate, FederalTaxData& out) {
  if (&out == &federal) {  // projecting in place would read figures already projected
    out = projectFederalTables(federal, targetYear, rate);
    return;
  }
  const double n = targetYear - static_cast<double>(federal.year);
  if (!(n > 0)) {  // earlier years are never deflated
    out = federal;
    return;
  }
  const double factor = dmath::pow(1 + rate, n);
  const double expiry = federal.obbba ? static_cast<double>(federal.obbba->expiryYear) : kSeniorBonusExpiryYear;
  const bool keepSenior = targetYear <= expiry;

  // Copy-assignment keeps the storage `out` already has; the projected figures
  // are then written over the copy.
  out = federal;
  projectScheduleInto(federal.single, factor, false, keepSenior, out.single);
  projectScheduleInto(federal.marriedFilingJointly, factor, false, keepSenior, out.marriedFilingJointly);
  projectScheduleInto(federal.headOfHousehold, factor, false, keepSenior, out.headOfHousehold);
  projectScheduleInto(federal.marriedFilingSeparately, factor, true, keepSenior, out.marriedFilingSeparately);
  for (FilingStatus s : {FilingStatus::Single, FilingStatus::MarriedFilingJointly, FilingStatus::HeadOfHousehold,
                         FilingStatus::MarriedFilingSeparately})
    indexBracketsInto(ofStatus(federal.longTermCapitalGains, s), factor, 50, ofStatus(out.longTermCapitalGains, s));
  if (federal.childTaxCredit) {
    out.childTaxCredit->perChild = indexedAmount(federal.childTaxCredit->perChild, factor, 100);
    out.childTaxCredit->refundableMaxPerChild =
        indexedAmount(federal.childTaxCredit->refundableMaxPerChild, factor, 100);
  }
  // IRC 408(d)(8)(G): the QCD limit is indexed in whole $1,000s.
  if (federal.qcdAnnualLimitPerIndividual)
    out.qcdAnnualLimitPerIndividual = indexedAmount(*federal.qcdAnnualLimitPerIndividual, factor, 1000);
  // In place: the copy above already holds the table's texts, so a projected year allocates nothing.
  if (federal.alternativeMinimumTax)
    projectAmtTableInto(*federal.alternativeMinimumTax, factor, *out.alternativeMinimumTax);
  out.year = static_cast<int64_t>(targetYear);
}

// ---- itemized deductions ------------------------------------------------------

SaltCap saltCapForYear(const refdata::ItemizedDeductionLimits& rules, double taxYear, double baseYear) {
  if (taxYear >= static_cast<double>(rules.saltFloorStartYear)) return {rules.saltFloor, std::nullopt};
  const double g = dmath::pow(1 + rules.saltGrowthRatePerYear, std::max(0.0, taxYear - baseYear));
  return {rules.saltCapBase * g, rules.saltPhaseoutThresholdBase * g};
}

ItemizedResult computeItemizedDeductions(const ItemizedInput& in, const refdata::ItemizedDeductionLimits& rules,
                                         double baseYear) {
  const bool mfs = isSeparate(in.filing);
  SaltCap salt = saltCapForYear(rules, in.taxYear, baseYear);
  double floor = rules.saltFloor;
  if (mfs) {
    salt.cap /= 2;
    floor /= 2;
    if (salt.phaseoutThreshold) *salt.phaseoutThreshold /= 2;
  }
  double allowed = salt.cap;
  if (salt.phaseoutThreshold)
    allowed = std::max(floor, salt.cap - std::max(0.0, in.agi - *salt.phaseoutThreshold) * rules.saltPhaseoutRate);
  const double saltDeduction = std::min(std::max(0.0, in.stateLocalTaxPaid), allowed);

  const double debtCap = mfs ? rules.mortgageInterestDebtCapMfs : rules.mortgageInterestDebtCap;
  double mortgage = in.mortgageInterestPaid;
  if (in.mortgageAcquisitionDebt && *in.mortgageAcquisitionDebt > debtCap)
    mortgage = debtCap / *in.mortgageAcquisitionDebt * in.mortgageInterestPaid;

  const double charitable =
      std::max(0.0, std::min(std::max(0.0, in.charitableGiving), in.agi * rules.charitableCashCeilingRate) -
                        in.agi * rules.charitableFloorRate);
  const double medical = std::max(0.0, std::max(0.0, in.medicalExpenses) - in.agi * rules.medicalFloorRate);

  const double before68 = saltDeduction + mortgage + charitable + medical;
  // A zero denominator would make the overall limit undefined; such tables carry no limit.
  const double fraction =
      rules.pease68ReductionDenominator > 0 ? rules.pease68ReductionNumerator / rules.pease68ReductionDenominator : 0;
  const double reduction = fraction * std::min(before68, std::max(0.0, in.agi - in.topBracketThreshold));
  return {std::max(0.0, before68 - reduction), saltDeduction, before68};
}

double itemizedDeductionTotal(const ItemizedInput& in, const refdata::ItemizedDeductionLimits& rules, double baseYear) {
  return computeItemizedDeductions(in, rules, baseYear).total;
}

double itemizedPreviewTotal(const ItemizedInput& in, const refdata::ItemizedDeductionLimits& rules, double saltCap) {
  const bool mfs = isSeparate(in.filing);
  const double salt = std::min(std::max(0.0, in.stateLocalTaxPaid), mfs ? saltCap / 2 : saltCap);
  const double debtCap = mfs ? rules.mortgageInterestDebtCapMfs : rules.mortgageInterestDebtCap;
  double mortgage = in.mortgageInterestPaid;
  if (in.mortgageAcquisitionDebt && *in.mortgageAcquisitionDebt > debtCap)
    mortgage = debtCap / *in.mortgageAcquisitionDebt * in.mortgageInterestPaid;
  return salt + mortgage + std::max(0.0, in.charitableGiving) + std::max(0.0, in.medicalExpenses);
}

namespace {

bool cityMatches(const std::string& pattern, const std::string& city) {
  try {
    const std::regex re(pattern, std::regex::ECMAScript | std::regex::icase);
    return std::regex_search(city, re);
  } catch (const std::regex_error&) {
    return false;  // an unreadable pattern matches nothing
  }
}

double cell(const std::vector<std::vector<double>>& m, size_t row, size_t col) {
  if (row >= m.size() || col >= m[row].size()) return 0;
  return m[row][col];
}

}  // namespace

double salesTaxTableDeduction(const StateTaxData& states, const std::string& stateCode, double income,
                              double familySize, double localRatePercent, const std::optional<std::string>& cityName) {
  if (!states.optionalSalesTaxTable) return 0;
  const StateTaxRules* st = findState(states, stateCode);
  if (!st || !st->optionalSalesTax) return 0;
  const auto& table = *states.optionalSalesTaxTable;
  const auto& ost = *st->optionalSalesTax;

  size_t row = 0;
  for (size_t i = 0; i < table.incomeBands.size(); ++i) {
    const auto& b = table.incomeBands[i];
    if (b.min <= income && (!b.max || income < *b.max)) {
      row = i;
      break;
    }
  }
  const double columns = std::max(1.0, static_cast<double>(table.familySizeColumns));
  const double colValue = std::min(std::max(1.0, std::floor(familySize)), columns) - 1;
  const size_t col = static_cast<size_t>(colValue);

  const double stateAmount = ost.amounts ? cell(*ost.amounts, row, col) : 0;
  double local = 0;
  if (localRatePercent > 0) {
    if (ost.localMethod == refdata::OptionalSalesTaxLocalMethod::ratio) {
      if (ost.stateRate > 0)
        local = stateAmount * std::max(0.0, localRatePercent - ost.localRateInTable.value_or(0)) / ost.stateRate;
    } else if (ost.localMethod == refdata::OptionalSalesTaxLocalMethod::table) {
      std::optional<std::string> name;
      if (const std::string* t = ost.localTable.value()) name = *t;
      if (ost.localTableForCity && cityName && cityMatches(ost.localTableForCity->namePattern, *cityName))
        name = ost.localTableForCity->table;
      if (name && table.localTables) {
        for (const auto& [key, m] : *table.localTables)
          if (key == *name) local = cell(m, row, col) * localRatePercent;
      }
    }
  }
  return stateAmount + local;
}

// ---- the ordinary income tax ----------------------------------------------------

const StateTaxRules& stateEntryFor(const StateTaxData& states, const std::string& code) {
  const StateTaxRules* st = findState(states, code);
  if (!st) throw Error("No state tax data for '" + code + "' in year " + std::to_string(states.year));
  return *st;
}

OrdinaryIncomeTaxResult computeOrdinaryIncomeTax(const OrdinaryIncomeTaxArgs& a) {
  if (a.grossIncome < 0)
    throw Error("computeOrdinaryIncomeTax: gross income must be >= 0 (got " + jsNumberText(a.grossIncome) + ")");
  const TaxConfig& settings = *a.settings;
  const FederalTaxData& federal = *a.federal;
  const FilingStatus status = settings.filingStatus;
  const FilingStatusTaxRules& schedule = federalScheduleFor(federal, status);
  const double k = a.count65;

  const double senior = phasedSeniorBonusPerPerson(status, federal, a.magi);
  const double add65 = valueOr(schedule.additionalStandardDeductionAge65, 0.0);
  const double ageAddOns = k * (add65 + senior);

  OrdinaryIncomeTaxResult r;
  r.effectiveSeniorBonusPerPerson = senior;

  // State side first: a missing state stops before any federal result.
  const StateTaxRules& st = a.state ? *a.state : stateEntryFor(*a.states, settings.state);
  StateOrdinaryInput si;
  si.grossIncome = a.grossIncome;
  si.agiMeasure = a.stateAgiMeasure.value_or(a.grossIncome);
  si.gainsQualifiedDividends = a.stateAgiQualifiedDividends;
  si.count65 = k;
  if (a.taxpayerAges) si.ages = std::span<const double>(*a.taxpayerAges);
  si.status = status;
  si.federalSchedule = &schedule;
  si.effectiveSeniorBonus = senior;
  si.breakdown = a.breakdown;
  StateOrdinaryResult sr = computeStateOrdinaryTax(st, si);
  r.stateTaxableIncome = sr.stateTaxableIncome;
  r.stateUnusedDeduction = sr.stateUnusedDeduction;
  r.stateAdjustedGross = sr.stateAdjustedGross;
  r.stateDeductionTotal = sr.stateDeductionTotal;
  r.stateGainsExclusionRoom = sr.stateGainsExclusionRoom;
  r.stateExclusionByTaxpayer = sr.stateExclusionByTaxpayer;
  r.stateTax = sr.stateTax;

  const double charitable = static_cast<double>(federal.year) >= kNonItemizerCharitableFirstYear
                                ? std::min(std::max(0.0, settings.itemizedDeductions.charitableGiving),
                                           isJoint(status) ? kNonItemizerCharitableJoint : kNonItemizerCharitableOther)
                                : 0.0;

  double deduction = 0;
  if (settings.itemizedDeductions.enabled && federal.itemizedDeductions && a.itemizing) {
    const auto& cfg = settings.itemizedDeductions;
    const ItemizingInputs& it = *a.itemizing;
    std::optional<std::string> city;
    if (settings.city) city = settings.city->name;
    const double salesTax = salesTaxTableDeduction(*a.states, settings.state, it.salesTaxIncome.value_or(it.fullAgi),
                                                   it.familySize.value_or(isJoint(status) ? 2 : 1),
                                                   cfg.localSalesTaxRate.value_or(0), city);
    const double paid = std::max(sr.stateTax, salesTax) + cfg.propertyTaxPaid;
    ItemizedInput in;
    in.filing = status;
    in.taxYear = it.taxYear;
    in.agi = it.fullAgi;
    in.stateLocalTaxPaid = paid;
    in.mortgageInterestPaid = cfg.mortgageInterestPaid;
    in.mortgageAcquisitionDebt = cfg.mortgageAcquisitionDebt;
    in.charitableGiving = cfg.charitableGiving;
    in.medicalExpenses = cfg.medicalExpenses;
    in.topBracketThreshold = schedule.brackets.empty() ? kInfinity : schedule.brackets.back().min;
    const ItemizedResult item = computeItemizedDeductions(
        in, *federal.itemizedDeductions, a.itemizedBaseYear.value_or(static_cast<double>(federal.year)));
    const double standardTotal = schedule.standardDeduction + k * add65 + charitable;
    deduction = std::max(standardTotal, item.total) + k * senior;
    r.federalTaxableIncome = std::max(0.0, a.grossIncome - deduction);
    r.federalTax = taxFromBrackets(r.federalTaxableIncome, schedule.brackets);
    const bool itemized = item.total > standardTotal;
    r.federalDeductionKind = itemized ? "itemized" : "standard";
    r.federalAmtDeduction = itemized ? item.beforeSection68 - item.saltDeduction : charitable;
  } else {
    deduction = schedule.standardDeduction + ageAddOns + charitable;
    r.federalTaxableIncome = std::max(0.0, a.grossIncome - deduction);
    r.federalTax = scheduleTax(r.federalTaxableIncome, schedule);
    r.federalDeductionKind = "standard";
    r.federalAmtDeduction = charitable;
  }
  r.federalDeductionUsed = deduction;
  r.federalUnusedDeduction = std::max(0.0, deduction - a.grossIncome);
  r.countyTax = localIncomeTax(r.federalTaxableIncome, settings.county);
  r.cityTax = localIncomeTax(r.federalTaxableIncome, settings.city);
  r.total = r.federalTax + r.stateTax + r.countyTax + r.cityTax;
  return r;
}

Json toJson(const OrdinaryIncomeTaxResult& r) {
  Json o = Json::object();
  o["federalTaxableIncome"] = r.federalTaxableIncome;
  o["federalUnusedDeduction"] = r.federalUnusedDeduction;
  o["federalDeductionUsed"] = r.federalDeductionUsed;
  o["federalDeductionKind"] = std::string(r.federalDeductionKind);
  o["federalAmtDeduction"] = r.federalAmtDeduction;
  o["federalTax"] = r.federalTax;
  o["stateTaxableIncome"] = r.stateTaxableIncome;
  o["stateUnusedDeduction"] = r.stateUnusedDeduction;
  o["stateAdjustedGross"] = r.stateAdjustedGross;
  o["stateDeductionTotal"] = r.stateDeductionTotal;
  o["stateGainsExclusionRoom"] =
      std::vector<double>(r.stateGainsExclusionRoom.begin(), r.stateGainsExclusionRoom.end());
  o["stateTax"] = r.stateTax;
  o["countyTax"] = r.countyTax;
  o["cityTax"] = r.cityTax;
  o["total"] = r.total;
  o["effectiveSeniorBonusPerPerson"] = r.effectiveSeniorBonusPerPerson;
  return o;
}

}  // namespace vel::tax
