/*
 * Finds what a household pays for Medicare because of its income. The surcharge table is projected
 * to the premium year, the MAGI of an earlier lookback year selects a tier, and the tier's amounts
 * are multiplied by the people paying Part B and Part D. irmaaForYear drives this for one year of
 * a projection: it decides whether the surcharge can apply, counts the payers, fills the record
 * and turns errors into a diagnostic. Internally tiers are viewed by pointer, so the projected
 * vector has to outlive them.
 */
#include "rules/benefits/irmaa.hpp"

#include <cmath>
#include <exception>

#include "lib/dmath.hpp"
#include "lib/error.hpp"
#include "lib/text.hpp"

namespace vel::benefits {

namespace {
// Halves go up: 10.125 becomes 10.13.
double roundCentsHalfUp(double x) { return std::floor(x * 100 + 0.5) / 100; }

std::optional<double> scaled(const std::optional<double>& v, double factor) {
  if (!v) return std::nullopt;
  return roundHalfUp(*v * factor);
}

schema::Maybe<double> scaled(const schema::Maybe<double>& v, double factor) {
  if (!v.hasValue()) return v;  // absent or null stays so
  return roundHalfUp(*v.value() * factor);
}

std::string numberText(double v) {
  // Year and tier numbers are whole; MAGI may carry cents.
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<int64_t>(v));
  // std::to_string writes six decimals, so 1234.5 arrives as 1234.500000; the zeros go first, then
  // a point left bare at the end.
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

// The match is exact and case-sensitive. Unknown text gives an empty result, so the caller chooses
// the fallback.
std::optional<FilingStatus> filingStatusFromText(std::string_view text) {
  if (text == "Single") return FilingStatus::Single;
  if (text == "MarriedFilingJointly") return FilingStatus::MarriedFilingJointly;
  if (text == "HeadOfHousehold") return FilingStatus::HeadOfHousehold;
  if (text == "MarriedFilingSeparately") return FilingStatus::MarriedFilingSeparately;
  return std::nullopt;
}

std::string_view toString(FilingStatus status) {
  switch (status) {
    case FilingStatus::Single: return "Single";
    case FilingStatus::MarriedFilingJointly: return "MarriedFilingJointly";
    case FilingStatus::HeadOfHousehold: return "HeadOfHousehold";
    case FilingStatus::MarriedFilingSeparately: return "MarriedFilingSeparately";
  }
  return "Single";
}

std::vector<refdata::IrmaaTier> projectIrmaaTiers(const refdata::IrmaaData& table, int64_t year) {
  std::vector<refdata::IrmaaTier> out;
  projectIrmaaTiers(table, year, out);
  return out;
}

void projectIrmaaTiers(const refdata::IrmaaData& table, int64_t year, std::vector<refdata::IrmaaTier>& out) {
  // Years of growth to apply. Each projection starts again from the table's own figures, so
  // rounding does not build up from one year to the next.
  const int64_t n = std::max<int64_t>(0, year - table.year);
  // Copy-assignment keeps the storage `out` already has, labels included.
  out = table.tiers;
  if (n == 0) return;  // a year before the table's is not deflated
  const auto& e = table.escalation;
  const double partB = dmath::pow(1 + e.partBPremiumRatePerYear, static_cast<double>(n));
  const double partD = dmath::pow(1 + e.partDSurchargeRatePerYear, static_cast<double>(n));
  const double threshold = dmath::pow(1 + e.thresholdRatePerYear, static_cast<double>(n));
  // The boundary into the top tier stays frozen through the given year (MMA 2003
  // as amended by MACRA: frozen at its 2018 level until indexing resumed).
  const int64_t m = e.topTierThresholdFrozenThroughYear
                        ? std::max<int64_t>(0, year - std::max(table.year, *e.topTierThresholdFrozenThroughYear))
                        : n;
  // The top boundary grows only for the years after the freeze. With a table of 2024 frozen
  // through 2027, the year 2030 gives n = 6 but m = 3; a freeze that ended before the table's year
  // changes nothing, because the later of the two years is taken.
  const double top = dmath::pow(1 + e.thresholdRatePerYear, static_cast<double>(m));

  // The test for an empty table keeps size() - 1 from wrapping round; the loop then does not run.
  const size_t last = table.tiers.empty() ? 0 : table.tiers.size() - 1;
  for (size_t i = 0; i < table.tiers.size(); ++i) {
    const refdata::IrmaaTier& t = table.tiers[i];
    const double minFactor = i == last ? top : threshold;
    // The upper bound of the last tier but one is the same boundary as the lower bound of the last
    // tier. Both must grow by the same factor, or a gap or an overlap would open between the two
    // tiers. With a single tier there is no such neighbour, hence the test on last.
    const double maxFactor = (last > 0 && i == last - 1) ? top : threshold;
    refdata::IrmaaTier& p = out[i];
    p.individualMagiMin = roundHalfUp(t.individualMagiMin * minFactor);
    p.jointMagiMin = roundHalfUp(t.jointMagiMin * minFactor);
    p.mfsMagiMin = scaled(t.mfsMagiMin, minFactor);
    p.individualMagiMax = scaled(t.individualMagiMax, maxFactor);
    p.jointMagiMax = scaled(t.jointMagiMax, maxFactor);
    p.mfsMagiMax = scaled(t.mfsMagiMax, maxFactor);
    // Premiums are rounded to the cent and grow at their own Part B and Part D rates, apart from
    // the thresholds.
    p.partBPremiumMonthly = roundCentsHalfUp(t.partBPremiumMonthly * partB);
    p.partDSurchargeMonthly = roundCentsHalfUp(t.partDSurchargeMonthly * partD);
  }
}

// Projects again only when the table's address or the year differs from the last call. The
// returned reference is to the cache's own vector, so a call for another year overwrites what an
// earlier caller still holds.
const std::vector<refdata::IrmaaTier>& IrmaaTierCache::forYear(const refdata::IrmaaData& table, int64_t year) {
  if (table_ != &table || year_ != year) {
    table_ = nullptr;  // a failed projection leaves nothing to reuse
    projectIrmaaTiers(table, year, tiers_);
    table_ = &table;
    year_ = year;
  }
  return tiers_;
}

namespace {

// Whether a status reads the separate filers' column: a married person filing
// separately who lived with the spouse, when the table carries that column.
bool readsMfsColumn(FilingStatus status, const std::vector<refdata::IrmaaTier>& tiers, bool livedWithSpouse) {
  // One tier with a separate filers' minimum is enough for the whole table to count as carrying
  // the column.
  bool anyMfs = false;
  for (const auto& t : tiers) anyMfs = anyMfs || t.mfsMagiMin.has_value();
  return status == FilingStatus::MarriedFilingSeparately && livedWithSpouse && anyMfs;
}

// The tier of a MAGI, viewed in place.
const refdata::IrmaaTier& tierOf(double magi, FilingStatus status, const std::vector<refdata::IrmaaTier>& tiers,
                                 bool livedWithSpouse) {
  if (tiers.empty()) throw Error("The Medicare surcharge table has no tiers.");
  const bool mfsColumn = readsMfsColumn(status, tiers, livedWithSpouse);
  // Takes the first tier whose upper bound the MAGI does not pass. Lower bounds are not looked at,
  // so the tiers must be in ascending order.
  for (const auto& t : tiers) {
    std::optional<double> bound;
    if (status == FilingStatus::MarriedFilingJointly) {
      bound = t.jointMagiMax;
    } else if (mfsColumn) {
      bound = t.mfsMagiMax.hasValue() ? std::optional<double>(*t.mfsMagiMax.value()) : t.individualMagiMax;
    } else {
      bound = t.individualMagiMax;
    }
    // A tier without an upper bound takes whatever reaches it. A MAGI equal to the bound stays in
    // the tier unless the table marks the bound as exclusive: at a bound of 100,000, a MAGI of
    // 100,000 stays when the flag is absent or true and moves on when it is false.
    if (!bound || *bound > magi || (*bound == magi && t.upperBoundInclusive.value_or(true))) return t;
  }
  return tiers.back();
}

// The year's surcharge with its tier viewed in `tiers` (projected to the premium
// year), so that a projection asking every year copies no tier.
struct YearSurcharge {
  // Points into the vector given to surchargeOf and is valid only while that vector lives
  // unchanged.
  const refdata::IrmaaTier* tier = nullptr;
  double basePremiumMonthly = 0;
  double totalAnnualMedicareCost = 0;
  int64_t triggeredByMagiYear = 0;
};

YearSurcharge surchargeOf(const ComputeIrmaaInput& in, const std::vector<refdata::IrmaaTier>& tiers) {
  const refdata::IrmaaData& table = *in.table;
  // With a lookback of 2 years, the premiums of 2030 are set by the MAGI of 2028.
  const int64_t lookback = in.premiumYear - table.magiLookbackYears;
  const double* found = in.magiByYear->find(lookback);
  // A missing year is an error and not a MAGI of 0, which would quietly put the household in a low
  // tier.
  if (!found) {
    throw Error("computeIrmaaForYear: missing MAGI for lookback year " + std::to_string(lookback) + " (premiumYear=" +
                std::to_string(in.premiumYear) + ", lookback=" + std::to_string(table.magiLookbackYears) + ")");
  }
  YearSurcharge out;
  out.tier = &tierOf(*found, in.filingStatus, tiers, in.livedWithSpouse);
  // The first tier's premium is taken as the one paid without any surcharge, which again relies on
  // the lowest tier coming first.
  out.basePremiumMonthly = tiers.front().partBPremiumMonthly;
  const double partBSurcharge = std::max(0.0, out.tier->partBPremiumMonthly - out.basePremiumMonthly);
  // The separate Part B and Part D counts win when given; otherwise the general count stands for
  // both.
  const double payersB = in.enrolleesPartB.value_or(in.enrollees);
  const double payersD = in.enrolleesPartD.value_or(in.enrollees);
  // Only the income-related part; the base premium is costed with health care.
  out.totalAnnualMedicareCost = 12 * (payersB * partBSurcharge + payersD * out.tier->partDSurchargeMonthly);
  out.triggeredByMagiYear = lookback;
  return out;
}

// The tiers of the premium year: the caller's cache, else projected into `fresh`.
const std::vector<refdata::IrmaaTier>& tiersFor(const ComputeIrmaaInput& in, std::vector<refdata::IrmaaTier>& fresh) {
  // The result refers either to the cache or to the caller's vector, so the caller must keep
  // `fresh` alive for as long as it uses the tiers, even though a cache leaves it untouched.
  if (in.tierCache) return in.tierCache->forYear(*in.table, in.premiumYear);
  projectIrmaaTiers(*in.table, in.premiumYear, fresh);
  return fresh;
}

}  // namespace

TierBounds tierBounds(const refdata::IrmaaTier& tier, FilingStatus status, const std::vector<refdata::IrmaaTier>& tiers,
                      bool livedWithSpouse) {
  if (status == FilingStatus::MarriedFilingJointly) return {tier.jointMagiMin, tier.jointMagiMax};
  if (readsMfsColumn(status, tiers, livedWithSpouse) && tier.mfsMagiMin) {
    // An absent upper bound of a separate filer's tier is open.
    return {*tier.mfsMagiMin,
            tier.mfsMagiMax.hasValue() ? std::optional<double>(*tier.mfsMagiMax.value()) : std::nullopt};
  }
  // Reached by single filers and heads of household, and by separate filers who lived apart or
  // whose column is missing.
  return {tier.individualMagiMin, tier.individualMagiMax};
}

refdata::IrmaaTier irmaaTierFor(double magi, FilingStatus status, const std::vector<refdata::IrmaaTier>& tiers,
                                bool livedWithSpouse) {
  // Returns a copy, so the result stays valid after the caller drops the tiers.
  return tierOf(magi, status, tiers, livedWithSpouse);
}

refdata::IrmaaTier lookupIrmaaTier(double magi, FilingStatus status, const refdata::IrmaaData& table,
                                   bool livedWithSpouse) {
  // The sign is checked here and not in irmaaTierFor. The table is read as it stands, without
  // projecting it to another year.
  if (magi < 0) throw Error("lookupIrmaaTier: MAGI must be >= 0 (got " + numberText(magi) + ")");
  return irmaaTierFor(magi, status, table.tiers, livedWithSpouse);
}

IrmaaComputation computeIrmaaForYear(const ComputeIrmaaInput& in) {
  // Declared before the surcharge because the tier pointer may lead into it; the tier is copied
  // into the result before this vector goes away.
  std::vector<refdata::IrmaaTier> fresh;
  const YearSurcharge y = surchargeOf(in, tiersFor(in, fresh));
  IrmaaComputation out;
  out.tier = *y.tier;
  out.basePremiumMonthly = y.basePremiumMonthly;
  out.partBPremiumMonthly = y.tier->partBPremiumMonthly;
  out.partDSurchargeMonthly = y.tier->partDSurchargeMonthly;
  out.totalAnnualMedicareCost = y.totalAnnualMedicareCost;
  out.triggeredByMagiYear = y.triggeredByMagiYear;
  return out;
}

std::string_view irmaaTierChange(std::optional<int64_t> previousTier, int64_t currentTier) {
  // Without an earlier tier there is nothing to compare, which is kept apart from "up" so that a
  // first year is not taken for a rise.
  if (!previousTier) return "newly-applicable";
  if (*previousTier == currentTier) return "same";
  return currentTier > *previousTier ? "up" : "down";
}

// --- Medicare enrolment -------------------------------------------------------

namespace {
std::optional<int64_t> birthYearOf(const std::string& date) {
  // Reads only the first four characters, so 1960-05-01 gives 1960. Shorter text or a non-digit
  // among the four gives no birth year.
  if (date.size() < 4) return std::nullopt;
  int64_t y = 0;
  for (int i = 0; i < 4; ++i) {
    if (date[i] < '0' || date[i] > '9') return std::nullopt;
    y = y * 10 + (date[i] - '0');
  }
  return y;
}

// Someone born in 1960 counts for the whole of 2025, whatever the month. A person without a
// readable birth year does not count.
bool isMedicareAge(const MedicarePersonInput& p, int64_t year) {
  const auto by = birthYearOf(p.dateOfBirth);
  return by && year - *by >= 65;  // calendar-year age
}

// The year of death already counts as deceased. Both the id and the year must be set for a death
// to be recognised.
bool isDeceased(const MedicarePlanInput& plan, const MedicarePersonInput& p, int64_t year) {
  return plan.survivorDeceasedId && *plan.survivorDeceasedId == p.id && plan.survivorDeceasedYear &&
         year >= *plan.survivorDeceasedYear;
}
}  // namespace

// Looks at age alone; the counts below also leave out a person who has died.
bool anyoneMedicareAge(const MedicarePlanInput& plan, int64_t year) {
  for (const auto& p : plan.individuals) {
    if (isMedicareAge(p, year)) return true;
  }
  return false;
}

bool paysPartB(const MedicarePlanInput& plan, const MedicarePersonInput& person, int64_t year) {
  // Deferring takes both flags: a deferral without VA coverage still leaves the person paying.
  return !isDeceased(plan, person, year) && isMedicareAge(person, year) &&
         !(person.vaCoverageEnabled && person.defersMedicarePartB);
}

bool paysPartD(const MedicarePlanInput& plan, const MedicarePersonInput& person, int64_t year) {
  return !isDeceased(plan, person, year) && isMedicareAge(person, year) &&
         !(person.vaCoverageEnabled && person.defersMedicarePartD);
}

int medicareEnrolleeCount(const MedicarePlanInput& plan, int64_t year) {
  int n = 0;
  // Includes those who defer Part B or Part D, so this count can be higher than either payer
  // count.
  for (const auto& p : plan.individuals) n += (!isDeceased(plan, p, year) && isMedicareAge(p, year)) ? 1 : 0;
  return n;
}

int partBPayerCount(const MedicarePlanInput& plan, int64_t year) {
  int n = 0;
  for (const auto& p : plan.individuals) n += paysPartB(plan, p, year) ? 1 : 0;
  return n;
}

int partDPayerCount(const MedicarePlanInput& plan, int64_t year) {
  int n = 0;
  for (const auto& p : plan.individuals) n += paysPartD(plan, p, year) ? 1 : 0;
  return n;
}

IrmaaForYearResult irmaaForYear(const IrmaaForYearInput& in) {
  const MedicarePlanInput& plan = *in.plan;
  IrmaaForYearResult out;
  out.prevIrmaaTier = in.prevIrmaaTier;
  // Clearing the flag while keeping the tier means that the next year with a surcharge raises no
  // crossing warning, since that warning needs both.
  if ((in.isPreRetirement && plan.employerHealthCoverage) || !anyoneMedicareAge(plan, in.year)) {
    out.prevIrmaaApplies = false;
    return out;
  }
  try {
    // Checked before the helpers, which dereference the table. Thrown inside the try, it ends as a
    // diagnostic like the other failures.
    if (!in.table) throw Error("The reference data has no Medicare surcharge table.");
    ComputeIrmaaInput c;
    c.premiumYear = in.year;
    // The tier follows the lookback return: its MAGI, read against the thresholds of
    // the filing status that return was filed under (20 CFR 418.1115).
    c.filingStatus = in.lookbackFilingStatus.value_or(in.filingStatus);
    c.magiByYear = in.magiByYear;
    c.table = in.table;
    c.enrollees = medicareEnrolleeCount(plan, in.year);
    c.enrolleesPartB = partBPayerCount(plan, in.year);
    c.enrolleesPartD = partDPayerCount(plan, in.year);
    // Living together needs exactly two people in the plan; a lone separate filer is read by the
    // individual bounds.
    c.livedWithSpouse = plan.individuals.size() == 2 && !plan.mfsLivedApartAllYear;
    c.tierCache = in.tierCache;
    std::vector<refdata::IrmaaTier> fresh;
    // Named here because the same projected tiers serve twice, for the surcharge and for the
    // bounds in the detail.
    const std::vector<refdata::IrmaaTier>& tiers = tiersFor(c, fresh);
    const YearSurcharge r = surchargeOf(c, tiers);
    const refdata::IrmaaTier& tier = *r.tier;

    out.irmaaInfo.applies = true;
    out.irmaaInfo.tier = tier.tier;
    out.irmaaInfo.partBPremiumMonthly = tier.partBPremiumMonthly;
    out.irmaaInfo.partDSurchargeMonthly = tier.partDSurchargeMonthly;
    out.irmaaInfo.triggeredByMagiYear = r.triggeredByMagiYear;
    out.irmaaInfo.surchargeAnnual = r.totalAnnualMedicareCost;
    out.irmaaCostThisYear = r.totalAnnualMedicareCost;

    IrmaaDetail d;
    d.lookbackYear = r.triggeredByMagiYear;
    const double* magi = in.magiByYear->find(r.triggeredByMagiYear);
    // surchargeOf has already thrown if this year is missing, so the 0 is only a guard.
    d.lookbackMagi = magi ? *magi : 0;
    d.tier = tier.tier;
    d.enrollees = static_cast<int>(c.enrollees);
    d.partBPremiumMonthlyPerPerson = tier.partBPremiumMonthly;
    d.partDSurchargeMonthlyPerPerson = tier.partDSurchargeMonthly;
    d.filingStatus = c.filingStatus;
    const TierBounds bounds = tierBounds(tier, c.filingStatus, tiers, c.livedWithSpouse);
    d.tierMagiMin = bounds.min;
    d.tierMagiMax = bounds.max;
    d.basePartBPremiumMonthly = r.basePremiumMonthly;
    d.enrolleesPartB = static_cast<int>(*c.enrolleesPartB);
    d.enrolleesPartD = static_cast<int>(*c.enrolleesPartD);
    d.annualSurcharge = r.totalAnnualMedicareCost;
    out.irmaaDetail = d;

    // Only a rise from a year that had a result is reported: tier 1 to tier 2 warns, while an
    // equal or lower tier stays silent.
    if (in.prevIrmaaApplies && in.prevIrmaaTier && irmaaTierChange(in.prevIrmaaTier, tier.tier) == "up") {
      out.diagnostic =
          IrmaaDiagnostic{in.year, "warning", "IRMAA_TIER_CROSSED_UP",
                          "IRMAA crossed into tier " + std::to_string(tier.tier) + " this year (driven by " +
                              std::to_string(r.triggeredByMagiYear) + " MAGI). Annual Medicare cost rose to $" +
                              numberText(roundHalfUp(r.totalAnnualMedicareCost)) + "."};
    }
    // Handed to the next year's call as its starting point for the comparison.
    out.prevIrmaaTier = tier.tier;
    out.prevIrmaaApplies = true;
    return out;
  } catch (const std::exception& e) {
    // The year counts no surcharge, but the user is told so, and the next
    // year's tier comparison still starts from the last year that had one.
    IrmaaForYearResult failed;
    // Starts from an empty result and not from `out`, which may already hold part of the year's
    // figures when the error comes.
    failed.prevIrmaaTier = in.prevIrmaaTier;
    failed.prevIrmaaApplies = in.prevIrmaaApplies;
    failed.diagnostic = IrmaaDiagnostic{in.year, "warning", "IRMAA_NOT_COMPUTED",
                                        "The Medicare income-related surcharge for " + std::to_string(in.year) +
                                            " could not be worked out, so none is counted this year: " + e.what()};
    failed.recovered = RecoveredError{"engine.irmaaForYear", e.what(), "year " + std::to_string(in.year)};
    return failed;
  }
}

}  // namespace vel::benefits
