/*
 * Builds one record for each projected year in which IRMAA applies, with its surcharge, its
 * Medicare premiums and its distance from the neighbouring tiers. measureRoom fills the distances
 * when the projection's trace holds the income behind the tier. Each record then feeds the
 * lifetime totals, and those whose income year is still open are also copied to the lists of years
 * with room to act, which are sorted at the end.
 */
#include "reports/medicare_cost.hpp"

#include <algorithm>
#include <string>

#include "rules/benefits/irmaa.hpp"
#include "rules/household/costs.hpp"

namespace vel::reports {
namespace {

// Matches the tier's number, not its position. Null for a number the table lacks, which is how the
// callers learn there is no tier above or below.
const refdata::IrmaaTier* findTier(const std::vector<refdata::IrmaaTier>& tiers, int64_t tier) {
  for (const refdata::IrmaaTier& t : tiers)
    if (t.tier == tier) return &t;
  return nullptr;
}

// Dollars per enrollee per year between two tiers: the Part B premium and the Part D
// surcharge, twelve months.
double stepBetween(const refdata::IrmaaTier& higher, const refdata::IrmaaTier& lower) {
  // With Part B at 280 against 200 and Part D at 35 against 15, the step is 12 * (80 + 20) =
  // 1,200. It is never below zero.
  return std::max(0.0, 12 * ((higher.partBPremiumMonthly - lower.partBPremiumMonthly) +
                             (higher.partDSurchargeMonthly - lower.partDSurchargeMonthly)));
}

// The share of the year's medical premiums that belongs to household members on
// Medicare: an under-65 spouse's own coverage is not a Medicare cost.
double medicareShareOfPremiums(const engine::CostsPlan& costs, int64_t year, int64_t currentYear) {
  const engine::MedicalResult medical = engine::medicalCostsForYear(costs, year, currentYear);
  if (!(medical.totalAnnual > 0)) return 0;
  double onMedicare = 0;
  for (const engine::MedicalRow& row : medical.byLine) {
    // A row under neither individual's bucket is judged by the combined list's coverage state.
    const engine::MedicalList list = row.bucket == "individual1"   ? engine::MedicalList::individual1
                                     : row.bucket == "individual2" ? engine::MedicalList::individual2
                                                                   : engine::MedicalList::combined;
    if (engine::medicalCoverageState(list, costs, year).onMedicare) onMedicare += row.annual;
  }
  return onMedicare / medical.totalAnnual;
}

// The caller must have checked that y.tier and y.causedByMagi are set, as both are read without a
// test. Fields that can't be worked out stay unset.
void measureRoom(const benefits::IrmaaDetail& detail, const std::vector<refdata::IrmaaTier>& tiers,
                 bool livedWithSpouse, MedicareCostYear& y) {
  const refdata::IrmaaTier* charged = findTier(tiers, *y.tier);
  if (!charged) return;
  const double magi = *y.causedByMagi;
  const benefits::TierBounds bounds = benefits::tierBounds(*charged, detail.filingStatus, tiers, livedWithSpouse);
  const refdata::IrmaaTier* next = findTier(tiers, *y.tier + 1);
  const refdata::IrmaaTier* previous = findTier(tiers, *y.tier - 1);
  // Without an upper bound there is no headroom to measure. With a bound of 130,000 and a MAGI of
  // 120,000 the headroom is 10,000.
  if (bounds.max) {
    y.headroom = std::max(0.0, *bounds.max - magi);
    if (next) y.costOfCrossing = stepBetween(*next, *charged);
  }
  // The first tier has nothing below it to drop to.
  if (*y.tier > 1 && previous) {
    y.overageIntoTier = std::max(0.0, magi - bounds.min);
    y.savingFromDropping = stepBetween(*charged, *previous);
  }
}

}  // namespace

MedicareCostSummary summarizeMedicareCost(const MedicareCostInput& in) {
  MedicareCostSummary out;
  const benefits::MedicarePlanInput& medicare = in.plan.loopTax.medicare;
  const bool livedWithSpouse = medicare.individuals.size() == 2 && !medicare.mfsLivedApartAllYear;
  for (const projection::YearResult& row : in.result.yearResults) {
    if (!row.irmaa.applies) continue;
    MedicareCostYear y;
    y.year = row.year;
    y.tier = row.irmaa.tier;
    y.surchargeAnnual = row.irmaa.surchargeAnnual;
    // The budget's medical figure is scaled by the share: if 6,000 of 9,000 in premiums belongs to
    // members on Medicare, two thirds of it counts.
    y.premiumsEntered =
        row.trace.budgetDetail.medical * medicareShareOfPremiums(in.plan.costs, row.year, in.currentYear);
    y.causedByYear = row.irmaa.triggeredByMagiYear;
    const auto& detail = row.trace.irmaaDetail;
    if (detail) {
      y.causedByMagi = detail->lookbackMagi;
      y.filingStatus = std::string(benefits::toString(detail->filingStatus));
    }
    // A year's income can still change until 31 December: only earlier years are settled.
    y.settled = y.causedByYear && *y.causedByYear < in.currentYear;
    if (detail && y.tier && y.causedByMagi)
      measureRoom(*detail, benefits::projectIrmaaTiers(in.irmaa, row.year), livedWithSpouse, y);
    out.lifetimeSurcharge += y.surchargeAnnual;
    out.lifetimeStandardPremiums += y.premiumsEntered;
    if (!y.settled) {
      out.openYears.push_back(y.year);
      // The sorts below read headroom and overageIntoTier unchecked, so only records that have
      // them may enter these lists.
      if (y.headroom && y.costOfCrossing && *y.costOfCrossing > 0) out.yearsWithRoom.push_back(y);
      if (y.overageIntoTier && y.savingFromDropping && *y.savingFromDropping > 0) out.yearsWithTrimRoom.push_back(y);
    }
    // Comes last because the move empties y, and the lists above copy from it.
    out.years.push_back(std::move(y));
  }
  out.premiumsModeled = out.lifetimeStandardPremiums > 0;
  if (!out.years.empty()) {
    out.firstYear = out.years.front().year;
    out.lastYear = out.years.back().year;
  }
  // Nearest boundary first; equal distances stay in year order.
  std::stable_sort(out.yearsWithRoom.begin(), out.yearsWithRoom.end(),
                   [](const MedicareCostYear& a, const MedicareCostYear& b) { return *a.headroom < *b.headroom; });
  std::stable_sort(
      out.yearsWithTrimRoom.begin(), out.yearsWithTrimRoom.end(),
      [](const MedicareCostYear& a, const MedicareCostYear& b) { return *a.overageIntoTier < *b.overageIntoTier; });
  return out;
}

}  // namespace vel::reports
