/*
 * Grades an adviser's intake answers for life cover in three bands, then turns the bands into next
 * steps. processLifeIntake runs the need, financial and health bands, which do not depend on one
 * another, and picks actions by comparing their band strings. Each band is a ladder of early
 * returns, so the order of the tests decides which reading wins. Separately, lifeIntakeStart reads
 * opening values from the plan, with the dependents decided by lifeDependentsOf.
 */
#include "insurance/life_intake.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "health/summaries.hpp"
#include "lib/calendar.hpp"

namespace vel::insurance {
namespace {

constexpr const char* kLifePrescreenDisclaimer =
    "A pre-screen read, not an underwriting decision — no carrier's rules are in this app.";

// Children under this age count as minors (the age of majority in every state but three).
constexpr int kLifeIntakeMajorityAge = 18;

// The separator goes before each item but the first, so one item stands alone and an empty list
// gives an empty string.
std::string joinLifeIntakeItems(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += items[i];
  }
  return out;
}

std::string lifeIntakeCapitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// An unanswered box and a box answered no both read as not ticked.
bool lifeTicked(const std::optional<bool>& b) { return b.has_value() && *b; }

// The phrases have to fit two places: after "The reason given is" and, capitalised, at the start
// of the supportable rule. The final return covers a value outside the enum.
const char* lifeReasonWords(LifeCoverReason r) {
  switch (r) {
    case LifeCoverReason::income_replacement: return "replacing income";
    case LifeCoverReason::mortgage_or_debt: return "clearing a mortgage or debt";
    case LifeCoverReason::estate_liquidity: return "estate liquidity";
    case LifeCoverReason::business_protection: return "protecting a business";
    case LifeCoverReason::legacy_goal: return "a legacy goal";
  }
  return "";
}

const char* lifeDependentsWords(LifeDependents d) {
  switch (d) {
    case LifeDependents::spouse_plus_adult_children: return "a spouse and adult children";
    case LifeDependents::spouse: return "a spouse";
    case LifeDependents::minor_children: return "minor children";
    case LifeDependents::none: return "nobody named as dependent";
  }
  return "";
}

// Lifetime and unknown get their own phrases because the result follows "over" in a sentence.
// Other lengths use their enum spelling with hyphens turned to spaces.
std::string lifeLengthWords(LifeCoverageLength l) {
  if (l == LifeCoverageLength::lifetime) return "a lifetime";
  if (l == LifeCoverageLength::unknown) return "a term nobody has settled";
  std::string out(toString(l));
  for (char& c : out)
    if (c == '-') c = ' ';
  return out;
}

}  // namespace

IntakeBand lifeNeedBand(const LifeIntakeAnswers& a) {
  // Collects all the missing answers before returning, so the rule names them at once. Getting
  // past this check is what makes the three dereferences below legal. With only the length blank,
  // the rule opens "Still to ask: how long it has to last."
  std::vector<std::string> missing;
  if (!a.primaryReason) missing.emplace_back("what the cover is for");
  if (!a.dependents) missing.emplace_back("who depends on them");
  if (!a.coverageLength) missing.emplace_back("how long it has to last");
  if (!missing.empty())
    return IntakeBand{.band = "cant-say",
                      .label = "Not framed yet",
                      .rule = "Still to ask: " + joinLifeIntakeItems(missing) +
                              ". A needs amount cannot be run from a target figure alone — an amount with no purpose "
                              "and no term behind it is a number somebody picked."};
  const LifeCoverReason reason = *a.primaryReason;
  // Only these two reasons are treated as ending by themselves. Estate liquidity, business
  // protection and a legacy goal go on to supportable even with lifetime cover.
  if (*a.coverageLength == LifeCoverageLength::lifetime &&
      (reason == LifeCoverReason::income_replacement || reason == LifeCoverReason::mortgage_or_debt))
    return IntakeBand{.band = "check",
                      .label = "Check the term",
                      .rule = std::string("The reason given is ") + lifeReasonWords(reason) +
                              ", which ends — at retirement, or when the debt is cleared — but the cover is set to "
                              "last a lifetime. Both can be right, and the client should hear why before a permanent "
                              "premium is quoted."};
  // The value "needs-analysis" is an answer but not a figure, so it counts here as having no
  // target.
  const bool targetSet = a.targetBenefit && *a.targetBenefit != "needs-analysis";
  return IntakeBand{.band = "supportable",
                    .label = "Supportable",
                    .rule = lifeIntakeCapitalised(lifeReasonWords(reason)) + ", for " +
                            lifeDependentsWords(*a.dependents) + ", over " + lifeLengthWords(*a.coverageLength) + ". " +
                            (targetSet ? "A target figure is on the form; the needs amount below is what tests it."
                                       : "No target figure yet — the needs amount below is where it comes from.")};
}

