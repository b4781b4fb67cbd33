/*
 * Works out Social Security amounts for a projection year from plain inputs: earnings-test
 * withholding and the later recomputation, children's benefits under the family maximum, survivor
 * scaling and spousal excess. No state is kept between calls, so the recomputation at full
 * retirement age (FRA) is derived afresh from the claim year each time. Children's benefits are
 * first built as lean shares, and a wrapper turns these into texts; they and the general auxiliary
 * path take their cap from the same family-room helper. In the earnings test an unreadable birth
 * year gives the neutral result, nothing withheld and a ratio of 1, rather than an error.
 */
#include "rules/ssa/projection.hpp"

#include <algorithm>
#include <cmath>

#include "lib/schedule.hpp"
#include "rules/ssa/formulas.hpp"

namespace vel::ssa {

// percentReduction is a fraction, not a count of percent: 0.23 gives a factor of 0.77. The start
// year itself is already reduced.
double ssReductionFactor(const SsReductionInput& reduction, int64_t year) {
  return reduction.enabled && year >= reduction.startYear ? 1 - reduction.percentReduction : 1;
}

// The cap keeps the withholding from exceeding the benefit it is taken from. Earnings of 30,000
// against 20,000 exempt with a divisor of 2 give 5,000, or the cap if that is smaller.
double earningsTestWithholding(double earnings, double exempt, double cap, double divisor) {
  if (earnings <= exempt) return 0;
  return std::min(cap, (earnings - exempt) / divisor);
}

namespace {
bool isLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysIn(int64_t y, int month0) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month0 == 1 && isLeap(y) ? 29 : kDays[month0];
}
// Brings the month into 0 to 11 first, because daysIn uses it as an array index, then carries
// surplus days forward month by month. 30 February 2023 becomes 2 March.
void normalise(CalendarDate& d) {
  // Rounding down, not towards zero, lets a negative month borrow a year: month -1 gives a carry
  // of -1 and becomes month 11 of the year before.
  const int64_t carry = static_cast<int64_t>(std::floor(d.month / 12.0));
  d.year += carry;
  d.month -= static_cast<int>(carry * 12);
  while (d.day > daysIn(d.year, d.month)) {
    d.day -= daysIn(d.year, d.month);
    if (++d.month == 12) {
      d.month = 0;
      ++d.year;
    }
  }
}
// Accepts one to six plain digits, without sign or space; the length limit also rules out
// overflow.
std::optional<int64_t> digits(std::string_view s) {
  if (s.empty() || s.size() > 6) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}
std::optional<CalendarDate> parseDate(std::string_view text) {
  // "YYYY-MM-DD", optionally followed by a time.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto y = digits(text.substr(0, 4)), m = digits(text.substr(5, 2)), d = digits(text.substr(8, 2));
  // The order matters: the month is known to be 1 to 12 before daysIn looks it up, and the day is
  // then checked against that month's real length, leap years included.
  if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > daysIn(*y, static_cast<int>(*m - 1))) return std::nullopt;
  return CalendarDate{*y, static_cast<int>(*m - 1), static_cast<int>(*d)};
}
}  // namespace

std::optional<CalendarDate> dateAtAge(std::string_view birthDate, double age) {
  auto d = parseDate(birthDate);
  if (!d || !std::isfinite(age)) return std::nullopt;
  const double whole = std::floor(age);
  d->year += static_cast<int64_t>(whole);
  // Settling the date after the years keeps the month step on a real date: 29 February 1960 plus
  // 62 years is 1 March 2022 before any months are added.
  normalise(*d);
  // The fraction of the age is rounded to whole months and can reach 12, as 0.99 of a year does
  // (11.88), so the date is normalised again to carry into the next year.
  d->month += static_cast<int>(roundHalfUp((age - whole) * 12));
  normalise(*d);
  return d;
}

