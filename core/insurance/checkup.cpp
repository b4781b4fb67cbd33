/*
 * Builds the check-up's questions, each with a status and answer sentences drawn from the plan,
 * its findings and its coverage figures. Every question follows one pattern: findings are looked
 * up by code, a status is chosen with unanswered ahead of attention ahead of settled, and
 * sentences are then appended in reading order. The findings mostly steer the status, while the
 * figures come from the plan or the projection. Finding codes are matched as exact text, so a code
 * renamed where findings are produced would quietly change a status here.
 */
#include "insurance/checkup.hpp"

#include <cmath>

#include "care/funding.hpp"
#include "lib/text.hpp"

namespace vel::insurance {
namespace {

// Returns the first match, or null when the code is absent. The pointer refers into the caller's
// vector and is valid only while that vector is unchanged.
const FindingRef* findingOf(const std::vector<FindingRef>& findings, const char* code) {
  for (const FindingRef& f : findings)
    if (f.code == code) return &f;
  return nullptr;
}

// The label follows from the status, so the two cannot disagree. Any status other than unanswered
// and attention reads "Covered". The answer list is left for the caller to fill.
CheckupQuestion question(CheckupQuestionKey key, std::string title, CheckupStatus status) {
  CheckupQuestion q;
  q.key = key;
  q.title = std::move(title);
  q.status = status;
  q.statusLabel = status == CheckupStatus::unanswered  ? "Not answered yet"
                  : status == CheckupStatus::attention ? "Worth a look"
                                                       : "Covered";
  return q;
}

// Only exactly 1 takes the singular; 0 takes the plural.
std::string plural(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// One filled field is enough to count as saved. Text of nothing but whitespace is blank and a
// plain amount of zero is unset, but an optional amount counts once present, even at zero.
bool quoteSaved(const plan::Plan& plan) {
  if (!plan.ltcQuote) return false;
  const plan::LtcQuote& q = *plan.ltcQuote;
  const auto blank = [](const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; };
  return !blank(q.carrier) || !blank(q.product) || q.monthlyBenefit > 0 || q.benefitPool.has_value() ||
         q.premiumAmount > 0 || q.lumpSumFromPortfolio.has_value() || q.deathBenefit.has_value();
}

// Never yields settled: an enabled care event raises the question to attention at best, and the
// G28 finding keeps it unanswered even then.
CheckupQuestion careQuestion(const plan::Plan& plan, const CheckupInput& in, bool couple) {
  // Points at the plan's own scenarios, without copying them.
  std::vector<const plan::LtcScenario*> enabled;
  for (const plan::LtcScenario& s : plan.ltcScenarios)
    if (s.enabled) enabled.push_back(&s);
  // Counts switched-off events too, so that when none is enabled the answer can tell "switched
  // off" from "no care event".
  const size_t all = plan.ltcScenarios.size();
  // No enabled care event is an unanswered question, whatever the findings say: a plan
  // that charges nothing for care has not answered it.
  const CheckupStatus status = findingOf(in.findings, "G28_LTC_RISK_NOT_MODELED") || enabled.empty()
                                   ? CheckupStatus::unanswered
                                   : CheckupStatus::attention;
  CheckupQuestion q = question(
      CheckupQuestionKey::care,
      couple ? "If one of us needs care, what happens to the plan?" : "If I need care, what happens to the plan?",
      status);
  // All enabled events share one sentence. Two of them read "Your plan models care from age 82 for
  // 3 years at … a year, and care from age 85 for 1 year at … a year."
  if (!enabled.empty()) {
    std::string text;
    for (size_t i = 0; i < enabled.size(); ++i) {
      const plan::LtcScenario& s = *enabled[i];
      text += (i == 0 ? "Your plan models care from age " : ", and care from age ") + std::to_string(s.startAge) +
              " for " + plural(s.durationYears, "year", "years") + " at " + dollars(s.annualCostTodayDollars) +
              " a year";
    }
    q.answer.push_back(text + ".");
  } else if (all == 1) {
    q.answer.emplace_back("Your one care event is switched off, so the projection charges nothing for care.");
  } else if (all > 1) {
    q.answer.push_back("All " + std::to_string(all) +
                       " care events are switched off, so the projection charges nothing for care.");
  } else {
    q.answer.emplace_back("Your plan has no care event in it, so the projection charges nothing for care.");
  }
  // Only a quote the comparison can price (one with a monthly benefit) becomes one of
  // its columns; a saved quote without one is named but not claimed as compared.
  if (quoteSaved(plan))
    q.answer.emplace_back(care::quoteFundingOption(plan.ltcQuote)
                              ? "A long-term-care quote is saved with this plan and is included in the comparison."
                              : "A long-term-care quote is saved with this plan, but it has no monthly benefit yet, "
                                "so the comparison leaves it out.");
  return q;
}

// Falls back to a neutral phrase when the name is empty or the plan has no person at that index.
std::string personName(const plan::Plan& plan, size_t i) {
  if (i < plan.individuals.size() && !plan.individuals[i].name.empty()) return plan.individuals[i].name;
  return i == 0 ? "the first person" : "the second person";
}

// The status rests on findings alone; the life cover described in the answer does not change it.
CheckupQuestion survivorQuestion(const plan::Plan& plan, const CheckupInput& in) {
  const FindingRef* noScenario = findingOf(in.findings, "G14_NO_SURVIVOR_SCENARIO");
  // Looks the codes up one at a time, so the quoted findings keep this order whatever their order
  // in the input.
  std::vector<const FindingRef*> others;
  for (const char* code : {"G42_PENSION_NO_SURVIVOR_BENEFIT", "I05_SURVIVOR_WITH_EARLY_SS"})
    if (const FindingRef* f = findingOf(in.findings, code)) others.push_back(f);
  // A missing survivor scenario outranks the other findings, which are still quoted at the end of
  // the answer.
  const CheckupStatus status = noScenario        ? CheckupStatus::unanswered
                               : !others.empty() ? CheckupStatus::attention
                                                 : CheckupStatus::settled;
  CheckupQuestion q =
      question(CheckupQuestionKey::survivor, "If one of us dies first, does the other have enough?", status);
  if (plan.retirement.survivorScenario)
    q.answer.push_back("Your plan models a first death in " +
                       std::to_string(plan.retirement.survivorScenario->deceasedYear) + ".");
  else
    q.answer.emplace_back(
        "Your plan never models one of you dying first, so nothing in the projection reflects what the survivor "
        "would actually be living on.");
  const CoverInForce cover = coverInForce(plan, in.currentYear);
  std::string text;
  // The guard ensures at least one part, which parts[0] relies on. When only the second person is
  // insured, that sentence takes the first place.
  if (cover.primary > 0 || cover.spouse > 0) {
    std::vector<std::string> parts;
    if (cover.primary > 0) parts.push_back(dollars(cover.primary) + " if " + personName(plan, 0) + " dies");
    if (cover.spouse > 0) parts.push_back(dollars(cover.spouse) + " if " + personName(plan, 1) + " dies");
    text = "Term life cover in force: " + parts[0] + (parts.size() > 1 ? "; " + parts[1] : "") + ".";
  } else {
    // With other policies on file, the wording denies only term cover, since those policies are
    // named just below.
    text = cover.otherPolicies.empty() ? "No life insurance is recorded in this plan."
                                       : "No term life cover is in force in this plan.";
  }
  // Expired and uncounted policies are mentioned whether or not any cover is in force, so that the
  // total can be reconciled with the plan.
  if (cover.expiredTermPolicies > 0)
    text += " " + plural(cover.expiredTermPolicies, "expired term policy", "expired term policies") + " not counted.";
  if (!cover.otherPolicies.empty()) {
    text += " Not counted: ";
    for (size_t i = 0; i < cover.otherPolicies.size(); ++i) text += (i ? ", " : "") + cover.otherPolicies[i];
    text += ".";
  }
  q.answer.push_back(text);
  // A finding without a question of its own is represented by its title.
  for (const FindingRef* f : others) q.answer.push_back(f->question.empty() ? f->title : f->question);
  return q;
}

// Settled requires full coverage in every year, not just in the headline year.
CheckupQuestion incomeQuestion(const CheckupInput& in, bool couple) {
  const auto& c = in.coverage;
  const CheckupStatus status = !c                        ? CheckupStatus::unanswered
                               : c->fullyCoveredAllYears ? CheckupStatus::settled
                                                         : CheckupStatus::attention;
  CheckupQuestion q = question(
      CheckupQuestionKey::guaranteedIncome,
      couple ? "How much of our income is guaranteed for life?" : "How much of my income is guaranteed for life?",
      status);
  // Everything below dereferences the coverage, so its absence must return here. The projected
  // flag only picks the explanation: no essential spending to measure, or no projection at all.
  if (!c) {
    q.answer.emplace_back(in.projected ? "No Required spending in the retirement years, so no coverage figure."
                                       : "There is no projection yet, so there is nothing to measure. Add your "
                                         "income and spending and this fills in.");
    return q;
  }
  // Takes a fraction and rounds to a whole percent: 0.874 gives 87. A value of 0.996 shows as 100
  // although coverage is not complete.
  const auto pct = [](double v) { return std::to_string(static_cast<int64_t>(roundHalfUp(v * 100))); };
  std::string text = "In " + std::to_string(c->headlineYear) + ", guaranteed income covers " +
                     pct(c->headlineCoverage) + "% of your essential spending.";
  // A gap of 50 cents a month or less is treated as none.
  text += c->headlineGapMonthly > 0.5
              ? " The portfolio supplies the remaining " + dollars(c->headlineGapMonthly) + " a month."
              : " Nothing has to come out of the portfolio to cover essentials.";
  q.answer.push_back(text);
  if (!c->fullyCoveredAllYears)
    q.answer.push_back("Weakest: " + std::to_string(c->minCoverageYear) + ", " + pct(c->minCoverage) + "%.");
  // Needs both the figure and its year; with either one missing the sentence is left out.
  if (c->lateLifeCoverage && c->lateLifeYear)
    q.answer.push_back("Late life (" + std::to_string(*c->lateLifeYear) + "): " + pct(*c->lateLifeCoverage) + "%.");
  return q;
}

// Counts every policy recorded, including term policies that are expired or not in force, unlike
// the cover total in the survivor question.
CheckupQuestion policiesQuestion(const plan::Plan& plan, const CheckupInput& in, bool couple) {
  const FindingRef* noBudget = findingOf(in.findings, "I14_INSURANCE_PREMIUM_NO_BUDGET_EXPENSE");
  const FindingRef* verify = findingOf(in.findings, "I15_INSURANCE_PREMIUM_BUDGET_MATCH_VERIFY");
  const auto terms = static_cast<int64_t>(plan.termLife.size());
  const auto others = static_cast<int64_t>(plan.policies.size());
  // An empty plan outranks the missing-budget finding. The finding that only asks to verify a
  // match adds its message but leaves the status settled.
  const CheckupStatus status = terms + others == 0 ? CheckupStatus::unanswered
                               : noBudget          ? CheckupStatus::attention
                                                   : CheckupStatus::settled;
  CheckupQuestion q =
      question(CheckupQuestionKey::policies,
               couple ? "What about the policies we already have?" : "What about the policies I already have?", status);
  if (terms + others == 0) {
    q.answer.emplace_back(
        "No insurance policies are recorded in this plan. If you hold any — life, long-term care, or a cash-value "
        "policy — adding them lets the projection count what they would pay and what they are worth.");
  } else {
    // At least one count is above zero in this branch, so parts[0] exists.
    std::vector<std::string> parts;
    if (terms > 0) parts.push_back(plural(terms, "term life policy", "term life policies"));
    if (others > 0) parts.push_back(plural(others, "cash-value policy", "cash-value policies"));
    // The total covers cash-value policies only, and a total of zero drops the clause instead of
    // showing a zero amount.
    double cash = 0;
    for (const plan::Policy& p : plan.policies) cash += p.cashValue;
    q.answer.push_back("This plan holds " + parts[0] + (parts.size() > 1 ? " and " + parts[1] : "") +
                       (cash > 0 ? ", with " + dollars(cash) + " of cash value counted as an asset" : "") + ".");
  }
  // At most one of the two messages is shown, and the missing budget expense goes first.
  if (noBudget) q.answer.push_back(noBudget->message);
  else if (verify) q.answer.push_back(verify->message);
  return q;
}

}  // namespace

// Policies marked not in force are skipped without being counted as expired. Cover on anyone not
// marked as spouse is added to the primary total.
CoverInForce coverInForce(const plan::Plan& plan, int64_t currentYear) {
  CoverInForce out;
  for (const plan::TermLifeEntry& t : plan.termLife) {
    if (!t.inForce) continue;
    // The end year itself still counts: with a current year of 2030, cover ending in 2030 is in
    // force and cover ending in 2029 is expired. A policy without an end year never expires here.
    if (t.coverageEndYear && *t.coverageEndYear < currentYear) {
      ++out.expiredTermPolicies;
      continue;
    }
    (t.insured == plan::IndividualId::spouse ? out.spouse : out.primary) += t.faceAmount;
  }
  // Lists every one of these policies, so an empty list means that none is recorded.
  for (const plan::Policy& p : plan.policies)
    out.otherPolicies.push_back(p.description.find_first_not_of(" \t") == std::string::npos ? "Unnamed policy"
                                                                                            : p.description);
  return out;
}

// The order of the pushes is the order of the result. The survivor question needs a second person
// because its text names two.
std::vector<CheckupQuestion> insuranceCheckup(const plan::Plan& plan, const CheckupInput& in) {
  const bool couple = plan.individuals.size() >= 2;
  std::vector<CheckupQuestion> out;
  out.push_back(careQuestion(plan, in, couple));
  if (couple) out.push_back(survivorQuestion(plan, in));
  out.push_back(incomeQuestion(in, couple));
  out.push_back(policiesQuestion(plan, in, couple));
  return out;
}

}  // namespace vel::insurance
