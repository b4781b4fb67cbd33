#include "projection/compile.hpp"

#include "projection/compile_household.hpp"

#include "lib/error.hpp"
#include "plan/load.hpp"
#include "projection/loop_tax.hpp"

namespace vel::engine {

int ownerIndex(const std::string& owner, const std::vector<Person>& persons) {
  if (owner == "joint") return -1;
  for (int i = 0; i < static_cast<int>(persons.size()); ++i)
    if (persons[i].id == owner) return i;
  if (owner == "primary") return 0;
  if (owner == "spouse") return persons.size() > 1 ? 1 : -2;
  return -2;
}

EnginePlan compilePlan(const plan::Plan& plan) {
  EnginePlan p;
  compilePeople(plan, p);
  compileSettings(plan, p);
  compileAccounts(plan, p);
  p.costs = compileCostsPlan(plan);
  p.contributions = compileContributionPlan(plan);
  p.property = compilePropertyPlan(plan);
  p.equity = compileEquityPlan(plan);
  p.nuaElections = compileNuaElections(plan);
  p.rollover529 = compileRollover529Plan(plan);
  compileIncome(plan, p);
  compileBudget(plan, p);
  compileProperty(plan, p);
  std::vector<std::string> accountIds;
  for (const AccountInfo& a : p.book.accounts) accountIds.push_back(a.id);
  p.loopTax = compileLoopTaxPlan(plan, accountIds);
  return p;
}

EnginePlan compilePlan(const Json& document) {
  if (!document.is_object()) throw Error("simulate: the plan is not a record.");
  schema::Context ctx;
  plan::Plan record;
  plan::parsePlan(document, record, ctx);
  // A value of the wrong type cannot be projected. A figure outside the range the plan
  // form takes (a stress test's 70 % market year) is projected as given, as the
  // boundary always has.
  schema::Issues wrongTypes;
  for (const auto& issue : ctx.issues)
    if (issue.wrongType) wrongTypes.push_back(issue);
  if (!wrongTypes.empty()) throw Error(plan::planIssuesReport(wrongTypes));
  return compilePlan(record);
}

}  // namespace vel::engine