// Both go by ssa::claimStartMonth, the one reading of the month an age is attained:
// the birth month plus the age's months, a month earlier for one born on the 1st
// (20 CFR 404.2(c)(4)). Adding the age to the birth date instead would run a birthday
// on the 29th to 31st into the next month (30 April + 66 y 10 m is not 2 March but
// February, the month that person turns 66 y 10 m).
double fraYearEarningsShare(std::string_view birthDate, double fra) {
  const auto born = parseDate(birthDate);
  // Without a readable date or a finite age the full year's earnings count.
  if (!born || !std::isfinite(fra)) return 1;
  const ClaimStartMonth reached = claimStartMonth(birthDate, born->year, fra);
  // The month counts from 1, so the months before it are one fewer: FRA reached in May gives 4/12,
  // in January 0.
  return std::clamp(static_cast<double>(reached.month - 1) / 12.0, 0.0, 1.0);
}

int64_t calendarYearAtAge(std::string_view birthDate, int64_t birthYear, double age) {
  return claimStartMonth(birthDate, birthYear, age).year;
}

// Before the FRA year this returns withholding alone. From the FRA year on, a stream with a
// recorded PIA also gets the ratio by which its benefit is raised for months withheld earlier;
// without one, the ratio stays 1 and only the FRA year can still withhold.
EarningsTestResult earningsTestForYear(const EarningsTestInput& in, int64_t year, double annualBenefit) {
  const EarningsTestResult none{};
  if (!in.claimAge || !std::isfinite(*in.claimAge)) return none;
  const auto birthYear = in.birthDate.size() >= 4 ? digits(std::string_view(in.birthDate).substr(0, 4)) : std::nullopt;
  if (!birthYear || *birthYear == 0) return none;
  const double fra = fraFromBirthYear(*birthYear, in.birthDate);
  const double claim = *in.claimAge;
  // The test applies only to benefits claimed before FRA.
  if (claim >= fra) return none;

  // The benefit starts in the month the claim age is attained, not in the year of
  // birth year + age: a November birthday claiming at 62 y 6 m starts in May of the next year.
  const int64_t claimYear = calendarYearAtAge(in.birthDate, *birthYear, claim);
  const int64_t fraYear = calendarYearAtAge(in.birthDate, *birthYear, fra);
  if (year < claimYear) return none;
  // The default divisor of 2 applies here, and the year's whole benefit is the most that can be
  // withheld.
  if (year < fraYear) return {earningsTestWithholding(in.earningsInYear(year), in.annualLimit, annualBenefit), 1};

  const double share = fraYearEarningsShare(in.birthDate, fra);
  // In the FRA year only the months before FRA count, at $1 for every $3.
  const auto fraYearWithholding = [&] {
    // Earnings and cap are both scaled by the share, so that the part of the year from FRA on
    // neither counts towards the test nor loses benefit.
    return earningsTestWithholding(in.earningsInYear(year) * share, in.fraYearLimit, annualBenefit * share, 3);
  };
  if (!in.hasRecordedPia) {
    if (year == fraYear) return {fraYearWithholding(), 1};
    return none;
  }
  // At FRA the benefit is recomputed as if claimed later by the months withheld
  // (the adjustment of the reduction factor, 20 CFR 404.412).
  double months = 0;
  // Replays each year from the claim to FRA through the callbacks, which therefore have to answer
  // for years before the one asked about.
  for (int64_t y = claimYear; y <= fraYear; ++y) {
    const bool inFraYear = y == fraYear;
    const double e = in.earningsInYear(y) * (inFraYear ? share : 1);
    const double exempt = inFraYear ? in.fraYearLimit : in.annualLimit;
    if (e <= exempt) continue;
    const double b = in.benefitInYear(y);
    const double w = earningsTestWithholding(e, exempt, b, inFraYear ? 3 : 2);
    // Withheld money is turned into whole months, rounded up and at most 12 a year: 5,000 withheld
    // from 1,200 a month is 4.17, counted as 5. The guard avoids dividing by a zero benefit.
    if (b / 12 > 0) months += std::min(12.0, std::ceil(w / (b / 12)));
  }
  if (months == 0) return none;
  // Each withheld month moves the claim age one month later, but never past FRA: a claim at 62
  // with 6 months withheld is treated as 62.5.
  const double adjusted = std::min(fra, claim + months / 12);
  const double denominator = ssaBenefitFactor(claim, fra, *birthYear);
  EarningsTestResult out;
  out.arfBoostRatio = denominator > 0 ? ssaBenefitFactor(adjusted, fra, *birthYear) / denominator : 1;
  // After the FRA year nothing more is withheld, while the ratio keeps applying.
  out.withheldThisYear = year == fraYear ? fraYearWithholding() : 0;
  return out;
}

