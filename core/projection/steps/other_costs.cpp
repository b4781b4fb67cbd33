#include "projection/steps/other_costs.hpp"

#include <algorithm>

namespace vel::engine {

namespace {

// The care costs the household pays once Medicaid's spend-down backstop applies:
// each scenario is assessed on the countable resources at its first care year.
double medicaidBackstop(const EnginePlan& p, const OtherCostsInput& input, const LtcResult& ltc, const Ledger& led,
                        OtherCostsState& state, const YearResult& row) {
  const bool any = std::any_of(p.ltcBackstop.begin(), p.ltcBackstop.end(),
                               [](const benefits::LtcScenarioInput& s) { return s.medicaidBackstop; });
  if (!any || ltc.byScenario.empty()) return ltc.totalNetAnnual;
  benefits::CountableResourcesInput resources;
  for (Bucket b : kCanonicalBucketOrder)
    resources.investmentsByBucket.emplace_back(std::string(bucketId(b)), led.buckets[index(b)]);
  resources.cash = input.cash;
  resources.policyCashValue = input.policyCashValue;
  const double countable = benefits::countableResources(resources);
  state.ltcYearCosts.clear();
  for (const LtcRow& s : ltc.byScenario) {
    state.ltcAssessment.emplace(s.id, countable);
    state.ltcYearCosts.push_back({s.id, s.forIndividual, s.netAnnual});
  }
  benefits::BackstopInput in;
  in.individualCount = static_cast<int>(p.persons.size());
  in.scenarios = &p.ltcBackstop;
  in.yearCosts = &state.ltcYearCosts;
  in.yearTotalNetAnnual = ltc.totalNetAnnual;
  in.standards = &input.medicaid.standards;
  in.rules = &input.medicaid.rules;
  in.countableAtYearStart = countable;
  in.countableAtAssessment = state.ltcAssessment;
  in.benefitsPaidToDate = state.ltcBenefitsPaid;
  in.partnershipStateConfirmed = input.medicaid.partnership;
  for (const IncomeRow& r : row.incomeByStream)
    if (r.attributedTo == "primary" || r.attributedTo == "spouse") in.incomeByIndividual[r.attributedTo] += r.amount;
  const benefits::BackstopResult backstop = benefits::medicaidSpendDownBackstop(in);
  return backstop.active ? backstop.totalNetAnnual : ltc.totalNetAnnual;
}

}  // namespace

OtherCosts otherCosts(const EnginePlan& p, int64_t year, int64_t currentYear, const OtherCostsInput& in, Ledger& led,
                      OtherCostsState& state, SimulationSummary& summary, std::vector<Diagnostic>& diagnostics,
                      YearResult& row) {
  OtherCosts out{.education = state.education};
  const CostsPlan& c = p.costs;
  const MedicalResult medical = medicalCostsForYear(c, year, currentYear);
  const LtcResult ltc = ltcCostsForYear(c, year, currentYear, state.ltcBenefitsPaid);
  const OneTimeResult once = oneTimeEventsForYear(c, year, currentYear);
  vehicleCostsForYear(c, year, currentYear, state.vehicles);
  const VehicleCostsResult& vehicles = state.vehicles;
  educationCostsForYear(c, year, currentYear, state.education);
  out.funding = fundEducationFromAccounts(c, out.education, p.book, led.balances, led.buckets);
  for (const EducationFundingSkip& skip : out.funding.skipped)
    if (std::find(state.educationReported.begin(), state.educationReported.end(), skip.childId) ==
        state.educationReported.end()) {
      state.educationReported.push_back(skip.childId);
      diagnostics.push_back(
          {year, projection::Severity::info, "EDUCATION_FUNDING_NOT_DIRECT", educationFundingNotDirectMessage(skip)});
    }
  if (!p.rollover529.accounts.empty()) {
    const Rollover529Result rolled =
        rollover529ToRoth(p.rollover529, c, in.iraLimit, year, p.book, led.balances, led.buckets, state.lifetime529);
    for (const Rollover529Blocked& blocked : rolled.blocked)
      if (std::find(state.rolloverReported.begin(), state.rolloverReported.end(), blocked.accountId) ==
          state.rolloverReported.end()) {
        state.rolloverReported.push_back(blocked.accountId);
        diagnostics.push_back(
            {year, projection::Severity::warning, "ROLLOVER_529_BLOCKED", rollover529BlockedMessage(blocked)});
      }
    summary.total529RolledToOwnRoth += rolled.totalToOwnRoth;
    summary.total529TransferredOut += rolled.totalTransferredOut;
    if (!rolled.rows.empty()) row.trace.rollover529 = rolled;
  }
  if (!out.funding.byChild.empty()) row.trace.educationFunding = out.funding;
  const DependentResult dependants = dependentSupportForYear(c, year, currentYear);
  const PremiumsResult premiums = policyPremiumsForYear(c, year);
  out.medical = medical.totalAnnual;
  out.ltc = medicaidBackstop(p, in, ltc, led, state, row);
  out.oneTime = once.totalAnnual;
  out.vehicle = vehicles.totalAnnual;
  out.vehiclePayments = vehicles.carPaymentsAnnual;
  out.vehicleOperating = vehicles.expensesAnnual;
  out.dependentSupport = dependants.totalAnnual;
  out.policyPremiums = premiums.totalAnnual;
  out.total = out.medical + out.ltc + out.oneTime + out.vehicle + out.education.totalAnnual + out.dependentSupport +
              out.policyPremiums;
  for (const MedicalRow& m : medical.byLine)
    if (m.priority != "Required") out.optionalLifestyle += m.annual;
  for (const VehicleCostRow& v : vehicles.byLine)
    if (v.priority != "Required") out.optionalLifestyle += v.annual;
  out.optional = out.optionalLifestyle + once.optionalAnnual;
  return out;
}

}  // namespace vel::engine
