// The year's income and the plan-reading Social Security rules as the interface and
// the tests call them by name. Each wrapper compiles the plan it is given.
#include <string>
#include <string_view>
#include <variant>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "projection/compile.hpp"
#include "projection/model.hpp"
#include "rules/household/income.hpp"
#include "rules/ssa/year_rules.hpp"

namespace vel::engine {
namespace {

using namespace ssa::args;

// Turns JSON arguments into engine calls and the results back into JSON. The usual path checks and
// compiles the plan, calls one projection or Social Security rule, then wraps the number or record
// it returns. Entry points about a single stream first add it to a copy of the plan, while the
// category listing reads the plan record without compiling it. No state passes between calls; the
// one static is a constant null, which lets a missing argument be returned by reference like a
// present one.
const Json& plainArg(const Json& args, const char* key) {
  static const Json null = nullptr;
  const Json* v = find(args, key);
  return v ? *v : null;
}

// A missing plan arrives as null and fails the same object test as a wrong type. The result refers
// into args, so args must outlive it.
const Json& planArg(const Json& args) {
  const Json& plan = plainArg(args, "plan");
  if (!plan.is_object()) throw Error("The value of plan must be a plan record.");
  return plan;
}

// Gives scalar results one shape: 0.5 goes back as an object whose only key, value, holds 0.5.
Json value(double v) { return {{"value", v}}; }

// Without currentYear the requested year serves as the current one, so year 2030 alone gives 2030.
// The argument of value_or is evaluated first, so year is read even when currentYear is present.
int64_t currentYearArg(const Json& args) { return optInteger(args, "currentYear").value_or(integer(args, "year")); }

}  // namespace

std::string_view taxTreatmentId(TaxTreatment t) {
  switch (t) {
    case TaxTreatment::ordinary: return "ordinary";
    case TaxTreatment::socialSecurity: return "social-security";
    case TaxTreatment::qualifiedDividend: return "qualified-dividend";
    case TaxTreatment::longTermCapitalGain: return "long-term-capital-gain";
    case TaxTreatment::depreciationRecapture: return "depreciation-recapture";
    case TaxTreatment::taxFree: return "tax-free";
  }
  // Reached only by a value outside the listed enumerators. With no default case in the switch,
  // compilers can warn when a new treatment has no id.
  return "ordinary";
}

// The ratePerYear key is always written, as null when the stream has no rate, so readers can tell
// no rate from a rate of 0.
Json streamDetailJson(const StreamDetail& d) {
  return {{"annualTodayDollars", d.annualTodayDollars},
          {"escalationKind", escalationKindId(d.escalationKind)},
          {"ratePerYear", d.ratePerYear ? Json(*d.ratePerYear) : Json(nullptr)},
          {"yearsFromToday", d.yearsFromToday},
          {"factor", d.factor},
          {"monthFraction", d.monthFraction},
          {"escalated", d.escalated},
          {"survivorMultiplier", d.survivorMultiplier},
          {"amount", d.amount}};
}

namespace {

Json projectedIncomeJson(const ProjectedIncome& f) {
  Json rows = Json::array();
  for (const IncomeStreamRow& r : f.byStream) {
    Json row = {{"streamId", r.streamId},
                {"description", r.description},
                {"kind", r.recurring ? "recurring" : "lumpSum"},
                {"taxTreatment", taxTreatmentId(r.taxTreatment)},
                {"amount", r.amount},
                {"attributedTo", r.attributedTo}};
    // A row without detail has no detail key at all, unlike ratePerYear inside the detail, which
    // is written as null.
    if (r.detail) row["detail"] = streamDetailJson(*r.detail);
    rows.push_back(std::move(row));
  }
  Json categories = Json::object();
  // Casts each index to its category, so the enumerators must run from 0 without gaps and
  // kIncomeCategoryCount must match them. Categories with a zero amount are written too.
  for (int c = 0; c < kIncomeCategoryCount; ++c)
    categories[std::string(incomeCategoryId(static_cast<IncomeCategory>(c)))] = f.byCategory[c];
  return {{"byStream", std::move(rows)},
          {"totalGross", f.totalGross},
          {"totalOrdinary", f.totalOrdinary},
          {"totalOrdinaryTaxable", f.totalOrdinaryTaxable},
          {"totalSelfEmploymentProfit", f.totalSelfEmploymentProfit},
          {"totalSocialSecurityGross", f.totalSocialSecurityGross},
          {"totalLtcg", f.totalLtcg},
          {"totalQualifiedDividend", f.totalQualifiedDividend},
          {"totalTaxFree", f.totalTaxFree},
          {"totalRecapture", f.totalRecapture},
          {"byCategory", std::move(categories)}};
}

// An absent key gives an empty optional, which goes on to the rule as no bend supplied; a present
// one is read as all three points together.
std::optional<ssa::FamilyMaximumBend> bendArg(const Json& args, const char* key) {
  const Json* b = find(args, key);
  if (!b) return std::nullopt;
  return ssa::FamilyMaximumBend{number(*b, "first"), number(*b, "second"), number(*b, "third")};
}

std::optional<SurvivorContext> survivorArg(const Json& args, const char* key) {
  const Json* s = find(args, key);
  if (!s) return std::nullopt;
  SurvivorContext c;
  const Json* id = find(*s, "deceasedId");
  if (!id || !id->is_string()) throw Error("The value of deceasedId must be primary or spouse.");
  c.deceasedId = id->get<std::string>();
  const Json* apply = find(*s, "applySSASurvivorBenefit");
  // Only an explicit false turns this off. A missing key, a null or a non-boolean such as 0 all
  // leave it true.
  c.applySsaSurvivorBenefit = !apply || !apply->is_boolean() || apply->get<bool>();
  c.deceasedYear = integer(*s, "deceasedYear");
  return c;
}

// A stream record read in the setting of its plan: it joins the plan's income list
// so that it is compiled the way the projection compiles it.
struct PlanWithStream {
  EnginePlan plan;
  // Points into the income list of the plan beside it. A copy of this struct would still point
  // into the original's list, and adding to that list can invalidate the pointer.
  const IncomeItem* stream = nullptr;
};
PlanWithStream planWithStream(const Json& args) {
  const Json& s = plainArg(args, "stream");
  if (!s.is_object()) throw Error("The value of stream must be an income record.");
  // Works on a copy, so the added stream never reaches the caller's arguments.
  Json plan = planArg(args);
  // Indexing creates a missing income key as null, so a missing list and a value of the wrong type
  // are both replaced by an empty array before the push.
  if (!plan["income"].is_array()) plan["income"] = Json::array();
  plan["income"].push_back(s);
  PlanWithStream out{compilePlan(plan), nullptr};
  // Relies on compilePlan keeping the income order, with the record pushed last still last. The
  // pointer is set only once the compiled plan is in its place in the struct.
  out.stream = &out.plan.income.back();
  return out;
}

Json jsProjectIncomeForYear(const Json& a) {
  const EnginePlan plan = compilePlan(planArg(a));
  // Kept in a named local because the projection takes a pointer to it; a null pointer means no
  // survivor context.
  const auto survivor = survivorArg(a, "survivorContext");
  return projectedIncomeJson(projectIncomeForYear(plan, integer(a, "year"), currentYearArg(a),
                                                  survivor ? &*survivor : nullptr, bendArg(a, "familyMaximumBend")));
}

Json jsRecurringStreamAmount(const Json& a) {
  // The plan and stream stay together in this local for the whole call, since the stream lives
  // inside the plan.
  const PlanWithStream p = planWithStream(a);
  return value(IncomeProjector(p.plan).recurringStreamAmount(*p.stream, integer(a, "year"), currentYearArg(a)));
}

Json jsStreamMonthFraction(const Json& a) {
  const PlanWithStream p = planWithStream(a);
  return value(streamMonthFraction(*p.stream, integer(a, "year")));
}

Json jsEarnedIncomeOf(const Json& a) {
  const EnginePlan plan = compilePlan(planArg(a));
  const Json* id = find(a, "personId");
  if (!id || !id->is_string()) throw Error("The value of personId must be a person's id.");
  return value(
      ssa::earnedIncomeOf(IncomeProjector(plan), id->get<std::string>(), integer(a, "year"), currentYearArg(a)));
}

Json jsEarningsTestForYear(const Json& a) {
  const PlanWithStream p = planWithStream(a);
  const ssa::EarningsTestResult r = ssa::earningsTestForYear(IncomeProjector(p.plan), *p.stream, integer(a, "year"),
                                                             currentYearArg(a), number(a, "annualBenefit"));
  return {{"withheldThisYear", r.withheldThisYear}, {"arfBoostRatio", r.arfBoostRatio}};
}

Json jsChildBenefitsForWorker(const Json& a) {
  const EnginePlan plan = compilePlan(planArg(a));
  const Json* id = find(a, "workerId");
  if (!id || !id->is_string()) throw Error("The value of workerId must be primary or spouse.");
  const std::string workerId = id->get<std::string>();
  ssa::WorkerRecord worker;
  worker.workerId = workerId;
  worker.eligibilityYearPia = number(a, "eligibilityYearPia");
  const Json* deceased = find(a, "workerIsDeceased");
  // The opposite default to applySSASurvivorBenefit: only an explicit true marks the worker
  // deceased, and a missing or non-boolean value counts as false.
  worker.workerIsDeceased = deceased && deceased->is_boolean() && deceased->get<bool>();
  worker.colaFactor = numberOr(a, "colaFactor", 1);
  const ssa::FamilyMaximumResult r = ssa::childBenefitsForWorker(plan, integer(a, "year"), worker, bendArg(a, "bend"));
  Json benefits = Json::array();
  for (const ssa::FamilyBenefit& b : r.benefits)
    benefits.push_back({{"id", b.id},
                        {"description", b.description},
                        {"attributedTo", b.attributedTo},
                        {"monthlyAmount", b.monthlyAmount}});
  return {{"benefits", std::move(benefits)}, {"capApplied", r.capApplied}, {"familyMaximum", r.familyMaximum}};
}

Json jsSurvivorBenefitScale(const Json& a) {
  const EnginePlan plan = compilePlan(planArg(a));
  const auto survivor = survivorArg(a, "survivorScenario");
  // The same reader serves projectIncomeForYear, where the context is optional; here an absent
  // scenario is an error, because the scale is computed from it.
  if (!survivor) throw Error("The value of survivorScenario is missing.");
  const Json* id = find(a, "survivorId");
  if (!id || !id->is_string()) throw Error("The value of survivorId must be primary or spouse.");
  return value(ssa::survivorBenefitScale(plan, *survivor, id->get<std::string>(), number(a, "deceasedAnnual")));
}

// The top-ups append to a year's income record; by name they return the streams
// they would add to an empty one.
Json jsAddSpousalTopUps(const Json& a) {
  const EnginePlan plan = compilePlan(planArg(a));
  ProjectedIncome income;
  ssa::addSpousalTopUps(income, IncomeProjector(plan), integer(a, "year"), currentYearArg(a));
  return projectedIncomeJson(income);
}

Json jsAddDivorcedSpouseBenefits(const Json& a) {
  const EnginePlan plan = compilePlan(planArg(a));
  // Starts from a new record, so the streams of the plan's ordinary projection are not carried
  // into the reply.
  ProjectedIncome income;
  ssa::addDivorcedSpouseBenefits(income, IncomeProjector(plan), integer(a, "year"), currentYearArg(a));
  return projectedIncomeJson(income);
}

// {plan}: the report category of each income entry, in the plan's order — the rule the
// projection files each stream's dollars under, so every chart groups an entry alike
// ("lumpSum" for a one-time amount).
Json jsIncomeCategoriesOf(const Json& a) {
  const plan::Plan p = planRecord(a);
  Json out = Json::array();
  // One id is written per entry, in order, so callers can match by position: recurring, one-time,
  // recurring gives three ids with lumpSum in the middle.
  for (const plan::IncomeStream& e : p.income) {
    // get_if returns null when the entry holds another alternative, and that null selects the
    // lump-sum category.
    const auto* recurring = std::get_if<plan::RecurringIncome>(&e.value);
    out.push_back(std::string(incomeCategoryId(recurring ? incomeCategoryOf(*recurring) : IncomeCategory::lumpSum)));
  }
  return out;
}

}  // namespace

// The quoted text is the name callers use, so changing it breaks them, while the function beside
// it can be renamed freely.
VEL_EXPORT("incomeCategoriesOf", jsIncomeCategoriesOf);
VEL_EXPORT("projectIncomeForYear", jsProjectIncomeForYear);
VEL_EXPORT("recurringStreamAmount", jsRecurringStreamAmount);
VEL_EXPORT("streamMonthFraction", jsStreamMonthFraction);
VEL_EXPORT("earnedIncomeOf", jsEarnedIncomeOf);
VEL_EXPORT("earningsTestForYear", jsEarningsTestForYear);
VEL_EXPORT("childBenefitsForWorker", jsChildBenefitsForWorker);
VEL_EXPORT("survivorBenefitScale", jsSurvivorBenefitScale);
VEL_EXPORT("addSpousalTopUps", jsAddSpousalTopUps);
VEL_EXPORT("addDivorcedSpouseBenefits", jsAddDivorcedSpouseBenefits);

}  // namespace vel::engine
