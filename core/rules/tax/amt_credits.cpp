#include "rules/tax/amt_credits.hpp"

#include <algorithm>
#include <cmath>

#include "rules/tax/brackets.hpp"
#include "rules/tax/gains.hpp"

namespace vel::tax {

namespace {
// Unrecaptured section 1250 gain inside the minimum tax base (Form 6251 line 22 worksheet).
constexpr double kUnrecapturedRate = 0.25;
constexpr double kDefaultSecondGainsRate = 0.15;
constexpr double kDefaultThirdGainsRate = 0.2;
}  // namespace

TentativeMinimumTax amtTentativeMinimumTax(const refdata::AlternativeMinimumTax& table, const FederalTaxData& federal,
                                           const AmtInput& in, double amtiBeforeAddBack, double preferentialGains) {
  const FilingStatus status = in.filing;
  const double x0 = ofStatus(table.exemption, status);
  const double p = ofStatus(table.phaseOutStart, status);
  const double k = ofStatus(table.rateBreakpoint, status);
  const double rate = table.phaseOutRate;

  double a = amtiBeforeAddBack;
  if (status == FilingStatus::MarriedFilingSeparately && rate > 0) {
    // Separate filers add back the exemption the joint phase-out would have removed (IRC §55(d)(4)).
    const double fullPhaseOut = p + x0 / rate;
    if (a > fullPhaseOut) a += std::min(x0, rate * (a - fullPhaseOut));
  }
  const double exemption = std::max(0.0, x0 - rate * std::max(0.0, a - p));
  const double t = std::max(0.0, a - exemption);
  if (t <= 0) return {a, exemption, 0};

  auto twoRate = [&](double v) { return v <= k ? v * table.lowRate : k * table.lowRate + (v - k) * table.highRate; };
  const double g = std::max(0.0, preferentialGains);
  const double u = std::max(0.0, in.unrecaptured1250);
  if (g + u <= 0) return {a, exemption, twoRate(t)};

  const Brackets& lb = ltcgBracketsFor(federal, status);
  const double zeroTop = (!lb.empty() && lb[0].max) ? *lb[0].max : 0;
  const double fifteenTop = (lb.size() > 1 && lb[1].max) ? *lb[1].max : kInfinity;
  const double secondRate = lb.size() > 1 ? lb[1].rate : kDefaultSecondGainsRate;
  const double thirdRate = lb.size() > 2 ? lb[2].rate : kDefaultThirdGainsRate;
  const double regularOrdinary = std::max(0.0, in.regularOrdinaryTaxable);

  const double ordinary = t - std::min(t, g + u);
  const double gainsInBase = std::min(t, g);
  const double zeroRoom = std::max(0.0, zeroTop - regularOrdinary);
  const double w0 = std::min(zeroRoom, gainsInBase);
  const double fifteenRoom = std::max(0.0, fifteenTop - (zeroRoom + regularOrdinary));
  const double w15 = std::min(gainsInBase - w0, fifteenRoom);
  const double w20 = gainsInBase - w0 - w15;
  const double part25 = u > 0 ? kUnrecapturedRate * std::max(0.0, t - (ordinary + w0 + w15 + w20)) : 0;
  const double m = twoRate(ordinary) + w15 * secondRate + w20 * thirdRate + part25;
  return {a, exemption, std::min(m, twoRate(t))};
}

AmtResult computeAmt(const FederalTaxData& federal, const AmtInput& in) {
  AmtResult r;
  if (!federal.alternativeMinimumTax) return r;
  const auto& table = *federal.alternativeMinimumTax;
  const double base = in.agi - in.amtDeduction;

  const TentativeMinimumTax plain = amtTentativeMinimumTax(table, federal, in, base, in.preferentialGains);
  const double amtWithout = std::max(0.0, plain.tmt - in.regularTax);

  const bool hasIso = in.isoExerciseSpread != 0 || in.isoSaleOrdinaryAdjustment != 0 || in.isoSaleGainAdjustment != 0;
  if (!hasIso) {
    r.amti = plain.amti;
    r.exemption = plain.exemption;
    r.tentativeMinimumTax = plain.tmt;
    r.amt = amtWithout;
    return r;
  }
  const double amti = base + in.isoExerciseSpread - in.isoSaleOrdinaryAdjustment - in.isoSaleGainAdjustment;
  const double preferential = std::max(0.0, in.preferentialGains - in.isoSaleGainAdjustment);
  const TentativeMinimumTax withIso = amtTentativeMinimumTax(table, federal, in, amti, preferential);
  r.amti = withIso.amti;
  r.exemption = withIso.exemption;
  r.tentativeMinimumTax = withIso.tmt;
  r.amt = std::max(0.0, withIso.tmt - in.regularTax);
  // Only the AMT caused by the option adjustments is a deferral item that earns a credit.
  r.creditGenerated = std::max(0.0, r.amt - amtWithout);
  return r;
}

double minimumTaxCreditAllowed(double carryIn, double regularTaxLessCredits, double tentativeMinimumTax) {
  return std::max(0.0, std::min(carryIn, regularTaxLessCredits - tentativeMinimumTax));
}

namespace {

double phaseFactor(const std::vector<double>& pair, double magi) {
  if (pair.size() < 2) return 1;
  const double start = pair[0];
  const double end = pair[1];
  if (magi <= start) return 1;
  if (magi >= end) return 0;
  return (end - magi) / (end - start);  // start < magi < end, so end > start
}

}  // namespace

CreditResult computeFederalCredits(const FederalTaxData& federal, const CreditInput& in) {
  CreditResult r;
  const bool joint = in.filing == FilingStatus::MarriedFilingJointly;
  if (federal.educationCredits && in.filing != FilingStatus::MarriedFilingSeparately) {
    const auto& e = *federal.educationCredits;
    double aotc = 0;
    double llcExpenses = 0;
    for (const auto& s : in.students) {
      const double expenses = std::max(0.0, s.qualifiedExpenses);
      if (s.yearInCollege <= static_cast<double>(e.aotcYears))
        aotc += std::min(expenses, e.aotcFirstTier) +
                e.aotcSecondRate * std::min(std::max(0.0, expenses - e.aotcFirstTier), e.aotcSecondTier);
      else llcExpenses += expenses;
    }
    const double factor = phaseFactor(joint ? e.phaseOutJoint : e.phaseOutOther, in.magi);
    aotc *= factor;
    const double llc = e.llcRate * std::min(llcExpenses, e.llcMaxExpenses) * factor;
    r.educationRefundable = aotc * e.aotcRefundableShare;
    r.educationNonrefundable = std::min(std::max(0.0, in.incomeTaxLiability), aotc - r.educationRefundable + llc);
  }
  if (federal.childTaxCredit) {
    const auto& c = *federal.childTaxCredit;
    double children = 0;
    for (double age : in.childAges)
      if (age >= 0 && age < static_cast<double>(c.qualifyingAgeUnder)) children += 1;
    const double gross = children * c.perChild + in.otherDependents * c.otherDependent;
    const double threshold = joint ? c.phaseOutJoint : c.phaseOutOther;
    // Each started 1,000 of MAGI over the threshold removes one step (IRC §24(b)(1)).
    const double afterPhaseOut =
        std::max(0.0, gross - std::ceil(std::max(0.0, in.magi - threshold) / 1000) * c.phaseOutPer1000);
    r.childNonrefundable = std::min(afterPhaseOut, std::max(0.0, in.incomeTaxLiability - r.educationNonrefundable));
    r.childRefundable =
        std::max(0.0, std::min({afterPhaseOut - r.childNonrefundable, children * c.refundableMaxPerChild,
                                c.earnedIncomeRate * std::max(0.0, in.earnedIncome - c.earnedIncomeThreshold)}));
  }
  r.total = r.educationNonrefundable + r.childNonrefundable + r.childRefundable + r.educationRefundable;
  return r;
}

}  // namespace vel::tax
