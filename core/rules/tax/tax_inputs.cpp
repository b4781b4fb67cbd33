#include "rules/tax/tax_inputs.hpp"

#include <cmath>

#include "lib/error.hpp"

namespace vel::tax {

std::string_view toString(FilingStatus status) {
  switch (status) {
    case FilingStatus::MarriedFilingJointly: return "MarriedFilingJointly";
    case FilingStatus::HeadOfHousehold: return "HeadOfHousehold";
    case FilingStatus::MarriedFilingSeparately: return "MarriedFilingSeparately";
    default: return "Single";
  }
}

FilingStatus filingStatusFromText(std::string_view text) {
  if (text == "MarriedFilingJointly") return FilingStatus::MarriedFilingJointly;
  if (text == "HeadOfHousehold") return FilingStatus::HeadOfHousehold;
  if (text == "MarriedFilingSeparately") return FilingStatus::MarriedFilingSeparately;
  return FilingStatus::Single;
}

namespace {

[[noreturn]] void wrongType(const char* key, const char* expected) {
  throw Error(std::string("The tax data field \"") + key + "\" must be " + expected + ".");
}

bool has(const Json& j, const char* key) {
  if (!j.is_object()) return false;
  auto it = j.find(key);
  return it != j.end() && !it->is_null();
}

double num(const Json& j, const char* key, double fallback = 0) {
  if (!has(j, key)) return fallback;
  const Json& v = j.at(key);
  if (!v.is_number()) wrongType(key, "a number");
  return v.get<double>();
}

std::optional<double> optNum(const Json& j, const char* key) {
  if (!has(j, key)) return std::nullopt;
  return num(j, key);
}

bool flag(const Json& j, const char* key, bool fallback = false) {
  if (!has(j, key)) return fallback;
  const Json& v = j.at(key);
  if (!v.is_boolean()) wrongType(key, "true or false");
  return v.get<bool>();
}

std::string text(const Json& j, const char* key, const std::string& fallback = "") {
  if (!has(j, key)) return fallback;
  const Json& v = j.at(key);
  if (!v.is_string()) wrongType(key, "a text");
  return v.get<std::string>();
}

const Json& list(const Json& j, const char* key) {
  static const Json empty = Json::array();
  if (!has(j, key)) return empty;
  const Json& v = j.at(key);
  if (!v.is_array()) wrongType(key, "a list");
  return v;
}

template <class T, class F>
std::vector<T> readList(const Json& j, const char* key, F read) {
  std::vector<T> out;
  for (const auto& e : list(j, key)) out.push_back(read(e));
  return out;
}

PerStatusInput<double> perStatus(const Json& j) {
  PerStatusInput<double> p;
  p.single = num(j, "single");
  p.marriedFilingJointly = num(j, "marriedFilingJointly");
  p.headOfHousehold = num(j, "headOfHousehold");
  p.marriedFilingSeparately = num(j, "marriedFilingSeparately");
  return p;
}

TaxBracket bracket(const Json& j) {
  TaxBracket b;
  b.rate = num(j, "rate");
  b.min = num(j, "min");
  b.max = optNum(j, "max");
  return b;
}

UpToFractionInput upToFraction(const Json& j) { return {num(j, "upTo"), num(j, "fraction")}; }
AgiBandInput agiBand(const Json& j) { return {num(j, "upToAgi"), num(j, "perPerson")}; }

ExemptionByAgiInput exemptionByAgi(const Json& j) {
  ExemptionByAgiInput e;
  e.bands = readList<AgiBandInput>(j, "bands", agiBand);
  e.zeroAtOrAbove = optNum(j, "zeroAtOrAbove");
  return e;
}

std::vector<BelowMaxInput> belowMaxList(const Json& j, const char* key) {
  return readList<BelowMaxInput>(j, key, [](const Json& e) { return BelowMaxInput{num(e, "below"), num(e, "max")}; });
}

std::vector<BelowFractionInput> belowFractionList(const Json& j, const char* key) {
  return readList<BelowFractionInput>(j, key, [](const Json& e) {
    return BelowFractionInput{num(e, "below"), num(e, "fraction")};
  });
}

BandAmountsInput bandAmounts(const Json& j) {
  return {num(j, "single"), num(j, "married"), num(j, "marriedFilingSeparately")};
}

RetirementExemptionsInput retirementExemptions(const Json& j) {
  RetirementExemptionsInput r;
  r.socialSecurity = flag(j, "socialSecurity");
  r.taxDeferredQualified = flag(j, "taxDeferredQualified");
  r.pension = flag(j, "pension");
  r.iraMinAge = optNum(j, "iraMinAge");
  if (has(j, "socialSecuritySubtraction")) {
    const Json& s = j.at("socialSecuritySubtraction");
    SocialSecuritySubtractionInput sub;
    const Json& simp = has(s, "simplified") ? s.at("simplified") : Json::object();
    sub.simplified.threshold = perStatus(has(simp, "threshold") ? simp.at("threshold") : Json::object());
    sub.simplified.step = perStatus(has(simp, "step") ? simp.at("step") : Json::object());
    sub.simplified.stepFraction = num(simp, "stepFraction");
    const Json& alt = has(s, "alternate") ? s.at("alternate") : Json::object();
    sub.alternate.max = perStatus(has(alt, "max") ? alt.at("max") : Json::object());
    sub.alternate.threshold = perStatus(has(alt, "threshold") ? alt.at("threshold") : Json::object());
    sub.alternate.rate = num(alt, "rate");
    r.socialSecuritySubtraction = sub;
  }
  if (has(j, "socialSecurityIncomeCeiling")) {
    const Json& c = j.at("socialSecurityIncomeCeiling");
    SocialSecurityIncomeCeilingInput ceil;
    ceil.single = num(c, "single");
    ceil.married = num(c, "married");
    ceil.marriedFilingSeparately = optNum(c, "marriedFilingSeparately");
    ceil.headOfHousehold = optNum(c, "headOfHousehold");
    ceil.phaseOutEndSingle = optNum(c, "phaseOutEndSingle");
    ceil.phaseOutEndMarried = optNum(c, "phaseOutEndMarried");
    if (has(c, "aboveCeilingReduction")) ceil.aboveCeilingReductionRate = num(c.at("aboveCeilingReduction"), "rate");
    r.socialSecurityIncomeCeiling = ceil;
  }
  return r;
}

RetirementExclusionInput retirementExclusion(const Json& j) {
  RetirementExclusionInput r;
  r.tiers = readList<ExclusionTierInput>(j, "tiers", [](const Json& t) {
    ExclusionTierInput tier;
    tier.minAge = num(t, "minAge");
    tier.perPersonCap = num(t, "perPersonCap");
    tier.unlimited = flag(t, "unlimited");
    if (has(t, "appliesTo")) tier.appliesTo = text(t, "appliesTo");
    return tier;
  });
  r.appliesTo = text(j, "appliesTo", "retirement");
  if (has(j, "phaseOut")) {
    const Json& p = j.at("phaseOut");
    r.phaseOut = ExclusionPhaseOutInput{num(p, "startSingle"), num(p, "startMarried"), num(p, "ratePerDollar"),
                                        flag(p, "excludesSocialSecurity"), flag(p, "reducesCombined")};
  }
  r.perHousehold = flag(j, "perHousehold");
  if (has(j, "incomeCeiling")) {
    const Json& c = j.at("incomeCeiling");
    r.incomeCeiling = SingleMarriedInput{optNum(c, "single"), optNum(c, "married")};
  }
  r.reducedBySocialSecurity = text(j, "reducedBySocialSecurity", "none");
  if (has(j, "fractionByAgi")) {
    const Json& f = j.at("fractionByAgi");
    r.fractionByAgi = SingleMarriedFractionsInput{belowFractionList(f, "single"), belowFractionList(f, "married")};
  }
  if (has(j, "incomeBands")) {
    r.incomeBands = readList<IncomeBandInput>(j, "incomeBands", [](const Json& b) {
      IncomeBandInput band;
      band.upTo = num(b, "upTo");
      if (has(b, "cap")) band.cap = bandAmounts(b.at("cap"));
      if (has(b, "fraction")) band.fraction = bandAmounts(b.at("fraction"));
      return band;
    });
  }
  if (has(j, "fractionPhaseOut")) {
    const Json& f = j.at("fractionPhaseOut");
    r.fractionPhaseOut = FractionPhaseOutInput{perStatus(has(f, "start") ? f.at("start") : Json::object()),
                                               perStatus(has(f, "width") ? f.at("width") : Json::object())};
  }
  r.perPersonOwnIncome = flag(j, "perPersonOwnIncome");
  if (has(j, "unusedCapOffsetsOtherIncome"))
    r.unusedCapMaxEarnedIncome = num(j.at("unusedCapOffsetsOtherIncome"), "maxEarnedIncome");
  r.coversCapitalGains = flag(j, "coversCapitalGains");
  r.poolWhenAllQualify = flag(j, "poolWhenAllQualify");
  return r;
}

PersonalCreditsInput personalCredits(const Json& j) {
  PersonalCreditsInput p;
  p.perExemption = num(j, "perExemption");
  if (has(j, "exemptions")) p.exemptions = perStatus(j.at("exemptions"));
  p.perPersonAtAge = readList<MinAgeAmountInput>(j, "perPersonAtAge", [](const Json& e) {
    return MinAgeAmountInput{num(e, "minAge"), num(e, "amount")};
  });
  if (has(j, "lostAboveAgi")) p.lostAboveAgi = perStatus(j.at("lostAboveAgi"));
  if (has(j, "phaseOut")) {
    const Json& o = j.at("phaseOut");
    PersonalCreditPhaseOutInput po;
    // `start` is per status in the data; a single number applies to every status.
    if (has(o, "start") && o.at("start").is_number()) {
      const double s = num(o, "start");
      po.start = {s, s, s, s};
    } else {
      po.start = perStatus(has(o, "start") ? o.at("start") : Json::object());
    }
    po.step = perStatus(has(o, "step") ? o.at("step") : Json::object());
    po.reductionPerStep = num(o, "reductionPerStep");
    p.phaseOut = po;
  }
  if (has(j, "ageCreditByCount")) {
    const Json& a = j.at("ageCreditByCount");
    AgeCreditByCountInput ac;
    ac.minAge = num(a, "minAge");
    ac.one = perStatus(has(a, "one") ? a.at("one") : Json::object());
    ac.two = perStatus(has(a, "two") ? a.at("two") : Json::object());
    ac.lostAboveAgi = perStatus(has(a, "lostAboveAgi") ? a.at("lostAboveAgi") : Json::object());
    p.ageCreditByCount = ac;
  }
  if (has(j, "perReturnAtAge")) {
    const Json& a = j.at("perReturnAtAge");
    p.perReturnAtAge = PerReturnAtAgeInput{num(a, "minAge"), num(a, "amount"), num(a, "incomeBelow")};
  }
  if (has(j, "retirementIncomeCredit")) {
    const Json& a = j.at("retirementIncomeCredit");
    RetirementIncomeCreditInput r;
    r.bands = readList<OverCreditInput>(a, "bands", [](const Json& e) {
      return OverCreditInput{num(e, "over"), num(e, "credit")};
    });
    r.incomeBelow = num(a, "incomeBelow");
    p.retirementIncomeCredit = r;
  }
  if (has(j, "retirementIncomeRateCredit")) {
    const Json& a = j.at("retirementIncomeRateCredit");
    RetirementIncomeRateCreditInput r;
    r.rate = num(a, "rate");
    r.minAge = num(a, "minAge");
    if (has(a, "base")) r.base = {num(a.at("base"), "married"), num(a.at("base"), "other")};
    if (has(a, "threshold")) r.threshold = {num(a.at("threshold"), "married"), num(a.at("threshold"), "other")};
    p.retirementIncomeRateCredit = r;
  }
  if (has(j, "standardDeductionCredit")) {
    const Json& a = j.at("standardDeductionCredit");
    p.standardDeductionCredit = StandardDeductionCreditInput{num(a, "rate"), num(a, "phaseRate"),
                                                             perStatus(has(a, "base") ? a.at("base") : Json::object())};
  }
  if (has(j, "socialSecurityCredit")) {
    const Json& a = j.at("socialSecurityCredit");
    p.socialSecurityCredit = SocialSecurityCreditInput{
        num(a, "phaseRate"), perStatus(has(a, "threshold") ? a.at("threshold") : Json::object())};
  }
  if (has(j, "jointFilingCredit")) {
    const Json& a = j.at("jointFilingCredit");
    p.jointFilingCredit = JointFilingCreditInput{num(a, "minEachIncome"), num(a, "max"), num(a, "magiBelow"),
                                                 readList<UpToFractionInput>(a, "bands", upToFraction)};
  }
  return p;
}

RecaptureSetInput recaptureSet(const Json& j) {
  RecaptureSetInput s;
  s.firstBreak = num(j, "firstBreak");
  s.flatRate = num(j, "flatRate");
  s.steps = readList<RecaptureStepInput>(j, "steps", [](const Json& e) {
    return RecaptureStepInput{num(e, "over"), num(e, "base"), num(e, "increment")};
  });
  return s;
}

std::vector<std::vector<double>> matrix(const Json& j) {
  std::vector<std::vector<double>> rows;
  if (!j.is_array()) throw Error("A sales-tax table must be a list of rows.");
  for (const auto& r : j) {
    std::vector<double> row;
    if (!r.is_array()) throw Error("A sales-tax table must be a list of rows.");
    for (const auto& c : r) row.push_back(c.is_number() ? c.get<double>() : 0.0);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

Brackets readBrackets(const Json& j) {
  Brackets out;
  if (j.is_null()) return out;
  if (!j.is_array()) throw Error("Tax brackets must be a list.");
  for (const auto& b : j) out.push_back(bracket(b));
  return out;
}

FilingStatusTaxRules readFilingStatusTaxRules(const Json& j) {
  FilingStatusTaxRules s;
  s.standardDeduction = num(j, "standardDeduction");
  s.additionalStandardDeductionAge65 = optNum(j, "additionalStandardDeductionAge65");
  s.seniorBonusDeductionAge65 = optNum(j, "seniorBonusDeductionAge65");
  s.brackets = readBrackets(has(j, "brackets") ? j.at("brackets") : Json());
  s.personalExemption = optNum(j, "personalExemption");
  s.personalExemptionAgiLimit = optNum(j, "personalExemptionAgiLimit");
  if (has(j, "personalExemptionPhaseOut")) {
    const Json& a = j.at("personalExemptionPhaseOut");
    s.personalExemptionPhaseOut = StartRateInput{num(a, "start"), num(a, "rate")};
  }
  if (has(j, "standardDeductionPhaseOut")) {
    const Json& a = j.at("standardDeductionPhaseOut");
    StandardDeductionPhaseOutInput p;
    p.start = num(a, "start");
    p.rate = num(a, "rate");
    p.measure = text(a, "measure", "federalAgi");
    if (has(a, "orAtLeast")) {
      const Json& o = a.at("orAtLeast");
      p.orAtLeast = OrAtLeastInput{num(o, "amount"), num(o, "start"), num(o, "rate")};
    }
    s.standardDeductionPhaseOut = p;
  }
  if (has(j, "deductionStepPhaseOut")) {
    const Json& a = j.at("deductionStepPhaseOut");
    s.deductionStepPhaseOut = DeductionStepPhaseOutInput{num(a, "start"), num(a, "increment"), num(a, "stepFraction")};
  }
  if (has(j, "standardDeductionStepDown")) {
    const Json& a = j.at("standardDeductionStepDown");
    s.standardDeductionStepDown =
        StandardDeductionStepDownInput{num(a, "start"), num(a, "step"), num(a, "amountPerStep"), num(a, "floor")};
  }
  if (has(j, "lowIncomeSchedule")) {
    const Json& a = j.at("lowIncomeSchedule");
    LowIncomeScheduleInput l;
    l.upTo = num(a, "upTo");
    l.brackets = readBrackets(has(a, "brackets") ? a.at("brackets") : Json());
    l.firstReduction = num(a, "firstReduction");
    l.decrement = num(a, "decrement");
    l.step = num(a, "step");
    s.lowIncomeSchedule = l;
  }
  if (has(j, "addedAboveThreshold")) {
    const Json& a = j.at("addedAboveThreshold");
    s.addedAboveThreshold = AddedAboveThresholdInput{num(a, "threshold"), num(a, "amount")};
  }
  if (has(j, "personalExemptionByAgi")) s.personalExemptionByAgi = exemptionByAgi(j.at("personalExemptionByAgi"));
  if (has(j, "personalExemptionStepPhaseOut")) {
    const Json& a = j.at("personalExemptionStepPhaseOut");
    s.personalExemptionStepPhaseOut =
        ExemptionStepPhaseOutInput{num(a, "start"), num(a, "step"), num(a, "amountPerStep")};
  }
  if (has(j, "personalExemptionSliding")) {
    const Json& a = j.at("personalExemptionSliding");
    s.personalExemptionSliding = ExemptionSlidingInput{num(a, "perPerson"), num(a, "start"), num(a, "rate")};
  }
  if (has(j, "age65ExemptionByAgi")) s.age65ExemptionByAgi = exemptionByAgi(j.at("age65ExemptionByAgi"));
  if (has(j, "taxAddOnByAgi")) {
    s.taxAddOnByAgi = readList<TaxAddOnInput>(j, "taxAddOnByAgi", [](const Json& e) {
      return TaxAddOnInput{num(e, "over"), num(e, "step"), num(e, "perStep"), num(e, "cap")};
    });
  }
  if (has(j, "taxCreditFractionByAgi"))
    s.taxCreditFractionByAgi = readList<UpToFractionInput>(j, "taxCreditFractionByAgi", upToFraction);
  return s;
}

FederalTaxData readFederalTaxData(const Json& j) {
  if (!j.is_object()) throw Error("The federal tax tables must be an object.");
  FederalTaxData f;
  f.year = static_cast<int64_t>(num(j, "year"));
  const Json none = Json::object();
  f.single = readFilingStatusTaxRules(has(j, "single") ? j.at("single") : none);
  f.marriedFilingJointly =
      readFilingStatusTaxRules(has(j, "marriedFilingJointly") ? j.at("marriedFilingJointly") : none);
  f.headOfHousehold = readFilingStatusTaxRules(has(j, "headOfHousehold") ? j.at("headOfHousehold") : none);
  f.marriedFilingSeparately =
      readFilingStatusTaxRules(has(j, "marriedFilingSeparately") ? j.at("marriedFilingSeparately") : none);
  if (has(j, "longTermCapitalGains")) {
    const Json& l = j.at("longTermCapitalGains");
    f.longTermCapitalGains.single = readBrackets(has(l, "single") ? l.at("single") : Json());
    f.longTermCapitalGains.marriedFilingJointly =
        readBrackets(has(l, "marriedFilingJointly") ? l.at("marriedFilingJointly") : Json());
    f.longTermCapitalGains.headOfHousehold = readBrackets(has(l, "headOfHousehold") ? l.at("headOfHousehold") : Json());
    f.longTermCapitalGains.marriedFilingSeparately =
        readBrackets(has(l, "marriedFilingSeparately") ? l.at("marriedFilingSeparately") : Json());
  }
  if (has(j, "obbba")) {
    const Json& o = j.at("obbba");
    f.obbba = ObbbaInput{optNum(o, "phaseOutStartSingle"), optNum(o, "phaseOutStartMFJ"), optNum(o, "phaseOutRate"),
                         optNum(o, "expiryYear")};
  }
  if (has(j, "itemizedDeductions")) {
    const Json& o = j.at("itemizedDeductions");
    ItemizedDeductionRulesInput r;
    r.saltCapBase = num(o, "saltCapBase");
    r.saltPhaseoutThresholdBase = num(o, "saltPhaseoutThresholdBase");
    r.saltPhaseoutRate = num(o, "saltPhaseoutRate");
    r.saltFloor = num(o, "saltFloor");
    r.saltGrowthRatePerYear = num(o, "saltGrowthRatePerYear");
    r.saltFloorStartYear = num(o, "saltFloorStartYear");
    r.charitableFloorRate = num(o, "charitableFloorRate");
    r.charitableCashCeilingRate = num(o, "charitableCashCeilingRate");
    r.medicalFloorRate = num(o, "medicalFloorRate");
    r.mortgageInterestDebtCap = num(o, "mortgageInterestDebtCap");
    r.mortgageInterestDebtCapMfs = num(o, "mortgageInterestDebtCapMfs");
    r.pease68ReductionNumerator = num(o, "pease68ReductionNumerator");
    r.pease68ReductionDenominator = num(o, "pease68ReductionDenominator", 1);
    f.itemizedDeductions = r;
  }
  if (has(j, "childTaxCredit")) {
    const Json& o = j.at("childTaxCredit");
    ChildTaxCreditInput c;
    c.perChild = num(o, "perChild");
    c.refundableMaxPerChild = num(o, "refundableMaxPerChild");
    c.qualifyingAgeUnder = num(o, "qualifyingAgeUnder", 17);
    c.otherDependent = num(o, "otherDependent");
    c.phaseOutJoint = num(o, "phaseOutJoint");
    c.phaseOutOther = num(o, "phaseOutOther");
    c.phaseOutPer1000 = num(o, "phaseOutPer1000");
    c.earnedIncomeThreshold = num(o, "earnedIncomeThreshold");
    c.earnedIncomeRate = num(o, "earnedIncomeRate");
    f.childTaxCredit = c;
  }
  if (has(j, "alternativeMinimumTax")) {
    const Json& o = j.at("alternativeMinimumTax");
    AlternativeMinimumTaxInput a;
    a.exemption = perStatus(has(o, "exemption") ? o.at("exemption") : none);
    a.phaseOutStart = perStatus(has(o, "phaseOutStart") ? o.at("phaseOutStart") : none);
    a.rateBreakpoint = perStatus(has(o, "rateBreakpoint") ? o.at("rateBreakpoint") : none);
    a.phaseOutRate = num(o, "phaseOutRate");
    a.lowRate = num(o, "lowRate");
    a.highRate = num(o, "highRate");
    f.alternativeMinimumTax = a;
  }
  if (has(j, "educationCredits")) {
    const Json& o = j.at("educationCredits");
    EducationCreditsInput e;
    e.aotcFirstTier = num(o, "aotcFirstTier");
    e.aotcSecondTier = num(o, "aotcSecondTier");
    e.aotcSecondRate = num(o, "aotcSecondRate");
    e.aotcRefundableShare = num(o, "aotcRefundableShare");
    e.aotcYears = num(o, "aotcYears");
    e.llcRate = num(o, "llcRate");
    e.llcMaxExpenses = num(o, "llcMaxExpenses");
    for (const auto& v : list(o, "phaseOutJoint")) e.phaseOutJoint.push_back(v.is_number() ? v.get<double>() : 0.0);
    for (const auto& v : list(o, "phaseOutOther")) e.phaseOutOther.push_back(v.is_number() ? v.get<double>() : 0.0);
    f.educationCredits = e;
  }
  return f;
}

StateTaxRules readStateTaxRules(const Json& j) {
  if (!j.is_object()) throw Error("A state's tax rules must be an object.");
  StateTaxRules s;
  const Json none = Json::object();
  s.name = text(j, "name");
  s.hasIncomeTax = flag(j, "hasIncomeTax");
  s.single = readFilingStatusTaxRules(has(j, "single") ? j.at("single") : none);
  s.marriedFilingJointly =
      readFilingStatusTaxRules(has(j, "marriedFilingJointly") ? j.at("marriedFilingJointly") : none);
  s.headOfHousehold = readFilingStatusTaxRules(has(j, "headOfHousehold") ? j.at("headOfHousehold") : none);
  s.marriedFilingSeparately =
      readFilingStatusTaxRules(has(j, "marriedFilingSeparately") ? j.at("marriedFilingSeparately") : none);
  if (has(j, "retirementExemptions")) s.retirementExemptions = retirementExemptions(j.at("retirementExemptions"));
  if (has(j, "retirementExclusion")) s.retirementExclusion = retirementExclusion(j.at("retirementExclusion"));
  if (has(j, "federalDeductionConformity")) {
    const Json& c = j.at("federalDeductionConformity");
    FederalDeductionConformityInput f;
    f.standard = flag(c, "standard");
    f.age65 = flag(c, "age65");
    f.seniorDeduction = flag(c, "seniorDeduction");
    if (has(c, "standardCapAboveAgi")) {
      const Json& a = c.at("standardCapAboveAgi");
      f.standardCapAboveAgi = StandardCapAboveAgiInput{num(a, "agi"), num(a, "single"), num(a, "married")};
    }
    s.federalDeductionConformity = f;
  }
  if (has(j, "refundableCredits")) {
    const Json& r = j.at("refundableCredits");
    RefundableCreditsInput c;
    c.perPerson = num(r, "perPerson");
    if (has(r, "byAgi")) {
      c.hasByAgi = true;
      auto band = [](const Json& e) { return BelowPerPersonInput{num(e, "below"), num(e, "perPerson")}; };
      c.byAgiSingle = readList<BelowPerPersonInput>(r.at("byAgi"), "single", band);
      c.byAgiOther = readList<BelowPerPersonInput>(r.at("byAgi"), "other", band);
    }
    c.lastYear = optNum(r, "lastYear");
    s.refundableCredits = c;
  }
  if (has(j, "capitalGainsExclusion")) {
    const Json& c = j.at("capitalGainsExclusion");
    s.capitalGainsExclusion =
        CapitalGainsExclusionInput{optNum(c, "fraction"), optNum(c, "flatMax"), flag(c, "includesQualifiedDividends")};
  }
  if (has(j, "federalTaxDeduction")) {
    const Json& c = j.at("federalTaxDeduction");
    FederalTaxDeductionInput f;
    if (has(c, "fractionByStateAgi"))
      f.fractionByStateAgi = readList<UpToFractionInput>(c, "fractionByStateAgi", upToFraction);
    if (has(c, "cap")) f.cap = perStatus(c.at("cap"));
    if (has(c, "maxByAgi")) {
      const Json& m = c.at("maxByAgi");
      f.hasMaxByAgi = true;
      f.maxByAgiSingle = belowMaxList(m, "single");
      f.maxByAgiMarried = belowMaxList(m, "married");
      f.maxByAgiMarriedFilingSeparately = belowMaxList(m, "marriedFilingSeparately");
    }
    f.includesNiit = flag(c, "includesNiit");
    s.federalTaxDeduction = f;
  }
  if (has(j, "optionalSalesTax")) {
    const Json& c = j.at("optionalSalesTax");
    OptionalSalesTaxInput o;
    o.stateRate = num(c, "stateRate");
    if (has(c, "amounts")) o.amounts = matrix(c.at("amounts"));
    o.localMethod = text(c, "localMethod", "ratio");
    if (has(c, "localTable")) o.localTable = text(c, "localTable");
    if (has(c, "localTableForCity")) {
      const Json& t = c.at("localTableForCity");
      o.localTableForCity = LocalTableForCityInput{text(t, "namePattern"), text(t, "table")};
    }
    o.localRateInTable = optNum(c, "localRateInTable");
    s.optionalSalesTax = o;
  }
  if (has(j, "capitalGainsSurtax")) {
    const Json& c = j.at("capitalGainsSurtax");
    s.capitalGainsSurtax = CapitalGainsSurtaxInput{num(c, "rate"), num(c, "agiAbove")};
  }
  if (has(j, "preferentialLtcg")) {
    const Json& c = j.at("preferentialLtcg");
    s.preferentialLtcg = PreferentialLtcgInput{num(c, "lowRate"), num(c, "highRate"),
                                               perStatus(has(c, "threshold") ? c.at("threshold") : none)};
  }
  if (has(j, "taxBenefitRecapture")) {
    const Json& c = j.at("taxBenefitRecapture");
    TaxBenefitRecaptureInput r;
    r.startAgi = num(c, "startAgi");
    r.phaseWidth = num(c, "phaseWidth");
    r.flatAbove = num(c, "flatAbove");
    r.topRate = num(c, "topRate");
    const Json& by = has(c, "bySet") ? c.at("bySet") : none;
    r.bySet.single = recaptureSet(has(by, "single") ? by.at("single") : none);
    r.bySet.marriedFilingJointly = recaptureSet(has(by, "marriedFilingJointly") ? by.at("marriedFilingJointly") : none);
    r.bySet.headOfHousehold = recaptureSet(has(by, "headOfHousehold") ? by.at("headOfHousehold") : none);
    r.bySet.marriedFilingSeparately =
        recaptureSet(has(by, "marriedFilingSeparately") ? by.at("marriedFilingSeparately") : none);
    s.taxBenefitRecapture = r;
  }
  if (has(j, "personalCredits")) s.personalCredits = personalCredits(j.at("personalCredits"));
  s.federalTaxCap = has(j, "federalTaxCap");
  return s;
}

namespace {

StateTaxData readStates(const Json& j, std::optional<std::string_view> onlyState) {
  if (!j.is_object()) throw Error("The state tax tables must be an object.");
  StateTaxData d;
  d.year = static_cast<int64_t>(num(j, "year"));
  if (has(j, "states")) {
    const Json& m = j.at("states");
    if (!m.is_object()) wrongType("states", "an object");
    for (auto it = m.begin(); it != m.end(); ++it)
      if (!onlyState || it.key() == *onlyState) d.states.emplace_back(it.key(), readStateTaxRules(it.value()));
  }
  if (has(j, "optionalSalesTaxTable")) {
    const Json& t = j.at("optionalSalesTaxTable");
    OptionalSalesTaxTableInput o;
    o.incomeBands = readList<IncomeBandRangeInput>(t, "incomeBands", [](const Json& e) {
      return IncomeBandRangeInput{num(e, "min"), optNum(e, "max")};
    });
    o.familySizeColumns = num(t, "familySizeColumns", 1);
    if (has(t, "localTables")) {
      const Json& lt = t.at("localTables");
      for (auto it = lt.begin(); it != lt.end(); ++it) o.localTables.emplace_back(it.key(), matrix(it.value()));
    }
    d.optionalSalesTaxTable = o;
  }
  return d;
}

}  // namespace

StateTaxData readStateTaxData(const Json& j) { return readStates(j, std::nullopt); }

StateTaxData readStateTaxData(const Json& j, std::string_view onlyState) { return readStates(j, onlyState); }

std::optional<LocalTax> readLocalTax(const Json& j) {
  if (j.is_null()) return std::nullopt;
  if (!j.is_object()) throw Error("A local income tax must be an object or null.");
  LocalTax l;
  l.name = text(j, "name");
  l.flatRate = num(j, "flatRate");
  l.brackets = readList<LocalTaxBracketInput>(j, "brackets", [](const Json& e) {
    return LocalTaxBracketInput{num(e, "min"), num(e, "rate")};
  });
  return l;
}

TaxConfig readTaxConfig(const Json& j) {
  if (!j.is_object()) throw Error("The tax settings must be an object.");
  TaxConfig c;
  c.filingStatus = filingStatusFromText(text(j, "filingStatus", "Single"));
  c.state = text(j, "state");
  c.mfsLivedApartAllYear = flag(j, "mfsLivedApartAllYear");
  if (has(j, "itemizedDeductions")) {
    const Json& i = j.at("itemizedDeductions");
    c.itemizedDeductions.enabled = flag(i, "enabled");
    c.itemizedDeductions.mortgageInterestPaid = num(i, "mortgageInterestPaid");
    c.itemizedDeductions.mortgageAcquisitionDebt = optNum(i, "mortgageAcquisitionDebt");
    c.itemizedDeductions.propertyTaxPaid = num(i, "propertyTaxPaid");
    c.itemizedDeductions.charitableGiving = num(i, "charitableGiving");
    c.itemizedDeductions.medicalExpenses = num(i, "medicalExpenses");
    c.itemizedDeductions.localSalesTaxRate = optNum(i, "localSalesTaxRate");
  }
  if (has(j, "county")) c.county = readLocalTax(j.at("county"));
  if (has(j, "city")) c.city = readLocalTax(j.at("city"));
  return c;
}

Json bracketsToJson(const Brackets& brackets) {
  Json out = Json::array();
  for (const auto& b : brackets) {
    Json row = Json::object();
    row["rate"] = b.rate;
    row["min"] = b.min;
    row["max"] = b.max ? Json(*b.max) : Json(nullptr);
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace vel::tax
