/*
 * Checks the insurance checkup, which turns a plan, a year and a list of findings into questions
 * with a status and lines of answer text. Most tests build a typed plan from a JSON part and call
 * the checkup directly, while the last sends raw JSON through the bindings. Cover in force is also
 * tested alone, since its totals feed the second question's text for a couple. Questions are
 * picked by position, so a change in their order or number breaks these tests.
 */
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "insurance/checkup.hpp"
#include "lib/error.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::insurance {
namespace {

// Runs the part through the plan parser, so defaults are filled in as for a real document. A part
// that does not parse throws with the list of issues, instead of dereferencing an empty plan.
plan::Plan typed(const Json& part) {
  schema::Context ctx;
  auto parsed = plan::parsePlanDocument(support::planDocument(part), ctx);
  if (!parsed.plan) throw Error(plan::planIssuesReport(parsed.issues));
  return *parsed.plan;
}

// Policies name their insured by these ids. The number of people also sets the number of
// questions: three for one person, four for a couple.
Json people(bool couple) {
  Json out = Json::array({{{"id", "primary"}, {"name", "Ann"}, {"dateOfBirth", "1955-03-01"}}});
  if (couple) out.push_back({{"id", "spouse"}, {"name", "Bob"}, {"dateOfBirth", "1956-07-01"}});
  return out;
}

TEST(CoverInForce, AnExpiredTermIsNotCounted) {
  // The end year is inclusive: cover ending in 2026 still counts in 2026, and cover ending in 2025
  // does not. A term without an end year counts, while one marked not in force is dropped without
  // being called expired, so the expired count is 1 and not 2. A blank policy name becomes
  // "Unnamed policy".
  Json part = {
      {"individuals", people(true)},
      {"termLife", Json::array({{{"id", "t1"},
                                 {"description", "Old"},
                                 {"insured", "primary"},
                                 {"faceAmount", 500000},
                                 {"coverageEndYear", 2025}},
                                {{"id", "t2"},
                                 {"description", "New"},
                                 {"insured", "primary"},
                                 {"faceAmount", 250000},
                                 {"coverageEndYear", 2026}},
                                {{"id", "t3"}, {"description", "Bob's"}, {"insured", "spouse"}, {"faceAmount", 100000}},
                                {{"id", "t4"},
                                 {"description", "Lapsed"},
                                 {"insured", "spouse"},
                                 {"faceAmount", 900000},
                                 {"inForce", false}}})},
      {"policies", Json::array({{{"id", "p1"}, {"description", " "}}})}};
  const CoverInForce c = coverInForce(typed(part), 2026);
  EXPECT_EQ(c.primary, 250000);
  EXPECT_EQ(c.spouse, 100000);
  EXPECT_EQ(c.expiredTermPolicies, 1);
  EXPECT_EQ(c.otherPolicies, std::vector<std::string>{"Unnamed policy"});

  CheckupInput in;
  in.currentYear = 2026;
  const auto questions = insuranceCheckup(typed(part), in);
  ASSERT_EQ(questions.size(), 4u);
  EXPECT_EQ(questions[1].answer[1],
            "Term life cover in force: $250,000 if Ann dies; $100,000 if Bob dies. 1 expired term policy not counted. "
            "Not counted: Unnamed policy.");
}

TEST(InsuranceCheckup, QuestionsAndCareStatus) {
  CheckupInput in;
  in.currentYear = 2026;
  // One person: three questions; no care event at all is not answered.
  auto one = insuranceCheckup(typed({{"individuals", people(false)}}), in);
  ASSERT_EQ(one.size(), 3u);
  EXPECT_EQ(one[0].title, "If I need care, what happens to the plan?");
  EXPECT_EQ(one[0].status, CheckupStatus::unanswered);
  EXPECT_EQ(one[0].statusLabel, "Not answered yet");
  EXPECT_EQ(one[0].answer[0], "Your plan has no care event in it, so the projection charges nothing for care.");
  EXPECT_EQ(one[1].answer[0],
            "There is no projection yet, so there is nothing to measure. Add your income and spending and this fills "
            "in.");
  EXPECT_EQ(one[2].status, CheckupStatus::unanswered);

  // A couple: four questions; two switched-off care events are still unanswered.
  Json part = {{"individuals", people(true)},
               {"ltcScenarios", Json::array({{{"id", "a"}, {"enabled", false}}, {{"id", "b"}, {"enabled", false}}})}};
  auto two = insuranceCheckup(typed(part), in);
  ASSERT_EQ(two.size(), 4u);
  EXPECT_EQ(two[0].status, CheckupStatus::unanswered);
  EXPECT_EQ(two[0].answer[0], "All 2 care events are switched off, so the projection charges nothing for care.");
  // One enabled event out of two is enough to leave unanswered. The event gives no age, length or
  // cost, so the 82, 3 years and $120,000 in the answer are defaults.
  part["ltcScenarios"][1]["enabled"] = true;
  two = insuranceCheckup(typed(part), in);
  EXPECT_EQ(two[0].status, CheckupStatus::attention);
  EXPECT_EQ(two[0].answer[0], "Your plan models care from age 82 for 3 years at $120,000 a year.");
  in.findings.push_back({"G14_NO_SURVIVOR_SCENARIO", "No survivor", "", ""});
  EXPECT_EQ(insuranceCheckup(typed(part), in)[1].status, CheckupStatus::unanswered);
}

TEST(InsuranceCheckup, ASavedQuoteIsComparedOnlyWithABenefit) {
  CheckupInput in;
  in.currentYear = 2026;
  const struct {
    Json quote;
    const char* line;  // the care answer's last line; null: no quote line
  } rows[] = {
      {nullptr, nullptr},
      // Named but never filled in past the carrier: saved, yet no column to compare.
      {{{"carrier", "Acme"}},
       "A long-term-care quote is saved with this plan, but it has no monthly benefit yet, so the comparison leaves "
       "it out."},
      {{{"carrier", "Acme"}, {"monthlyBenefit", 4500}, {"premiumAmount", 3200}},
       "A long-term-care quote is saved with this plan and is included in the comparison."},
      // The schema's blank quote, nothing typed: not a saved quote at all.
      {Json::object(), nullptr},
  };
  for (const auto& row : rows) {
    Json part = {{"individuals", people(false)}};
    // A null row leaves the key out, while an empty object stores a blank quote; both have to
    // produce no quote line.
    if (!row.quote.is_null()) part["ltcQuote"] = row.quote;
    // Copies the lines out, because the vector of questions is a temporary that ends with this
    // statement.
    const std::vector<std::string> answer = insuranceCheckup(typed(part), in)[0].answer;
    ASSERT_FALSE(answer.empty());
    if (row.line) {
      EXPECT_EQ(answer.back(), row.line) << row.quote.dump();
    } else {
      // With no care event and no quote line, the single line left is the one about the missing
      // care event.
      EXPECT_EQ(answer.size(), 1u) << row.quote.dump();
    }
  }
}

TEST(InsuranceCheckupBoundary, ProjectsThePlanForGuaranteedIncome) {
  const Json plan = support::planDocument({{"individuals", people(true)}});
  // The plan goes in as a document and not as a typed plan, so parsing, the lookup by name and the
  // conversion of the result to JSON are covered too.
  const Json out = bindings::callValue(
      "insuranceCheckup",
      Json{{"plan", plan},
           {"currentYear", 2026},
           {"findings", Json::array({{{"code", "G28_LTC_RISK_NOT_MODELED"}, {"title", "t"}, {"message", "m"}}})}});
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0]["statusLabel"], "Not answered yet");
  EXPECT_EQ(out[2]["key"], "guaranteedIncome");
}

}  // namespace
}  // namespace vel::insurance
