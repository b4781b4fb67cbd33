// The client-question catalogue: its shape, readiness against a plan, the run
// sentences, and each computed answer's headline and steps on a small couple.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "tests/whatif/fixture.hpp"
#include "whatif/answers.hpp"
#include "whatif/questions.hpp"

namespace vel::whatif {
namespace {

using testing::couple;

// Catalogue checks pin the questions' counts, order and links, then readiness and run sentences
// are tested on small inputs. The answer tests go through one helper, which passes a plan, the
// bundled reference data, the follow-up answers and a year to the answer function and returns the
// headline and steps. Plans come from the shared couple fixture, often with a JSON override that
// replaces just the part under test. Where a sentence carries a projected amount, usually just its
// fixed beginning is compared.
TEST(QuestionCatalogue, GroupsPatternsAndLinks) {
  const auto& qs = scenarioQuestions();
  // Fatal, because the next line reads the first element. The group counts and the pattern counts
  // below each add up to this same 81, so a new question changes all three.
  ASSERT_EQ(qs.size(), 81u);
  EXPECT_EQ(qs.front().id, "afford-retire-now");
  std::set<std::string> ids;
  std::map<std::string, int> groups, patterns;
  int answered = 0;
  for (const ScenarioQuestion& q : qs) {
    // insert reports false in second when the id is already in the set, so a duplicate fails under
    // its own name.
    EXPECT_TRUE(ids.insert(q.id).second) << q.id;
    EXPECT_FALSE(q.requires_.empty()) << q.id;
    ++groups[q.groupLabel];
    ++patterns[std::string(toString(answerPattern(q).pattern))];
    // Questions with follow-up data are the ones with a computed answer. The same field selects
    // the questions that the EveryAnswerOnTheCouple test runs.
    if (q.followUp) ++answered;
  }
  // One count for each group, in the order of scenarioGroups(). The loop indexes this list by
  // group, so a new group needs its count added here at the same position.
  const std::vector<int> expected = {14, 14, 14, 8, 13, 18};
  for (size_t i = 0; i < scenarioGroups().size(); ++i) EXPECT_EQ(groups[scenarioGroups()[i]], expected[i]) << i;
  EXPECT_EQ(patterns["how-to"], 2);
  EXPECT_EQ(patterns["tool"], 48);
  EXPECT_EQ(patterns["guided"], 9);
  EXPECT_EQ(patterns["explainer"], 22);
  // Indexing a map with a missing key inserts a zero, so this holds because no question was
  // tallied under "odds". The four counts above already make 2 + 48 + 9 + 22 = 81.
  EXPECT_EQ(patterns["odds"], 0);
  EXPECT_EQ(answered, 33);

  // The lookup is dereferenced without a check, so the ids passed here must exist in the
  // catalogue; an unknown id gives a null pointer, as the last check of this block shows.
  const auto patternOf = [](const char* id) { return answerPattern(*findQuestion(id)).pattern; };
  EXPECT_EQ(patternOf("reduce-spending-bad-markets"), AnswerPatternKind::how_to);
  EXPECT_EQ(patternOf("relocate-state"), AnswerPatternKind::tool);
  EXPECT_EQ(patternOf("future-tax-law"), AnswerPatternKind::guided);
  EXPECT_EQ(patternOf("mega-backdoor-roth"), AnswerPatternKind::explainer);
  EXPECT_EQ(findQuestion("nope"), nullptr);

  // A bare screen path takes its "add" anchor; a link with a query or hash, or to a
  // screen without one, stays as written.
  EXPECT_EQ(findQuestion("salary-bonus-changes")->requires_[0].href, "/income#income-add-income");
  EXPECT_EQ(findQuestion("spousal-survivor-benefits")->optional[0].href, "/what-if?tab=survivor");
  EXPECT_EQ(findQuestion("diversify-heir-bequests")->requires_[0].href, "/estate");
  EXPECT_EQ(findQuestion("qcd")->optional[0].href, "/taxes?tab=adjustments#pa-qcd");

  // Four questions stand out of their group's run in the catalogue order.
  const auto at = [&](const char* id) {
    // Gives the position in the catalogue. An id that is not found gives qs.size(), one past the
    // last position.
    return std::find_if(qs.begin(), qs.end(), [&](const ScenarioQuestion& q) { return q.id == id; }) - qs.begin();
  };
  EXPECT_EQ(at("basic-standard-of-living"), at("medicare-irmaa") + 1);
  EXPECT_EQ(at("income-gap-then-back") + 1, at("severe-market-decline"));
  EXPECT_EQ(findQuestion("basic-standard-of-living")->groupLabel, "Spending");
}

TEST(QuestionCatalogue, Readiness) {
  // An empty plan: no people, records, filing details or state.
  plan::Plan empty;
  empty.taxes.state = "";
  for (const ScenarioQuestion& q : scenarioQuestions()) {
    const QuestionReadiness r = questionReadiness(q, empty);
    // Just one question is ready without data. Its list of required inputs is not empty, as the
    // catalogue test demands of each question, so what it requires must already be met by an empty
    // plan.
    EXPECT_EQ(r.ready, q.id == "inheritance") << q.id;
  }

  plan::Plan one = couple();
  // Dropping the spouse leaves one person, whose sex is then set. The question is ready although
  // its single optional input stays unmet, which shows that optional inputs do not hold readiness
  // back.
  one.individuals.resize(1);
  one.individuals[0].sex = plan::Sex::male;
  const QuestionReadiness longer = questionReadiness(*findQuestion("living-longer"), one);
  EXPECT_TRUE(longer.ready);
  ASSERT_EQ(longer.optional.size(), 1u);
  EXPECT_FALSE(longer.optional[0].met);

  // Every required input met: ready, whatever the optional ones say.
  const QuestionReadiness spousal = questionReadiness(*findQuestion("spousal-survivor-benefits"), couple());
  EXPECT_TRUE(spousal.ready);
  EXPECT_EQ(std::count_if(spousal.optional.begin(), spousal.optional.end(), [](auto& r) { return !r.met; }), 2);
  const QuestionReadiness afford = questionReadiness(*findQuestion("afford-retire-now"), couple());
  // Fatal, because the labels at positions 0 and 2 are read next. The order of the requirements is
  // part of what is checked.
  ASSERT_EQ(afford.requires_.size(), 3u);
  EXPECT_EQ(afford.requires_[0].label, "Individuals entered");
  EXPECT_EQ(afford.requires_[2].label, "Investments or income entered");
}

// The values are positional: whether the money lasts, the years, the year it runs out (none here),
// then the ending balance. Reordering the fields of RunSummary would change what these helpers
// build.
RunSummary lasted(int64_t years, double ending) { return {true, years, std::nullopt, ending, 0}; }
// The arguments come as year, then years, but the initialiser puts the years first. Both are
// int64_t, so a swapped call still compiles: shortIn(2058, 28) means the money runs out in 2058
// after 28 years.
RunSummary shortIn(int64_t year, int64_t years) { return {false, years, year, 0, 0}; }

TEST(QuestionCatalogue, RunSentences) {
  // The cents are rounded away: 1,234,567.4 prints as $1,234,567.
  EXPECT_EQ(runSentence(lasted(35, 1234567.4)), "the money lasts all 35 modeled years, ending at $1,234,567");
  EXPECT_EQ(runSentence(shortIn(2058, 28)), "the money runs out in 2058 — 28 years in");
  const struct {
    // b is passed first and v second, and the sentences read from b to v. The rows cover both runs
    // lasting, both failing in the same year, both failing in different years, and a change in
    // each direction. Just the first row prints a balance difference, 1,000,000 - 900,000, so the
    // ending of 1 in later rows is a filler.
    RunSummary b, v;
    const char* text;
  } rows[] = {
      {lasted(35, 900000), lasted(35, 1000000),
       "Both runs fund the full horizon; the ending balance differs by $100,000."},
      {shortIn(2058, 28), shortIn(2058, 28),
       "Both runs run short in 2058, so this doesn't change when the money lasts until."},
      {shortIn(2058, 28), shortIn(2055, 25), "Depletion moves from 2058 to 2055."},
      {lasted(35, 1), shortIn(2055, 25),
       "This is what moves the plan from funding the full horizon to running short in 2055."},
      {shortIn(2058, 28), lasted(35, 1),
       "This is what moves the plan from running short in 2058 to funding the full horizon."},
  };
  for (const auto& r : rows) EXPECT_EQ(compareRunsSentence(r.b, r.v), r.text);
}

// The default year in which questions are asked. It lies before the couple's 2030 retirement, so
// retirement is still ahead; tests of the retired case pass 2031 instead.
constexpr int64_t kYear = 2026;

// A failed answer is reported with its id and error text but does not stop the test: the caller
// gets an empty PlanAnswer. That is why callers that index steps should first assert the number of
// steps.
PlanAnswer ask(const char* id, const plan::Plan& plan, FollowUpAnswers answers = {}, int64_t year = kYear) {
  const refdata::RefDataHandle refData = refdata::bundledRefData();
  const QuestionAnswerResult r = recommendAnswer(id, AnswerInputs{plan, refData, answers, year});
  EXPECT_TRUE(r.ok) << id << ": " << r.error.value_or("");
  return r.answer.value_or(PlanAnswer{});
}

// Keeps just the step labels, in step order, so callers can check the first, the last or the whole
// list.
std::vector<std::string> labels(const PlanAnswer& a) {
  std::vector<std::string> out;
  for (const auto& s : a.steps) out.push_back(s.label);
  return out;
}

TEST(QuestionAnswers, EveryAnswerOnTheCouple) {
  // Every computed answer gives a headline and at least one step on an ordinary plan
  // (relocate-state waits for its state).
  for (const ScenarioQuestion& q : scenarioQuestions()) {
    // Questions without follow-up data are skipped, because the helper expects a successful answer
    // and would fail for an id that has none.
    if (!q.followUp) continue;
    const PlanAnswer a = ask(q.id.c_str(), couple());
    EXPECT_FALSE(a.headline.empty()) << q.id;
    if (q.id != "relocate-state") { EXPECT_FALSE(a.steps.empty()) << q.id; }
  }
}

TEST(QuestionAnswers, RetiringNowAndHowMuch) {
  const PlanAnswer early = ask("afford-retire-now", couple());
  EXPECT_EQ(early.headline, "Here's this plan run both ways — retiring in 2030 as entered, and retiring now.");
  // The count is fatal because fixed positions are read next: the planned run first, the run
  // retiring now second, and the note on what is held fixed last.
  ASSERT_EQ(early.steps.size(), 4u);
  // rfind with a start position of 0 can match only at the beginning, so a result of 0 means
  // "starts with". The rest of the label is left open because it depends on the projection. The
  // tests below use the same idiom.
  EXPECT_EQ(early.steps[0].label.rfind("Retiring as planned in 2030: the money", 0), 0u);
  EXPECT_EQ(early.steps[1].label.rfind("Retiring now, in 2026: the money", 0), 0u);
  EXPECT_EQ(early.steps[3].label, "What this comparison holds fixed");

  // A plan already retired answers with the one run it models.
  const PlanAnswer already = ask("afford-retire-now", couple(), {}, 2031);
  EXPECT_EQ(already.headline, "This plan already retires in 2030, so \"now\" is what it models.");
  ASSERT_EQ(already.steps.size(), 1u);
  EXPECT_EQ(already.steps[0].detail,
            "Against $72,000/year of Essentials spending and $0/year Discretionary, in "
            "today's dollars.");

  // The salary ends before retirement and both benefits start after it: no income in
  // the first retirement year, so none is set against the target.
  const PlanAnswer need = ask("how-much-do-i-need", couple());
  EXPECT_EQ(need.headline, "Here's what this plan can actually sustain, solved from your own numbers.");
  EXPECT_EQ(labels(need).front(), "The target this plan is funding: $72,000/year");
  for (const auto& l : labels(need)) EXPECT_EQ(l.find("Recurring income covers"), std::string::npos) << l;
  // A pension paid from the retirement year counts, at its yearly amount.
  const plan::Plan pensioned = couple(parseJsonText(R"({"income": [
      {"kind": "recurring", "id": "pension", "description": "Pension", "attributedTo": "primary",
       "monthlyAmountTodayDollars": 1000, "startYear": 2030, "escalation": {"kind": "none"},
       "taxTreatment": "ordinary", "category": "pension"}]})"));
  // 1,000 a month is 12,000 a year, with no escalation. The line takes the second position, right
  // after the spending target.
  EXPECT_EQ(labels(ask("how-much-do-i-need", pensioned))[1], "Recurring income covers $12,000/year of it");
  // The override empties the budget, and the first step then says so instead of showing a target
  // of zero.
  EXPECT_EQ(ask("how-much-do-i-need", couple(parseJsonText(R"({"budget": []})"))).steps[0].label,
            "No budget lines entered");
}

TEST(QuestionAnswers, BudgetTotalsAreTheProjectionsFirstRetirementYear) {
  // Retiring in 2030, asked in 2026, at 3 % inflation: each line as the projection
  // counts it in 2030, in today's dollars.
  const plan::Plan p = couple(parseJsonText(R"({
    "retirement": {"inflation": {"kind": "constant", "ratePerYear": 0.03}},
    "budget": [
      {"id": "living", "category": "Living", "description": "Living", "amount": 6000, "frequency": "monthly",
       "retirementAmount": 5000},
      {"id": "trips", "category": "Travel", "description": "Trips", "amount": 12000, "frequency": "annual",
       "frequencyMultiplier": 0.5, "priority": "Optional"},
      {"id": "school", "category": "Kids", "description": "School", "amount": 10000, "frequency": "annual",
       "stopYear": 2028},
      {"id": "dues", "category": "Other", "description": "Dues", "amount": 1200, "frequency": "annual",
       "inflationApplies": false}]})"));
  // The totals are tested directly here, and through the printed answer at the end. Trips is the
  // one line marked Optional, so it alone makes up the optional total; the other lines count as
  // required.
  const answers::BudgetTotals t = answers::budgetTotals(p, kYear);
  // 5,000 a month in retirement; school has ended; dues stay 1,200 in 2030 dollars.
  EXPECT_NEAR(t.required, 60000 + 1200 / std::pow(1.03, 4), 1e-6);
  // 12,000 x 0.5 = 6,000.
  EXPECT_NEAR(t.optional, 6000, 1e-6);  // a multiplier of 0.5 a year
  EXPECT_NEAR(t.total, t.required + t.optional, 1e-9);
  // 1,200 / 1.03^4 is about 1,066.18, so the sum is 60,000 + 1,066.18 + 6,000 = 67,066.18, printed
  // in whole dollars. Counting the dues at their full 1,200 would print $67,200.
  EXPECT_EQ(labels(ask("how-much-do-i-need", p)).front(), "The target this plan is funding: $67,066/year");
}

TEST(QuestionAnswers, StressedRatesAndAddedLines) {
  // 18 % entered and 6 points asked: the run is at the 20 % cap, and says so.
  const plan::Plan health = couple(parseJsonText(R"({"retirement": {"healthInflationRate": 0.18}})"));
  // Follow-up answers are passed as text, and this one is in percentage points, while the plan
  // holds the rate as a fraction: 0.18 and "6" make 24 %, which is over the cap.
  const PlanAnswer h = ask("healthcare-exceeds-assumptions", health, {{"healthBump", "6"}});
  ASSERT_GE(h.steps.size(), 2u);
  EXPECT_EQ(h.steps[1].label.rfind("At 20.0%/year: ", 0), 0u);
  // The detail reports the increase really applied, 20.0 - 18.0 = 2.0, next to the 6.0 asked for,
  // so a capped run is not mistaken for the full request.
  EXPECT_EQ(
      h.steps[1].detail.rfind("2.0% above what the plan assumes (the 6.0% asked for, capped at 20.0% a year).", 0), 0u)
      << h.steps[1].detail;
  // Read from the end because the number of steps in between is not fixed here; only a minimum of
  // two was asserted.
  EXPECT_EQ(h.steps.back().label, "No long-term-care scenario is modeled");

  const PlanAnswer tax = ask("future-tax-law", couple());
  // No follow-up answer is passed, so the 3% is the question's own default. The dollar figure
  // after it comes from the projection and is left open.
  EXPECT_EQ(tax.steps[1].label.rfind("With every federal ordinary bracket 3% higher: $", 0), 0u) << tax.steps[1].label;
  EXPECT_EQ(tax.steps[0].detail.rfind("Filing as MarriedFilingJointly in TX, with the money", 0), 0u);

  const PlanAnswer support = ask("alimony-child-support", couple(), {{"supportYears", "3"}});
  // The last year is inclusive: three years from 2030 are 2030, 2031 and 2032. The answer sets
  // just the number of years, so the $1,500 a month is a default, and 1,500 x 12 x 3 gives the
  // $54,000 checked next.
  EXPECT_EQ(support.steps[1].label.rfind("Paying $1,500/month from 2030 through 2032: ", 0), 0u);
  EXPECT_EQ(support.steps[1].detail.rfind("$54,000 in total over 3 years,", 0), 0u);

  const PlanAnswer rent = ask("rent-a-room", couple());
  // The counts come from the fixture, and one of each must read in the singular.
  EXPECT_EQ(rent.steps[0].detail, "This plan holds 1 home and 1 rental property.");
  EXPECT_EQ(rent.steps[1].label.rfind("Adding $800/month of room rent: ", 0), 0u);
  // The answer given replaces the default cost and is already a yearly amount, so it is printed
  // without multiplying by 12.
  EXPECT_EQ(ask("rv-timeshare", couple(), {{"carryingCost", "2500"}}).steps[1].label.rfind("Adding $2,500/year", 0),
            0u);

  // With no state chosen there is nothing to compare, so the headline asks for one. Choosing the
  // plan's own state, TX, is answered too, but with no steps.
  EXPECT_EQ(ask("relocate-state", couple()).headline,
            "Pick a state above to see how this plan's numbers would change.");
  const PlanAnswer same = ask("relocate-state", couple(), {{"candidateState", "TX"}});
  EXPECT_EQ(same.headline, "That's this plan's current state (TX) — pick a different one to compare.");
  EXPECT_TRUE(same.steps.empty());
  const PlanAnswer fromCa =
      ask("relocate-state", couple(parseJsonText(R"({"taxes": {"state": "CA"}})")), {{"candidateState", "TX"}});
  // Searched anywhere in the text rather than at the start, because a projected amount comes
  // before these words. The direction of the difference is checked, not its size.
  EXPECT_NE(fromCa.steps[0].detail.find(" less across the full projection."), std::string::npos)
      << fromCa.steps[0].detail;
}

TEST(QuestionAnswers, ReadFromThePlan) {
  // QCDs come only from an IRA (IRC §408(d)(8)).
  const plan::Plan only401k = couple(parseJsonText(R"({"investments": [
      {"id": "k", "description": "Work plan", "bucket": "401k", "balance": 500000, "ownedBy": "primary"}]})"));
  // The explanation is the last step, so it is read from the back. A plan with only a 401k and a
  // plan with no investments get different explanations.
  EXPECT_EQ(labels(ask("qcd", only401k)).back(), "A QCD can only come from an IRA");
  EXPECT_EQ(labels(ask("qcd", couple(parseJsonText(R"({"investments": []})")))).back(),
            "No tax-deferred account is entered");
  // The fixture does hold an IRA, so neither explanation is added and a single step remains.
  EXPECT_EQ(ask("qcd", couple()).steps.size(), 1u);