// Splits the PIA into four bands and weights each. With bends at 1,000, 1,500 and 2,000, a PIA of
// 1,800 gives 1,500 + 1,360 + 402 = 3,262. The PIA and the bends must be in the same year's
// dollars.
double familyMaximum(double pia, const FamilyMaximumBend& bend) {
  const double a = std::min(pia, bend.first);
  // std::clamp needs an upper bound no lower than its lower one, so a band whose bends are out of
  // order is given zero width.
  const double b = std::clamp(pia - bend.first, 0.0, std::max(0.0, bend.second - bend.first));
  const double c = std::clamp(pia - bend.second, 0.0, std::max(0.0, bend.third - bend.second));
  const double d = std::max(0.0, pia - bend.third);
  return floorToDime(a * kFamilyMaximumFactors[0] + b * kFamilyMaximumFactors[1] + c * kFamilyMaximumFactors[2] +
                     d * kFamilyMaximumFactors[3]);
}

namespace {
// The year's family maximum and the room it leaves for the other benefits on the
// record: the maximum less the worker's primary insurance amount, whatever the
// worker's own benefit after reduction or delayed credits (SSA Handbook §732.2).
struct FamilyRoom {
  double familyMaximum = 0, room = 0;
};
FamilyRoom familyRoom(double eligibilityYearPia, const FamilyMaximumBend& bend, double colaFactor) {
  // The bands are applied in eligibility-year dollars and the result is escalated afterwards; the
  // PIA below is escalated by the same factor, so the difference compares like with like.
  const double maximum = floorToDime(familyMaximum(eligibilityYearPia, bend) * colaFactor);
  return {maximum, std::max(0.0, maximum - floorToDime(eligibilityYearPia * colaFactor))};
}
}  // namespace

// Exempt benefits neither count towards the total nor use up room. Within the room, amounts pass
// through unrounded in the caller's order; once the cap bites, the capped ones come first and the
// exempt ones after them, so callers should match by id, not position.
FamilyMaximumResult applyFamilyMaximum(double eligibilityYearPia, const std::vector<AuxiliaryBenefit>& auxiliaries,
                                       const FamilyMaximumBend& bend, double colaFactor) {
  FamilyMaximumResult out;
  const FamilyRoom family = familyRoom(eligibilityYearPia, bend, colaFactor);
  out.familyMaximum = family.familyMaximum;
  double total = 0;
  for (const auto& a : auxiliaries) total += a.exemptFromCap ? 0 : a.raw;
  const double room = family.room;
  if (total <= room || total == 0) {
    for (const auto& a : auxiliaries) out.benefits.push_back({a.id, "", "", a.raw});
    return out;
  }
  // Capped benefits shrink in proportion; exempt ones follow at their full amount.
  for (const auto& a : auxiliaries) {
    // With room for 900 and two benefits of 600, each becomes 600 * 900 / 1,200 = 450.
    if (!a.exemptFromCap) out.benefits.push_back({a.id, "", "", floorToDime(a.raw * room / total)});
  }
  for (const auto& a : auxiliaries) {
    if (a.exemptFromCap) out.benefits.push_back({a.id, "", "", a.raw});
  }
  out.capApplied = true;
  return out;
}

namespace {
std::optional<int64_t> yearOf(const std::string& date) {
  return date.size() >= 4 ? digits(std::string_view(date).substr(0, 4)) : std::nullopt;
}
}  // namespace