IntakeBand lifeFinancialBand(const LifeIntakeAnswers& a) {
  if (!a.incomeBand || !a.premiumBand)
    return IntakeBand{.band = "cant-say",
                      .label = "Can't say yet",
                      .rule =
                          "Needs both an income and a premium they are comfortable with. Neither is asked as a "
                          "figure here — a band is what somebody says across a table, and it is enough to see "
                          "whether the two agree."};
  // Only these two debt answers count; an unanswered debt question gives false and so cannot lead
  // to the unpriced-debts reading.
  const bool debtsBeyondMortgage = a.majorDebts && (*a.majorDebts == LifeMajorDebts::mortgage_plus_consumer ||
                                                    *a.majorDebts == LifeMajorDebts::business_debt);
  if (debtsBeyondMortgage && !a.targetBenefit)
    return IntakeBand{.band = "partial",
                      .label = "Debts unpriced",
                      .rule = *a.incomeBand + " of income against " + *a.premiumBand +
                              ", which they said is comfortable. But the debts named are more than a mortgage and no "
                              "target benefit has been set against them — that gap is what the needs amount below "
                              "is for."};
  return IntakeBand{.band = "comfortable",
                    .label = "Comfortable",
                    .rule = *a.premiumBand + " against " + *a.incomeBand +
                            " of income is what this household said it could carry. There is no published "
                            "percentage-of-income rule for life cover the way there is for long-term care, so this "
                            "reports what they told you rather than testing it against a line somebody invented."};
}

// The ladder runs from nothing asked, through two or more flags, one flag and the DUI or
// bankruptcy tick, to part-answered and standard. Flags are tested before a partly blank form, so
// a known concern is reported even when other questions are still open.
IntakeBand lifeHealthBand(const LifeIntakeAnswers& a) {
  const std::string disclaimer = kLifePrescreenDisclaimer;
  std::vector<std::string> blank;
  if (!a.tobacco) blank.emplace_back("tobacco");
  if (!a.buildNote) blank.emplace_back("build");
  if (!a.diagnosisNote) blank.emplace_back("diagnosis");
  // Three is the number of questions gathered above; adding a question there means raising it too,
  // or this branch would miss the all-blank case.
  if (blank.size() == 3)
    return IntakeBand{.band = "cant-say",
                      .label = "Nothing asked",
                      .rule =
                          "Tobacco, build and diagnosis are all blank, so there is nothing to read — and a "
                          "question nobody asked is not a no. " +
                          disclaimer};

  std::vector<std::string> flags;
  // Comparing the optional directly is false when it is empty, so a blank tobacco answer raises no
  // flag.
  if (a.tobacco == LifeTobacco::yes) flags.emplace_back("tobacco or nicotine now");
  if (lifeTicked(a.currentMedications)) flags.emplace_back("current medications");
  if (lifeTicked(a.hazardousActivity)) flags.emplace_back("a hazardous activity");
  // A note that is empty or only whitespace counts as answered but raises no flag; any other text
  // raises one, whatever it says.
  if (a.diagnosisNote && a.diagnosisNote->find_first_not_of(" \t\r\n") != std::string::npos)
    flags.emplace_back("a disclosed diagnosis");
  // Tobacco now plus current medications makes two flags and expects a rating; either alone falls
  // to the next test.
  if (flags.size() >= 2)
    return IntakeBand{.band = "expect-rating",
                      .label = "Expect a rating",
                      .rule = "More than one thing carriers price for: " + joinLifeIntakeItems(flags) +
                              ". Cover is usually still available and usually costs more. " + disclaimer};
  if (flags.size() == 1)
    return IntakeBand{.band = "ask-more",
                      .label = "Ask more",
                      .rule = lifeIntakeCapitalised(flags.front()) +
                              " — worth the detail before an application, because it is the kind of answer that "
                              "moves a class. " +
                              disclaimer};
  // Reached only with no health flags. This tick is kept out of the flag count, so it cannot push
  // a reading up to a rating.
  if (lifeTicked(a.recentDuiOrBankruptcy))
    return IntakeBand{.band = "ask-more",
                      .label = "Ask more",
                      .rule =
                          "Nothing on the health answers, but a recent DUI or bankruptcy is ticked — that is "
                          "asked on the application separately from health, and some carriers decline on it "
                          "outright. " +
                          disclaimer};
  if (!blank.empty())
    return IntakeBand{.band = "partial",
                      .label = "Part-answered",
                      .rule = "Nothing asked so far is flagged, but " + joinLifeIntakeItems(blank) +
                              (blank.size() == 1 ? " is" : " are") + " still blank — and a blank is not a no. " +
                              disclaimer};
  std::string rule = "Nothing flagged: tobacco, build and diagnosis all answered clean.";
  // Family history adds a sentence but does not change the band.
  if (lifeTicked(a.familyHistory))
    rule += " Family history is noted, which carriers ask about and price for, though rarely decline on alone.";
  return IntakeBand{.band = "likely-standard", .label = "Likely standard", .rule = rule + " " + disclaimer};
}