  // Only pensions and annuities carry a survivor election: not the salary, not SS.
  EXPECT_EQ(labels(ask("pension-survivor-option", couple())).front(), "No pension-like income stream is entered");
  const plan::Plan pensions = couple(parseJsonText(R"({"income": [
      {"kind": "recurring", "id": "salary", "description": "Salary", "attributedTo": "primary",
       "monthlyAmountTodayDollars": 8000, "startYear": 2026, "stopYear": 2029, "escalation": {"kind": "none"},
       "taxTreatment": "ordinary", "category": "employment"},
      {"kind": "recurring", "id": "p1", "description": "City pension", "attributedTo": "primary",
       "monthlyAmountTodayDollars": 2000, "startYear": 2030, "escalation": {"kind": "none"},
       "taxTreatment": "ordinary", "category": "pension", "survivorBenefitPercent": 0},
      {"kind": "recurring", "id": "p2", "description": "Annuity", "attributedTo": "spouse",
       "monthlyAmountTodayDollars": 500, "startYear": 2030, "escalation": {"kind": "none"},
       "taxTreatment": "ordinary", "category": "annuity", "survivorBenefitPercent": 0.5}]})"));
  const PlanAnswer ps = ask("pension-survivor-option", pensions);
  // Three streams are entered but only two get a step: the salary is passed over, and the pension
  // and annuity follow in the order entered. The missing survivor scenario comes after them.
  ASSERT_EQ(ps.steps.size(), 4u);
  // A percentage of 0 still counts as an election and gets its own step; it must not be treated as
  // a missing value.
  EXPECT_EQ(ps.steps[0].label, "\"City pension\" is set to 0% survivor benefit");
  // The plan stores the share as a fraction, 0.5, and the sentence shows it as 50%.
  EXPECT_EQ(ps.steps[1].label, "\"Annuity\" is set to 50% survivor benefit");
  EXPECT_EQ(ps.steps[1].detail.rfind("50% of this stream continues", 0), 0u);
  EXPECT_EQ(ps.steps[2].label, "No survivor scenario is configured");

  // Backdoor Roth: the fixture's IRA prorates; an IRA covered by basis, answered "no", does not.
  EXPECT_EQ(labels(ask("backdoor-roth", couple())).front(), "The pro-rata rule would apply here");
  // The basis equals the balance, 7,000 - 7,000 = 0, so no pre-tax money is left to prorate. The
  // follow-up answer then rules out IRAs that the plan does not list.
  const plan::Plan covered = couple(parseJsonText(R"({"investments": [
      {"id": "ira", "description": "IRA", "bucket": "traditional-ira", "balance": 7000, "iraBasis": 7000,
       "ownedBy": "primary"}]})"));
  const PlanAnswer clean = ask("backdoor-roth", covered, {{"untrackedIraBalances", "no"}});
  // The whole list is compared, so an extra step fails too. The unanswered case below has three
  // steps instead of these two.
  EXPECT_EQ(labels(clean),
            (std::vector<std::string>{"No other pre-tax IRA balance shows up in this plan",
                                      "Nondeductible (IRA basis) tracking affects the math either way"}));
  EXPECT_EQ(ask("backdoor-roth", covered).steps.size(), 3u);  // unanswered reads as "not sure"

  const plan::Plan child = couple(parseJsonText(R"({"children": [
      {"id": "c", "name": "Kim", "dateOfBirth": "2015-05-01", "collegeStartAge": 18, "collegeYears": 4,
       "annualCostTodayDollars": 30000}]})"));
  // Starting age 18 is reached in 2015 + 18 = 2033, and four years including that one end in 2033
  // + 4 - 1 = 2036.
  EXPECT_EQ(labels(ask("college-grad-school", child)).front(), "Kim: $30,000/yr (today's $) for 4 years, 2033–2036");

  const plan::Plan care = couple(parseJsonText(R"({"ltcScenarios": [
      {"id": "a", "description": "", "enabled": true, "forIndividual": "spouse", "startAge": 85, "durationYears": 1,
       "annualCostTodayDollars": 100000, "costInflationRate": 0.05},
      {"id": "b", "description": "Off", "enabled": false}]})"));
  const PlanAnswer ltc = ask("ltc-needed", care);
  // Two scenarios are entered but the second is disabled, so just one is counted, in the singular.
  EXPECT_EQ(ltc.headline, "Here's what this plan already models for long-term care (1 active scenario).");
  ASSERT_EQ(ltc.steps.size(), 1u);
  // The scenario names its person by the id "spouse"; the label shows that person's name in the
  // fixture, Sam. A duration of 1 must read "1 year".
  EXPECT_EQ(ltc.steps[0].label, "Care for Sam starting at age 85: $100,000/yr (today's $) for 1 year");
  EXPECT_EQ(ltc.steps[0].detail.rfind("Starting at age 85, escalating at 5%/yr, no insurance offset configured.", 0),
            0u);

  plan::Plan widowed = couple(parseJsonText(R"({"retirement": {"survivorScenario":
      {"deceasedId": "spouse", "deceasedYear": 2040}}})"));
  // The spouse is removed after the plan is built, so the survivor scenario names an id that no
  // longer belongs to a person. The label then falls back to the id itself, "spouse", in place of
  // a name.
  widowed.individuals.resize(1);
  EXPECT_EQ(labels(ask("spousal-survivor-benefits", widowed)).front(),
            "This plan has a survivor scenario configured — spouse passes away in 2040");
  EXPECT_EQ(ask("ss-benefit-cut", couple()).headline,
            "This plan doesn't currently stress-test a Social Security benefit cut.");
}