// Age is the one reached during the calendar year, so a child born in 2010 counts as 18 throughout
// 2028. Disability is tested before the birth date is read and so needs no date.
bool isChildBeneficiary(const ChildInput& child, int64_t year) {
  if (!child.benefitOnRecordOf) return false;
  if (child.disabilityBeganBeforeAdulthood) return true;
  const auto by = yearOf(child.dateOfBirth);
  if (!by) return false;
  const int64_t age = year - *by;
  if (age < 18) return true;
  // 20 CFR 404.367: a full-time elementary or secondary student stays entitled to 19.
  if (age == 18 && child.inSecondarySchoolUntil) {
    const auto until = yearOf(*child.inSecondarySchoolUntil);
    // The year schooling ends still counts; an end date whose year can't be read ends entitlement
    // at 18.
    return until && year <= *until;
  }
  return false;
}

bool isChildInCare(const ChildInput& child, int64_t year) {
  if (!child.benefitOnRecordOf) return false;
  if (child.disabilityBeganBeforeAdulthood) return true;
  const auto by = yearOf(child.dateOfBirth);
  return by && year - *by < 16;
}

// Fills a caller-owned result that can be reused from year to year. The shares point into the
// children list, which has to outlive them.
void childBenefitSharesForWorker(const ChildBenefitsInput& in, ChildBenefitShares& out) {
  // Everything is reset before the early returns, so last year's values can't linger; clear keeps
  // the vectors' capacity.
  out.shares.clear();
  out.capApplied = false;
  out.familyMaximum = 0;
  out.workerChildren.clear();
  // Written as a negated comparison so that a NaN PIA is turned away too.
  if (!(in.eligibilityYearPia > 0) || !in.children) return;
  std::vector<const ChildInput*>& mine = out.workerChildren;
  for (const auto& c : *in.children) {
    if (c.benefitOnRecordOf && *c.benefitOnRecordOf == in.workerId) mine.push_back(&c);
  }
  if (mine.empty()) return;

  const double rate = in.workerIsDeceased ? kSurvivorChildBenefitRate : kChildBenefitRate;
  for (const ChildInput* c : mine) {
    if (!isChildBeneficiary(*c, in.year)) continue;
    out.shares.push_back({c, in.eligibilityYearPia * rate * in.colaFactor});
  }
  const bool anyInCare =
      std::any_of(mine.begin(), mine.end(), [&](const ChildInput* c) { return isChildInCare(*c, in.year); });
  // At most one such share is added, however many children are in care; its null child is what
  // marks it as the spouse's.
  if (!in.workerIsDeceased && in.otherPersonInPlan && anyInCare)
    out.shares.push_back({nullptr, in.eligibilityYearPia * kChildInCareSpouseRate * in.colaFactor});
  // Without bend points the shares stay uncapped and the family maximum is reported as 0.
  if (out.shares.empty() || !in.bend) return;

  // None of these is exempt from the cap, so all shrink in proportion.
  const FamilyRoom family = familyRoom(in.eligibilityYearPia, *in.bend, in.colaFactor);
  out.familyMaximum = family.familyMaximum;
  double total = 0;
  for (const ChildBenefitShare& b : out.shares) total += b.monthlyAmount;
  if (total <= family.room || total == 0) return;
  // Three shares of 1,000 with room for 1,500 become 500 each.
  for (ChildBenefitShare& b : out.shares) b.monthlyAmount = floorToDime(b.monthlyAmount * family.room / total);
  out.capApplied = true;
}

std::string_view childBenefitId(const ChildBenefitShare& share) {
  return share.child ? std::string_view(share.child->id) : kChildInCareSpouseId;
}

std::string_view childBenefitLabel(const ChildBenefitShare& share) {
  return share.child ? std::string_view(share.child->name) : "spouse caring for a child";
}

// A child's benefit is attributed to the worker, the caring spouse's to the other person of the
// couple.
std::string_view childBenefitPaidTo(const ChildBenefitShare& share, std::string_view workerId) {
  if (share.child) return workerId;
  return workerId == "primary" ? "spouse" : "primary";
}

