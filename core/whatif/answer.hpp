#pragma once
// The what-if answer: the plan as saved (the baseline) and the plan with the changes
// (the scenario) both projected, each side read in the ages of the youngest person, and
// a verdict with one plain sentence on whether the money lasts. Also the amount and
// money-lasts texts every what-if surface shares, and the comparison of a fresh
// answer with the figures a saved what-if recorded.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"
#include "refdata/store.hpp"
#include "whatif/answer.gen.hpp"

namespace vel::whatif {

struct WhatIfOptions {
  int64_t originYear = 0;                  // the first projection year the caller believes the plan has
  std::optional<int64_t> currentYear;      // the calendar year to project from; originYear when absent
  std::optional<double> qlacPremiumLimit;  // the reference data's when absent
};

// One projection as the plan context runs it: the calendar year given, no input checks,
// and the built-in risk surface for a risk-based spending policy.
engine::SimulationResult projectFor(const plan::Plan& plan, const refdata::RefDataHandle& refData, int64_t year);

WhatIfResult answerWhatIf(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                          const std::vector<plan::WhatIfChange>& changes, const WhatIfOptions& options);

// Several change lists against one plan: the origin is checked and the baseline
// projected once, then each list is answered as answerWhatIf would.
std::vector<WhatIfResult> answerWhatIfs(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                        const std::vector<std::vector<plan::WhatIfChange>>& changeLists,
                                        const WhatIfOptions& options);

WhatIfOutcome whatIfSide(const plan::Plan& plan, const engine::SimulationResult& result);
VerdictLine whatIfVerdict(const WhatIfOutcome& baseline, const WhatIfOutcome& scenario, size_t changeCount);
MoneyLasts computeMoneyLasts(const plan::Plan& plan, const engine::SimulationResult& result);

// "Through 2065 (Ann 95)", "Runs out 2058 (age 88)".
std::string formatMoneyLasts(const MoneyLasts& m);
// "$1.23M", "$250K", "$999": the absolute value, never a sign.
std::string formatCompactDollars(double amount);
// At least $1,000 and at least 0.5 % of the base.
bool isMeaningfulDelta(double difference, double base);
DeltaPhrase deltaPhrase(double difference, double base, bool higherIsBetter);
// The headline of an answer: "Money runs short at 88", "Works", …
std::string verdictLabel(WhatIfVerdict verdict, std::optional<int64_t> depletionAge);

// How a saved what-if's fresh answer stands against its stamp. "planUnchanged" only when
// the plan's hash is the one saved and the fresh figures are the saved ones: a new
// reference-data bundle or calendar year can move the answer of an unchanged plan.
StampComparison compareWithStamp(const plan::WhatIfStamp& stamp, const std::string& planHash,
                                 const WhatIfOutcome& outcome);
// The refused case's line about the figure saved: "Saved 2026-05-01, when it said money
// lasted age 88. That figure is history, not an answer for today's plan."
std::string stampFigureLine(const plan::WhatIfStamp& stamp);

}  // namespace vel::whatif