TEST(QuestionAnswers, HomesFeesAndProjectionReadings) {
  const PlanAnswer stay = ask("sell-downsize-stay", couple());
  // The home's description is quoted in the headline, with the full stop inside the closing
  // quotation mark.
  EXPECT_EQ(stay.headline, "Here's what this plan's numbers show about selling \"The house.\"");
  EXPECT_EQ(ask("sell-downsize-stay", couple(parseJsonText(R"({"homes": []})"))).headline,
            "No home is entered in this plan.");

  const plan::Plan borrowing = couple(parseJsonText(R"({"homes": [
      {"id": "home", "description": "The house", "currentValue": 500000, "costBasis": 300000,
       "heloc": {"monthlyPayment": 500, "currentBalance": 20000, "interestRate": 0.08},
       "reverseMortgage": {"originationYear": 2035, "interestRate": 0.06, "annualDrawTodayDollars": 10000}}]})"));
  const PlanAnswer b = ask("reverse-mortgage-heloc", borrowing);
  ASSERT_EQ(b.steps.size(), 4u);
  // The payment is entered by the month and shown by the year: 500 x 12 = 6,000. The HELOC steps
  // come before the reverse mortgage, whose label is at position 2.
  EXPECT_EQ(b.steps[0].label, "\"The house\" has a HELOC configured — $6,000/yr required payment");
  EXPECT_EQ(b.steps[2].label, "\"The house\" has a reverse mortgage configured — draws start at age 62");

  EXPECT_EQ(ask("fee-drag", couple()).headline, "No investment fees are configured in this plan.");
  // The fixture has no fees, as the line above shows, so the 1% advisory fee is what brings the
  // cost estimate into the answer. Its amount depends on the projection and is left open.
  const PlanAnswer fees = ask("fee-drag", couple(parseJsonText(R"({"retirement": {"advisoryFeeRate": 0.01}})")));
  EXPECT_EQ(fees.headline, "Here's what this plan's own fee settings cost it over the projection.");
  EXPECT_EQ(fees.steps[0].label.rfind("Fees cost this plan roughly $", 0), 0u) << fees.steps[0].label;

  const PlanAnswer n = ask("niit", couple());
  // Which of the two headlines appears depends on the projected MAGI, so either is accepted. The
  // first also fixes the threshold shown for a couple filing jointly, $250,000.
  EXPECT_TRUE(n.headline == "This plan's MAGI never crosses the $250,000 NIIT threshold (MarriedFilingJointly)." ||
              n.headline == "Here's what this plan's MAGI shows against the NIIT threshold.")
      << n.headline;
}

