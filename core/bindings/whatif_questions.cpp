// The client-question catalogue at the JSON boundary: the catalogue, each question's
// readiness and answer pattern, the computed answers, and the run summary with its
// sentences.
#include <string>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "whatif/questions.hpp"

namespace vel::whatif {
namespace {

namespace args = ::vel::ssa::args;

// Far more than the few follow-up questions any answer asks.
constexpr size_t kMaxAnswers = 50;

const ScenarioQuestion& questionArg(const Json& a) {
  const std::string id = args::text(a, "id");
  const ScenarioQuestion* q = findQuestion(id);
  if (!q) throw Error("The value of id must name a catalogue question.");
  return *q;
}

FollowUpAnswers answersArg(const Json& a) {
  FollowUpAnswers out;
  const Json* given = args::find(a, "answers");
  if (!given || given->is_null()) return out;
  if (!given->is_object()) throw Error("The value of answers must be an object.");
  if (given->size() > kMaxAnswers)
    throw Error("The value of answers must hold at most " + std::to_string(kMaxAnswers) + " answers.");
  for (auto it = given->begin(); it != given->end(); ++it) {
    if (!it.value().is_string()) throw Error("The value of answers must map each question to a text.");
    out[it.key()] = it.value().get<std::string>();
  }
  return out;
}

int64_t yearArg(const Json& a) {
  const int64_t year = args::integer(a, "currentYear");
  args::checkYear("currentYear", static_cast<double>(year));
  return year;
}

Json scenarioCatalogueJson(const Json&) { return toJson(scenarioCatalogue()); }

Json questionReadinessJson(const Json& a) { return toJson(questionReadiness(questionArg(a), args::planRecord(a))); }

Json catalogueReadinessJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  Json out = Json::object();
  for (const ScenarioQuestion& q : scenarioQuestions()) out[q.id] = questionReadiness(q, plan).ready;
  return out;
}

Json answerPatternJson(const Json& a) { return toJson(answerPattern(questionArg(a))); }

Json recommendAnswerJson(const Json& a) {
  const ScenarioQuestion& q = questionArg(a);
  const plan::Plan plan = args::planRecord(a);
  const refdata::RefDataHandle refData = refdata::refDataFromArgs(a);
  const FollowUpAnswers answers = answersArg(a);
  return toJson(recommendAnswer(q.id, AnswerInputs{plan, refData, answers, yearArg(a)}));
}

Json summarizeRunJson(const Json& a) {
  return toJson(summarizeRun(args::planRecord(a), refdata::refDataFromArgs(a), yearArg(a)));
}

// The records of this file are written, never parsed: a summary given back is read
// field by field.
RunSummary summaryArg(const Json& a, const char* key) {
  const Json& s = args::object(a, key);
  RunSummary r;
  r.lasted = args::flag(s, "lasted", false);
  // A count of years, not the calendar year the argument table checks `years` as.
  const Json* years = args::find(s, "years");
  if (!years || !years->is_number_integer()) throw Error("The value of years must be a whole number.");
  r.years = years->get<int64_t>();
  r.depletionYear = args::optInteger(s, "depletionYear");
  r.endingAtHorizon = args::number(s, "endingAtHorizon");
  r.taxes = args::numberOr(s, "taxes", 0);
  return r;
}

Json runSentenceJson(const Json& a) { return runSentence(summaryArg(a, "summary")); }

Json compareRunsSentenceJson(const Json& a) {
  return compareRunsSentence(summaryArg(a, "baseline"), summaryArg(a, "variant"));
}

}  // namespace

VEL_EXPORT("scenarioCatalogue", scenarioCatalogueJson);
VEL_EXPORT("questionReadiness", questionReadinessJson);
VEL_EXPORT("catalogueReadiness", catalogueReadinessJson);
VEL_EXPORT("answerPattern", answerPatternJson);
VEL_EXPORT("recommendAnswer", recommendAnswerJson);
VEL_EXPORT("summarizeRun", summarizeRunJson);
VEL_EXPORT("runSentence", runSentenceJson);
VEL_EXPORT("compareRunsSentence", compareRunsSentenceJson);

}  // namespace vel::whatif
