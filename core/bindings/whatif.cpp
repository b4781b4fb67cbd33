// What-ifs at the JSON boundary: the changes' sentences, refusals and timeline years,
// the plan copy, the answer, stacked saved what-ifs and the presentation table. The
// plan and each change are read through the plan schema; the answers are written
// straight from their records.
#include <string>
#include <vector>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "storage/scenario.hpp"
#include "whatif/answer.hpp"
#include "whatif/levers.hpp"
#include "whatif/presentation.hpp"
#include "whatif/stack.hpp"

namespace vel::whatif {
namespace {

namespace args = ::vel::ssa::args;

// A question far longer than any screen builds, or more questions than a plan saves, is
// refused before its changes are applied: each change scans the plan's ids and each
// question is a projection, so their number sizes the call.
constexpr size_t kMaxChanges = 200;
constexpr size_t kMaxQuestions = 500;

// A change read through the plan schema, whose bounds are the change's own (a `years`
// of a change is a count, not the calendar years the argument table reads it as).
plan::WhatIfChange changeOf(const Json& value, const char* key) {
  schema::Context ctx;
  plan::WhatIfChange change;
  if (!plan::parseWhatIfChange(value, change, ctx)) throw Error(args::recordIssuesReport(key, ctx.issues));
  return change;
}

plan::WhatIfChange changeArg(const Json& a) {
  const Json* v = args::find(a, "change");
  if (!v) throw Error("The value of change is missing.");
  return changeOf(*v, "change");
}

std::vector<plan::WhatIfChange> changeList(const Json& list, const char* key) {
  if (!list.is_array()) throw Error(std::string("The value of ") + key + " must be a list.");
  if (list.size() > kMaxChanges)
    throw Error(std::string("The value of ") + key + " must hold at most " + std::to_string(kMaxChanges) + " changes.");
  std::vector<plan::WhatIfChange> out;
  out.reserve(list.size());
  for (const Json& c : list) out.push_back(changeOf(c, key));
  return out;
}

WhatIfChangeKind kindArg(const Json& a) {
  const std::string text = args::text(a, "kind");
  WhatIfChangeKind kind{};
  if (!fromString(text, kind)) throw Error("The value of kind must be one of the eighteen what-if changes.");
  return kind;
}

LeverOptions leverOptions(const Json& a) {
  LeverOptions o;
  o.refData = refdata::refDataFromArgs(a);
  if (const Json* opts = args::find(a, "options")) {
    if (!opts->is_object()) throw Error("The value of options must be an object.");
    o.originYear = args::optInteger(*opts, "originYear");
    o.qlacPremiumLimit = args::optNumber(*opts, "qlacPremiumLimit");
  }
  return o;
}

WhatIfOptions whatIfOptions(const Json& a) {
  const Json& opts = args::object(a, "options");
  WhatIfOptions o;
  o.originYear = args::integer(opts, "originYear");
  args::checkYear("originYear", static_cast<double>(o.originYear));
  o.currentYear = args::optInteger(opts, "currentYear");
  o.qlacPremiumLimit = args::optNumber(opts, "qlacPremiumLimit");
  return o;
}

std::vector<std::string> textList(const Json& a, const char* key) {
  std::vector<std::string> out;
  const Json& given = args::list(a, key);
  if (given.size() > kMaxQuestions)
    throw Error(std::string("The value of ") + key + " must hold at most " + std::to_string(kMaxQuestions) + " ids.");
  for (const Json& v : given) {
    if (!v.is_string()) throw Error(std::string("The value of ") + key + " must be a list of texts.");
    out.push_back(v.get<std::string>());
  }
  return out;
}

std::vector<WhatIfSelectionEntry> selectionArg(const Json& a) {
  std::vector<WhatIfSelectionEntry> out;
  for (const Json& e : args::list(a, "selection"))
    out.push_back({args::text(e, "whatIfId"), args::flag(e, "enabled", false)});
  return out;
}

template <class T>
Json nullableJson(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

// --- the changes -------------------------------------------------------------------

Json whatIfPresentationJson(const Json&) { return toJson(whatIfPresentation()); }

Json leverMetaJson(const Json& a) { return toJson(leverMeta(kindArg(a))); }

Json changeAnchorYearJson(const Json& a) { return nullableJson(changeAnchorYear(args::planRecord(a), changeArg(a))); }

Json changeWithYearJson(const Json& a) {
  const int64_t year = args::integer(a, "year");
  return plan::toJson(changeWithYear(args::planRecord(a), changeArg(a), year));
}

Json describeChangeJson(const Json& a) { return describeChange(args::planRecord(a), changeArg(a), leverOptions(a)); }

Json changeRefusalJson(const Json& a) {
  return nullableJson(changeRefusal(args::planRecord(a), changeArg(a), leverOptions(a)));
}

Json changeConflictKeyJson(const Json& a) { return nullableJson(changeConflictKey(changeArg(a))); }

void projectChangesText(const Json& a, std::string& out) {
  const std::vector<plan::WhatIfChange> changes = changeList(args::raw(a, "changes"), "changes");
  writeJson(out, projectChanges(args::planRecord(a), changes, leverOptions(a)));
}

// --- the answer --------------------------------------------------------------------

void answerWhatIfText(const Json& a, std::string& out) {
  const std::vector<plan::WhatIfChange> changes = changeList(args::raw(a, "changes"), "changes");
  writeJson(out, answerWhatIf(args::planRecord(a), refdata::refDataFromArgs(a), changes, whatIfOptions(a)));
}

void answerWhatIfsText(const Json& a, std::string& out) {
  const Json& given = args::list(a, "changeLists");
  if (given.size() > kMaxQuestions)
    throw Error("The value of changeLists must hold at most " + std::to_string(kMaxQuestions) + " questions.");
  std::vector<std::vector<plan::WhatIfChange>> lists;
  for (const Json& list : given) lists.push_back(changeList(list, "changeLists"));
  const std::vector<WhatIfResult> results =
      answerWhatIfs(args::planRecord(a), refdata::refDataFromArgs(a), lists, whatIfOptions(a));
  out += '[';
  for (size_t i = 0; i < results.size(); ++i) {
    if (i) out += ',';
    writeJson(out, results[i]);
  }
  out += ']';
}

Json formatCompactDollarsJson(const Json& a) { return formatCompactDollars(args::number(a, "amount")); }

Json isMeaningfulDeltaJson(const Json& a) {
  return isMeaningfulDelta(args::number(a, "difference"), args::number(a, "base"));
}

Json deltaPhraseJson(const Json& a) {
  return toJson(
      deltaPhrase(args::number(a, "difference"), args::number(a, "base"), args::flag(a, "higherIsBetter", true)));
}

Json formatMoneyLastsJson(const Json& a) {
  const Json& m = args::object(a, "moneyLasts");
  return formatMoneyLasts(MoneyLasts{args::flag(m, "lastedFullProjection", false), args::integer(m, "year"),
                                     args::integer(m, "age"), args::text(m, "personName")});
}

plan::WhatIfStamp stampArg(const Json& a) { return args::record(a, "stamp", plan::parseWhatIfStamp); }

Json compareWithStampJson(const Json& a) {
  const Json& o = args::object(a, "outcome");
  WhatIfOutcome outcome;
  outcome.depletionAge = args::optInteger(o, "depletionAge");
  outcome.terminalBalance = args::number(o, "terminalBalance");
  outcome.peakNetWorth = args::number(o, "peakNetWorth");
  const Json* plan = args::find(a, "plan");
  if (!plan) throw Error("The value of plan is missing.");
  return toJson(compareWithStamp(stampArg(a), storage::whatIfPlanHash(*plan), outcome));
}

Json stampFigureLineJson(const Json& a) { return stampFigureLine(stampArg(a)); }

// --- stacked what-ifs --------------------------------------------------------------

void composeWhatIfsText(const Json& a, std::string& out) {
  std::vector<plan::SavedWhatIf> saved;
  for (const Json& w : args::list(a, "savedWhatIfs")) {
    schema::Context ctx;
    plan::SavedWhatIf one;
    if (!plan::parseSavedWhatIf(w, one, ctx)) throw Error(args::recordIssuesReport("savedWhatIfs", ctx.issues));
    saved.push_back(std::move(one));
  }
  writeJson(out, composeWhatIfs(args::planRecord(a), saved, textList(a, "selectedIds"), leverOptions(a)));
}

Json sanitizeWhatIfSelectionJson(const Json& a) {
  Json out = Json::array();
  for (const WhatIfSelectionEntry& e : sanitizeWhatIfSelection(args::raw(a, "stored"))) out.push_back(toJson(e));
  return out;
}

Json reconcileWhatIfSelectionJson(const Json& a) {
  Json out = Json::array();
  for (const WhatIfSelectionEntry& e : reconcileWhatIfSelection(selectionArg(a), textList(a, "existingIds")))
    out.push_back(toJson(e));
  return out;
}

Json enabledWhatIfIdsJson(const Json& a) {
  Json out = Json::array();
  for (const std::string& id : enabledWhatIfIds(selectionArg(a), textList(a, "existingIds"))) out.push_back(id);
  return out;
}

void runWhatIfStackText(const Json& a, std::string& out) {
  writeJson(out, runWhatIfStack(args::planRecord(a), refdata::refDataFromArgs(a), textList(a, "selectedIds"),
                                whatIfOptions(a)));
}

// --- presentation ------------------------------------------------------------------

Json defaultChangeJson(const Json& a) {
  const Json& c = args::object(a, "context");
  DefaultChangeContext ctx;
  ctx.primaryBirthYear = args::integer(c, "primaryBirthYear");
  ctx.planRetirementYear = args::integer(c, "planRetirementYear");
  ctx.firstPropertyId = args::optText(c, "firstPropertyId");
  ctx.firstFundingAccountId = args::optText(c, "firstFundingAccountId");
  ctx.currentState = args::text(c, "currentState");
  ctx.currentYear = args::integer(c, "currentYear");
  for (const char* key : {"primaryBirthYear", "planRetirementYear", "currentYear"})
    args::checkYear(key, static_cast<double>(args::integer(c, key)));
  return plan::toJson(defaultChange(kindArg(a), args::integer(a, "year"), ctx));
}

Json changeSpanJson(const Json& a) {
  const auto span = changeSpan(args::planRecord(a), changeArg(a));
  return span ? toJson(*span) : Json(nullptr);
}

Json yearRangeLabelJson(const Json& a) {
  return yearRangeLabel(args::integer(a, "startYear"), args::integer(a, "endYear"));
}

Json verdictLabelJson(const Json& a) {
  WhatIfVerdict v{};
  if (!fromString(args::text(a, "verdict"), v)) throw Error("The value of verdict must be a what-if verdict.");
  return verdictLabel(v, args::optInteger(a, "depletionAge"));
}

}  // namespace

VEL_EXPORT("whatIfPresentation", whatIfPresentationJson);
VEL_EXPORT("leverMeta", leverMetaJson);
VEL_EXPORT("changeAnchorYear", changeAnchorYearJson);
VEL_EXPORT("changeWithYear", changeWithYearJson);
VEL_EXPORT("describeChange", describeChangeJson);
VEL_EXPORT("changeRefusal", changeRefusalJson);
VEL_EXPORT("changeConflictKey", changeConflictKeyJson);
VEL_EXPORT_TEXT("projectChanges", projectChangesText);
VEL_EXPORT_TEXT("answerWhatIf", answerWhatIfText);
VEL_EXPORT_TEXT("answerWhatIfs", answerWhatIfsText);
VEL_EXPORT("formatCompactDollars", formatCompactDollarsJson);
VEL_EXPORT("isMeaningfulDelta", isMeaningfulDeltaJson);
VEL_EXPORT("deltaPhrase", deltaPhraseJson);
VEL_EXPORT("formatMoneyLasts", formatMoneyLastsJson);
VEL_EXPORT("compareWithStamp", compareWithStampJson);
VEL_EXPORT("stampFigureLine", stampFigureLineJson);
VEL_EXPORT_TEXT("composeWhatIfs", composeWhatIfsText);
VEL_EXPORT("sanitizeWhatIfSelection", sanitizeWhatIfSelectionJson);
VEL_EXPORT("reconcileWhatIfSelection", reconcileWhatIfSelectionJson);
VEL_EXPORT("enabledWhatIfIds", enabledWhatIfIdsJson);
VEL_EXPORT_TEXT("runWhatIfStack", runWhatIfStackText);
VEL_EXPORT("defaultChange", defaultChangeJson);
VEL_EXPORT("changeSpan", changeSpanJson);
VEL_EXPORT("yearRangeLabel", yearRangeLabelJson);
VEL_EXPORT("verdictLabel", verdictLabelJson);

}  // namespace vel::whatif
