// The rules of the reference-data schema that relate one field to another, with
// the exact sentences the reference-data screens show. The generated parser calls
// each one on a record whose fields all have the right types.
#include <cmath>
#include <string>

#include "refdata/refdata.gen.hpp"

namespace vel::refdata {
namespace {

bool isFourDigitYear(const std::string& key) {
  if (key.size() != 4) return false;
  for (char c : key)
    if (c < '0' || c > '9') return false;
  return true;
}

template <class T>
void requireYearKeys(const schema::OrderedMap<T>& map, const char* field, schema::Context& ctx) {
  for (const auto& [key, value] : map.entries)
    if (!isFourDigitYear(key)) ctx.issueAt({std::string(field), key}, "Expected a four-digit year");
}

// Figures of the statute are in cents; 30% of an allowance is compared with the
// published figure rounded to the cent. x·30 is exact for a figure in cents, so a
// half cent is not at the mercy of 0.3's binary form.
double thirtyPercentToCent(double amount) { return std::round(amount * 30.0) / 100.0; }

bool isStateCode(const std::string& code) {
  static const char* const kCodes[] = {"AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI", "IA",
                                       "ID", "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS",
                                       "MT", "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA",
                                       "RI", "SC", "SD", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY"};
  for (const char* c : kCodes)
    if (code == c) return true;
  return false;
}

}  // namespace

void refineColaCpiSeries(const ColaCpiSeries& value, schema::Context& ctx) {
  requireYearKeys(value.colaPercentByYear, "colaPercentByYear", ctx);
  requireYearKeys(value.cpiPercentByYear, "cpiPercentByYear", ctx);
}

void refineAwiSeries(const AwiSeries& value, schema::Context& ctx) {
  requireYearKeys(value.seriesByYear, "seriesByYear", ctx);
  if (value.earliestYear > value.latestYear) {
    ctx.issueAt({"earliestYear"}, "awiSeries.earliestYear must not be after latestYear");
    return;
  }
  for (int64_t year = value.earliestYear; year <= value.latestYear; ++year) {
    if (!value.seriesByYear.find(std::to_string(year))) {
      ctx.issueAt({"seriesByYear"},
                  "awiSeries.seriesByYear must contain every year from earliestYear to latestYear with no gaps");
      return;
    }
  }
}

void refineSsaParameters(const SsaParameters& value, schema::Context& ctx) {
  if (value.payroll.ficaWageBase != value.socialSecurity.wageBase) {
    ctx.issueAt({"payroll", "ficaWageBase"},
                "parameters.payroll.ficaWageBase must equal parameters.socialSecurity.wageBase — they are the same "
                "Social Security taxable maximum (see D1, 2026-08-06). A bundle with two different values is invalid, "
                "not merely inconsistent.");
  }
}

void refineMedicaidStandards(const MedicaidStandards& value, schema::Context& ctx) {
  if (!(std::fabs(value.incomeCap - 3 * value.ssiFederalBenefitRate.individual) < 0.005)) {
    ctx.issueAt(
        {"incomeCap"},
        "incomeCap must be exactly 300% of the individual SSI federal benefit rate — the bulletin defines it that way");
  }
  const auto& mm = value.mmmna;
  const auto& ha = value.housingAllowance;
  const bool housingOk = std::fabs(ha.standard - thirtyPercentToCent(mm.standard)) < 0.005 &&
                         std::fabs(ha.alaska - thirtyPercentToCent(mm.alaska)) < 0.005 &&
                         std::fabs(ha.hawaii - thirtyPercentToCent(mm.hawaii)) < 0.005;
  if (!housingOk) {
    ctx.issueAt({"housingAllowance"},
                "housingAllowance must be 30% of the MMMNA in every region — the statute defines it as that share");
  }
  if (!(value.csra.minimum < value.csra.maximum)) ctx.issueAt({"csra"}, "csra.minimum must be below csra.maximum");
  if (!(value.homeEquity.minimum < value.homeEquity.maximum))
    ctx.issueAt({"homeEquity"}, "homeEquity.minimum must be below homeEquity.maximum");
  if (!(value.mmmna.standard < value.mmmnaMaximum)) ctx.issueAt({"mmmna"}, "mmmna.standard must be below mmmnaMaximum");
  if (!(value.partnershipInflation.compoundRequiredBelowAge <
        value.partnershipInflation.someInflationRequiredBelowAge)) {
    ctx.issueAt({"partnershipInflation"},
                "the compound-required age band must end before the some-inflation band does");
  }
}

void refineLtcStateRules(const LtcStateRules& value, schema::Context& ctx) {
  for (const auto& [code, state] : value.states.entries) {
    if (state.medicaid && state.medicaid->csraMethod == LtcMedicaidRulesCsraMethod::flatStandard &&
        !state.medicaid->csraFlat) {
      ctx.issueAt({"states"},
                  "a state whose csraMethod is flatStandard must give the figure — the method alone cannot be applied");
      return;
    }
  }
}

void refineHomeCareWageData(const HomeCareWageData& value, schema::Context& ctx) {
  if (!(value.nationalSurveyHourlyRate > value.nationalMedianHourlyWage)) {
    ctx.issueAt({"nationalSurveyHourlyRate"},
                "the survey's billing rate must exceed the wage it pays — a ratio at or below 1 would mean an agency "
                "charging less than its own payroll, which is a misread column rather than a market");
  }
}

void refineRetirementExclusion(const RetirementExclusion& value, schema::Context& ctx) {
  bool unlimited = false;
  for (const auto& tier : value.tiers) unlimited = unlimited || tier.unlimited;
  if (unlimited &&
      (value.phaseOut || value.reducedBySocialSecurity != RetirementExclusionReducedBySocialSecurity::none)) {
    ctx.issue(
        "an unlimited tier cannot be combined with phaseOut or reducedBySocialSecurity — the engine skips the "
        "reduction for unlimited tiers, so the state would silently get more relief than its statute allows");
  }
}

// The exempt share falls linearly between the ceiling and the end of the phase-out,
// so an end at or below the ceiling leaves no range to fall over.
void refineSocialSecurityIncomeCeiling(const SocialSecurityIncomeCeiling& value, schema::Context& ctx) {
  if (value.phaseOutEndSingle && !(*value.phaseOutEndSingle > value.single))
    ctx.issueAt({"phaseOutEndSingle"},
                "phaseOutEndSingle must be above the single ceiling — the exempt share falls between them");
  if (value.phaseOutEndMarried && !(*value.phaseOutEndMarried > value.married))
    ctx.issueAt({"phaseOutEndMarried"},
                "phaseOutEndMarried must be above the married ceiling — the exempt share falls between them");
}

void refineStateTaxData(const StateTaxData& value, schema::Context& ctx) {
  for (const auto& [code, rules] : value.states.entries)
    if (!isStateCode(code)) ctx.issueAt({"states", code}, "Expected the two-letter code of a state or DC");
}

void refineRefData(const RefData& value, schema::Context& ctx) {
  if (value.parameters && value.awiSeries &&
      value.parameters->socialSecurity.awiLatestYear != value.awiSeries->latestYear) {
    ctx.issueAt({"parameters", "socialSecurity", "awiLatestYear"},
                "parameters.socialSecurity.awiLatestYear must equal awiSeries.latestYear when both are present — the "
                "scalar is a cross-checked convenience copy of the series' own boundary, not an independent figure.");
  }
}

}  // namespace vel::refdata
