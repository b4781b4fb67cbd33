// Interaction rules: two settings of the plan that silently override, double or void
// each other — allocations against return settings, spending policies against the
// budget, conversions against Medicare surcharges, VA cover against Medicare, health
// bridges with gaps or overlaps, premiums counted twice or not at all, a stale living
// standard, contributions past their limits, charitable distributions, the earnings
// test, and reference tables that moved since the plan was saved.
#include "health/interactions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "health/finding_text.hpp"
#include "health/plan_quantities.hpp"
#include "health/plan_text.hpp"
#include "health/rules.hpp"
#include "lib/content_hash.hpp"
#include "lib/text.hpp"
#include "refdata/fingerprint.hpp"
#include "rules/ssa/claim.hpp"
#include "rules/ssa/formulas.hpp"

namespace vel::health {
namespace {

// Each field is widened to an optional double by itself, so a missing year or month count reaches
// the Social Security rules as absent and not as 0. Callers treat an empty result as no known
// claim age and pass over the stream.
std::optional<double> claimAgeOf(const plan::RecurringIncome& r) {
  return ssa::streamClaimAge(
      r.ssaClaimAge ? std::optional<double>(static_cast<double>(*r.ssaClaimAge)) : std::nullopt,
      r.ssaClaimAgeMonths ? std::optional<double>(static_cast<double>(*r.ssaClaimAgeMonths)) : std::nullopt);
}

// Works on calendar years, not birthdays: someone born in 1960 counts from 2025 on, whatever the
// month. A person whose birth year can't be read never counts, so a plan without usable birth
// dates answers false.
bool anyoneReachesMedicareBy(const plan::Plan& p, int64_t year) {
  return std::any_of(p.individuals.begin(), p.individuals.end(), [&](const auto& person) {
    const auto born = birthYearOf(person.dateOfBirth);
    return born && *born + 65 <= year;
  });
}

// Turns one premium payment into a yearly factor, so 300 paid quarterly becomes 1,200 a year.
// Annual premiums and any frequency not named in the switch fall to the default of one payment a
// year.
double premiumTimesPerYear(plan::PremiumFrequency f) {
  switch (f) {
    case plan::PremiumFrequency::semiAnnual: return 2;
    case plan::PremiumFrequency::quarterly: return 4;
    case plan::PremiumFrequency::monthly: return 12;
    default: return 1;
  }
}

// The plan's first projected year, as the projection picks it.
int64_t firstSimulatedYear(const plan::Plan& p, const std::optional<std::string>& today) {
  // With no usable date for today there is nothing to compare against, so the retirement start
  // year stands.
  const auto current = yearOfToday(today);
  if (!current) return p.retirement.startYear;
  // The condition groups as (start is past or the flag is set). With today in 2026, a 2030 start
  // gives 2030 with the flag off and 2026 with it on, while a 2020 start gives 2026 either way.
  return p.retirement.startYear < *current || p.retirement.simulateFromCurrentYear ? *current : p.retirement.startYear;
}

// One place turns a budget line into a yearly amount, so premium matching, the dynamic-spending
// check and the charitable-giving total all compare figures on the same basis.
double budgetLineAnnual(const plan::BudgetLineItem& b) {
  return annualAmount(b.amount, b.frequency, b.frequencyMultiplier, b.weekInterval);
}

// A policy whose premium is still being paid, with its yearly premium.
struct PaidPremium {
  // Borrowed from the plan's own policy list. It stays valid only while that plan is alive and its
  // policies are not changed, which holds within a single rule call.
  const plan::Policy* policy;
  double annual;
  std::string label;
};

// Feeds both insurance rules, so they judge the same set of policies. The result follows the
// plan's policy order, which is also the order in which the findings list them.
std::vector<PaidPremium> paidPremiums(const PlanRuleContext& c) {
  const int64_t first = firstSimulatedYear(c.plan, c.today);
  std::vector<PaidPremium> out;
  for (const plan::Policy& pol : c.plan.policies) {
    // The negated comparison drops zero, negative and NaN premiums alike. The end year is
    // inclusive: if the projection begins in 2026, a premium ending in 2025 is dropped and one
    // ending in 2026 is kept. A policy without an end year counts as still being paid.
    if (!(pol.premiumAmount > 0) || (pol.premiumEndYear && *pol.premiumEndYear < first)) continue;
    out.push_back({&pol, pol.premiumAmount * premiumTimesPerYear(pol.premiumFrequency),
                   orText(pol.description, "Unnamed policy")});
  }
  return out;
}

// Returns the first line in budget order that falls within the tolerance, not the closest one, and
// null when none does. The match is by amount alone, so callers must word their findings as a
// likely link. The pointer refers into the plan's budget.
const plan::BudgetLineItem* matchingLine(const plan::Plan& p, double annualPremium) {
  // The tolerance is 2% of the premium but at least one dollar. A 1,200 premium accepts lines from
  // 1,176 to 1,224. For a 30 premium 2% would be only 0.60, so the one-dollar floor applies and 29
  // to 31 is accepted.
  const double tolerance = std::max(1.0, 0.02 * annualPremium);
  for (const plan::BudgetLineItem& b : p.budget)
    if (std::fabs(budgetLineAnnual(b) - annualPremium) <= tolerance) return &b;
  return nullptr;
}

// The elective-deferral limit of an account, with its age catch-up; none without limits.
std::optional<double> deferralLimit(const PlanRuleContext& c, const plan::Investment& inv) {
  // Missing limits in the reference tables give an empty result, which both deferral rules read as
  // a reason to skip the account instead of treating the limit as zero.
  const auto& limits = c.refData.federal.electiveDeferralLimits;
  if (!limits) return std::nullopt;
  double limit = limits->base;
  if (inv.applyAgeBasedCatchUp) {
    // Age stays 0 when no owner or birth year is found, which leaves the base limit without a
    // catch-up. The age used is the one reached in the retirement start year.
    int64_t age = 0;
    // A joint account has no single owner, so it takes the age of the oldest person in the plan.
    // With ages 48 and 61 the account is treated as belonging to someone of 61.
    if (inv.ownedBy == plan::OwnerId::joint) {
      for (const plan::Individual& person : c.plan.individuals)
        age = std::max(age, ageIn(person, c.plan.retirement.startYear).value_or(0));
    } else if (const plan::Individual* owner = streamPerson(c.plan, inv.ownedBy)) {
      age = ageIn(*owner, c.plan.retirement.startYear).value_or(0);
    }
    // The narrower band has to be tested first, because the 50-and-over test would also accept
    // ages 60 to 63. The two catch-ups replace each other and never add up: 55 gets catchUp50, 62
    // gets catchUp60to63, and 64 goes back to catchUp50.
    if (age >= 60 && age <= 63) limit += limits->catchUp60to63;
    else if (age >= 50) limit += limits->catchUp50;
  }
  return limit;
}

// Looks up the income stream the contribution is tied to and scales its monthly amount to a year.
// An id that matches no recurring stream gives 0, so the computed deferral is 0 and the limit
// rules stay silent.
double salaryOf(const plan::Plan& p, const plan::ContributionSource& source) {
  for (const plan::IncomeStream& s : p.income)
    if (const auto* r = recurring(s); r && r->id == source.incomeId) return r->monthlyAmountTodayDollars * 12;
  return 0;
}

// The argument serves only as a type tag: its value is never read, and callers pass a
// default-constructed policy to name the alternative they are asking about.
bool isSpendingPolicy(const plan::Plan& p, auto kind) {
  return std::holds_alternative<decltype(kind)>(p.retirement.spendingPolicy.value);
}

}  // namespace

// ---- shared figures -------------------------------------------------------------------

std::string livingStandardKey(const plan::Plan& plan) {
  // The key is a hash of the plan's canonical JSON after removing what should not make a solved
  // standard stale. The edits are made on a separate document, so the plan itself is untouched.
  // Changing what is removed here changes the key of existing plans, and their stored fingerprints
  // would then stop matching.
  Json doc = toJson(plan);
  doc.erase("meta");
  doc.erase("quickTrack");
  // A settings field that is not in this list is part of the key, so editing it marks an adopted
  // living standard as stale. A new setting that has no bearing on the solved figure therefore
  // needs an entry here.
  if (auto s = doc.find("settings"); s != doc.end() && s->is_object())
    for (const char* key : {"firstScreen", "startupPage", "showStartupMessage", "uiTheme", "fontSize", "monteCarlo",
                            "taxDataImport", "displayMode", "retirementTimingRange", "survivorStressPrefs",
                            "budgetCollapsedCategories", "budgetCategoryOrder", "budgetCreditCardOrder",
                            "collapsedSections", "zazErazDepth", "budgetRescaleUndo", "termLifeAdoptUndo"})
      s->erase(key);
  // The spending policy holds both the adopted standard and the fingerprint it was solved under.
  // If it were hashed, storing the fingerprint would alter the key it is compared with, and the
  // two could not be expected to agree.
  if (auto r = doc.find("retirement"); r != doc.end() && r->is_object()) r->erase("spendingPolicy");
  // Eight hex digits plus the terminating zero. The format pads with leading zeros, so a hash of
  // 0x1a2b becomes 00001a2b and each key has the same length.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(fnv1a32Utf16(refdata::canonicalJsonText(doc))));
  return hex;
}

// Pairs each Social Security stream claimed before full retirement age with the same owner's
// working income that overlaps the years between the claim and that age. Streams without a claim
// age, a known person or a usable birth year are skipped. The result is in income order, with at
// most one entry for each benefit stream.
std::vector<EarningsTestConflict> earningsTestConflicts(const plan::Plan& p) {
  std::vector<EarningsTestConflict> out;
  for (const plan::IncomeStream& s : p.income) {
    const auto* r = recurring(s);
    if (!r || r->taxTreatment != plan::TaxTreatment::social_security) continue;
    const auto claimAge = claimAgeOf(*r);
    if (!claimAge) continue;
    const plan::Individual* person = streamPerson(p, r->attributedTo);
    const auto born = person ? birthYearOf(person->dateOfBirth) : std::nullopt;
    if (!born || *born == 0) continue;
    // Full retirement age from the benefit rules (66 and 2 to 10 months for 1955–1959).
    const double fra = ssa::fraFromBirthYear(*born, person->dateOfBirth);
    // The small margin keeps a claim made exactly at full retirement age from counting as early.
    // Ages such as 66 and 10 months are not exact in floating point, so two routes to the same age
    // may differ in the last digits.
    if (*claimAge >= fra - 1e-9) continue;
    // The year comes from the month the claim begins, not from birth year plus whole years.
    // Someone born in November 1960 who claims at 62 and 3 months gets there in February 2023, not
    // in 2022.
    const int64_t claimYear = ssa::claimStartMonth(person->dateOfBirth, *born, *claimAge).year;
    // This is a fractional year made from the birth year and the full retirement age, without the
    // birth month. A birth year of 1960 with an age of 67 gives 2027, and 1958 with 66 and 8
    // months gives about 2024.67.
    const double fraYear = static_cast<double>(*born) + fra;
    EarningsTestConflict e{orText(person->name, "Primary"), *claimAge, fra, {}};
    for (const plan::IncomeStream& other : p.income) {
      const auto* w = recurring(other);
      // Only income of the same owner counts, so a spouse's wages do not put this person's benefit
      // in conflict. A stream with no category is not assumed to be work.
      if (!w || w->attributedTo != r->attributedTo || !w->category ||
          (*w->category != plan::IncomeCategory::employment && *w->category != plan::IncomeCategory::business))
        continue;
      const double start = static_cast<double>(w->startYear);
      // A job without a stop year is treated as open-ended. The added 50 years only needs to place
      // the end well after the claim year for the overlap test below.
      const double stop = w->stopYear ? static_cast<double>(*w->stopYear) : fraYear + 50;
      // The window is open at full retirement age and closed at the claim year. With a claim in
      // 2023 and a fraYear of 2027, a job starting in 2026 or one stopping in 2023 counts, while
      // one starting in 2027 or stopping in 2022 does not.
      if (start < fraYear && stop >= static_cast<double>(claimYear))
        e.employmentStreams.push_back(orText(w->description, "(unnamed employment)"));
    }
    // An early claim alone is no conflict. The entry is kept only when some working income
    // overlaps, so readers of the result can rely on employmentStreams being non-empty.
    if (!e.employmentStreams.empty()) out.push_back(std::move(e));
  }
  return out;
}

// Estimates the monthly benefit left to the other person if the owner of this stream dies. It
// needs a Social Security stream owned by one person, two people in the plan, a positive PIA, a
// claim age and both birth years. If one of these is missing the result is empty, not zero.
std::optional<SurvivorBenefitEstimate> survivorBenefitEstimate(const plan::Plan& p, const plan::RecurringIncome& r) {
  if (r.taxTreatment != plan::TaxTreatment::social_security) return std::nullopt;
  if (r.attributedTo == plan::OwnerId::joint || p.individuals.size() < 2) return std::nullopt;
  if (!r.ssaPia || !(*r.ssaPia > 0)) return std::nullopt;
  const auto claimAge = claimAgeOf(r);
  if (!claimAge) return std::nullopt;
  // The first individual is the primary and the second the spouse. The size check above is what
  // makes indexing 0 and 1 valid, and the joint check is what lets anything other than spouse mean
  // the first person.
  const bool ownerIsSecond = r.attributedTo == plan::OwnerId::spouse;
  const plan::Individual& deceased = p.individuals[ownerIsSecond ? 1 : 0];
  const plan::Individual& survivor = p.individuals[ownerIsSecond ? 0 : 1];
  const auto deceasedBorn = birthYearOf(deceased.dateOfBirth);
  const auto survivorBorn = birthYearOf(survivor.dateOfBirth);
  if (!deceasedBorn || !survivorBorn || *deceasedBorn == 0 || *survivorBorn == 0) return std::nullopt;
  // The deceased's schedule year is worked out once and used for both the full retirement age and
  // the benefit formula, so the two steps rest on the same birth cohort. The survivor's age comes
  // from a different function because Social Security keeps a separate schedule for widow(er)s.
  const int64_t scheduleYear = ssa::ssaScheduleYear(*deceasedBorn, deceased.dateOfBirth);
  const double deceasedFra = ssa::fraFromBirthYear(scheduleYear);
  const double survivorFra = ssa::survivorFraFromBirthYear(*survivorBorn, survivor.dateOfBirth);
  const int64_t claimYear = ssa::claimStartMonth(deceased.dateOfBirth, *deceasedBorn, *claimAge).year;
  // 20 CFR 404.335(c): a widow(er)'s benefit starts at 60 at the earliest.
  constexpr double kEarliestWidowAge = 60;
  // Takes the survivor's age in the calendar year of the deceased's claim, but not less than 60.
  // With a claim in 2030, a survivor born in 1975 would be 55 and is raised to 60, while one born
  // in 1962 enters as 68.
  const double entitlementAge = std::max(kEarliestWidowAge, static_cast<double>(claimYear - *survivorBorn));
  const double monthly =
      ssa::survivorBenefitMonthly({*r.ssaPia, *claimAge, deceasedFra, entitlementAge, survivorFra, scheduleYear});
  return SurvivorBenefitEstimate{orText(survivor.name, "your spouse"), monthly};
}

// ---- returns and allocations ------------------------------------------------------------

std::optional<Finding> allocationOverridesTargetReturn(const PlanRuleContext& c) {
  const auto& inv = c.plan.investments;
  // The empty check is needed because all_of is true for an empty list, which would raise the
  // finding for a plan without accounts. A single account without an allocation is enough to keep
  // the rule silent, since the message speaks of every account.
  if (inv.empty() || !std::all_of(inv.begin(), inv.end(), [](const auto& i) { return i.allocation.has_value(); }))
    return std::nullopt;
  // Only a constant target return has one percentage to quote. For any other form the pointer is
  // null and the text speaks of a schedule instead.
  const auto* constant = std::get_if<plan::ConstantRate>(&c.plan.retirement.targetReturn.value);
  const std::string what =
      constant ? "of " + percent(constant->ratePerYear, 2) + "%" : std::string("(a per-year schedule)");
  Finding f = makeFinding("I01_ALLOCATION_OVERRIDES_TARGET_RETURN", FindingSeverity::info,
                          "Plan-level Target Return is not in use",
                          "Every investment account has an explicit asset allocation set, so each account's effective "
                          "rate is derived from the asset-class rates (stocks/bonds/cash). The plan-level Target "
                          "Return " +
                              what + " has no effect on growth.");
  f.suggestedAction =
      "If you want a single dial for return, clear allocation on accounts you don't want to model class-by-class.";
  f.location = "settings";
  return f;
}

// Gathers the accounts that carry both settings into one finding, so a plan with several of them
// gets a single entry that names them in plan order.
std::optional<Finding> accountHasBothAllocationAndRate(const PlanRuleContext& c) {
  std::vector<std::string> names;
  for (const plan::Investment& i : c.plan.investments)
    if (i.allocation && i.ratePerYear) names.push_back(i.description);
  if (names.empty()) return std::nullopt;
  const auto count = static_cast<long long>(names.size());
  Finding f =
      makeFinding("I02_ACCOUNT_HAS_BOTH_ALLOCATION_AND_RATE", FindingSeverity::info,
                  "Per-account rate ignored on accounts with allocation",
                  std::to_string(count) + " account" + std::string(plural(count, " has", "s have")) +
                      " both an asset allocation AND a per-account Rate of Return set: " + joinTexts(names, ", ") +
                      ". The allocation wins — the manual rate is ignored.");
  f.suggestedAction =
      "Clear the Rate of Return field on these accounts, or drop the allocation if you'd rather pin the rate directly.";
  f.location = "assets";
  return f;
}

// ---- spending policy --------------------------------------------------------------------

std::optional<Finding> dynamicSpendingOverridesBudget(const PlanRuleContext& c) {
  // The policy holds one alternative at a time, so at most one of these two flags is true. That is
  // why the label further down can be chosen by testing fourPercent alone.
  const bool fourPercent = isSpendingPolicy(c.plan, plan::FourPercentRuleSpending{});
  const bool vpw = isSpendingPolicy(c.plan, plan::VpwSpending{});
  if (!fourPercent && !vpw) return std::nullopt;
  double total = 0;
  for (const plan::BudgetLineItem& b : c.plan.budget) total += budgetLineAnnual(b);
  // Without a positive budget total there are no line items whose effect could be misread, so
  // nothing is reported. A NaN total ends here as well.
  if (!(total > 0)) return std::nullopt;
  const std::string policy = fourPercent ? "4% Rule" : "VPW";
  Finding f = makeFinding("I04_DYNAMIC_SPENDING_OVERRIDES_BUDGET", FindingSeverity::info,
                          policy + " ignores the line-item budget",
                          "Your spending policy is " + policy +
                              ", which computes each year's spending from your portfolio. The line-item budget on the "
                              "Budget screen is informational only — it doesn't drive the projection.");
  f.suggestedAction =
      "Switch the policy to 'Fixed' on Settings if you want your line-item budget to be the spending "
      "target.";
  f.location = "budget";
  return f;
}

std::optional<Finding> vpwDepletesByDesign(const PlanRuleContext& c) {
  // The policy choice alone triggers this finding. Ages, balances and horizon play no part, and
  // the percentages in the text are fixed wording, not figures computed for the plan.
  if (!isSpendingPolicy(c.plan, plan::VpwSpending{})) return std::nullopt;
  Finding f = makeFinding(
      "I07_VPW_DEPLETES_BY_DESIGN", FindingSeverity::info, "VPW deliberately drains the portfolio by age ~100",
      "Variable Percentage Withdrawal scales withdrawal rates upward as you age (age 90 → 12.4%, age 95 → 17.4%, age "
      "100 → 27.8%). This is by design — VPW aims to deplete the portfolio over an actuarial life span. Plans on VPW "
      "will show declining terminal balance even when they 'succeed'.");
  f.suggestedAction = "If preserving capital for heirs is a goal, consider Guyton-Klinger or Fixed instead.";
  f.location = "settings";
  return f;
}

std::optional<Finding> livingStandardStale(const PlanRuleContext& c) {
  const auto* policy = std::get_if<plan::ConsumptionSmoothingSpending>(&c.plan.retirement.spendingPolicy.value);
  // Three cases stay silent: another spending policy, a standard with no recorded fingerprint, and
  // a fingerprint that still equals the plan's current key. The key is recomputed on each call, so
  // undoing an edit also clears the warning.
  if (!policy || !policy->solvedFingerprint || *policy->solvedFingerprint == livingStandardKey(c.plan))
    return std::nullopt;
  // Keeps the first ten characters, the length of a year-month-day date, and drops any time that
  // follows. A shorter text is used whole, because substr from position 0 does not throw.
  const std::string solved = policy->solvedAt ? " (solved " + policy->solvedAt->substr(0, 10) + ")" : std::string();
  Finding f = makeFinding(
      "I16_LIVING_STANDARD_STALE", FindingSeverity::warning,
      "Your living standard was solved against an older version of this plan",
      "The plan has changed since the sustainable living standard of " + dollars(policy->standardPerAdultYearToday) +
          "/yr per adult was adopted" + solved +
          ". Your projection is still spending that figure, but it's no longer the number the solver would produce "
          "for the plan as it stands — so the projection may be showing a standard your plan can't actually sustain "
          "(or is understating what you could afford).");
  f.suggestedAction =
      "Open Living Standard (Strategy tools) and adopt the standard again to re-solve against the current plan.";
  f.location = "livingStandard";
  return f;
}

// ---- Roth conversions, Medicare and VA ----------------------------------------------------

std::optional<Finding> rothConversionDuringMedicare(const PlanRuleContext& c) {
  // Medicare is checked against the last plan year, so one person turning 65 anywhere up to the
  // end of the plan is enough. The target rate is stored as a fraction, and the text below
  // multiplies by 100, so 0.24 is shown as 24.
  if (c.plan.retirement.rothConversion.strategy == plan::RothConversionStrategy::none ||
      !anyoneReachesMedicareBy(c.plan, lastPlanYear(c.plan)))
    return std::nullopt;
  // The two-year delay in the wording is Medicare's own: a conversion made at 63 raises the income
  // that sets the premium at 65. Conversions can therefore matter before anybody is on Medicare.
  Finding f = makeFinding(
      "I03_ROTH_CONVERSION_DURING_MEDICARE", FindingSeverity::info, "Roth conversions may trigger IRMAA surcharges",
      "You have Roth conversions enabled (fill " + toFixed(c.plan.retirement.rothConversion.targetRate * 100, 0) +
          "% bracket) and at least one individual will be on Medicare during the projection. Each conversion year's "
          "MAGI hits IRMAA two years later — large conversions can push the household into tier 2+ surcharges.");
  f.question =
      "You have Roth conversions running in years when you will be on Medicare. What you convert now sets your "
      "premium two years later. Have you looked at whether those two are working against each other?";
  f.suggestedAction =
      "Either run conversions in pre-Medicare years only, or check the IRMAA appendix in the brochure "
      "report to see the actual tier impact.";
  f.location = "settings";
  return f;
}

std::optional<Finding> vaNoIrmaaPressure(const PlanRuleContext& c) {
  const auto& people = c.plan.individuals;
  // Each person must both have VA cover and defer Part B, since a single household member paying
  // Part B would bring the surcharge back. The empty check guards against all_of being true for a
  // plan with no people.
  if (people.empty() || !std::all_of(people.begin(), people.end(), [](const auto& p) {
        return p.vaCoverage.enabled && p.vaCoverage.defersMedicarePartB;
      }))
    return std::nullopt;
  Finding f = makeFinding(
      "I08_VA_NO_IRMAA_PRESSURE", FindingSeverity::info,
      "VA coverage suppresses IRMAA — Roth conversions less constrained",
      "Because all household members defer Medicare Part B via VA coverage, the IRMAA surcharge never applies. The "
      "usual 'don't blow through an IRMAA bracket with Roth conversions' guidance doesn't bind here — you can convert "
      "more aggressively if it helps your long-run tax picture.");
  f.question =
      "Because you are using VA care rather than Medicare's doctor coverage, the extra charge for higher income "
      "never applies to you. That is a limit most people have to plan around and you do not. Have you looked "
      "at what it opens up?";
  f.suggestedAction =
      "Consider re-running the Roth Conversion Optimizer with a higher target bracket (e.g. 32% or 35%) "
      "now that IRMAA isn't a constraint.";
  f.location = "settings";
  return f;
}

std::optional<Finding> vaPartBLepRisk(const PlanRuleContext& c) {
  // The penalty is measured up to today, so without a usable date the rule can say nothing.
  const auto today = yearOfToday(c.today);
  if (!today) return std::nullopt;
  std::vector<std::string> names;
  int64_t oldest = 0;
  for (const plan::Individual& person : c.plan.individuals) {
    const auto age = ageIn(person, *today);
    // Both VA flags must be set and the age known. Because the rule begins at 70, whoever gets
    // past this line is at least five years beyond 65.
    if (!person.vaCoverage.enabled || !person.vaCoverage.defersMedicarePartB || !age || *age < 70) continue;
    names.push_back(person.name);
    oldest = std::max(oldest, *age);
  }
  if (names.empty()) return std::nullopt;
  // Ten percent for each year since 65, taken from the oldest person named and quoted once for the
  // whole list. An oldest age of 72 gives 70%, the lowest possible figure is 50% at 70, and the
  // cap of 200% is reached at 85.
  const std::string pct = std::to_string(std::min<int64_t>(200, 10 * (oldest - 65)));
  Finding f = makeFinding(
      "I09_VA_PART_B_LEP_RISK", FindingSeverity::warning, "VA Part B deferral past 70 — Late Enrollment Penalty risk",
      joinTexts(names, ", ") +
          " is/are deferring Medicare Part B. If VA care becomes unavailable (priority-group change, system access, "
          "geographic) and they later need Part B, Medicare's Late Enrollment Penalty applies — 10% of the Part B "
          "premium per 12-month period delayed, for life. Estimated current penalty if they enrolled today: ~" +
          pct + "% of the standard Part B premium, every month for the rest of their life.");
  f.question =
      "You are relying on VA care rather than Medicare's doctor coverage. If that ever stops being an option, "
      "signing up later costs about " +
      pct +
      "% extra on the premium for the rest of your life. Have you thought about what you would do if VA care "
      "were not available to you?";
  f.suggestedAction =
      "If VA continuity feels less than certain, consider enrolling in Part B anyway as a hedge. The "
      "annual premium is ~$2,000 today; the LEP can exceed that within a few years of compounding.";
  f.location = "medical";
  return f;
}

// ---- health cover before Medicare -----------------------------------------------------------

std::optional<Finding> preMedicareGapUncovered(const PlanRuleContext& c) {
  const auto& s = c.plan.settings;
  // True when somebody turns 65 after the retirement start year. With a 2028 start, a person born
  // in 1965 reaches 65 in 2030 and counts, while one born in 1963 reaches it in 2028 and does not.
  const bool early = std::any_of(c.plan.individuals.begin(), c.plan.individuals.end(), [&](const auto& person) {
    const auto born = birthYearOf(person.dateOfBirth);
    return born && *born + 65 > c.plan.retirement.startYear;
  });
  const bool va = std::any_of(c.plan.individuals.begin(), c.plan.individuals.end(),
                              [](const auto& person) { return person.vaCoverage.enabled; });
  // Any one source of cover silences the rule, including VA cover for just one person. COBRA
  // counts only with a positive number of months, because a bridge that is switched on with zero
  // months covers nothing.
  if (!early || s.acaSubsidy.enabled || (s.cobra.enabled && s.cobra.months > 0) || va) return std::nullopt;
  Finding f =
      makeFinding("I11_PRE_MEDICARE_GAP_UNCOVERED", FindingSeverity::warning, "Pre-Medicare healthcare not modeled",
                  "Your plan retires at least one person before age 65, but no pre-Medicare coverage is "
                  "configured (no ACA, no COBRA, no VA). The engine charges $0 to the budget for those years' "
                  "health insurance — almost certainly an underestimate.");
  f.question =
      "Your plan has someone stopping work before 65 with no health coverage entered, so it is charging $0 for "
      "insurance in those years. Have you found out what covering yourself until Medicare would actually "
      "cost?";
  f.suggestedAction =
      "Open Medical → Pre-Medicare and enable ACA Premium Subsidy (or COBRA Bridge, or per-individual VA on the VA "
      "tab). At minimum, set the Pre-Medicare Out-of-Pocket allowance to reflect deductibles / copays / dental.";
  f.location = "medical";
  f.unansweredArea = "pre-medicare-coverage";
  return f;
}

std::optional<Finding> cobraEndsBeforeMedicare(const PlanRuleContext& c) {
  const auto& s = c.plan.settings;
  // Speaks only for a COBRA bridge of real length with no ACA subsidy behind it. With the subsidy
  // on, the years after COBRA have cover configured and the gap described here does not arise.
  if (!s.cobra.enabled || s.cobra.months <= 0 || s.acaSubsidy.enabled) return std::nullopt;
  std::optional<int64_t> firstMedicare;
  // Finds the earliest year in which anybody turns 65, which belongs to the oldest person with a
  // known birth year. The out-of-pocket rule further down looks for the latest such year instead.
  for (const plan::Individual& person : c.plan.individuals)
    if (const auto born = birthYearOf(person.dateOfBirth); born && (!firstMedicare || *born + 65 < *firstMedicare))
      firstMedicare = *born + 65;
  if (!firstMedicare) return std::nullopt;
  // Months are rounded up to whole calendar years, and the result is the last covered year.
  // Starting in 2026, 12 months end in 2026, while 13 and 18 months both end in 2027.
  const int64_t end = s.cobra.startYear + (s.cobra.months + 11) / 12 - 1;
  if (end + 1 >= *firstMedicare) return std::nullopt;
  // Counts the years strictly between the last COBRA year and the first Medicare year. With COBRA
  // ending in 2027 and Medicare from 2030, the gap is 2 years and the range reads 2028–2029. A gap
  // of one year is shown as a single year.
  const int64_t gap = *firstMedicare - 1 - end;
  const std::string range =
      gap == 1 ? std::to_string(end + 1) : std::to_string(end + 1) + "–" + std::to_string(*firstMedicare - 1);
  const std::string e = std::to_string(end), m = std::to_string(*firstMedicare), g = std::to_string(gap);
  Finding f = makeFinding("I12_COBRA_ENDS_BEFORE_MEDICARE", FindingSeverity::warning,
                          "COBRA ends before Medicare — " + g + "-year coverage gap",
                          "Your COBRA bridge ends in " + e +
                              ", but the earliest household member doesn't hit Medicare "
                              "until " +
                              m + ". That leaves " + g + " year" + std::string(plural(gap, "", "s")) + " (" + range +
                              ") without modeled coverage. Real-world you'd buy ACA marketplace; the engine currently "
                              "charges nothing.");
  f.question = "Your COBRA runs out in " + e +
               ", and the first person in your household doesn't reach Medicare until " + m + ". That leaves " + g +
               " year" + std::string(plural(gap, "", "s")) +
               " with no coverage in the plan at all. Have you worked out how you would cover " +
               std::string(plural(gap, "it", "them")) + "?";
  f.suggestedAction = "Enable ACA Premium Subsidy on Medical → Pre-Medicare to cover the post-COBRA bridge years.";
  f.location = "medical";
  return f;
}

std::optional<Finding> oopZeroForGap(const PlanRuleContext& c) {
  if (c.plan.settings.preMedicareOopAnnualTodayDollars > 0) return std::nullopt;
  // Tracks the last person to reach 65, because out-of-pocket costs before Medicare go on until
  // the youngest member with a known birth year gets there.
  std::optional<int64_t> latest;
  for (const plan::Individual& person : c.plan.individuals)
    if (const auto born = birthYearOf(person.dateOfBirth); born && (!latest || *born + 65 > *latest))
      latest = *born + 65;
  if (!latest) return std::nullopt;
  // The gap counts both end years. If the last person reaches 65 in 2030 and retirement starts in
  // 2027, lastPre is 2029 and the gap is 3 years. A gap of one year is left unmentioned, as is a
  // plan that starts at or after that point.
  const int64_t lastPre = *latest - 1, gap = lastPre - c.plan.retirement.startYear + 1;
  if (lastPre < c.plan.retirement.startYear || gap < 2) return std::nullopt;
  const std::string g = std::to_string(gap);
  Finding f = makeFinding("I13_OOP_ZERO_FOR_GAP", FindingSeverity::info,
                          "Out-of-pocket allowance is $0 over a " + g + "-year pre-Medicare gap",
                          "Even on a Silver ACA plan or COBRA, deductibles + copays + prescriptions + dental / vision "
                          "typically run $2,000–$10,000/yr per family. Modeling $0 here understates the budget.");
  f.question = "Your plan sets aside nothing for deductibles, copays and prescriptions across the " + g +
               " years before Medicare. Even with good insurance those usually run a few thousand dollars a year. Have "
               "you seen what putting a real number there does to the plan?";
  f.suggestedAction =
      "Set a yearly OOP allowance on Medical → Pre-Medicare → Pre-Medicare Out-of-Pocket. The engine "
      "will escalate it by health inflation each year.";
  f.location = "medical";
  f.unansweredArea = "out-of-pocket-allowance";
  return f;
}

std::optional<Finding> esiOverlapsAcaOrCobra(const PlanRuleContext& c) {
  const auto& r = c.plan.retirement;
  const auto& s = c.plan.settings;
  const auto today = yearOfToday(c.today);
  // An overlap needs working years inside the projection: employer cover switched on, a run that
  // begins in the current year, and a retirement start still ahead. If any of these fails, there
  // are no covered years for a second premium to fall into.
  if (!r.employerHealthCoverage || !r.simulateFromCurrentYear || !today || *today >= r.startYear) return std::nullopt;
  // The two are tested differently because COBRA has a start year that can be set to begin at
  // retirement, while the ACA subsidy has no such date and overlaps as soon as it is enabled.
  const bool aca = s.acaSubsidy.enabled, cobra = s.cobra.enabled && s.cobra.startYear < r.startYear;
  if (!aca && !cobra) return std::nullopt;
  const std::string what = aca && cobra ? "ACA Premium Subsidy and the COBRA bridge"
                           : aca        ? "ACA Premium Subsidy"
                                        : "the COBRA bridge";
  Finding f = makeFinding(
      "I22_ESI_OVERLAPS_ACA_OR_COBRA", FindingSeverity::warning,
      "Employer coverage overlaps with ACA/COBRA before retirement",
      "Employer Health Coverage is on, meaning the household is covered by an employer plan through " +
          std::to_string(r.startYear - 1) + ". But " + what + (aca && cobra ? " are" : " is") +
          " also configured to be active before then. ACA has no retirement-year gate (it only checks age and whether "
          "COBRA is active), and COBRA is gated purely by calendar year — so the projection can charge a marketplace "
          "or COBRA premium during years you've said are already covered by an employer plan.");
  f.suggestedAction =
      "Set COBRA's start year to your retirement year or later, and/or leave ACA Premium Subsidy off "
      "until then — both live on Medical → Pre-Medicare.";
  f.location = "medical";
  return f;
}

std::optional<Finding> highHealthInflationLongHorizon(const PlanRuleContext& c) {
  const double rate = c.plan.retirement.healthInflationRate;
  const int64_t years = c.plan.retirement.horizonYears;
  // Both conditions must hold, with 6% and 25 years themselves included. The rate is a fraction,
  // so 0.06 means 6%.
  if (rate < 0.06 || years < 25) return std::nullopt;
  // Compounds once for each year of the horizon. At the lowest values that reach this point, 6%
  // over 25 years, the factor is about 4.29, so the text shows 4.3 times and turns $1,000 into
  // roughly $4,292.
  double factor = 1;
  for (int64_t i = 0; i < years; ++i) factor *= 1 + rate;
  const std::string r = percent(rate, 1), y = std::to_string(years), end = dollars(1000 * factor);
  Finding f = makeFinding("I06_HIGH_HEALTH_INFLATION_LONG_HORIZON", FindingSeverity::info,
                          "Health inflation compounds dramatically over your horizon",
                          "Health inflation of " + r + "% over " + y + " years multiplies medical costs by " +
                              toFixed(factor, 1) + "×. A $1,000/mo Medicare premium today projects to " + end +
                              "/mo at horizon end (nominal).");
  f.question = "Your plan has medical costs rising " + r + "% a year for " + y +
               " years, which turns $1,000 a month today into about " + end +
               " a month by the end. Have you seen how much of your later budget that becomes?";
  f.suggestedAction =
      "If this feels too aggressive, lower the Health Inflation rate at the top of the Medical screen "
      "or click 'Match general inflation'.";
  f.location = "medical";
  return f;
}

std::optional<Finding> acaCliffRisk(const SimRuleContext& c) {
  const auto& aca = c.plan.settings.acaSubsidy;
  // The enhanced rules have no cliff, so only an enabled subsidy under the older rules is
  // examined.
  if (!aca.enabled || aca.enhancedSubsidies) return std::nullopt;
  const engine::YearResult* worst = nullptr;
  // This is both the threshold and the running maximum. fplPct is a multiple of the poverty level,
  // so 4 stands for 400%. Starting here means a year at exactly 4 never qualifies, and with equal
  // shares the earlier year is kept.
  double worstShare = 4;
  for (const engine::YearResult& y : c.result.yearResults) {
    // Years without ACA detail are passed over, so whatever worst points to has that detail and
    // the message can read its MAGI without checking again.
    if (!y.trace.acaDetail) continue;
    const double share = y.trace.acaDetail->fplPct;
    if (share > worstShare) {
      worst = &y;
      worstShare = share;
    }
  }
  if (!worst) return std::nullopt;
  const std::string year = std::to_string(worst->year);
  // The share is multiplied by 100 for display, so 4.126 is shown as 413% of FPL. The MAGI quoted
  // comes from that same year, which is the one furthest above the line, not necessarily the first
  // to cross it.
  Finding f = makeFinding("I10_ACA_CLIFF_RISK", FindingSeverity::warning,
                          "ACA 400% FPL cliff hit in " + year + " (pre-ARP rules)",
                          "In " + year + " your projected ACA MAGI is " + dollars(worst->trace.acaDetail->magi) +
                              " — " + toFixed(roundHalfUp(worstShare * 100), 0) +
                              "% of FPL. Pre-ARP rules cliff at 400%: $1 over and the subsidy collapses to $0. Could "
                              "cost $10K+ in lost credit that year.");
  f.question = "In " + year +
               " your income lands just over the limit for help paying for health insurance. One dollar past that line "
               "and the whole thing goes away, not a little of it. Have you looked at whether that year's income has "
               "room to come down?";
  f.suggestedAction =
      "Either (a) lower projected MAGI that year (smaller Roth conversion, delay SS, withdraw more from taxable / Roth "
      "instead of traditional), or (b) toggle Enhanced (ARP) rules if you assume Congress extends the no-cliff regime. "
      "Configure on Medical → Pre-Medicare → ACA Premium Subsidy.";
  f.location = "medical";
  return f;
}

// ---- insurance premiums and the budget ---------------------------------------------------------

std::optional<Finding> insurancePremiumNoBudgetExpense(const PlanRuleContext& c) {
  std::vector<std::string> items;
  // Reports a premium only when the policy does not charge itself and no budget line resembles it.
  // Together with the next rule this splits the cases: a matching line goes there, and a premium
  // charged by its policy with no matching line appears in neither.
  for (const PaidPremium& p : paidPremiums(c))
    if (!p.policy->chargePremiumToBudget && !matchingLine(c.plan, p.annual))
      items.push_back(p.label + " (" + dollars(p.annual) + "/yr)");
  if (items.empty()) return std::nullopt;
  const auto count = static_cast<long long>(items.size());
  Finding f =
      makeFinding("I14_INSURANCE_PREMIUM_NO_BUDGET_EXPENSE", FindingSeverity::warning,
                  "Insurance premium not reflected in the budget",
                  std::to_string(count) + " insurance " + std::string(plural(count, "policy has", "policies have")) +
                      " a premium the projection never spends: " + joinTexts(items, ", ") +
                      ". The policy's \"Charge this premium to the budget\" switch is off and no Budget line "
                      "matches the amount, so this spending is missing from the projection.");
  f.suggestedAction =
      "On Assets, turn on \"Charge this premium to the budget\" for the policy (it stops at the paid-up "
      "year), or add a Budget line for it — not both, which would count it twice. Clear the premium if "
      "it's purely informational.";
  f.location = "budget";
  return f;
}

std::optional<Finding> insurancePremiumBudgetMatchVerify(const PlanRuleContext& c) {
  // Two groups with different meanings: policies that charge their own premium and also have a
  // matching line may be counted twice, while the others merely have a line that looks like their
  // premium.
  std::vector<std::string> charging, matching;
  for (const PaidPremium& p : paidPremiums(c)) {
    const plan::BudgetLineItem* line = matchingLine(c.plan, p.annual);
    // Without a matching line there is nothing to verify, and the preceding rule deals with a
    // premium that is not charged at all.
    if (!line) continue;
    const std::string item =
        p.label + " (" + dollars(p.annual) + "/yr ≈ " + inQuotes(orText(line->description, "budget line")) + ")";
    (p.policy->chargePremiumToBudget ? charging : matching).push_back(item);
  }
  if (charging.empty() && matching.empty()) return std::nullopt;
  // Filled in field by field because the message and the action depend on which group has entries.
  // The fields common to both cases are set first.
  Finding f;
  f.code = "I15_INSURANCE_PREMIUM_BUDGET_MATCH_VERIFY";
  f.severity = FindingSeverity::info;
  f.title = "Verify the insurance-premium budget line";
  f.location = "budget";
  const auto n = static_cast<long long>(charging.size()), m = static_cast<long long>(matching.size());
  // Possible double counting leads whenever it occurs, and its suggested action is the one given.
  // Matches of the other kind are then only added as a closing sentence, so a plan with both gets
  // one finding.
  if (n > 0) {
    f.message =
        std::to_string(n) + " insurance " + std::string(plural(n, "policy charges", "policies charge")) +
        " its own premium to the budget and a Budget line also matches the amount: " + joinTexts(charging, ", ") +
        ". If that line is the premium, it is being counted twice.";
    if (m > 0)
      f.message +=
          " A Budget line also matches: " + joinTexts(matching, ", ") + " — confirm it really is that premium.";
    f.suggestedAction =
        "Open the Budget screen: if the matching line is the premium, remove it (the policy already "
        "charges it), or turn the policy's switch off on Assets.";
  } else {
    f.message = "A Budget expense matches the premium amount for " + std::to_string(m) + " insurance " +
                std::string(plural(m, "policy", "policies")) + ": " + joinTexts(matching, ", ") +
                ". The amounts line up, but the match is by amount only — confirm that budget line really is this "
                "premium and not a coincidental same-cost expense.";
    f.suggestedAction = "Open the Budget screen and confirm the matching line is the insurance premium.";
  }
  return f;
}

// ---- contributions --------------------------------------------------------------------------------

std::optional<Finding> deferralExceeds402gNoOverflow(const PlanRuleContext& c) {
  if (!c.plan.retirement.simulateFromCurrentYear) return std::nullopt;
  for (const plan::Investment& inv : c.plan.investments) {
    const plan::ContributionSource* source = inv.contributionSource.value();
    // An account with an overflow destination is left to the next rule, so the same excess is not
    // reported as both unsaved and misdirected.
    if (!source || source->overflowAccountId) continue;
    const auto limit = deferralLimit(c, inv);
    if (!limit) continue;
    // The share of pay is a fraction of yearly salary: 0.30 of 100,000 is a deferral of 30,000.
    // Against a limit of 24,000, the text reports 6,000 a year as not saved.
    const double deferral = source->percentOfPay * salaryOf(c.plan, *source);
    // One dollar of slack keeps rounding in the salary or the percentage from raising the finding
    // when someone defers the limit itself.
    if (!(deferral > *limit + 1)) continue;
    Finding f = makeFinding("I17_DEFERRAL_EXCEEDS_402G_NO_OVERFLOW", FindingSeverity::info,
                            "Contribution exceeds the IRS 401(k) limit with nowhere to overflow",
                            inQuotes(inv.description) + " is set to defer " +
                                toFixed(roundHalfUp(source->percentOfPay * 100), 0) + "% of pay (~" +
                                dollars(deferral) + "/yr), above the ~" + dollars(*limit) +
                                " IRS elective-deferral limit. Only the limit is deferred; the extra ~" +
                                dollars(deferral - *limit) + "/yr isn't saved into any account.");
    f.suggestedAction =
        "Set an overflow account on this contribution (e.g. a brokerage or Roth IRA) so the excess is still invested.";
    f.location = "assets";
    // The loop stops at the first account that qualifies. A plan with several such accounts gets
    // one finding, for the earliest in account order, and the next one appears once that is
    // resolved.
    return f;
  }
  return std::nullopt;
}

std::optional<Finding> overflowExceedsDestLimit(const PlanRuleContext& c) {
  if (!c.plan.retirement.simulateFromCurrentYear) return std::nullopt;
  // Takes the base IRA limit from the reference tables, or a built-in figure when they carry none,
  // so the rule still works without that entry.
  const double iraBase = c.refData.federal.iraContributionLimits ? c.refData.federal.iraContributionLimits->base : 7500;
  for (const plan::Investment& inv : c.plan.investments) {
    const plan::ContributionSource* source = inv.contributionSource.value();
    if (!source || !source->overflowAccountId) continue;
    const auto limit = deferralLimit(c, inv);
    if (!limit) continue;
    // Only the part of the deferral above the elective limit overflows. With 0.40 of a 100,000
    // salary and a limit of 24,000 that is 16,000, which is then held against the IRA base. An
    // unknown salary makes this negative and ends the check.
    const double overflow = source->percentOfPay * salaryOf(c.plan, *source) - *limit;
    if (!(overflow > iraBase)) continue;
    const auto dest = std::find_if(c.plan.investments.begin(), c.plan.investments.end(),
                                   [&](const auto& i) { return i.id == *source->overflowAccountId; });
    // The destination is stored as an id, so it may name an account that is not in the plan. Such
    // an account is skipped, because the lines below read through the iterator.
    if (dest == c.plan.investments.end()) continue;
    const engine::LimitGroup group = engine::accountProfile(engineBucket(dest->bucket)).contributionLimitGroup;
    // Destinations with no contribution limit are fine for any amount. Those in the 401(k) group
    // are left out too, since the action text below recommends them as a place for the overflow,
    // where the engine applies the overall limit.
    if (group == engine::LimitGroup::none || group == engine::LimitGroup::k401Group) continue;
    Finding f = makeFinding("I18_OVERFLOW_EXCEEDS_DEST_LIMIT", FindingSeverity::warning,
                            "Overflow may exceed the destination account's contribution limit",
                            "The ~" + dollars(overflow) + "/yr overflow from " + inQuotes(inv.description) +
                                " is routed to " + inQuotes(dest->description) +
                                ", which has its own annual contribution limit. The projection invests the full "
                                "amount, but in reality not all of it may be allowed there.");
    f.suggestedAction =
        "Route the overflow to a taxable brokerage or a Roth 401(k)/403(b)/TSP in the same employer plan "
        "(a \"mega backdoor Roth\" — the engine bounds this at the real IRS overall limit), or lower "
        "the deferral percentage.";
    f.location = "assets";
    return f;
  }
  return std::nullopt;
}

std::optional<Finding> employerMatchLeftOnTable(const PlanRuleContext& c) {
  if (!c.plan.retirement.simulateFromCurrentYear) return std::nullopt;
  for (const plan::Investment& inv : c.plan.investments) {
    const plan::ContributionSource* source = inv.contributionSource.value();
    const auto* tiers = inv.employerMatchTiers.value();
    // Needs a payroll contribution and at least one match tier. An empty tier list would give a
    // top of 0, which says nothing about a match.
    if (!source || !tiers || tiers->empty()) continue;
    // Takes the largest upper bound, so the tiers may be stored in any order. Tiers up to 3% and
    // up to 5% of pay give a top of 5%, and a 4% deferral is then reported as short.
    double top = 0;
    for (const plan::EmployerMatchTier& t : *tiers) top = std::max(top, t.uptoPercentOfPay);
    // The margin keeps a deferral equal to the top tier from being flagged over a floating-point
    // difference.
    if (!(source->percentOfPay < top - 1e-9)) continue;
    const std::string pct = toFixed(roundHalfUp(source->percentOfPay * 100), 0), t = toFixed(roundHalfUp(top * 100), 0);
    Finding f = makeFinding(
        "I19_EMPLOYER_MATCH_LEFT_ON_TABLE", FindingSeverity::info, "You're not capturing the full employer match",
        inQuotes(inv.description) + " defers " + pct + "% of pay, but the employer match tops out at " + t +
            "% of pay. Deferring at least that much captures the maximum match — free money.");
    f.question = "You are putting in " + pct + "% of your pay, and your employer would match up to " + t +
                 "%. The gap is money they would add that you are not claiming. Have you looked at what closing it "
                 "would be worth over the years you have left?";
    f.suggestedAction = "Raise the contribution to " + t + "% of pay to capture the full match.";
    f.location = "assets";
    return f;
  }
  return std::nullopt;
}

// ---- qualified charitable distributions ----------------------------------------------------------

std::optional<Finding> qcdExceedsCap(const PlanRuleContext& c) {
  const plan::QcdSettings& qcd = c.plan.retirement.qcd;
  if (!qcd.enabled || !(qcd.annualAmount > 0)) return std::nullopt;
  const double cap = c.refData.federal.qcdAnnualLimitPerIndividual.value_or(111000);
  const auto n = static_cast<int64_t>(c.plan.individuals.size());
  // The household cap is the per-person cap times the number of people, with at least one assumed
  // so that a plan without individuals is not compared with zero. For two people at the fallback
  // figure, 111,000 each gives 222,000.
  const double household = cap * static_cast<double>(std::max<int64_t>(1, n));
  // Compares the whole amount with the household total, without looking at anyone's age. The
  // message therefore explains separately that the exclusion depends on each person being 70½ and
  // on that person's own IRAs.
  if (!(qcd.annualAmount > household)) return std::nullopt;
  Finding f =
      makeFinding("I20_QCD_EXCEEDS_CAP", FindingSeverity::warning, "Configured QCD exceeds the statutory cap",
                  "The QCD amount is set to " + exactDollars(qcd.annualAmount) + "/yr, above the " + exactDollars(cap) +
                      "/person " + std::to_string(c.refData.federal.year) + " statutory cap (up to " +
                      exactDollars(household) + "/yr for this household of " + std::to_string(n) +
                      "). The projection leaves out of income at most the cap for each person of 70½, from "
                      "that person's own IRAs, so the amount above it is taxed as an ordinary withdrawal.");
  f.suggestedAction = "Lower the annual QCD amount to " + exactDollars(household) +
                      " or less, or split it explicitly if each spouse is giving from their own IRA.";
  f.location = "settings";
  return f;
}

std::optional<Finding> qcdNoOneEligible(const PlanRuleContext& c) {
  const plan::QcdSettings& qcd = c.plan.retirement.qcd;
  if (!qcd.enabled || !(qcd.annualAmount > 0) || c.plan.individuals.empty()) return std::nullopt;
  // Eligibility is judged in the final plan year, when everybody is at their oldest. If nobody
  // qualifies then, nobody does in an earlier year.
  const int64_t last = lastPlanYear(c.plan);
  std::optional<int64_t> oldest;
  for (const plan::Individual& person : c.plan.individuals)
    if (const auto age = ageIn(person, last); age && (!oldest || *age > *oldest)) oldest = age;
  // The half year is why this is not read from the whole-number age. Somebody who turns 70 in
  // September of the last plan year would show an oldest age of 70 and still not reach 70½ until
  // the following March.
  const bool someoneGives = std::any_of(c.plan.individuals.begin(), c.plan.individuals.end(),
                                        [&](const plan::Individual& person) { return reachesQcdAge(person, last); });
  // With no known age at all the rule stays silent, since it could not tell whether anybody
  // qualifies and the message needs an age to quote.
  if (!oldest || someoneGives) return std::nullopt;
  Finding f = makeFinding(
      "I21_QCD_NO_ONE_ELIGIBLE", FindingSeverity::warning, "QCD is configured but no one reaches 70½ in this plan",
      "A " + exactDollars(qcd.annualAmount) + "/yr QCD is enabled, but the oldest individual is only " +
          std::to_string(*oldest) + " by the end of the plan horizon (" + std::to_string(last) +
          ") — QCDs require age 70½+. This amount contributes $0 in every simulated year.");
  f.suggestedAction =
      "Extend the plan horizon if this individual will eventually reach 70½, or disable QCD if it's not "
      "applicable to this plan.";
  f.location = "settings";
  return f;
}

std::optional<Finding> qcdOpportunity(const PlanRuleContext& c) {
  const plan::QcdSettings& qcd = c.plan.retirement.qcd;
  // The counterpart of the two rules above, which need QCDs enabled with a positive amount.
  // Enabled with an amount of zero still counts as unused here, so the suggestion is made.
  if ((qcd.enabled && qcd.annualAmount > 0) || c.plan.individuals.empty()) return std::nullopt;
  const auto today = yearOfToday(c.today);
  if (!today) return std::nullopt;
  // Eligibility is tested for the current year, not the end of the plan, because the finding is
  // about giving that could be rerouted now. The count also scales the cap further down.
  const auto eligible = std::count_if(c.plan.individuals.begin(), c.plan.individuals.end(),
                                      [&](const plan::Individual& person) { return reachesQcdAge(person, *today); });
  if (eligible == 0) return std::nullopt;
  double deferred = 0;
  for (const plan::Investment& inv : c.plan.investments)
    if (taxClassOf(inv.bucket) == engine::TaxClass::ordinaryDeferred) deferred += inv.balance;
  // A QCD has to come out of tax-deferred money, so without a positive balance of that kind there
  // is nothing to suggest.
  if (!(deferred > 0)) return std::nullopt;
  double giving = 0;
  for (const plan::BudgetLineItem& b : c.plan.budget) {
    // Matched as fragments of the description in any letter case, so charit finds both Charity and
    // Charitable gifts. A line holding several of the words is added once, because the test asks
    // only whether any of them occurs.
    static constexpr std::string_view kWords[] = {"charit", "donation", "tithe", "offering", "zakat", "almsgiving"};
    if (std::any_of(std::begin(kWords), std::end(kWords),
                    [&](std::string_view w) { return containsIgnoringCase(b.description, w); }))
      giving += budgetLineAnnual(b);
  }
  // Giving below 1,000 a year is treated as too little to raise. The threshold applies to the
  // total of all matching lines, so several small gifts can reach it together.
  if (giving < 1000) return std::nullopt;
  const double cap = c.refData.federal.qcdAnnualLimitPerIndividual.value_or(111000);
  // The smaller of what is given and what the eligible people may give together. With one eligible
  // person and 5,000 of giving it is 5,000. With two at the fallback cap and 300,000 of giving it
  // is 222,000.
  const double possible = std::min(giving, cap * static_cast<double>(eligible));
  const std::string g = dollars(giving);
  Finding f = makeFinding(
      "I22_QCD_OPPORTUNITY", FindingSeverity::opportunity, "Charitable giving that a QCD could fund instead",
      "This plan budgets roughly " + g + "/yr of charitable giving, holds " + dollars(deferred) +
          " in tax-deferred accounts, and has QCDs switched off. A QCD sends money straight from an IRA to the "
          "charity: it never enters your income at all, and it counts toward a required distribution. " +
          (c.plan.taxes.itemizedDeductions.enabled
               ? "This plan does itemize, so the gift may already be deductible — a QCD still differs, because keeping "
                 "the money out of income can also protect Medicare surcharge thresholds and how much Social Security "
                 "is taxable."
               : "This plan takes the standard deduction, so today that giving reduces your tax by nothing at all.") +
          " Up to about " + dollars(possible) + "/yr of it could be given this way.");
  f.question =
      "You give about " + g +
      "/yr to charity and someone on this plan is old enough for a Qualified Charitable Distribution. Have you "
      "looked at what routing it through the IRA would do?";
  f.suggestedAction =
      "Roth Conversion competes for the same headroom, and a QCD must go straight from the IRA to the "
      "charity — money withdrawn first and donated after does not qualify. Worth confirming with "
      "whoever prepares your return before changing anything.";
  f.location = "taxes";
  return f;
}

// ---- Social Security ------------------------------------------------------------------------------

std::optional<Finding> survivorWithEarlySocialSecurity(const PlanRuleContext& c) {
  // The wording rests on what happens after a death, so a plan without a survivor scenario gets no
  // finding however early the claims are.
  if (!c.plan.retirement.survivorScenario) return std::nullopt;
  long long count = 0;
  for (const plan::IncomeStream& s : c.plan.income) {
    const auto* r = recurring(s);
    if (!r || r->taxTreatment != plan::TaxTreatment::social_security) continue;
    const plan::Individual* person = streamPerson(c.plan, r->attributedTo);
    const auto born = person ? birthYearOf(person->dateOfBirth) : std::nullopt;
    // The age comes from the stream's start year minus the birth year, not from the claim-age
    // fields. Born in 1962 and starting in 2025 gives 63, which still counts, while a 2026 start
    // gives 64 and does not. An unknown birth year is not counted.
    if (born && r->startYear - *born <= 63) ++count;
  }
  if (count == 0) return std::nullopt;
  Finding f = makeFinding("I05_SURVIVOR_WITH_EARLY_SS", FindingSeverity::info,
                          "Survivor benefit reflects the higher of two SS claims",
                          "You have a survivor scenario configured AND " + std::to_string(count) +
                              " Social Security stream" + std::string(plural(count, "", "s")) +
                              " claimed at age 63 or earlier. After death, the survivor keeps the HIGHER of the two SS "
                              "benefits — claiming early permanently reduces that survivor benefit.");
  f.question =
      "You have a survivor scenario set up, and Social Security claimed early. Whoever outlives the other keeps "
      "only the larger of the two checks — so claiming early sets the survivor's income for life as well as "
      "your own. Have you seen what that would leave them?";
  f.suggestedAction =
      "Try the SS Claim-Age Optimizer on the Income screen; delaying claims to 70 may raise survivor benefit by 30%+.";
  f.location = "income";
  return f;
}

std::optional<Finding> ssaEarningsTestClawback(const PlanRuleContext& c) {
  const auto conflicts = earningsTestConflicts(c.plan);
  if (conflicts.empty()) return std::nullopt;
  // Only the first conflict in income order is described in full, and the rest appear as a count.
  // The reference into the vector holds because conflicts lives until the function returns.
  const EarningsTestConflict& e = conflicts.front();
  // Cast to a signed type before subtracting, so the test for more than zero others works on
  // ordinary numbers. The empty case has already returned, so the smallest value is 0.
  const auto others = static_cast<long long>(conflicts.size()) - 1;
  Finding f = makeFinding(
      "I23_SSA_EARNINGS_TEST_CLAWBACK", FindingSeverity::info,
      "Social Security claimed before FRA while still earning wages",
      e.individualLabel + " claims Social Security at age " + ssa::formatClaimAge(e.claimAge) +
          " (before Full Retirement Age of " + ssa::formatClaimAge(e.fraAge) +
          ") while still earning from: " + joinTexts(e.employmentStreams, ", ") +
          (others > 0 ? " (and " + std::to_string(others) + " other" + std::string(plural(others, "", "s")) + ")"
                      : std::string()) +
          ". SSA withholds $1 of benefit for every $2 earned above the annual limit (currently " +
          exactDollars(c.plan.retirement.ssaEarningsTestAnnualLimit) +
          ") — this plan applies that withholding directly, then permanently credits back every withheld month "
          "starting the FRA year (SSA's \"Adjustment of Reduction Factor\" rule). The credit-back only applies to a "
          "stream with a PIA on file.");
  f.suggestedAction = "See the earnings-test detail on the Income screen for exactly which years are affected.";
  f.location = "income";
  return f;
}

// ---- reference tables -----------------------------------------------------------------------------

std::optional<Finding> refDataMoved(const PlanRuleContext& c) {
  const auto& saved = c.plan.meta.refDataFingerprint;
  // Both fingerprints must be present to be compared. A plan saved without one, or a context that
  // supplies none, gives no finding, because a missing value is no evidence that the tables
  // changed.
  if (!saved || !c.refDataFingerprint || *saved == *c.refDataFingerprint) return std::nullopt;
  // Collects the figures that were solved once and stored in the plan. Whether the list is empty
  // decides both the second half of the message and the suggested action: save the plan, or solve
  // again first.
  std::vector<std::string> frozen;
  const auto& policy = c.plan.retirement.spendingPolicy.value;
  // These two policies store an adopted standard as a fixed amount. The pointers are tried in turn
  // and at most one is non-null, so no more than one living standard is listed.
  if (const auto* s = std::get_if<plan::ConsumptionSmoothingSpending>(&policy))
    frozen.push_back("an adopted living standard of " + dollars(s->standardPerAdultYearToday) + "/yr per adult");
  else if (const auto* a = std::get_if<plan::AdaptiveStandardSpending>(&policy))
    frozen.push_back("an adopted living standard of " + dollars(a->standardPerAdultYearToday) + "/yr per adult");
  // A term-life entry not marked as in force is taken to be one adopted from the solver. Several
  // of them still add only one phrase to the list.
  if (std::any_of(c.plan.termLife.begin(), c.plan.termLife.end(), [](const auto& t) { return !t.inForce; }))
    frozen.push_back("term-life coverage adopted from the survivor solver");
  std::string message =
      "The tax, Medicare and Social Security tables in force now are not the ones this plan was last saved under. "
      "Nothing on screen is wrong — the projection recomputes from your inputs every time it opens, so what you are "
      "looking at already uses today's tables.";
  message += frozen.empty()
                 ? std::string(
                       " Nothing in this plan is a frozen solver result, so everything on screen has already been "
                       "recalculated under the current tables.")
                 : " This plan carries " + joinTexts(frozen, " and ") +
                       " — figures that were computed once and saved, so unlike the rest of the projection they have "
                       "NOT been recalculated under the current tables.";
  Finding f =
      makeFinding("I24_REFDATA_MOVED", FindingSeverity::info, "Last saved under different reference tables", message);
  f.suggestedAction = frozen.empty()
                          ? "Save the plan to record that it has been seen under the current tables."
                          : "Re-solve and re-adopt those figures so they rest on the current tables, then save.";
  f.location = "settings";
  return f;
}

}  // namespace vel::health
