#include "projection/steps/roth_conversion.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "projection/steps/budget.hpp"
#include "rules/tax/federal.hpp"

namespace vel::engine {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Moves the amount from the pre-tax deferred buckets (canonical order) into Roth IRA,
// on the bucket totals and on the accounts.
void convertToRoth(const EnginePlan& p, double amount, Ledger& led) {
  const BucketMap before = led.buckets;
  drainBucketsWhere(led.buckets, amount, isPreTaxDeferredBucket);
  led.buckets[index(Bucket::rothIra)] += amount;
  for (int bkt = 0; bkt < kBucketCount; ++bkt) {
    const double fell = before[bkt] - led.buckets[bkt];
    if (fell > 0) takeFromBucketInOrder(led.balances, p.book, static_cast<Bucket>(bkt), fell);
  }
  addToBucketProRata(led.balances, p.book, Bucket::rothIra, amount);
}

}  // namespace

double rothConversion(const EnginePlan& p, const YearTaxRules& rules, const RothInput& in, Ledger& led,
                      RothScratch& scratch, RothConversionDetail& d) {
  const RothConversionSettings& rc = p.loopTax.roth;
  const TaxYear& ty = in.ty;
  const ProjectedIncome& f = *ty.flow;
  const int64_t year = in.year;
  const double rmdOrdinary = in.rmdOrdinary, approxMagi = in.approxMagi;
  const tax::TaxConfig& taxes = rules.taxes;
  std::fill(scratch.byAccount.begin(), scratch.byAccount.end(), 0.0);
  scratch.snapshot = led.balances;
  const double available = sumBucketsWhere(led.buckets, isPreTaxDeferredBucket);
  d = RothConversionDetail{};
  d.strategy = rc.strategy;
  d.targetRate = rc.targetRate;
  d.availableTaxDeferred = available;
  const bool inWindow = (!rc.startYear || year >= *rc.startYear) && (!rc.stopYear || year <= *rc.stopYear);
  if (rc.strategy == RothConversionSettings::Strategy::none || !inWindow) return 0;
  const double cap =
      rc.annualCapToday ? inflatedFromToday(p, *rc.annualCapToday, false, year, in.currentYear) : kInfinity;
  const double baseOrdinary = f.totalOrdinaryTaxable + rules.input.taxableRentalIncome + rmdOrdinary;
  double amount = 0;
  if (rc.strategy == RothConversionSettings::Strategy::fillBracket) {
    d.kind = RothConversionKind::fillBracket;
    const double deduction =
        tax::standardDeductionFor(taxes.filingStatus, rules.federal, rules.input.numAge65Plus, approxMagi);
    const double ssAtZero = taxableSocialSecurity(p, rules, baseOrdinary, ty.taxExemptInterest);
    const double c = baseOrdinary + ssAtZero - deduction;
    d.alreadyTaxableIncome = std::max(0.0, c);
    d.unusedDeduction = std::max(0.0, -c);
    const double top = tax::bracketTopForRate(rc.targetRate, taxes.filingStatus, rules.federal);
    double room = 0;
    if (!std::isfinite(top)) {
      room = kInfinity;
    } else if (top - c > 0) {
      // Converting x also makes more benefits taxable: the room is the largest x
      // whose taxable income stays within the bracket.
      auto over = [&](double x) {
        return baseOrdinary + x + taxableSocialSecurity(p, rules, baseOrdinary + x, ty.taxExemptInterest) - deduction -
               top;
      };
      const double hi = top - c;
      if (over(hi) <= 0) {
        room = hi;
      } else {
        double lo = 0, up = hi;
        for (int step = 0; step < 48; ++step) {
          const double mid = (lo + up) / 2;
          (over(mid) <= 0 ? lo : up) = mid;
        }
        room = lo;
      }
    }
    d.bracketTop = top;
    d.bracketRoom = room;
    d.ssMadeTaxable =
        std::isfinite(room) ? taxableSocialSecurity(p, rules, baseOrdinary + room, ty.taxExemptInterest) - ssAtZero : 0;
    if (room > 1) amount = std::min({room, available, cap});
  } else {
    d.kind = RothConversionKind::fillIrmaaThreshold;
    d.targetIrmaaTier = rc.targetIrmaaTier;
    d.irmaaSafetyBuffer = rc.irmaaSafetyBuffer;
    const refdata::IrmaaData& table = in.irmaa;
    const int64_t irmaaYear = year + table.magiLookbackYears;
    // The conversion's MAGI sets the premium of the look-back year ahead, when a
    // survivor files alone.
    const bool single = p.loopTax.medicare.survivorDeceasedYear && *p.loopTax.medicare.survivorDeceasedYear < irmaaYear;
    const tax::FilingStatus status = single ? tax::FilingStatus::Single : taxes.filingStatus;
    const std::vector<refdata::IrmaaTier>& tiers = scratch.irmaaTiers.forYear(table, irmaaYear);
    const refdata::IrmaaTier* tier = &tiers.front();
    for (const refdata::IrmaaTier& t : tiers)
      if (t.tier == rc.targetIrmaaTier) {
        tier = &t;
        break;
      }
    std::optional<double> ceiling = tier->individualMagiMax;
    if (status == tax::FilingStatus::MarriedFilingJointly) {
      ceiling = tier->jointMagiMax;
    } else if (status == tax::FilingStatus::MarriedFilingSeparately &&
               tax::livedWithSpouseFor(p.persons.size(), taxes.mfsLivedApartAllYear) && !tier->mfsMagiMax.isAbsent()) {
      ceiling = tier->mfsMagiMax ? std::optional<double>(*tier->mfsMagiMax.value()) : std::nullopt;
    }
    const double limit = ceiling ? std::max(0.0, *ceiling - rc.irmaaSafetyBuffer) : kInfinity;
    const double convertibleMax = std::min(available, cap);
    const double gainFraction =
        ty.taxableBalance > 0 ? std::max(0.0, (ty.taxableBalance - ty.taxableBasis) / ty.taxableBalance) : 0.0;
    const bool bracket = p.strategy.kind == WithdrawalStrategy::Kind::bracketTargeting;
    const BracketContext ctx = bracket ? bracketContext(p, rules, f, rmdOrdinary, approxMagi) : BracketContext{};
    auto magiOf = [&](double n) {
      BucketMap trial = led.buckets;
      drainBucketsWhere(trial, n, isPreTaxDeferredBucket);
      const double need = std::max(0.0, in.target - in.rmdTotal + n * rc.targetRate);
      distributeWithdrawal(need, trial, p.strategy, year, bracket ? &ctx : nullptr, scratch.trial);
      double ordinary = 0, taxable = 0;
      for (int bkt = 0; bkt < kBucketCount; ++bkt) {
        const Bucket b = static_cast<Bucket>(bkt);
        if (isOrdinaryWithdrawalBucket(b)) ordinary += scratch.trial.taken[bkt];
        if (isBasisSplitBucket(b)) taxable += scratch.trial.taken[bkt];
      }
      const double agi = f.totalOrdinaryTaxable + rules.input.taxableRentalIncome + rmdOrdinary + n + ordinary;
      return approxMagi + rmdOrdinary + n + ordinary + taxable * gainFraction +
             taxableSocialSecurity(p, rules, agi, ty.taxExemptInterest);
    };
    double largest = convertibleMax;
    if (std::isfinite(limit) && magiOf(convertibleMax) > limit) {
      double lo = 0, up = convertibleMax;
      for (int step = 0; step < 48; ++step) {
        const double mid = (lo + up) / 2;
        (magiOf(mid) <= limit ? lo : up) = mid;
      }
      largest = lo;
    }
    d.alreadyTaxableIncome = magiOf(0);
    d.bracketTop = limit;
    d.bracketRoom = largest;
    if (largest > 1) amount = std::min(largest, convertibleMax);
  }
  if (amount > 0) {
    convertToRoth(p, amount, led);
    for (std::size_t i = 0; i < p.book.accounts.size(); ++i) {
      const AccountInfo& a = p.book.accounts[i];
      if (!a.inherited && isPreTaxDeferredBucket(a.bucket))
        scratch.byAccount[i] = std::max(0.0, scratch.snapshot[i] - led.balances[i]);
    }
  } else {
    amount = 0;
  }
  d.conversionAmount = amount;
  return amount;
}

}  // namespace vel::engine
