#include "practice/combinations.hpp"

#include <algorithm>
#include <numeric>

#include "lib/error.hpp"
#include "whatif/answer.hpp"
#include "whatif/stack.hpp"

namespace vel::practice {

namespace {

struct Visited {
  std::vector<size_t> members;  // candidate positions
  std::vector<plan::WhatIfChange> changes;
};

// The next set of the same size in lexicographic order of positions; false after the last.
bool nextSet(std::vector<size_t>& set, size_t n) {
  const size_t k = set.size();
  for (size_t i = k; i-- > 0;) {
    if (set[i] < n - k + i) {
      ++set[i];
      for (size_t j = i + 1; j < k; ++j) set[j] = set[j - 1] + 1;
      return true;
    }
  }
  return false;
}

int64_t endOf(const whatif::WhatIfOutcome& o) { return o.depletionAge ? *o.depletionAge : o.horizonAge + 1; }

// Whether `a` ranks before `b`. Outside the runway objective a set that runs out before
// the plan alone never ranks above one that does not, whatever it saves.
bool ranksBefore(const CombinationRow& a, const CombinationRow& b, CombinationObjective objective, int64_t baseEnd) {
  const int64_t ea = endOf(a.outcome), eb = endOf(b.outcome);
  if (objective != CombinationObjective::runway) {
    const bool aHolds = ea >= baseEnd, bHolds = eb >= baseEnd;
    if (aHolds != bHolds) return aHolds;
  }
  if (ea != eb) return ea > eb;
  const double taxA = a.outcome.totalTaxesPaid, taxB = b.outcome.totalTaxesPaid;
  const double endA = a.outcome.terminalBalance, endB = b.outcome.terminalBalance;
  if (objective == CombinationObjective::tax) {
    if (taxA != taxB) return taxA < taxB;
    return endA > endB;
  }
  if (endA != endB) return endA > endB;
  return taxA < taxB;
}

// Sets answered per call: each call projects the plan alone once more, so a few sets
// share it, and progress is still reported as the sets go.
constexpr size_t kBatch = 8;

}  // namespace

ScenarioCombinationSearch searchScenarioCombinations(const plan::Plan& plan, const CombinationSearchOptions& options) {
  ScenarioCombinationSearch out;
  out.objective = options.objective;
  const size_t n = std::min(plan.whatIfs.size(), kCombinationCandidates);
  std::vector<std::string> candidateIds;
  for (size_t i = 0; i < n; ++i) candidateIds.push_back(plan.whatIfs[i].id);

  whatif::LeverOptions levers;
  levers.originYear = options.originYear;
  levers.refData = options.refData;
  std::vector<Visited> toAnswer;
  std::vector<bool> represented(n, false);
  int64_t visited = 0;
  bool stopped = false;
  for (size_t size = 1; size <= n && !stopped; ++size) {
    std::vector<size_t> set(size);
    std::iota(set.begin(), set.end(), size_t{0});
    do {
      if (visited >= options.limit) {
        stopped = true;
        break;
      }
      ++visited;
      std::vector<std::string> ids;
      for (size_t p : set) {
        ids.push_back(candidateIds[p]);
        represented[p] = true;
      }
      whatif::WhatIfComposition composed = whatif::composeWhatIfs(plan, plan.whatIfs, ids, levers);
      if (!composed.conflicts.empty()) {
        ++out.skipped;
        continue;
      }
      toAnswer.push_back({set, std::move(composed.changes)});
    } while (nextSet(set, n));
  }
  const int64_t totalSets = n == 0 ? 0 : (int64_t{1} << n) - 1;
  out.visited = visited;
  out.truncated = visited < totalSets;
  out.evaluated = static_cast<int64_t>(toAnswer.size());
  for (size_t i = 0; i < n; ++i)
    if (represented[i]) out.representedIds.push_back(candidateIds[i]);

  whatif::WhatIfOptions answerOptions;
  answerOptions.originYear = options.originYear;
  answerOptions.currentYear = options.currentYear;
  const auto unanswerable = [] { return Error("The current plan could not be calculated."); };
  // The plan alone goes first in the first call: with no changes its answer is the baseline.
  std::vector<CombinationRow> rows;
  bool haveBaseline = false;
  size_t next = 0;
  do {
    std::vector<std::vector<plan::WhatIfChange>> lists;
    if (!haveBaseline) lists.emplace_back();
    const size_t first = next;
    for (; next < toAnswer.size() && next - first < kBatch; ++next) lists.push_back(toAnswer[next].changes);
    const std::vector<whatif::WhatIfResult> results =
        whatif::answerWhatIfs(plan, options.refData, lists, answerOptions);
    size_t r = 0;
    if (!haveBaseline) {
      if (!results[0].ok || !results[0].answer) throw unanswerable();
      out.baseline = results[0].answer->baseline;
      haveBaseline = true;
      r = 1;
    }
    for (size_t i = first; i < next; ++i, ++r) {
      if (!results[r].ok || !results[r].answer) continue;
      CombinationRow row;
      for (size_t p : toAnswer[i].members) {
        row.ids.push_back(candidateIds[p]);
        row.names.push_back(plan.whatIfs[p].name);
      }
      row.outcome = results[r].answer->scenario;
      rows.push_back(std::move(row));
    }
    if (options.onProgress && !options.onProgress(static_cast<int64_t>(next), out.evaluated))
      throw decisions::SearchStopped();
  } while (next < toAnswer.size());

  const int64_t baseEnd = endOf(out.baseline);
  std::stable_sort(rows.begin(), rows.end(), [&](const CombinationRow& a, const CombinationRow& b) {
    return ranksBefore(a, b, options.objective, baseEnd);
  });
  if (rows.size() > 5) rows.resize(5);
  out.rows = std::move(rows);
  return out;
}

}  // namespace vel::practice
