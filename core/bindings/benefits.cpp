// The benefit modules (RMD, Medicare surcharges, premium credit, Medicaid) as
// the interface and tests call them by name: JSON in, typed call, JSON out.
#include <cmath>
#include <map>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "refdata/forgiving.hpp"
#include "refdata/store.hpp"
#include "rules/benefits/aca.hpp"
#include "rules/benefits/irmaa.hpp"
#include "rules/benefits/medicaid.hpp"
#include "rules/benefits/rmd.hpp"

namespace vel::benefits {
namespace {

using namespace ssa::args;

Json value(double v) { return Json{{"value", v}}; }

const Json& refDataArg(const Json& a) {
  static const Json empty = Json::object();
  const Json* r = find(a, "refData");
  return r ? *r : empty;
}

// --- RMD ----------------------------------------------------------------------------

RmdIndividualInput individualOf(const Json& p) {
  return RmdIndividualInput{text(p, "id"), text(p, "dateOfBirth"), optNumber(p, "qlacExcludedAmount")};
}

refdata::RmdTable rmdTableOf(const Json& t) {
  refdata::RmdTable table;
  for (const auto& r : list(t, "rows")) {
    const double period = number(r, "distributionPeriodYears");
    if (!(period >= 1)) throw Error("An RMD table row has a distribution period below one year.");
    table.rows.push_back({integer(r, "age"), period, numberOr(r, "fractionOfBalance", 1 / period)});
  }
  return table;
}

Json rmdJson(const RmdResult& r) {
  return Json{{"age", r.age}, {"rmdRequired", r.rmdRequired}, {"factor", r.factor}, {"amount", r.amount}};
}

Json jsRmdStartAgeForBirthDate(const Json& a) { return value(rmdStartAgeForBirthDate(text(a, "birthDate"))); }
Json jsRmdStartAgeOf(const Json& a) { return value(rmdStartAgeOf(individualOf(object(a, "individual")))); }
Json jsRmdBalanceAfterQlac(const Json& a) {
  return value(rmdBalanceAfterQlac(number(a, "priorYearEndBalance"), optNumber(a, "qlacExcludedAmount"),
                                   numberOr(a, "qlacLimit", kDefaultQlacPremiumLimit)));
}
Json jsComputeRmd(const Json& a) {
  return rmdJson(computeRmd(number(a, "priorYearEndBalance"), individualOf(object(a, "individual")), integer(a, "year"),
                            rmdTableOf(object(a, "table"))));
}
Json jsComputeHouseholdRmd(const Json& a) {
  std::vector<RmdIndividualInput> people;
  for (const auto& p : list(a, "individuals")) people.push_back(individualOf(p));
  std::vector<std::pair<std::string, double>> balances;
  if (const Json* b = find(a, "perIndividualPriorYearEndBalance")) {
    for (auto it = b->begin(); it != b->end(); ++it) balances.emplace_back(it.key(), toNumber(it.value(), "balance"));
  }
  const auto h = computeHouseholdRmd(people, balances, integer(a, "year"), rmdTableOf(object(a, "table")));
  Json per = Json::object();
  for (const auto& [id, r] : h.perIndividual) per[id] = rmdJson(r);
  return Json{{"perIndividual", per}, {"total", h.total}};
}

// --- IRMAA --------------------------------------------------------------------------

refdata::IrmaaTier tierOf(const Json& t) {
  refdata::IrmaaTier tier;
  tier.tier = integer(t, "tier");
  tier.label = optText(t, "label");
  tier.individualMagiMin = number(t, "individualMagiMin");
  tier.individualMagiMax = optNumber(t, "individualMagiMax");
  tier.jointMagiMin = number(t, "jointMagiMin");
  tier.jointMagiMax = optNumber(t, "jointMagiMax");
  tier.mfsMagiMin = optNumber(t, "mfsMagiMin");
  if (t.contains("mfsMagiMax")) {
    const auto max = optNumber(t, "mfsMagiMax");
    tier.mfsMagiMax = max ? schema::Maybe<double>(*max) : schema::Maybe<double>::null();
  }
  if (find(t, "upperBoundInclusive")) tier.upperBoundInclusive = flag(t, "upperBoundInclusive", true);
  tier.partBPremiumMultiplier = numberOr(t, "partBPremiumMultiplier", 1);
  tier.partBPremiumMonthly = number(t, "partBPremiumMonthly");
  tier.partDSurchargeMonthly = number(t, "partDSurchargeMonthly");
  return tier;
}

std::vector<refdata::IrmaaTier> tiersOf(const Json& list) {
  std::vector<refdata::IrmaaTier> tiers;
  for (const auto& t : list) tiers.push_back(tierOf(t));
  return tiers;
}

refdata::IrmaaData irmaaTableOf(const Json& t) {
  refdata::IrmaaData table;
  table.year = integer(t, "year");
  table.magiLookbackYears = integer(t, "magiLookbackYears");
  table.basePartBPremiumMonthly = numberOr(t, "basePartBPremiumMonthly", 0);
  const Json& e = object(t, "escalation");
  table.escalation = {number(e, "partBPremiumRatePerYear"), number(e, "partDSurchargeRatePerYear"),
                      number(e, "thresholdRatePerYear"), optInteger(e, "topTierThresholdFrozenThroughYear")};
  table.tiers = tiersOf(list(t, "tiers"));
  return table;
}

Json tierJson(const refdata::IrmaaTier& t) {
  Json out{{"tier", t.tier}};
  if (t.label) out["label"] = *t.label;
  out["individualMagiMin"] = t.individualMagiMin;
  out["individualMagiMax"] = orNull(t.individualMagiMax);
  out["jointMagiMin"] = t.jointMagiMin;
  out["jointMagiMax"] = orNull(t.jointMagiMax);
  if (t.mfsMagiMin) out["mfsMagiMin"] = *t.mfsMagiMin;
  if (!t.mfsMagiMax.isAbsent())
    out["mfsMagiMax"] = t.mfsMagiMax.hasValue() ? Json(*t.mfsMagiMax.value()) : Json(nullptr);
  if (t.upperBoundInclusive) out["upperBoundInclusive"] = *t.upperBoundInclusive;
  out["partBPremiumMultiplier"] = t.partBPremiumMultiplier;
  out["partBPremiumMonthly"] = t.partBPremiumMonthly;
  out["partDSurchargeMonthly"] = t.partDSurchargeMonthly;
  return out;
}

FilingStatus statusOf(const Json& a, const char* key = "filingStatus") {
  const auto s = filingStatusFromText(text(a, key));
  if (!s)
    throw Error("The filing status must be Single, MarriedFilingJointly, HeadOfHousehold or MarriedFilingSeparately.");
  return *s;
}

YearValues magiOf(const Json& a) {
  YearValues magi;
  const Json& m = object(a, "magiByYear");
  for (auto it = m.begin(); it != m.end(); ++it) {
    const std::string& key = it.key();
    if (key.empty() || key.size() > 6 || key.find_first_not_of("0123456789") != std::string::npos) {
      throw Error("Each MAGI must be keyed by a calendar year.");
    }
    magi.set(std::stoll(key), toNumber(it.value(), "magiByYear"));
  }
  return magi;
}

Json jsProjectIrmaaTiers(const Json& a) {
  Json out = Json::array();
  for (const auto& t : projectIrmaaTiers(irmaaTableOf(object(a, "table")), integer(a, "year")))
    out.push_back(tierJson(t));
  return Json{{"tiers", out}};
}
Json jsIrmaaTierFor(const Json& a) {
  return tierJson(
      irmaaTierFor(number(a, "magi"), statusOf(a), tiersOf(list(a, "tiers")), flag(a, "livedWithSpouse", true)));
}
Json jsLookupIrmaaTier(const Json& a) {
  return tierJson(lookupIrmaaTier(number(a, "magi"), statusOf(a), irmaaTableOf(object(a, "table")),
                                  flag(a, "livedWithSpouse", true)));
}
Json jsComputeIrmaaForYear(const Json& a) {
  const auto magi = magiOf(a);
  const auto table = irmaaTableOf(object(a, "table"));
  ComputeIrmaaInput in;
  in.premiumYear = integer(a, "premiumYear");
  in.filingStatus = statusOf(a);
  in.magiByYear = &magi;
  in.table = &table;
  in.enrollees = numberOr(a, "enrollees", 1);
  in.livedWithSpouse = flag(a, "livedWithSpouse", true);
  in.enrolleesPartB = optNumber(a, "enrolleesPartB");
  in.enrolleesPartD = optNumber(a, "enrolleesPartD");
  const auto r = computeIrmaaForYear(in);
  return Json{{"tier", tierJson(r.tier)},
              {"basePremiumMonthly", r.basePremiumMonthly},
              {"partBPremiumMonthly", r.partBPremiumMonthly},
              {"partDSurchargeMonthly", r.partDSurchargeMonthly},
              {"totalAnnualMedicareCost", r.totalAnnualMedicareCost},
              {"triggeredByMagiYear", r.triggeredByMagiYear}};
}
Json jsIrmaaTierChange(const Json& a) {
  return Json{{"value", std::string(irmaaTierChange(optInteger(a, "previousTier"), integer(a, "currentTier")))}};
}

// The plan fields the Medicare rules read.
MedicarePlanInput medicarePlanOf(const Json& plan) {
  MedicarePlanInput out;
  if (const Json* people = find(plan, "individuals")) {
    for (const auto& p : *people) {
      MedicarePersonInput person{text(p, "id"), text(p, "dateOfBirth"), false, false, false};
      if (const Json* va = find(p, "vaCoverage")) {
        person.vaCoverageEnabled = flag(*va, "enabled", false);
        person.defersMedicarePartB = flag(*va, "defersMedicarePartB", false);
        person.defersMedicarePartD = flag(*va, "defersMedicarePartD", false);
      }
      out.individuals.push_back(person);
    }
  }
  if (const Json* retirement = find(plan, "retirement")) {
    if (const Json* s = find(*retirement, "survivorScenario")) {
      out.survivorDeceasedId = optText(*s, "deceasedId");
      out.survivorDeceasedYear = optInteger(*s, "deceasedYear");
    }
    out.employerHealthCoverage = flag(*retirement, "employerHealthCoverage", false);
  }
  if (const Json* taxes = find(plan, "taxes")) out.mfsLivedApartAllYear = flag(*taxes, "mfsLivedApartAllYear", false);
  return out;
}

const MedicarePersonInput& personIn(const MedicarePlanInput& plan, const Json& a) {
  const std::string id = text(object(a, "individual"), "id");
  for (const auto& p : plan.individuals) {
    if (p.id == id) return p;
  }
  throw Error("The individual is not one of the plan's people.");
}

Json jsAnyoneMedicareAge(const Json& a) {
  return Json{{"value", anyoneMedicareAge(medicarePlanOf(object(a, "plan")), integer(a, "year"))}};
}
Json jsPaysPartB(const Json& a) {
  const auto plan = medicarePlanOf(object(a, "plan"));
  return Json{{"value", paysPartB(plan, personIn(plan, a), integer(a, "year"))}};
}
Json jsPaysPartD(const Json& a) {
  const auto plan = medicarePlanOf(object(a, "plan"));
  return Json{{"value", paysPartD(plan, personIn(plan, a), integer(a, "year"))}};
}
Json jsMedicareEnrolleeCount(const Json& a) {
  return value(medicareEnrolleeCount(medicarePlanOf(object(a, "plan")), integer(a, "year")));
}
Json jsPartBPayerCount(const Json& a) {
  return value(partBPayerCount(medicarePlanOf(object(a, "plan")), integer(a, "year")));
}
Json jsPartDPayerCount(const Json& a) {
  return value(partDPayerCount(medicarePlanOf(object(a, "plan")), integer(a, "year")));
}

Json jsIrmaaForYear(const Json& a) {
  const auto plan = medicarePlanOf(object(a, "plan"));
  const Json* irmaa = find(refDataArg(a), "irmaa");
  std::optional<refdata::IrmaaData> table;
  if (irmaa) table = irmaaTableOf(*irmaa);
  const auto magi = magiOf(a);
  IrmaaForYearInput in;
  in.plan = &plan;
  in.table = table ? &*table : nullptr;
  in.year = integer(a, "year");
  in.isPreRetirement = flag(a, "isPreRetirement", false);
  in.filingStatus = statusOf(a);
  if (find(a, "lookbackFilingStatus")) in.lookbackFilingStatus = statusOf(a, "lookbackFilingStatus");
  in.magiByYear = &magi;
  in.prevIrmaaTier = optInteger(a, "prevIrmaaTier");
  in.prevIrmaaApplies = flag(a, "prevIrmaaApplies", false);
  const auto r = irmaaForYear(in);
  const auto& i = r.irmaaInfo;
  Json out{{"irmaaInfo",
            {{"applies", i.applies},
             {"tier", orNull(i.tier)},
             {"partBPremiumMonthly", i.partBPremiumMonthly},
             {"partDSurchargeMonthly", i.partDSurchargeMonthly},
             {"triggeredByMagiYear", orNull(i.triggeredByMagiYear)},
             {"surchargeAnnual", i.surchargeAnnual}}},
           {"irmaaCostThisYear", r.irmaaCostThisYear}};
  if (r.irmaaDetail) {
    const auto& d = *r.irmaaDetail;
    out["irmaaDetail"] = Json{{"lookbackYear", d.lookbackYear},
                              {"lookbackMagi", d.lookbackMagi},
                              {"tier", d.tier},
                              {"enrollees", d.enrollees},
                              {"partBPremiumMonthlyPerPerson", d.partBPremiumMonthlyPerPerson},
                              {"partDSurchargeMonthlyPerPerson", d.partDSurchargeMonthlyPerPerson},
                              {"filingStatus", std::string(toString(d.filingStatus))},
                              {"tierMagiMin", d.tierMagiMin},
                              {"tierMagiMax", orNull(d.tierMagiMax)},
                              {"basePartBPremiumMonthly", d.basePartBPremiumMonthly},
                              {"enrolleesPartB", d.enrolleesPartB},
                              {"enrolleesPartD", d.enrolleesPartD},
                              {"annualSurcharge", d.annualSurcharge}};
  }
  out["diagnostic"] = r.diagnostic ? Json{{"year", r.diagnostic->year},
                                          {"severity", r.diagnostic->severity},
                                          {"code", r.diagnostic->code},
                                          {"message", r.diagnostic->message}}
                                   : Json(nullptr);
  out["prevIrmaaTier"] = orNull(r.prevIrmaaTier);
  out["prevIrmaaApplies"] = r.prevIrmaaApplies;
  if (r.recovered) {
    out["recovered"] =
        Json{{"source", r.recovered->source}, {"message", r.recovered->message}, {"detail", r.recovered->detail}};
  }
  return out;
}

// --- premium credit ------------------------------------------------------------------

// The premium-credit figures of the built-in bundle; `params` {base, perAdditional}
// replaces its poverty line.
PremiumCreditTables premiumCreditOf(const Json& a) {
  PremiumCreditTables t = premiumCreditTablesFrom(refdata::bundledRefData()->typed.federal);
  if (const Json* p = find(a, "params")) t.povertyLine = {number(*p, "base"), number(*p, "perAdditional")};
  return t;
}

Json jsFederalPovertyLine(const Json& a) {
  return value(federalPovertyLine(number(a, "householdSize"), premiumCreditOf(a).povertyLine));
}
Json jsApplicablePercentage(const Json& a) {
  const std::string schedule = text(a, "schedule", "regular");
  const double x = number(a, "incomeMultiple");
  const PremiumCreditTables t = premiumCreditOf(a);
  const double rate = applicablePercentage(x, schedule == "enhanced" ? t.enhanced : t.regular);
  return Json{{"value", std::isfinite(rate) ? Json(rate) : Json(nullptr)}};  // no band: infinity, null in JSON
}
Json jsComputeAcaSubsidy(const Json& a) {
  const auto r = computeAcaSubsidy(number(a, "magi"), number(a, "householdSize"), number(a, "benchmarkPremiumAnnual"),
                                   flag(a, "enhancedSubsidies", false), premiumCreditOf(a));
  return Json{{"benchmarkPremiumAnnual", r.benchmarkPremiumAnnual},
              {"maxContributionAnnual", r.maxContributionAnnual},
              {"subsidyAnnual", r.subsidyAnnual},
              {"premiumPaidAnnual", r.premiumPaidAnnual},
              {"fplPct", r.fplPct},
              {"enhancedSubsidies", r.enhancedSubsidies}};
}

// --- Medicaid ---------------------------------------------------------------------------

// The bundle's standards, else those of the built-in bundle.
MedicaidStandards standardsIn(const Json& refData) {
  if (const Json* s = find(refData, "medicaidStandards")) return refdata::readForgiving<MedicaidStandards>(*s);
  return *refdata::bundledRefData()->typed.medicaidStandards;
}

MedicaidStandards standardsOf(const Json& a) {
  const Json* s = find(a, "standards");
  return s ? refdata::readForgiving<MedicaidStandards>(*s) : standardsIn(Json::object());
}

std::optional<refdata::LtcStateRules> ltcByStateIn(const Json& refData) {
  if (const Json* s = find(refData, "ltcByState")) return refdata::readForgiving<refdata::LtcStateRules>(*s);
  return std::nullopt;
}

CsraMethod methodOf(const std::string& text) {
  const auto m = csraMethodFromText(text);
  if (!m) throw Error("The spousal allowance method must be halfWithFloorAndCeiling, federalMaximum or flatStandard.");
  return *m;
}

MedicaidRegion regionOf(const std::string& text) {
  const auto r = medicaidRegionFromText(text);
  if (!r) throw Error("The Medicaid region must be standard, alaska or hawaii.");
  return *r;
}

Json rulesJson(const MedicaidRules& r) {
  return Json{{"curated", r.curated},
              {"applicantResourceLimit", r.applicantResourceLimit},
              {"csraMethod", std::string(toString(r.csraMethod))},
              {"csraFlat", orNull(r.csraFlat)},
              {"personalNeedsAllowanceMonthly", r.personalNeedsAllowanceMonthly},
              {"region", std::string(toString(r.region))}};
}

MedicaidRules rulesOf(const Json& r) {
  MedicaidRules out;
  out.curated = flag(r, "curated", false);
  out.applicantResourceLimit = number(r, "applicantResourceLimit");
  out.csraMethod = methodOf(text(r, "csraMethod", "halfWithFloorAndCeiling"));
  out.csraFlat = optNumber(r, "csraFlat");
  out.personalNeedsAllowanceMonthly = numberOr(r, "personalNeedsAllowanceMonthly", 30);
  out.region = regionOf(text(r, "region", "standard"));
  return out;
}

Json jsCommunitySpouseResourceAllowance(const Json& a) {
  return value(communitySpouseResourceAllowance(number(a, "countableResources"), methodOf(text(a, "csraMethod")),
                                                standardsOf(a), optNumber(a, "csraFlat")));
}

Json jsMedicaidSpendDown(const Json& a) {
  const Json& i = object(a, "input");
  SpendDownInput in;
  in.married = flag(i, "married", false);
  in.countableResources = number(i, "countableResources");
  in.csraFixed = optNumber(i, "csraFixed");
  in.applicantResourceLimit = number(i, "applicantResourceLimit");
  in.csraMethod = methodOf(text(i, "csraMethod", "halfWithFloorAndCeiling"));
  in.csraFlat = optNumber(i, "csraFlat");
  in.applicantMonthlyIncome = numberOr(i, "applicantMonthlyIncome", 0);
  in.spouseMonthlyIncome = optNumber(i, "spouseMonthlyIncome");
  in.spouseShelterCostsMonthly = optNumber(i, "spouseShelterCostsMonthly");
  in.personalNeedsAllowanceMonthly = numberOr(i, "personalNeedsAllowanceMonthly", 30);
  in.region = regionOf(text(i, "region", "standard"));
  const auto r = medicaidSpendDown(in, standardsOf(a));
  return Json{{"csra", r.csra},
              {"protectedResources", r.protectedResources},
              {"spendDownRequired", r.spendDownRequired},
              {"excessShelterAllowance", r.excessShelterAllowance},
              {"mmmna", r.mmmna},
              {"communitySpouseIncomeAllowance", r.communitySpouseIncomeAllowance},
              {"applicantMonthlyContribution", r.applicantMonthlyContribution}};
}

Json jsCountableResources(const Json& a) {
  CountableResourcesInput in;
  if (const Json* b = find(a, "investmentsByBucket")) {
    for (auto it = b->begin(); it != b->end(); ++it)
      in.investmentsByBucket.emplace_back(it.key(), toNumber(it.value(), "balance"));
  }
  in.cash = numberOr(a, "cash", 0);
  in.policyCashValue = numberOr(a, "policyCashValue", 0);
  in.exemptRetirementBalance = optNumber(a, "exemptRetirementBalance");
  return value(countableResources(in));
}

Json jsMedicaidStandardsOf(const Json& a) {
  const Json& refData = refDataArg(a);
  if (const Json* s = find(refData, "medicaidStandards")) return *s;
  return refdata::toJson(standardsIn(refData));
}
Json jsMedicaidRulesForState(const Json& a) {
  const Json& refData = refDataArg(a);
  return rulesJson(medicaidRulesForState(ltcByStateIn(refData), standardsIn(refData), text(a, "state")));
}
Json jsLtcPartnershipActive(const Json& a) {
  return Json{{"value", orNull(ltcPartnershipActive(ltcByStateIn(refDataArg(a)), text(a, "state")))}};
}
Json jsLtcInflationOffer(const Json& a) {
  const auto offer = ltcInflationOffer(refDataArg(a), text(a, "state"));
  return Json{{"value", offer ? *offer : Json(nullptr)}};
}

std::map<std::string, double> amountsOf(const Json& a, const char* key) {
  std::map<std::string, double> out;
  if (const Json* m = find(a, key)) {
    for (auto it = m->begin(); it != m->end(); ++it) out[it.key()] = toNumber(it.value(), key);
  }
  return out;
}

Json jsMedicaidSpendDownBackstop(const Json& a) {
  const Json& plan = object(a, "plan");
  std::vector<LtcScenarioInput> scenarios;
  if (const Json* list = find(plan, "ltcScenarios")) {
    for (const auto& s : *list) {
      scenarios.push_back({text(s, "id"), flag(s, "enabled", true), text(s, "forIndividual", "primary"),
                           flag(s, "medicaidBackstop", false), flag(s, "partnershipQualified", false)});
    }
  }
  const Json* people = find(plan, "individuals");
  const Json& ltc = object(a, "ltc");
  std::vector<LtcYearCost> costs;
  for (const auto& c : list(ltc, "byScenario")) {
    costs.push_back({text(c, "id"), text(c, "forIndividual", "primary"), number(c, "netAnnual")});
  }
  const auto standards = standardsOf(a);
  const auto rules = rulesOf(object(a, "rules"));
  BackstopInput in;
  in.individualCount = people && people->is_array() ? static_cast<int>(people->size()) : 1;
  in.scenarios = &scenarios;
  in.yearCosts = &costs;
  in.yearTotalNetAnnual = number(ltc, "totalNetAnnual");
  in.standards = &standards;
  in.rules = &rules;
  in.countableAtYearStart = number(a, "countableAtYearStart");
  in.countableAtAssessment = amountsOf(a, "countableAtAssessment");
  in.benefitsPaidToDate = amountsOf(a, "benefitsPaidToDate");
  if (find(a, "partnershipStateConfirmed")) in.partnershipStateConfirmed = flag(a, "partnershipStateConfirmed", false);
  in.incomeByIndividual = amountsOf(a, "incomeByIndividual");
  const auto r = medicaidSpendDownBackstop(in);
  Json by = Json::array();
  for (const auto& s : r.byScenario) {
    by.push_back(Json{{"scenarioId", s.scenarioId},
                      {"forIndividual", s.forIndividual},
                      {"privatePayAnnual", s.privatePayAnnual},
                      {"chargedAnnual", s.chargedAnnual},
                      {"medicaidPaidAnnual", s.medicaidPaidAnnual},
                      {"protectedResources", s.protectedResources},
                      {"partnershipDisregard", s.partnershipDisregard},
                      {"partnershipWithheldBecause", orNull(s.partnershipWithheldBecause)}});
  }
  return Json{{"active", r.active},
              {"totalNetAnnual", r.totalNetAnnual},
              {"medicaidPaidAnnual", r.medicaidPaidAnnual},
              {"byScenario", by}};
}

}  // namespace

VEL_EXPORT("rmdStartAgeForBirthDate", jsRmdStartAgeForBirthDate);
VEL_EXPORT("rmdStartAgeOf", jsRmdStartAgeOf);
VEL_EXPORT("rmdBalanceAfterQlac", jsRmdBalanceAfterQlac);
VEL_EXPORT("computeRmd", jsComputeRmd);
VEL_EXPORT("computeHouseholdRmd", jsComputeHouseholdRmd);
VEL_EXPORT("projectIrmaaTiers", jsProjectIrmaaTiers);
VEL_EXPORT("irmaaTierFor", jsIrmaaTierFor);
VEL_EXPORT("lookupIrmaaTier", jsLookupIrmaaTier);
VEL_EXPORT("computeIrmaaForYear", jsComputeIrmaaForYear);
VEL_EXPORT("irmaaTierChange", jsIrmaaTierChange);
VEL_EXPORT("anyoneMedicareAge", jsAnyoneMedicareAge);
VEL_EXPORT("paysPartB", jsPaysPartB);
VEL_EXPORT("paysPartD", jsPaysPartD);
VEL_EXPORT("medicareEnrolleeCount", jsMedicareEnrolleeCount);
VEL_EXPORT("partBPayerCount", jsPartBPayerCount);
VEL_EXPORT("partDPayerCount", jsPartDPayerCount);
VEL_EXPORT("irmaaForYear", jsIrmaaForYear);
VEL_EXPORT("federalPovertyLine", jsFederalPovertyLine);
VEL_EXPORT("applicablePercentage", jsApplicablePercentage);
VEL_EXPORT("computeAcaSubsidy", jsComputeAcaSubsidy);
VEL_EXPORT("communitySpouseResourceAllowance", jsCommunitySpouseResourceAllowance);
VEL_EXPORT("medicaidSpendDown", jsMedicaidSpendDown);
VEL_EXPORT("countableResources", jsCountableResources);
VEL_EXPORT("medicaidStandardsOf", jsMedicaidStandardsOf);
VEL_EXPORT("medicaidRulesForState", jsMedicaidRulesForState);
VEL_EXPORT("ltcPartnershipActive", jsLtcPartnershipActive);
VEL_EXPORT("ltcInflationOffer", jsLtcInflationOffer);
VEL_EXPORT("medicaidSpendDownBackstop", jsMedicaidSpendDownBackstop);

}  // namespace vel::benefits