TEST(QuestionAnswers, HomeSaleScanStartsInTheFirstProjectedYear) {
  // Spending no sale can carry: every tested year fails, and the scan is said to have
  // started in the first year the projection runs (today, or the year asked in once
  // retired), never in a start year already past or before the projection begins.
  const plan::Plan lavish = couple(parseJsonText(R"({"budget": [{"id": "living", "category": "Living",
      "description": "Living", "amount": 30000, "frequency": "monthly"}]})"));
  // The two years lie on either side of the 2030 retirement. Both list elements must have the same
  // type for the loop to compile, hence the explicit int64_t.
  for (const int64_t year : {kYear, int64_t{2031}}) {
    const PlanAnswer a = ask("sell-downsize-stay", lavish, {}, year);
    // Fatal, because the second step is read next; without it a missing step would be an
    // out-of-range access.
    ASSERT_EQ(a.steps.size(), 2u) << year;
    EXPECT_EQ(a.steps[1].label, "Selling \"The house\" at any year tested doesn't fully resolve the shortfall");
    // The expected start is built from the year asked in, so both passes check the same rule. The
    // last year tested is left open.
    EXPECT_EQ(a.steps[1].detail.rfind("Tested every 2 years from " + std::to_string(year) + " through ", 0), 0u)
        << a.steps[1].detail;
  }
}

TEST(QuestionAnswers, FailuresAreSentences) {
  const refdata::RefDataHandle refData = refdata::bundledRefData();
  const FollowUpAnswers none;
  // Calls the answer function directly, because the ask helper treats a failed answer as a test
  // failure. This id has no computed answer, so ok must be false.
  const QuestionAnswerResult noAnswer = recommendAnswer("retire-later", AnswerInputs{couple(), refData, none, kYear});
  EXPECT_FALSE(noAnswer.ok);
  // The error is dereferenced without a check, so a failed result must carry a message, and that
  // message must have text in it.
  EXPECT_FALSE(noAnswer.error->empty());
}

}  // namespace
}  // namespace vel::whatif
