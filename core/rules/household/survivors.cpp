/*
 * Works out what one spouse's death changes for a household and what an inherited account must pay
 * out each year. The functions keep no state between calls: a caller passes plain records and
 * years and gets back figures or a message. Both step-up functions take their share from
 * stepUpFraction, so a change to the ownership or state rule reaches accounts and property alike.
 * The inherited-account code first turns text into enums, then derives the years left, the forced
 * minimum and the chosen strategy, in that order, because later steps build on earlier ones.
 */
#include "rules/household/survivors.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "lib/dmath.hpp"
#include "lib/text.hpp"
#include "rules/ssa/formulas.hpp"
#include "rules/ssa/projection.hpp"

namespace vel::engine {

// With a death in 2030, 2029 sets no flag, 2030 sets isYearOfDeath and isAfterDeath, and 2031 sets
// isAfterDeath and filesSingle.
SurvivorYear survivorYearOf(int64_t deceasedYear, int64_t year) {
  SurvivorYear s;
  s.isYearOfDeath = year == deceasedYear;
  s.isAfterDeath = year >= deceasedYear;
  // The year of death is still a joint return (IRC 6013(a)(2)).
  s.filesSingle = year > deceasedYear;
  return s;
}

bool countsAsAge65Plus(int64_t birthYear, int64_t year, bool isDeceased, std::optional<int64_t> deceasedYear,
                       std::string_view dateOfBirth) {
  // The age reached by 31 December (IRS Pub 501: an age is reached the day before the
  // birthday, so one born on 1 January counts a year older).
  const int64_t age = year - ssa::ssaScheduleYear(birthYear, dateOfBirth);
  // A deceased flag without a death year is treated as still alive, as in isLivingTaxpayer.
  if (!isDeceased || !deceasedYear || year < *deceasedYear) return age >= 65;
  // In the death year the age of the year before decides. With a schedule year of 1965 and a death
  // in 2030 the test is 64 >= 65 and fails; with 1964 it is 65 >= 65 and passes.
  if (year == *deceasedYear) return age - 1 >= 65;
  return false;
}

bool isLivingTaxpayer(bool isDeceased, std::optional<int64_t> deceasedYear, int64_t year) {
  return !isDeceased || !deceasedYear || year <= *deceasedYear;
}

// The match is exact, so a lower-case code or a full state name counts as not community property
// and a joint asset then steps up by half.
bool isCommunityPropertyState(std::string_view stateCode) {
  static constexpr std::array<std::string_view, 9> kStates = {"AZ", "CA", "ID", "LA", "NV", "NM", "TX", "WA", "WI"};
  return std::find(kStates.begin(), kStates.end(), stateCode) != kStates.end();
}

double stepUpFraction(std::string_view ownedBy, std::string_view deceasedId, std::string_view stateCode) {
  if (ownedBy == deceasedId) return 1;
  if (ownedBy == "joint") return isCommunityPropertyState(stateCode) ? 1 : 0.5;
  // An asset of the other spouse, or any unknown owner text, gets exactly 0, which the callers
  // compare with == to skip the step-up.
  return 0;
}

// Accounts in an irrevocable trust or with a zero fraction get no row, so an account missing from
// the detail keeps its old basis.
TaxableStepUp stepUpTaxableBasis(const std::vector<TaxableAccountAtDeath>& accounts, std::string_view deceasedId,
                                 std::string_view stateCode) {
  TaxableStepUp out;
  for (const auto& account : accounts) {
    if (account.heldInIrrevocableTrust) continue;
    const double fraction = stepUpFraction(account.ownedBy, deceasedId, stateCode);
    if (fraction == 0) continue;
    StepUpDetailRow row;
    row.accountId = account.accountId;
    row.description = account.description;
    row.ownedBy = account.ownedBy;
    row.fraction = fraction;
    row.fmv = account.balance;
    // Without a recorded basis the balance stands in, which gives a row with a delta of 0.
    row.basisBefore = account.basis.value_or(account.balance);
    // Moves the basis towards market value by the fraction, in either direction. A balance of 100
    // with basis 40 and fraction 0.5 gives 70; with basis 120 and fraction 1 it falls to 100, a
    // delta of -20 that offsets gains in the aggregate.
    row.basisAfter = row.basisBefore + fraction * (row.fmv - row.basisBefore);
    row.delta = row.basisAfter - row.basisBefore;
    out.aggregateDelta += row.delta;
    out.perAccountDetail.push_back(std::move(row));
  }
  return out;
}

PropertyStepUp stepUpPropertyBasis(const PropertyStepUpInput& in) {
  PropertyStepUp out;
  out.fraction = stepUpFraction(in.ownedBy, in.deceasedId, in.state);
  // A death already in the past uses today's value, since the exponent is held at 0 or more. The
  // value is filled in even when nothing steps up.
  out.fmvAtDeath = in.currentValue * dmath::pow(1 + in.appreciationRatePerYear,
                                                static_cast<double>(std::max<int64_t>(0, in.yearsFromTodayToDeath)));
  out.basisBefore = in.basisBefore;
  if (out.fraction == 0) {
    out.adjustedBasis = in.basisBefore;
    out.accumulatedDepreciationAtSale = in.accumulatedDepreciationAtSale;
    return out;
  }
  // Basis 300, depreciation 100 at death and 130 at sale, value 500 and fraction 0.5: adjusted
  // 200, stepped 350, kept depreciation 50, later depreciation 30. The result is basis 400 and
  // depreciation 80, and 400 - 80 equals 350 - 30.
  const double adjustedAtDeath = std::max(0.0, in.basisBefore - in.accumulatedDepreciationAtDeath);
  const double stepped = adjustedAtDeath + out.fraction * (out.fmvAtDeath - adjustedAtDeath);
  const double deprAfterDeath = std::max(0.0, in.accumulatedDepreciationAtSale - in.accumulatedDepreciationAtDeath);
  const double deprKept = in.accumulatedDepreciationAtDeath * (1 - out.fraction);
  // Basis less depreciation at the sale must equal the stepped basis less the
  // depreciation taken after the death: the survivor's half keeps its history.
  out.adjustedBasis = stepped + deprKept;
  out.accumulatedDepreciationAtSale = deprKept + deprAfterDeath;
  return out;
}

std::string survivorEventMessage(std::string_view name, int64_t deathYear, bool applySsaSurvivorBenefit,
                                 double basisDelta, double termLifeProceeds) {
  std::string text = std::string(name) + " passes away in " + std::to_string(deathYear) +
                     ". Year of death is filed MFJ per IRS; filing changes to Single from " +
                     std::to_string(deathYear + 1) +
                     ". Tax-deferred balance rolls to surviving spouse for RMD purposes.";
  if (applySsaSurvivorBenefit) text += " SS survivor benefit applied.";
  // The sign picks the word and the amount is printed without it, so a loss reads as a step down.
  if (basisDelta != 0)
    text += std::string(" Taxable cost basis stepped ") + (basisDelta > 0 ? "up" : "down") + " " +
            dollars(std::fabs(basisDelta)) +
            " to fair market value (IRC \xC2\xA7"
            "1014).";
  if (termLifeProceeds > 0) {
    text += ' ';
    text += dollars(termLifeProceeds) + " in income-tax-free term life proceeds added to taxable investments.";
  }
  return text;
}

// Any text other than "edb-stretch", an empty one included, falls under the ten-year rule.
InheritedBeneficiaryType inheritedBeneficiaryTypeFrom(std::string_view text) {
  return text == "edb-stretch" ? InheritedBeneficiaryType::EligibleStretch
                               : InheritedBeneficiaryType::NonEligibleTenYear;
}

InheritedDrawdownStrategy inheritedDrawdownStrategyFrom(std::string_view text) {
  if (text == "front-load") return InheritedDrawdownStrategy::FrontLoad;
  if (text == "minimum-only") return InheritedDrawdownStrategy::MinimumOnly;
  if (text == "custom") return InheritedDrawdownStrategy::Custom;
  // Unknown text also means Even.
  return InheritedDrawdownStrategy::Even;
}

// Eligible beneficiaries are left out because they stretch under their own type, whatever the
// year.
bool isPre2020Stretch(const InheritedAccount& record) {
  return record.beneficiaryType == InheritedBeneficiaryType::NonEligibleTenYear && record.inheritedFromYear < 2020;
}

InheritedDraw inheritedIraDrawdown(const InheritedAccount& record, int64_t year) {
  const double balance = record.balance;
  // Written as a negation so that a NaN balance also returns a zero draw.
  if (!(balance > 0)) return {};
  const int64_t sinceInheritance = year - record.inheritedFromYear;
  std::optional<double> lifeFactor;
  // The entered expectancy holds through the first year after the inheritance, then drops by one a
  // year down to 1. With 20 entered for 2018, 2019 still uses 20 and 2022 uses 17.
  if (record.lifeExpectancy)
    lifeFactor =
        std::max(1.0, *record.lifeExpectancy - static_cast<double>(std::max<int64_t>(0, sinceInheritance - 1)));

  // Deaths before 2020 kept the stretch whatever the beneficiary's type.
  const bool stretch =
      record.beneficiaryType == InheritedBeneficiaryType::EligibleStretch || record.inheritedFromYear < 2020;
  // The deadline year itself counts: with a deadline of 2031, 2025 has 7 years left. The floor of
  // 1 keeps the later divisions valid after the deadline.
  const double yearsLeft =
      stretch ? lifeFactor.value_or(10) : static_cast<double>(std::max<int64_t>(1, record.deadlineYear - year + 1));
  const bool tenYearDeadlineReached = !stretch && year >= record.deadlineYear;

  double minimum = 0;
  // The order matters: the deadline is tested before the Roth case, so an inherited Roth has no
  // annual minimum but must still be emptied at the deadline.
  if (stretch) minimum = balance / lifeFactor.value_or(10);
  else if (tenYearDeadlineReached) minimum = balance;
  else if (record.rothInherited) minimum = 0;
  else if (record.decedentReachedRBD) minimum = balance / lifeFactor.value_or(yearsLeft);
  minimum = std::min(minimum, balance);

  double strategy = 0;
  switch (record.drawdownStrategy) {
    case InheritedDrawdownStrategy::MinimumOnly: strategy = minimum; break;
    // With 7 years left, 3.5 rounds up to 4 and a quarter of the balance is drawn; the divisor is
    // worked out afresh each year.
    case InheritedDrawdownStrategy::FrontLoad: strategy = balance / std::max(1.0, std::ceil(yearsLeft / 2)); break;
    case InheritedDrawdownStrategy::Custom:
      // customPercent is a fraction of one, so 0.2 draws a fifth of the balance.
      strategy = record.customPercent ? balance * *record.customPercent : balance / yearsLeft;
      break;
    case InheritedDrawdownStrategy::Even: strategy = balance / yearsLeft; break;
  }

  InheritedDraw draw;
  // The forced minimum wins over a smaller strategy, and neither can take more than the balance.
  draw.drawn = tenYearDeadlineReached ? balance : std::min(balance, std::max(minimum, strategy));
  draw.remainingYears = yearsLeft;
  return draw;
}

std::string pre2020StretchMessage(const InheritedAccount& record) {
  std::string text = "\"" + record.description + "\" was inherited in " + std::to_string(record.inheritedFromYear) +
                     ", before the 10-year rule began (deaths after 2019), so it is drawn over the beneficiary's life "
                     "expectancy with no 10-year deadline.";
  // The ten years named here must match the fallback factor in inheritedIraDrawdown.
  if (!record.lifeExpectancy)
    text +=
        " No life expectancy is entered, so a 10-year factor is assumed \xE2\x80\x94 enter it for the real minimum.";
  return text;
}

// Coverage ending in the death year still pays, and a policy without an end year has no expiry.
double termLifeProceedsAtDeath(const std::vector<TermLifePolicy>& policies, std::string_view deceasedId,
                               int64_t deathYear) {
  double total = 0;
  for (const auto& p : policies)
    if (p.inForce && p.insured == deceasedId && (!p.coverageEndYear || *p.coverageEndYear >= deathYear))
      total += p.faceAmount;
  return total;
}

std::vector<double> taxDeferredByIndividual(const AccountBook& book, const AccountVector& escalatedBalances) {
  std::vector<double> out(static_cast<size_t>(std::max(0, book.personCount)), 0.0);
  for (size_t i = 0; i < book.accounts.size() && i < escalatedBalances.size(); ++i) {
    const AccountInfo& a = book.accounts[i];
    // Inherited accounts are kept out of the owner's own deferred total because they are drawn by
    // inheritedIraDrawdown.
    if (a.inherited || !bucketTracksDeferredBasis(a.bucket)) continue;
    // Owner -1 marks a joint account: 100 over two people adds 50 to each. Other owners outside
    // the list add nothing.
    if (a.owner == -1 && !out.empty()) {
      for (double& v : out) v += escalatedBalances[i] / static_cast<double>(out.size());
    } else if (a.owner >= 0 && static_cast<size_t>(a.owner) < out.size()) {
      out[static_cast<size_t>(a.owner)] += escalatedBalances[i];
    }
  }
  return out;
}

std::optional<SurvivorIncomeRatio> survivorIncomeRatio(const std::vector<SurvivorIncomeRow>& rows,
                                                       const SurvivorRatioFacts& facts, int64_t year) {
  return survivorIncomeRatio(std::span<const SurvivorIncomeRow>(rows), facts, year);
}

std::optional<SurvivorIncomeRatio> survivorIncomeRatio(std::span<const SurvivorIncomeRow> rows,
                                                       const SurvivorRatioFacts& facts, int64_t year) {
  if (!facts.hasSpouse || facts.afterDeath) return std::nullopt;
  double total = 0;
  for (const auto& r : rows) total += r.amount;
  SurvivorIncomeRatio out;
  // Income below 1 returns the default ratios instead of dividing by almost nothing; no result at
  // all is kept for a missing spouse or a year after the death.
  if (total < 1) return out;
  // Rows not attributed to the dead person are kept in full, so a row naming neither spouse
  // survives both deaths.
  auto keptIf = [&](const std::string& dead) -> double {
    double kept = 0, survivorSs = 0, deceasedSs = 0;
    const SurvivorIncomeRow* deceasedStream = nullptr;
    for (const auto& r : rows) {
      const bool theirs = r.attributedTo == dead;
      if (!r.socialSecurity) {
        kept += theirs ? r.amount * r.survivorBenefitPercent : r.amount;
      } else if (theirs) {
        deceasedSs += r.amount;
        // Amounts of several streams are summed, but the PIA and claim age come from the first
        // one.
        if (!deceasedStream) deceasedStream = &r;
      } else {
        survivorSs += r.amount;
      }
    }
    double ssKept = survivorSs;
    if (facts.applySsaSurvivorBenefit && deceasedSs >= 1) {
      ssa::SurvivorScaleInput in;
      in.deceasedAnnual = deceasedSs;
      in.deceasedBirthYear = dead == "primary" ? facts.primaryBirthYear : facts.spouseBirthYear;
      in.survivorBirthYear = dead == "primary" ? facts.spouseBirthYear : facts.primaryBirthYear;
      in.deceasedYear = year;
      if (deceasedStream) {
        in.deceasedPia = deceasedStream->ssaPia;
        in.deceasedClaimAge = deceasedStream->ssaClaimAge;
      }
      // The survivor keeps the larger of the two benefits, not their sum.
      ssKept = std::max(survivorSs, ssa::survivorBenefitScale(in));
    }
    return (kept + ssKept) / total;
  };
  out.ifPrimaryDies = keptIf("primary");
  out.ifSpouseDies = keptIf("spouse");
  return out;
}

}  // namespace vel::engine