// The actions follow the order need, financial, health. Need and health each add at least one,
// while a comfortable financial band adds none. For example, bands of check, partial and ask-more
// give four actions: the needs amount, term against permanent, the debts and the detail behind the
// flags.
LifeIntakeRead processLifeIntake(const LifeIntakeAnswers& answers) {
  LifeIntakeRead out;
  out.need = lifeNeedBand(answers);
  out.financial = lifeFinancialBand(answers);
  out.health = lifeHealthBand(answers);
  // These comparisons rely on the exact band strings set by the functions above; a renamed band
  // would fall through to another branch without a compile error.
  const std::string& need = out.need.band;
  if (need == "cant-say")
    out.actions.emplace_back("Finish the coverage questions — purpose, dependents and term — before quoting anything.");
  else
    out.actions.emplace_back(
        "Run the needs amount from income, debts and the beneficiary goal on Survivor Protection.");
  if (need == "check")
    out.actions.emplace_back(
        "Settle term against permanent before a premium is quoted: the reason given ends, and the cover as set does "
        "not.");
  const std::string& financial = out.financial.band;
  if (financial == "cant-say")
    out.actions.emplace_back(
        "Ask what they earn and what premium they would be comfortable with — the two together are the "
        "affordability question.");
  else if (financial == "partial") out.actions.emplace_back("Price the debts named into the target benefit.");
  const std::string& health = out.health.band;
  // A partly answered screen gets the same action as an unasked one, which leaves the final branch
  // to likely-standard alone.
  if (health == "cant-say" || health == "partial")
    out.actions.emplace_back(
        "Complete the health screen before any application — a blank there is read as unanswered, not as a clean "
        "answer.");
  else if (health == "expect-rating" || health == "ask-more")
    out.actions.emplace_back(
        "Get the detail behind the flagged answers before submitting; an informal carrier pre-screen costs nothing "
        "and a decline goes on their record.");
  else out.actions.emplace_back("Compare term against permanent only where a lifetime need is confirmed.");
  return out;
}

std::optional<LifeDependents> lifeDependentsOf(const plan::Plan& plan, int64_t currentYear) {
  if (plan.individuals.empty()) return std::nullopt;
  bool anyMinor = false;
  bool anyAdult = false;
  for (const plan::Child& c : plan.children) {
    const auto born = engine::yearOfDate(c.dateOfBirth);
    // Only the years are compared, so in 2025 a child born in 2008 counts as 17 and a minor, and
    // one born in 2007 as 18 and an adult, whatever the birthday. A child with no readable birth
    // year counts as an adult.
    if (born && currentYear - *born < kLifeIntakeMajorityAge) anyMinor = true;
    else anyAdult = true;
  }
  const bool couple = plan.individuals.size() >= 2;
  // A household with a minor child is sized first for that child's years to majority,
  // whether or not there is a spouse; adult children are named only beside a spouse.
  if (anyMinor) return LifeDependents::minor_children;
  if (couple) return anyAdult ? LifeDependents::spouse_plus_adult_children : LifeDependents::spouse;
  // With one person in the plan, adult children do not change the answer.
  return LifeDependents::none;
}

LifeIntakeStart lifeIntakeStart(const plan::Plan& plan, int64_t currentYear) {
  LifeIntakeStart out;
  if (!plan.individuals.empty()) {
    out.client = plan.individuals.front().name;
    out.dateOfBirth = plan.individuals.front().dateOfBirth;
  }
  out.state = plan.taxes.state;
  out.dependents = lifeDependentsOf(plan, currentYear);
  // A band the helper does not give stays unset, so lifeFinancialBand still sees the income as
  // unanswered. The net worth answer starts from the investable band.
  const health::LtcIntakeBands bands = health::ltcIntakeBands(plan);
  if (bands.incomeBand) out.answers.incomeBand = *bands.incomeBand;
  if (bands.investableBand) out.answers.netWorthBand = *bands.investableBand;
  out.filled = bands.filled;
  return out;
}

}  // namespace vel::insurance
