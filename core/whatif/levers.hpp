#pragma once
// The eighteen what-if changes: what each one is called, where it sits on a timeline,
// how it moves to another year, the one sentence that describes it, when it can no
// longer apply to the plan, and what it does to a throw-away copy of the plan. The plan
// given to any function here is never changed.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plan/plan.gen.hpp"
#include "refdata/store.hpp"
#include "whatif/answer.gen.hpp"

namespace vel::whatif {

// What the sentences and refusals are read against besides the plan.
struct LeverOptions {
  std::optional<int64_t> originYear;       // the plan's first simulated year, when the caller knows it
  std::optional<double> qlacPremiumLimit;  // the reference data's federal limit when absent
  refdata::RefDataHandle refData;          // the built-in bundle when null
};

struct LeverContext {
  int64_t firstSimulatedYear = 0;
  double qlacPremiumLimit = 0;
  std::array<double, 2> qlacPremiumsByOwner{};  // primary, spouse
  refdata::RefDataHandle refData;
};

LeverContext leverContext(const plan::Plan& plan, const LeverOptions& options);

WhatIfChangeKind changeKind(const plan::WhatIfChange& change);
LeverMeta leverMeta(WhatIfChangeKind kind);

std::optional<int64_t> changeAnchorYear(const plan::Plan& plan, const plan::WhatIfChange& change);
plan::WhatIfChange changeWithYear(const plan::Plan& plan, const plan::WhatIfChange& change, int64_t year);
std::string describeChange(const plan::Plan& plan, const plan::WhatIfChange& change, const LeverOptions& options);
std::optional<std::string> changeRefusal(const plan::Plan& plan, const plan::WhatIfChange& change,
                                         const LeverOptions& options);
// "retireYear:<person>", "ssClaimAge:<person>", "sellProperty:<property id>", or the bare
// kind for the changes that set one plan-wide field; none for changes that add something.
std::optional<std::string> changeConflictKey(const plan::WhatIfChange& change);

// The plan copy with every change applied in order, or a refusal for each change that
// could not apply (then no plan).
ProjectedChanges projectChanges(const plan::Plan& plan, const std::vector<plan::WhatIfChange>& changes,
                                const LeverOptions& options);

// The same three steps on an existing context (the answer and the stack reuse it).
std::string describeWith(const plan::Plan& plan, const plan::WhatIfChange& change, const LeverContext& ctx);
std::optional<std::string> refusalWith(const plan::Plan& plan, const plan::WhatIfChange& change,
                                       const LeverContext& ctx);
void projectInPlace(plan::Plan& copy, const plan::WhatIfChange& change, LeverContext& ctx);

// Small operations the sentences share.
const plan::Individual* personById(const plan::Plan& plan, plan::IndividualId id);
// The trimmed name, or "You" / "Your spouse" when it is blank or the person is missing.
std::string personLabel(const plan::Plan& plan, plan::IndividualId id);
std::optional<int64_t> birthYearOf(const plan::Plan& plan, plan::IndividualId id);
std::optional<int64_t> personAgeInYear(const plan::Plan& plan, plan::IndividualId id, int64_t year);
// "$12,345".
std::string formatWholeDollars(double amount);
// `base`, or `base` with "-2", "-3", … when an income stream or one-time event has that id.
std::string uniqueIncomeId(const plan::Plan& plan, const std::string& base);
// The year the projection starts in for `currentYear` (the plan's last update when absent).
int64_t planFirstSimulatedYear(const plan::Plan& plan, std::optional<int64_t> currentYear);

}  // namespace vel::whatif
