/*
 * Turns one scan of the clients and their plans into sorted lists of outstanding work, with no
 * file access or clock of its own. buildWorklist walks the clients once, placing each by its
 * review date and plans, then looks up each filed plan's findings by file path. A plan that could
 * not be read goes to the not-assessed list alone, so missing findings are not mistaken for a
 * clean result. mergeOpenings later swaps in a sweep's fresh findings, matched by the same path.
 * Both order rows through clientNameBefore.
 */
#include "practice/worklist.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "health/guidance.hpp"
#include "practice/examples.hpp"
#include "practice/sweep_settings.hpp"
#include "schema/runtime.hpp"

namespace vel::practice {

namespace {

// The code alone decides this; a finding's severity plays no part.
bool isStrategyCode(const std::string& code) {
  const auto& codes = health::strategyFindingCodes();
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

template <typename Row>
void sortByClientName(std::vector<Row>& rows) {
  // Stable, so rows with the same client name, such as one client's several plans, keep the order
  // they were added in.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return clientNameBefore(a.clientName, b.clientName); });
}

PlanFindingsRow findingsRow(const WorklistClient& client, const WorklistPlan& plan,
                            std::vector<health::Finding> findings) {
  return {client.displayName, client.dirPath, plan.planName, plan.filePath, std::move(findings)};
}

}  // namespace

bool clientNameBefore(std::string_view a, std::string_view b) {
  const auto folded = [](std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which bytes outside ASCII can be.
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
  };
  const std::string fa = folded(a), fb = folded(b);
  // Names equal without case fall back to their bytes: "Adams" comes before "adams" since 'A' is
  // 65 and 'a' is 97. Identical names give false both ways, as a sort requires.
  return fa != fb ? fa < fb : a < b;
}

ClassifiedFindings classifyPlanFindings(const std::vector<health::Finding>& findings) {
  ClassifiedFindings out;
  for (const health::Finding& f : findings) {
    // The two tests are independent, so one finding can be both unanswered and a strategy decision
    // or an opening. Strategy is tested before severity, which keeps a strategy opportunity out of
    // the openings. A finding that meets no test is dropped.
    const bool strategy = isStrategyCode(f.code);
    if (f.unansweredArea) out.unanswered.push_back(f);
    if (strategy) out.strategy.push_back(f);
    else if (f.severity == health::FindingSeverity::opportunity) out.openings.push_back(f);
  }
  return out;
}

// Positive when `to` is the later date: 1 March to 4 March is 259,200,000 ms, which gives 3. The
// reverse gives -3.
std::optional<int64_t> daysBetween(std::string_view from, std::string_view to) {
  const auto a = isoTimeMs(from);
  const auto b = isoTimeMs(to);
  if (!a || !b) return std::nullopt;
  // Math.round's rule: halves go up.
  return static_cast<int64_t>(std::floor((*b - *a) / 86'400'000.0 + 0.5));
}

Worklist buildWorklist(const WorklistInput& in) {
  Worklist w;
  w.today = in.today;
  // Returns before any client is looked at, so the lists stay empty and the folder check's issues
  // are not copied either.
  if (isExampleWorkspace(in.workspace)) {
    w.exampleWorkspace = true;
    w.staleData = {false, std::nullopt, std::string(kStaleDataUnknown)};
    return w;
  }
  // Holds pointers into the input's clients, which outlive this call. The path test comes last
  // because it dereferences `dirPath`; an unfiled client or one without a folder is kept untested.
  std::vector<const WorklistClient*> considered;
  for (const WorklistClient& c : in.clients)
    if (c.unfiled || !c.dirPath || !isExampleClientPath(in.workspace, *c.dirPath)) considered.push_back(&c);
  w.clientsExamined = static_cast<int64_t>(considered.size());

  for (const WorklistClient* c : considered) {
    // Loose plans are listed by name only, with no review or findings rows. They still take part
    // in the stale-table comparison below.
    if (c->unfiled) {
      for (const WorklistPlan& p : c->plans) w.unfiled.push_back({c->displayName, p.planName, p.filePath});
      continue;
    }
    // Dates written YYYY-MM-DD compare correctly as text. A review due today counts as overdue by
    // 0 days, and a later one is in neither list. A prospect with a due date is listed, but one
    // without a date is not.
    if (c->nextReview && *c->nextReview <= in.today)
      w.overdue.push_back({c->id, c->displayName, c->dirPath, c->nextReview, daysBetween(*c->nextReview, in.today)});
    else if (!c->nextReview && !c->prospect)
      w.neverScheduled.push_back({c->id, c->displayName, c->dirPath, std::nullopt, std::nullopt});
    if (c->plans.empty()) {
      if (c->prospect) w.prospects.push_back({c->displayName, c->dirPath, c->anchor});
      else w.noPlan.push_back({c->displayName, c->dirPath, !c->hasRecord});
    }
    for (const WorklistPlan& p : c->plans) {
      // The findings' own reason takes precedence over the scan's error when both exist.
      const std::string* unreadable = in.findings.unreadable.find(p.filePath);
      if (unreadable || p.error) {
        w.notAssessed.push_back(
            {c->displayName, c->dirPath, p.planName, p.filePath, unreadable ? *unreadable : *p.error});
        continue;
      }
      // An entry here marks the plan as read, even when its list is empty. Without one the plan is
      // reported as not assessed, and any strategy or openings entry for it is ignored.
      const auto* unanswered = in.findings.unanswered.find(p.filePath);
      if (!unanswered) {
        w.notAssessed.push_back(
            {c->displayName, c->dirPath, p.planName, p.filePath, std::string(kNotReadForCompleteness)});
        continue;
      }
      if (const auto* s = in.findings.strategy.find(p.filePath); s && !s->empty())
        w.strategyOpen.push_back(findingsRow(*c, p, *s));
      if (const auto* o = in.findings.openings.find(p.filePath); o && !o->empty())
        w.openings.push_back(findingsRow(*c, p, *o));
      if (!unanswered->empty()) w.incomplete.push_back(findingsRow(*c, p, *unanswered));
    }
  }

  // Longest overdue first. A row whose days could not be worked out sorts as 0, level with reviews
  // due today.
  std::stable_sort(w.overdue.begin(), w.overdue.end(), [](const ReviewRow& a, const ReviewRow& b) {
    return a.daysOverdue.value_or(0) > b.daysOverdue.value_or(0);
  });
  sortByClientName(w.neverScheduled);
  sortByClientName(w.incomplete);
  sortByClientName(w.strategyOpen);
  sortByClientName(w.openings);
  sortByClientName(w.prospects);
  sortByClientName(w.noPlan);
  sortByClientName(w.unfiled);
  sortByClientName(w.notAssessed);
  w.structure = in.structure;

  if (!in.currentRefDataFingerprint) {
    w.staleData = {false, std::nullopt, std::string(kStaleDataUnknown)};
  } else {
    // Only plans that recorded a fingerprint can be compared, so one without it gives no row.
    // Plans that failed to read are compared too if they carry one.
    std::vector<StaleDataRow> rows;
    for (const WorklistClient* c : considered)
      for (const WorklistPlan& p : c->plans)
        if (p.refDataFingerprint && *p.refDataFingerprint != *in.currentRefDataFingerprint)
          rows.push_back({c->displayName, c->dirPath, p.planName, p.filePath, *p.refDataFingerprint,
                          *in.currentRefDataFingerprint});
    sortByClientName(rows);
    w.staleData = {true, std::move(rows), std::nullopt};
  }
  return w;
}

std::vector<PlanFindingsRow> mergeOpenings(const std::vector<PlanFindingsRow>& openings,
                                           const std::vector<PlanSweepResult>& sweep) {
  std::vector<PlanFindingsRow> out = openings;
  for (const PlanSweepResult& r : sweep) {
    // A result without openings, or one from the cache, leaves the plan's existing row untouched.
    if (!r.openings || r.fromCache) continue;
    std::vector<health::Finding> fresh;
    if (r.openings->is_array())
      for (const Json& f : *r.openings) {
        health::Finding parsed;
        // A new context for each entry keeps one entry's issues from carrying over to the next.
        // Entries that do not parse are left out.
        schema::Context ctx;
        if (health::parseFinding(f, parsed, ctx)) fresh.push_back(std::move(parsed));
      }
    const auto it =
        std::find_if(out.begin(), out.end(), [&](const PlanFindingsRow& row) { return row.planPath == r.planPath; });
    if (fresh.empty()) {
      if (it != out.end()) out.erase(it);
    } else if (it != out.end()) {
      // The fresh findings replace the old ones rather than adding to them, so nothing is listed
      // twice.
      it->findings = std::move(fresh);
    } else {
      out.push_back({r.clientName, r.clientDir, r.planName, r.planPath, std::move(fresh)});
    }
  }
  sortByClientName(out);
  return out;
}

// False for the example workspace, whose lists buildWorklist leaves empty.
bool hasWork(const Worklist& w) {
  return !w.overdue.empty() || !w.neverScheduled.empty() || !w.incomplete.empty() || !w.openings.empty() ||
         !w.noPlan.empty() || !w.unfiled.empty() || !w.notAssessed.empty() || !w.structure.empty();
}

}  // namespace vel::practice
