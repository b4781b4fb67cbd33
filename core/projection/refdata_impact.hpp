#pragma once
// The review before a staged reference-data bundle is taken into use: every figure
// that differs from the bundle in force, classed for this plan (does the plan reach
// it, does one of the plan's own overrides hide it), and the plan's headline outcomes
// projected once with each bundle. Nothing here changes which bundle is in force.
#include <set>
#include <string>
#include <vector>

#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "projection/refdata_impact.gen.hpp"
#include "projection/simulate.hpp"
#include "refdata/store.hpp"

namespace vel::engine {

using projection::RefDataChange;
using projection::RefDataImpact;
using projection::RefDataImpactClass;
using projection::RefDataMaterialityFloor;
using projection::RefDataOutcomeSummary;

// A movement below $100, or below 0.1 % of the figure, is not reported.
const RefDataMaterialityFloor& refDataMaterialityFloor();

// Whether a figure moved by enough to report: at least the floor's dollars and at
// least its share of max(|before|, 1).
bool movedMaterially(double before, double after);

// What the plan reaches of the reference data.
struct PlanRelevanceProfile {
  std::set<std::string> states;  // the plan's state of residence
  bool hasTaxDeferred = false;   // an account whose required distributions follow the owner's age
  bool hasEarnedIncome = false;  // a recurring income of category employment
  bool claimsSocialSecurity = false;
  bool reachesMedicareAge = false;  // someone turns 65 within the projection's years
};
PlanRelevanceProfile planRelevanceProfile(const plan::Plan& plan);

// Whether a change at `path` (dot-joined) can reach a plan with this profile.
bool refDataPathRelevant(const std::string& path, const PlanRelevanceProfile& profile);

// Every place two bundle values differ: walking both from the root, a pair that is not
// two objects (or two lists) is compared as JSON text and, when it differs, is one
// change at that path; objects recurse into the union of their keys, lists by position.
// The changes come back unclassed (impactClass and comment left to the caller).
std::vector<RefDataChange> diffRefData(const Json& before, const Json& after);

// "<path>: <before> → <after>": "not set" for a missing side, a number of magnitude
// below 1 (not 0) as a percentage with two decimals, other numbers with en-US grouping
// and at most two decimals, anything else as its text.
std::string refDataChangeComment(const RefDataChange& change);

// The review. `compiled` is `plan` compiled for a run and `options` the run's
// options (current year, risk surface); each of the two runs replaces only
// options.refData. Both runs apply the plan's own overrides, as every projection does.
RefDataImpact analyzeRefDataImpact(const plan::Plan& plan, const EnginePlan& compiled, SimulateOptions options,
                                   const refdata::RefDataHandle& active, const refdata::RefDataHandle& staged);

}  // namespace vel::engine
