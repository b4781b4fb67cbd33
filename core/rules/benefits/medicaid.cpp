/*
 * Estimates when Medicaid takes over long-term care costs and what the household still pays. State
 * rules are read over federal defaults, and medicaidSpendDown splits a couple's or a single
 * person's resources and monthly income into protected, spendable and contributed parts.
 * medicaidSpendDownBackstop runs that split for each care cost of a year whose scenario asks for
 * the backstop, and adds up what stays private and what Medicaid pays. State passes through the
 * arguments and results only, so amounts carried from earlier years must come from the caller.
 */
#include "rules/benefits/medicaid.hpp"

#include <algorithm>
#include <cmath>

#include "lib/error.hpp"

namespace vel::benefits {

std::string_view toString(CsraMethod method) {
  switch (method) {
    case CsraMethod::halfWithFloorAndCeiling: return "halfWithFloorAndCeiling";
    case CsraMethod::federalMaximum: return "federalMaximum";
    case CsraMethod::flatStandard: return "flatStandard";
  }
  return "halfWithFloorAndCeiling";
}

std::string_view toString(MedicaidRegion region) {
  switch (region) {
    case MedicaidRegion::standard: return "standard";
    case MedicaidRegion::alaska: return "alaska";
    case MedicaidRegion::hawaii: return "hawaii";
  }
  return "standard";
}

std::optional<CsraMethod> csraMethodFromText(std::string_view text) {
  if (text == "halfWithFloorAndCeiling") return CsraMethod::halfWithFloorAndCeiling;
  if (text == "federalMaximum") return CsraMethod::federalMaximum;
  if (text == "flatStandard") return CsraMethod::flatStandard;
  return std::nullopt;
}

std::optional<MedicaidRegion> medicaidRegionFromText(std::string_view text) {
  if (text == "standard") return MedicaidRegion::standard;
  if (text == "alaska") return MedicaidRegion::alaska;
  if (text == "hawaii") return MedicaidRegion::hawaii;
  return std::nullopt;
}

double regionalAllowance(const refdata::RegionalAllowance& allowance, MedicaidRegion region) {
  switch (region) {
    case MedicaidRegion::alaska: return allowance.alaska;
    case MedicaidRegion::hawaii: return allowance.hawaii;
    case MedicaidRegion::standard: break;
  }
  return allowance.standard;
}

// Rounds to whole cents with halves going up.
double roundCents(double x) { return std::floor(x * 100 + 0.5) / 100; }

namespace {
std::string amountText(double v) {
  const double cents = roundCents(v);
  // Whole amounts leave here, so the text below has a non-zero cent digit and stripping its zeros
  // cannot reach the decimal point: 2.50 becomes 2.5.
  if (cents == std::floor(cents)) return std::to_string(static_cast<long long>(cents));
  std::string s = std::to_string(cents);
  while (s.back() == '0') s.pop_back();
  return s;
}
}  // namespace

double communitySpouseResourceAllowance(double countable, CsraMethod method, const MedicaidStandards& standards,
                                        std::optional<double> flatAmount) {
  double allowance = 0;
  switch (method) {
    case CsraMethod::halfWithFloorAndCeiling:
      // Half the resources, held between the floor and the ceiling. With limits of 30,000 and
      // 150,000, a couple with 200,000 gets 100,000, one with 40,000 gets 30,000 and one with
      // 400,000 gets 150,000. The final step still caps the result at the resources themselves, so
      // 10,000 gives 10,000 and not the floor.
      allowance = std::min(std::max(countable / 2, standards.csra.minimum), standards.csra.maximum);
      break;
    case CsraMethod::federalMaximum: allowance = standards.csra.maximum; break;
    case CsraMethod::flatStandard:
      // A flat method without its amount, or with one outside the federal limits, is an error and
      // does not fall back to another method.
      if (!flatAmount) throw Error("csraMethod is flatStandard but no csraFlat was given");
      if (*flatAmount < standards.csra.minimum || *flatAmount > standards.csra.maximum) {
        throw Error("csraFlat " + amountText(*flatAmount) + " is outside the federal range " +
                    amountText(standards.csra.minimum) + "\u2013" + amountText(standards.csra.maximum));
      }
      allowance = *flatAmount;
      break;
  }
  // The spouse cannot keep more than the couple has.
  return roundCents(std::max(0.0, std::min(allowance, countable)));
}

SpendDownResult medicaidSpendDown(const SpendDownInput& in, const MedicaidStandards& standards) {
  SpendDownResult out;
  const double resources = std::max(0.0, in.countableResources);
  double csra = 0;
  if (in.married) {
    // An allowance fixed earlier replaces the method, but cannot exceed the resources that are
    // left. A single applicant keeps 0 here.
    csra = in.csraFixed ? roundCents(std::min(*in.csraFixed, resources))
                        : communitySpouseResourceAllowance(resources, in.csraMethod, standards, in.csraFlat);
  }
  out.csra = csra;
  // The spouse's allowance and the applicant's own limit are protected together. Resources of
  // 200,000 with an allowance of 100,000 and a limit of 2,000 protect 102,000 and leave 98,000 to
  // spend down.
  out.protectedResources = roundCents(std::min(resources, csra + in.applicantResourceLimit));
  out.spendDownRequired = roundCents(std::max(0.0, resources - out.protectedResources));
  // Income left after the personal needs allowance; an income below the allowance gives 0, not a
  // negative share.
  const double available = std::max(0.0, in.applicantMonthlyIncome - in.personalNeedsAllowanceMonthly);
  if (!in.married) {
    // With no spouse at home to support, the whole of the available income goes towards care.
    out.applicantMonthlyContribution = roundCents(available);
    return out;
  }
  // Only shelter costs above the regional housing allowance count: 1,150 against 750 adds 400.
  out.excessShelterAllowance = roundCents(std::max(
      0.0, in.spouseShelterCostsMonthly.value_or(0) - regionalAllowance(standards.housingAllowance, in.region)));
  // The regional allowance plus the excess shelter, up to the maximum: 2,500 + 400 = 2,900 when
  // the maximum is higher.
  out.mmmna = roundCents(
      std::min(standards.mmmnaMaximum, regionalAllowance(standards.mmmna, in.region) + out.excessShelterAllowance));
  const double shortfall = std::max(0.0, out.mmmna - in.spouseMonthlyIncome.value_or(0));
  // The spouse's shortfall is met from the applicant's income, as far as it goes. With 2,900
  // allowed, 1,900 of the spouse's own income and 1,500 available, 1,000 passes to the spouse and
  // 500 is contributed to care.
  out.communitySpouseIncomeAllowance = roundCents(std::min(shortfall, available));
  out.applicantMonthlyContribution = roundCents(std::max(0.0, available - out.communitySpouseIncomeAllowance));
  return out;
}

double countableResources(const CountableResourcesInput& in) {
  double total = 0;
  for (const auto& [bucket, balance] : in.investmentsByBucket) {
    if (bucket != "529") total += std::max(0.0, balance);  // education savings are not the owner's resource
  }
  // Each balance is raised to at least 0 before it is added, so an overdrawn account does not
  // reduce the others.
  total += std::max(0.0, in.cash) + std::max(0.0, in.policyCashValue);
  total -= std::max(0.0, in.exemptRetirementBalance.value_or(0));
  return roundCents(std::max(0.0, total));
}

// --- Reference data -----------------------------------------------------------

namespace {
const Json* member(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(std::string(key));
  // A null value is treated like a missing key. The pointer leads into the given object, which
  // must outlive it.
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

// Walks down one level at a time and gives up with null as soon as a level is missing.
const Json* stateBlock(const Json& refData, std::string_view state, std::string_view block) {
  if (state.empty()) return nullptr;
  const Json* ltc = member(refData, "ltcByState");
  const Json* states = ltc ? member(*ltc, "states") : nullptr;
  const Json* entry = states ? member(*states, state) : nullptr;
  return entry ? member(*entry, block) : nullptr;
}

MedicaidRegion regionOfState(std::string_view state) {
  if (state == "AK") return MedicaidRegion::alaska;
  if (state == "HI") return MedicaidRegion::hawaii;
  return MedicaidRegion::standard;
}

const refdata::LtcStateRecord* stateRecord(const std::optional<refdata::LtcStateRules>& ltcByState,
                                           std::string_view state) {
  if (state.empty() || !ltcByState) return nullptr;
  return ltcByState->states.find(state);
}
}  // namespace

MedicaidRules medicaidRulesForState(const std::optional<refdata::LtcStateRules>& ltcByState,
                                    const MedicaidStandards& standards, std::string_view state) {
  MedicaidRules out;
  // The federal individual limit and the region are set first, so a state without a Medicaid
  // record still returns usable values.
  out.applicantResourceLimit = standards.ssiResourceStandard.individual;
  out.region = regionOfState(state);
  const refdata::LtcStateRecord* record = stateRecord(ltcByState, state);
  if (!record || !record->medicaid) return out;
  const refdata::LtcMedicaidRules& m = *record->medicaid;
  out.curated = true;
  // From here on the state's own figures replace the defaults.
  out.applicantResourceLimit = m.assetLimitSingle;
  switch (m.csraMethod) {
    case refdata::LtcMedicaidRulesCsraMethod::halfWithFloorAndCeiling:
      out.csraMethod = CsraMethod::halfWithFloorAndCeiling;
      break;
    case refdata::LtcMedicaidRulesCsraMethod::federalMaximum: out.csraMethod = CsraMethod::federalMaximum; break;
    case refdata::LtcMedicaidRulesCsraMethod::flatStandard: out.csraMethod = CsraMethod::flatStandard; break;
  }
  out.csraFlat = m.csraFlat;
  out.personalNeedsAllowanceMonthly = m.personalNeedsAllowanceMonthly;
  return out;
}

std::optional<bool> ltcPartnershipActive(const std::optional<refdata::LtcStateRules>& ltcByState,
                                         std::string_view state) {
  const refdata::LtcStateRecord* record = stateRecord(ltcByState, state);
  // Empty means that nothing is recorded for the state, which differs from a recorded false.
  if (!record || !record->partnership) return std::nullopt;
  return record->partnership->active;
}

std::optional<Json> ltcInflationOffer(const Json& refData, std::string_view state) {
  const Json* o = stateBlock(refData, state, "inflationOffer");
  if (!o) return std::nullopt;
  // Returns a copy, so the offer does not depend on the reference data staying alive.
  return *o;
}

// --- Backstop -----------------------------------------------------------------

BackstopResult medicaidSpendDownBackstop(const BackstopInput& in) {
  const auto& scenarios = *in.scenarios;
  const auto& costs = *in.yearCosts;
  // The first scenario with the id decides; an id that matches none has no backstop.
  const auto backstopped = [&](const std::string& id) {
    for (const auto& s : scenarios) {
      if (s.id == id) return s.enabled && s.medicaidBackstop;
    }
    return false;
  };
  const auto scenarioOf = [&](const std::string& id) -> const LtcScenarioInput* {
    for (const auto& s : scenarios) {
      if (s.id == id) return &s;
    }
    return nullptr;
  };

  BackstopResult out;
  bool any = false;
  for (const auto& c : costs) any = any || backstopped(c.id);
  if (!any) {
    // With no backstop in play the given total is passed on as it is, neither summed again nor
    // rounded.
    out.totalNetAnnual = in.yearTotalNetAnnual;
    return out;
  }

  // Spousal protection only when one spouse needs care and the other lives at home.
  bool careForPrimary = false, careForSpouse = false;
  for (const auto& c : costs) {
    careForPrimary = careForPrimary || c.forIndividual == "primary";
    careForSpouse = careForSpouse || c.forIndividual == "spouse";
  }
  // Looks at the year's costs as a whole, including those without a backstop. If both spouses need
  // care, each is assessed as a single person.
  const bool spousal = in.individualCount == 2 && !(careForPrimary && careForSpouse);

  double total = 0, medicaid = 0;
  for (const auto& c : costs) {
    if (!backstopped(c.id)) {
      total += c.netAnnual;
      continue;
    }
    const std::string other = c.forIndividual == "primary" ? "spouse" : "primary";
    std::optional<double> fixedCsra;
    if (spousal) {
      const auto at = in.countableAtAssessment.find(c.id);
      // The allowance is worked out from the balance at assessment, so that it does not shrink as
      // the couple spends down. Assessed at 200,000 under the half rule, the spouse keeps 100,000
      // even when a later year starts at 120,000, where half would be only 60,000. Without a
      // recorded assessment, this year's opening balance is used.
      const double assessed = at != in.countableAtAssessment.end() ? at->second : in.countableAtYearStart;
      fixedCsra = communitySpouseResourceAllowance(assessed, in.rules->csraMethod, *in.standards, in.rules->csraFlat);
    }
    const auto incomeOf = [&](const std::string& who) {
      const auto it = in.incomeByIndividual.find(who);
      return it == in.incomeByIndividual.end() ? 0.0 : it->second;
    };
    SpendDownInput sd;
    sd.married = spousal;
    sd.countableResources = in.countableAtYearStart;
    sd.csraFixed = fixedCsra;
    sd.applicantResourceLimit = in.rules->applicantResourceLimit;
    sd.csraMethod = in.rules->csraMethod;
    sd.csraFlat = in.rules->csraFlat;
    sd.applicantMonthlyIncome = incomeOf(c.forIndividual) / 12;
    // Set only for a couple with one spouse at home; otherwise the other person's income plays no
    // part.
    if (spousal) sd.spouseMonthlyIncome = incomeOf(other) / 12;
    sd.personalNeedsAllowanceMonthly = in.rules->personalNeedsAllowanceMonthly;
    sd.region = in.rules->region;
    const SpendDownResult r = medicaidSpendDown(sd, *in.standards);

    double disregard = 0;
    std::optional<std::string> withheld;
    const LtcScenarioInput* scenario = scenarioOf(c.id);
    if (scenario && scenario->partnershipQualified) {
      if (!in.partnershipStateConfirmed) {
        withheld =
            "Nobody has recorded whether this state runs a Long-Term Care Partnership program, so the policy's "
            "asset disregard is not applied.";
      } else if (!*in.partnershipStateConfirmed) {
        withheld =
            "This state runs no Long-Term Care Partnership program, so a partnership-certified policy protects "
            "nothing here.";
      } else {
        // Deficit Reduction Act 2005 §6021: a dollar protected for each dollar the policy paid.
        const auto paid = in.benefitsPaidToDate.find(c.id);
        // No recorded payments count as 0, which protects nothing.
        disregard = std::max(0.0, paid == in.benefitsPaidToDate.end() ? 0.0 : paid->second);
      }
    }
    // The disregard offsets the spend-down: 98,000 still to spend against 100,000 paid by the
    // policy leaves nothing, and Medicaid takes over. While anything remains, the full cost of the
    // year stays private.
    if (r.spendDownRequired - disregard > 0) {
      total += c.netAnnual;  // still spending down: private pay
      continue;
    }
    out.active = true;
    // A contribution of 1,500 a month is 18,000 a year; against a cost of 90,000, Medicaid pays
    // the other 72,000. The charge cannot exceed the cost itself.
    const double charged = std::min(r.applicantMonthlyContribution * 12, c.netAnnual);
    total += charged;
    medicaid += c.netAnnual - charged;
    BackstopScenario listed;
    listed.scenarioId = c.id;
    listed.forIndividual = c.forIndividual;
    listed.privatePayAnnual = c.netAnnual;
    listed.chargedAnnual = charged;
    listed.medicaidPaidAnnual = c.netAnnual - charged;
    listed.protectedResources = roundCents(r.protectedResources + disregard);
    listed.partnershipDisregard = roundCents(disregard);
    listed.partnershipWithheldBecause = withheld;
    out.byScenario.push_back(std::move(listed));
  }
  // Rounded once after the loop, so the per-cost amounts enter the sums unrounded.
  out.totalNetAnnual = roundCents(total);
  out.medicaidPaidAnnual = roundCents(medicaid);
  return out;
}

}  // namespace vel::benefits
