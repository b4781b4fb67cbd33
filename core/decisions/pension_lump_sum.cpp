/*
 * Compares keeping a pension with rolling its lump sum over by projecting two copies of one plan.
 * The id lists double as the validity check, so an id is accepted here exactly when those lists
 * offer it.
 */
#include "decisions/pension_lump_sum.hpp"

#include <algorithm>

#include "decisions/withdrawal_policy.hpp"

namespace vel::decisions {

namespace {

// Null for other kinds of income and for Social Security, so callers can test and use the stream
// in one step.
const plan::RecurringIncome* pension(const plan::IncomeStream& s) {
  const auto* r = std::get_if<plan::RecurringIncome>(&s.value);
  return r && r->taxTreatment != plan::TaxTreatment::social_security ? r : nullptr;
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::vector<std::string> pensionStreamIds(const plan::Plan& plan) {
  std::vector<std::string> out;
  for (const plan::IncomeStream& s : plan.income)
    if (const plan::RecurringIncome* r = pension(s)) out.push_back(r->id);
  return out;
}

std::vector<std::string> rolloverDestinationIds(const plan::Plan& plan) {
  std::vector<std::string> out;
  for (const plan::Investment& inv : plan.investments)
    if (isPreTaxDeferred(inv.bucket)) out.push_back(inv.id);
  return out;
}

std::optional<LumpSumComparison> compareLumpSumToPension(const plan::Plan& plan, const SearchContext& ctx,
                                                         const std::string& streamId, double lumpSum,
                                                         const std::string& destinationId) {
  if (!contains(pensionStreamIds(plan), streamId) || !contains(rolloverDestinationIds(plan), destinationId))
    return std::nullopt;
  LumpSumComparison out;
  out.keepPlan = plan;
  out.takePlan = plan;
  // Matching through pension() again means a Social Security stream is kept even if it shares the
  // id.
  std::erase_if(out.takePlan.income, [&](const plan::IncomeStream& s) {
    const plan::RecurringIncome* r = pension(s);
    return r && r->id == streamId;
  });
  // The whole sum is added with no tax taken off, as for a direct rollover.
  for (plan::Investment& inv : out.takePlan.investments)
    if (inv.id == destinationId) inv.balance += lumpSum;
  // Both copies run under the same context, so the outcomes differ only through the removed stream
  // and the added balance.
  out.keep = summarize(projectCandidate(out.keepPlan, ctx));
  out.take = summarize(projectCandidate(out.takePlan, ctx));
  return out;
}

}  // namespace vel::decisions
