#pragma once
// The client-question catalogue: 81 questions a household or its adviser asks, each with
// the plan inputs it needs, the inputs that sharpen it, and where its answer lives (a
// screen, a walkthrough, or an answer computed here from the open plan). Static data
// and pure functions over a plan; nothing here changes the plan.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/plan.gen.hpp"
#include "refdata/store.hpp"
#include "whatif/questions.gen.hpp"

namespace vel::whatif {

// The six group labels in display order.
const std::vector<std::string>& scenarioGroups();
// The 81 questions in catalogue order (the first is the default question).
const std::vector<ScenarioQuestion>& scenarioQuestions();
ScenarioCatalogue scenarioCatalogue();
// The question with `id`; none when the catalogue has no such question.
const ScenarioQuestion* findQuestion(std::string_view id);

// A bare screen path's "add" anchor (/income → /income#income-add-income); any other
// link is returned as given.
std::string withAddAnchor(const std::string& href);

QuestionReadiness questionReadiness(const ScenarioQuestion& question, const plan::Plan& plan);
AnswerPatternInfo answerPattern(const ScenarioQuestion& question);

// The follow-up answers, by follow-up question id; an unanswered question is missing.
using FollowUpAnswers = std::map<std::string, std::string>;

struct AnswerInputs {
  const plan::Plan& plan;
  const refdata::RefDataHandle& refData;
  const FollowUpAnswers& answers;
  int64_t currentYear = 0;  // the calendar year every projection starts from
};

// The computed answer of a question with a follow-up. A question without one, or an
// answer that fails (a projection that throws), gives {ok: false, error} with the
// sentence to show in its place.
QuestionAnswerResult recommendAnswer(std::string_view id, const AnswerInputs& in);

// ---- runs and the sentences the answers share --------------------------------------

RunSummary summarizeRun(const plan::Plan& plan, const refdata::RefDataHandle& refData, int64_t currentYear);
std::string runSentence(const RunSummary& run);
std::string compareRunsSentence(const RunSummary& baseline, const RunSummary& variant);

}  // namespace vel::whatif
