/*
 * Decides which plan-health findings are counted on the badge and which are put to the user as
 * questions. promptCandidates drops the questions already answered, ranks the rest by severity,
 * life phase and code, and nextPrompt takes the first. An answer goes through recordPromptAnswer,
 * whose list must be saved back into the plan's settings, because isPromptSuppressed reads it from
 * there next time. Dates and years are passed in, so the same input gives the same result.
 */
#include "health/prompts.hpp"

#include <algorithm>

#include "health/catalogue.hpp"
#include "health/plan_quantities.hpp"
#include "lib/calendar.hpp"
#include "rules/benefits/rmd.hpp"

namespace vel::health {
namespace {

bool listHas(const std::vector<std::string>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

int severityWeight(FindingSeverity s) {
  switch (s) {
    case FindingSeverity::critical: return 4;
    case FindingSeverity::warning: return 3;
    case FindingSeverity::opportunity: return 2;
    case FindingSeverity::info: return 1;
  }
  return 0;
}

// Codes compared as the en-US collation orders them: "_" before digits, digits before
// letters, letters without regard to case.
int collationRank(char ch) {
  // Digits take ranks 1 to 10 and letters 11 to 36, so other characters, from 40 up, sort last.
  // "a" and "A" share rank 11.
  if (ch == '_') return 0;
  if (ch >= '0' && ch <= '9') return 1 + (ch - '0');
  if (ch >= 'a' && ch <= 'z') return 11 + (ch - 'a');
  if (ch >= 'A' && ch <= 'Z') return 11 + (ch - 'A');
  return 40 + static_cast<unsigned char>(ch);
}

bool codeLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return collationRank(x) < collationRank(y); });
}

}  // namespace

// Hidden codes apply to findings only; diagnostics carry just a severity, so they cannot be hidden
// here.
PlanHealthCounts countActionableFindings(const std::vector<Finding>& findings,
                                         const std::vector<projection::Severity>& diagnostics,
                                         const std::vector<std::string>& hiddenCodes) {
  PlanHealthCounts out;
  for (const Finding& f : findings) {
    if (listHas(hiddenCodes, f.code)) continue;
    if (f.severity == FindingSeverity::critical) ++out.critical;
    else if (f.severity == FindingSeverity::warning) ++out.warnings;
  }
  for (projection::Severity s : diagnostics) {
    if (s == projection::Severity::critical) ++out.critical;
    else if (s == projection::Severity::warning) ++out.warnings;
  }
  out.total = out.critical + out.warnings;
  return out;
}

std::string planHealthBadgeText(const PlanHealthCounts& counts) {
  const bool one = counts.total == 1;
  return "Plan Health: " + std::to_string(counts.total) + (one ? " finding needs" : " findings need") +
         " attention. Counts problems only — info and opportunity findings are listed on the screen but not counted "
         "here.";
}

bool isPromptSuppressed(const plan::DismissedPrompt* entry, std::string_view today) {
  if (!entry) return false;
  // A third snooze works like "never": from then on the date no longer matters.
  if (entry->kind == plan::DismissedPromptKind::never || entry->snoozeCount >= 3) return true;
  // A snooze of 29 days still holds and at 30 days the question returns. If the dates give no day
  // count, the question is asked again.
  const auto days = engine::daysBetweenDates(entry->at, today);
  return days && *days < 30;
}

std::vector<Finding> promptCandidates(const plan::Plan& p, const std::vector<Finding>& findings, int64_t year,
                                      std::string_view today) {
  const LifePhase phase = lifePhaseForYear(p, year);
  struct Ranked {
    const Finding* finding;
    int weight, relevance;
  };
  std::vector<Ranked> ranked;
  // `ranked` keeps pointers into `findings`, so sorting moves small records; the findings
  // themselves are copied only at the end.
  for (const Finding& f : findings) {
    if (!f.question) continue;
    const plan::DismissedPrompt* answer = nullptr;
    for (const plan::DismissedPrompt& d : p.settings.dismissedPrompts)
      if (d.code == f.code) answer = &d;
    if (isPromptSuppressed(answer, today)) continue;
    const RuleCatalogEntry* entry = catalogEntry(f.code);
    ranked.push_back({&f, severityWeight(f.severity), phaseRelevance(entry ? entry->phase : std::nullopt, phase)});
  }
  // Severity outweighs phase: a warning from another phase comes before an opportunity of the
  // current one. Codes that differ only in case compare equal and keep their input order.
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.weight != b.weight) return a.weight > b.weight;
    if (a.relevance != b.relevance) return a.relevance > b.relevance;
    return codeLess(a.finding->code, b.finding->code);
  });
  std::vector<Finding> out;
  out.reserve(ranked.size());
  for (const Ranked& r : ranked) out.push_back(*r.finding);
  return out;
}

std::optional<Finding> nextPrompt(const plan::Plan& p, const std::vector<Finding>& findings, int64_t year,
                                  std::string_view today) {
  auto candidates = promptCandidates(p, findings, year, today);
  if (candidates.empty()) return std::nullopt;
  return std::move(candidates.front());
}

std::vector<plan::DismissedPrompt> recordPromptAnswer(std::vector<plan::DismissedPrompt> list, std::string_view code,
                                                      plan::DismissedPromptKind kind, std::string_view today) {
  int64_t previous = 0;
  // The old count must be read before the erase below removes its entry, or each snooze would
  // start again at 1 and never reach the limit of three.
  for (const plan::DismissedPrompt& d : list)
    if (d.code == code) previous = d.snoozeCount;
  std::erase_if(list, [&](const plan::DismissedPrompt& d) { return d.code == code; });
  plan::DismissedPrompt answer;
  answer.code = std::string(code);
  answer.kind = kind;
  answer.at = std::string(today);
  // Only a snooze raises the count; "never" carries it over unchanged.
  answer.snoozeCount = kind == plan::DismissedPromptKind::snoozed ? previous + 1 : previous;
  list.push_back(std::move(answer));
  return list;
}

LifePhase lifePhaseForYear(const plan::Plan& p, int64_t year) {
  if (p.individuals.empty() || year < p.retirement.startYear) return LifePhase::accum;
  const plan::Individual& first = p.individuals.front();
  const int64_t age = year - birthYearOf(first.dateOfBirth).value_or(0);
  // Tested before 65, since someone of RMD age is past 65 as well. Only the first person's age
  // counts: born in 1965, they turn from pre65 to med in 2030.
  if (age >= benefits::rmdStartAgeForBirthDate(first.dateOfBirth)) return LifePhase::rmd;
  return age >= 65 ? LifePhase::med : LifePhase::pre65;
}

int phaseRelevance(std::optional<RulePhase> rulePhase, LifePhase current) {
  if (!rulePhase) return 1;
  // The two enums are separate types matched by their text, so a phase must have the same name in
  // both. The scores run 3 for the current phase, 2 for wide, 1 for no phase and 0 for another
  // phase.
  if (toString(*rulePhase) == toString(current)) return 3;
  return *rulePhase == RulePhase::wide ? 2 : 0;
}

// The earliest year wins, not the oldest person as such, because the start age depends on the
// birth date. People whose birth date does not parse are passed over, and the result is empty if
// that leaves nobody.
std::optional<int64_t> earliestRmdYear(const plan::Plan& p) {
  std::optional<int64_t> out;
  for (const plan::Individual& person : p.individuals) {
    const auto born = birthYearOf(person.dateOfBirth);
    if (!born) continue;
    const int64_t y = *born + benefits::rmdStartAgeForBirthDate(person.dateOfBirth);
    out = out ? std::min(*out, y) : y;
  }
  return out;
}

}  // namespace vel::health