FamilyMaximumResult childBenefitsForWorker(const ChildBenefitsInput& in) {
  ChildBenefitShares shares;
  childBenefitSharesForWorker(in, shares);
  FamilyMaximumResult out;
  out.capApplied = shares.capApplied;
  out.familyMaximum = shares.familyMaximum;
  for (const ChildBenefitShare& b : shares.shares)
    out.benefits.push_back({std::string(childBenefitId(b)),
                            std::string(kSocialSecurityLabel) + std::string(childBenefitLabel(b)),
                            std::string(childBenefitPaidTo(b, in.workerId)), b.monthlyAmount});
  return out;
}

// A recorded PIA of 0 counts as recorded here; only an absent one on a stream that pays something
// is reported as lacking.
bool lacksRecordedPia(std::optional<double> ssaPia, double monthlyAmountTodayDollars) {
  return !ssaPia && monthlyAmountTodayDollars > 0;
}

double survivorBenefitScale(const SurvivorScaleInput& in) {
  const int64_t deceasedScheduleYear = ssaScheduleYear(in.deceasedBirthYear, in.deceasedBirthDate);
  const double deceasedFra = fraFromBirthYear(deceasedScheduleYear);
  const double entitlementAge = static_cast<double>(in.deceasedYear - in.survivorBirthYear);
  const double survivorFra = survivorFraFromBirthYear(in.survivorBirthYear, in.survivorBirthDate);
  // Without the PIA and claim age the deceased's own factor can't be undone, so the survivor's
  // reduction is applied directly to the amount paid.
  if (!in.deceasedPia || !(*in.deceasedPia > 0) || !in.deceasedClaimAge) {
    return in.deceasedAnnual * survivorReductionFactor(entitlementAge, survivorFra);
  }
  const double s = survivorBenefitMonthly(
      {*in.deceasedPia, *in.deceasedClaimAge, deceasedFra, entitlementAge, survivorFra, deceasedScheduleYear});
  const double own = *in.deceasedPia * ssaBenefitFactor(*in.deceasedClaimAge, deceasedFra, deceasedScheduleYear);
  if (own <= 0) return in.deceasedAnnual;
  // If the survivor's monthly benefit is 1,800 and the deceased's own 1,500, an annual 20,000
  // becomes 24,000.
  return in.deceasedAnnual * s / own;
}

double spousalTopUpAnnual(const SpousalTopUpInput& in, const TopUpYear& y) {
  if (y.year < in.laterStartYear) return 0;
  // A missing own PIA would be read as 0 below and inflate the excess, so such a stream gets no
  // top-up.
  if (!(in.partnerPia.value_or(0) > 0) || in.ownLacksRecordedPia) return 0;
  // The age is taken at the later start year, not the projected year, so the reduction stays the
  // same for life.
  const double excess =
      spousalExcessMonthly(in.ownPia.value_or(0), *in.partnerPia, static_cast<double>(in.laterStartYear - in.birthYear),
                           fraFromBirthYear(in.birthYear, in.birthDate));
  if (!(excess > 0)) return 0;
  // An excess of 200 a month is 2,400 a year before escalation; factors of 0.77 and 0.5 would
  // bring that to 924.
  return engine::compound(excess * 12, y.colaRate, y.yearsFromCurrent) * y.reductionFactor * y.monthFraction;
}

// Unlike the spousal top-up, a missing own PIA simply counts as 0 here. Age 62 is judged by
// calendar years alone.
double divorcedSpouseBenefitAnnual(const DivorcedSpouseInput& in, const TopUpYear& y) {
  if (!in.marriedTenYearsPlus || !in.currentlyUnmarried || !(in.exPia > 0)) return 0;
  if (y.year - in.birthYear < 62 || y.year < in.streamStartYear) return 0;
  const double excess =
      spousalExcessMonthly(in.ownPia.value_or(0), in.exPia, static_cast<double>(in.streamStartYear - in.birthYear),
                           fraFromBirthYear(in.birthYear, in.birthDate));
  if (!(excess > 0)) return 0;
  return engine::compound(excess * 12, y.colaRate, y.yearsFromCurrent) * y.reductionFactor * y.monthFraction;
}

}  // namespace vel::ssa
