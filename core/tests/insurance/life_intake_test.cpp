// The life-insurance intake's read: the need, financial and health bands with their
// rules, the next actions they lead to, and the start value read from a plan.
#include <gtest/gtest.h>

#include "insurance/life_intake.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::insurance {
namespace {

// These tests follow intake answers into three bands (need, financial and health), then into the
// next actions, and finally check the reverse direction, where a plan supplies starting values.
// Answers are written as JSON and go through the real parser, so a key left out means the question
// was not asked. A rejected answer fails the test and prints its JSON. The band functions are
// tested one at a time before processLifeIntake, which turns all three into one ordered list of
// actions.
LifeIntakeAnswers lifeAnswersOf(const Json& j) {
  LifeIntakeAnswers a;
  schema::Context ctx;
  EXPECT_TRUE(parseLifeIntakeAnswers(j, a, ctx)) << j.dump();
  return a;
}

// Every health rule must end with this sentence, whichever band it lands in.
const char* const kPrescreen = "A pre-screen read, not an underwriting decision — no carrier's rules are in this app.";

// The band is settled in steps. It can't say until reason, dependents and term are all answered.
// Lifetime cover for a need that ends, such as income or a debt, is then marked for a check, and
// the other complete answers here are supportable.
TEST(LifeIntake, NeedBand) {
  struct Case {
    const char* name;
    Json answers;
    const char* band;
    const char* label;
    const char* rule;  // the whole rule
  };
  // Being asked and being settled are different things. A term of "unknown" counts as answered and
  // still gives a supportable band, while a missing term does not. A target of "needs-analysis" is
  // read as no figure yet, so its rule ends like the one with no target at all.
  const Case cases[] = {
      {"a target figure alone",
       {{"targetBenefit", "$1M"}},
       "cant-say",
       "Not framed yet",
       "Still to ask: what the cover is for, who depends on them, how long it has to last. A needs amount cannot be "
       "run from a target figure alone — an amount with no purpose and no term behind it is a number somebody "
       "picked."},
      {"term missing",
       {{"primaryReason", "legacy-goal"}, {"dependents", "none"}},
       "cant-say",
       "Not framed yet",
       "Still to ask: how long it has to last. A needs amount cannot be run from a target figure alone — an amount "
       "with no purpose and no term behind it is a number somebody picked."},
      {"lifetime cover for replacing income",
       {{"primaryReason", "income-replacement"}, {"dependents", "spouse"}, {"coverageLength", "lifetime"}},
       "check",
       "Check the term",
       "The reason given is replacing income, which ends — at retirement, or when the debt is cleared — but the "
       "cover is set to last a lifetime. Both can be right, and the client should hear why before a permanent "
       "premium is quoted."},
      {"lifetime cover for a debt",
       {{"primaryReason", "mortgage-or-debt"}, {"dependents", "none"}, {"coverageLength", "lifetime"}},
       "check",
       "Check the term",
       "The reason given is clearing a mortgage or debt, which ends — at retirement, or when the debt is cleared — "
       "but the cover is set to last a lifetime. Both can be right, and the client should hear why before a "
       "permanent premium is quoted."},
      {"lifetime cover for estate liquidity, with a target",
       {{"primaryReason", "estate-liquidity"},
        {"dependents", "spouse-plus-adult-children"},
        {"coverageLength", "lifetime"},
        {"targetBenefit", "$2M"}},
       "supportable",
       "Supportable",
       "Estate liquidity, for a spouse and adult children, over a lifetime. A target figure is on the form; the "
       "needs amount below is what tests it."},
      {"twenty years for minor children, needs analysis as the target",
       {{"primaryReason", "income-replacement"},
        {"dependents", "minor-children"},
        {"coverageLength", "20-years"},
        {"targetBenefit", "needs-analysis"}},
       "supportable",
       "Supportable",
       "Replacing income, for minor children, over 20 years. No target figure yet — the needs amount below is where "
       "it comes from."},
      {"an unsettled term",
       {{"primaryReason", "business-protection"}, {"dependents", "none"}, {"coverageLength", "unknown"}},
       "supportable",
       "Supportable",
       "Protecting a business, for nobody named as dependent, over a term nobody has settled. No target figure yet "
       "— the needs amount below is where it comes from."},
  };
  for (const Case& c : cases) {
    const IntakeBand b = lifeNeedBand(lifeAnswersOf(c.answers));
    EXPECT_EQ(b.band, c.band) << c.name;
    EXPECT_EQ(b.label, c.label) << c.name;
    // The full sentence is compared because it is assembled from the answers. The list of what is
    // still to ask shrinks from three items to one when only the term is missing.
    EXPECT_EQ(b.rule, c.rule) << c.name;
  }
}

// Income and premium are both required before anything is said. After that, debts beyond a
// mortgage pull the band down to partial, unless a target benefit has been set against them.
TEST(LifeIntake, FinancialBand) {
  struct Case {
    const char* name;
    Json answers;
    const char* band;
    const char* ruleStart;
  };
  // The last row shows that it is the kind of debt that matters: a mortgage alone, with no target,
  // stays comfortable. The openings also pin the word order, since the partial rule names income
  // first and the comfortable rule names the premium first.
  const Case cases[] = {
      {"income without a premium", {{"incomeBand", "$300k+"}}, "cant-say", "Needs both an income and a premium"},
      {"premium without an income", {{"premiumBand", "$750+ / month"}}, "cant-say", "Needs both"},
      {"consumer debt, no target",
       {{"incomeBand", "$175k–$300k"}, {"premiumBand", "$300–$750 / month"}, {"majorDebts", "mortgage-plus-consumer"}},
       "partial",
       "$175k–$300k of income against $300–$750 / month, which they said is comfortable. But the debts named are "
       "more than a mortgage and no target benefit has been set against them"},
      {"business debt with a target",
       {{"incomeBand", "$300k+"},
        {"premiumBand", "$750+ / month"},
        {"majorDebts", "business-debt"},
        {"targetBenefit", "$2M"}},
       "comfortable",
       "$750+ / month against $300k+ of income is what this household said it could carry. There is no published"},
      {"a mortgage only, no target",
       {{"incomeBand", "$100k–$175k"}, {"premiumBand", "$150–$300 / month"}, {"majorDebts", "mortgage-only"}},
       "comfortable",
       "$150–$300 / month against $100k–$175k of income"},
  };
  for (const Case& c : cases) {
    const IntakeBand b = lifeFinancialBand(lifeAnswersOf(c.answers));
    EXPECT_EQ(b.band, c.band) << c.name;
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the rule begins with the expected text. The actual rule is printed on failure, since only
    // its opening is listed in the table.
    EXPECT_EQ(b.rule.rfind(c.ruleStart, 0), 0u) << c.name << ": " << b.rule;
  }
}

// The band depends on how many answers are flagged. One flag asks for more and two or more expect
// a rating, even when other questions are still blank. Without a flag, the blanks decide between
// nothing asked, part-answered and likely standard.
TEST(LifeIntake, HealthBand) {
  // The diagnosis note is present but empty, which counts as answered with nothing to disclose.
  // Removing the key would turn it into an unanswered question and change the band.
  const Json clean = {{"tobacco", "no"}, {"buildNote", "5'10\", 188 lb"}, {"diagnosisNote", ""}};
  // Each call works on its own copy, so one case's extra answers never reach another. The patch
  // overwrites a key that is already there, such as the diagnosis note, and adds the ones that are
  // not.
  auto cleanWith = [&](Json extra) {
    Json j = clean;
    j.merge_patch(extra);
    return j;
  };
  struct Case {
    const char* name;
    Json answers;
    const char* band;
    const char* label;
    const char* ruleStart;
  };
  // Ticked boxes carry different weight. Medications and hazardous activity each count as a flag
  // beside tobacco or a diagnosis. Family history does not: alone it leaves the screen at nothing
  // asked, and on clean answers it only adds a sentence. A recent DUI moves clean answers to ask
  // more, with wording that keeps it apart from health. Former tobacco use is not flagged.
  const Case cases[] = {
      {"nothing asked, boxes ticked", {{"familyHistory", true}}, "cant-say", "Nothing asked", "Tobacco, build and"},
      {"tobacco now, nothing else",
       {{"tobacco", "yes"}},
       "ask-more",
       "Ask more",
       "Tobacco or nicotine now — worth the detail before an application"},
      {"tobacco now and medications",
       {{"tobacco", "yes"}, {"currentMedications", true}},
       "expect-rating",
       "Expect a rating",
       "More than one thing carriers price for: tobacco or nicotine now, current medications. Cover is usually"},
      {"a blank diagnosis box once typed into counts as answered, not as a flag", clean, "likely-standard",
       "Likely standard", "Nothing flagged: tobacco, build and diagnosis all answered clean. A pre-screen read"},
      {"a note of only spaces is not a diagnosis", cleanWith({{"diagnosisNote", "   "}}), "likely-standard",
       "Likely standard", "Nothing flagged"},
      {"a typed diagnosis", cleanWith({{"diagnosisNote", "Type 2 diabetes"}}), "ask-more", "Ask more",
       "A disclosed diagnosis — worth the detail"},
      {"a hazardous activity and a diagnosis",
       cleanWith({{"hazardousActivity", true}, {"diagnosisNote", "Stent, 2023"}}), "expect-rating", "Expect a rating",
       "More than one thing carriers price for: a hazardous activity, a disclosed diagnosis."},
      {"all clean but a recent DUI", cleanWith({{"recentDuiOrBankruptcy", true}}), "ask-more", "Ask more",
       "Nothing on the health answers, but a recent DUI or bankruptcy is ticked"},
      {"no build answer",
       {{"tobacco", "former"}, {"diagnosisNote", ""}},
       "partial",
       "Part-answered",
       "Nothing asked so far is flagged, but build is still blank"},
      {"family history is noted", cleanWith({{"familyHistory", true}}), "likely-standard", "Likely standard",
       "Nothing flagged: tobacco, build and diagnosis all answered clean. Family history is noted, which carriers "
       "ask about and price for, though rarely decline on alone. A pre-screen read"},
  };
  for (const Case& c : cases) {
    const IntakeBand b = lifeHealthBand(lifeAnswersOf(c.answers));
    EXPECT_EQ(b.band, c.band) << c.name;
    EXPECT_EQ(b.label, c.label) << c.name;
    EXPECT_EQ(b.rule.rfind(c.ruleStart, 0), 0u) << c.name << ": " << b.rule;
    // The opening is checked above and the ending here, so the middle of a long rule can change
    // without breaking this test.
    EXPECT_TRUE(b.rule.ends_with(kPrescreen)) << c.name << ": " << b.rule;
  }
}

TEST(LifeIntake, NextActionsFollowTheBands) {
  // With no answers at all, none of the bands can say anything, and each contributes one action.
  // The order is fixed as need, financial, health.
  EXPECT_EQ(processLifeIntake(lifeAnswersOf(Json::object())).actions,
            (std::vector<std::string>{
                "Finish the coverage questions — purpose, dependents and term — before quoting anything.",
                "Ask what they earn and what premium they would be comfortable with — the two together are the "
                "affordability question.",
                "Complete the health screen before any application — a blank there is read as unanswered, not as a "
                "clean answer."}));
  // Each band lands on a middle result here: lifetime cover for replacing income needs a check, a
  // business debt without a target is partial, and current tobacco use is the single flag that
  // asks for more.
  const LifeIntakeRead checking = processLifeIntake(lifeAnswersOf({{"primaryReason", "income-replacement"},
                                                                   {"dependents", "spouse"},
                                                                   {"coverageLength", "lifetime"},
                                                                   {"incomeBand", "$300k+"},
                                                                   {"premiumBand", "$750+ / month"},
                                                                   {"majorDebts", "business-debt"},
                                                                   {"tobacco", "yes"}}));
  // Three bands give four actions, because the need band adds two: run the needs amount, then
  // settle the type of cover. The debt and health actions follow in band order.
  EXPECT_EQ(checking.actions,
            (std::vector<std::string>{
                "Run the needs amount from income, debts and the beneficiary goal on Survivor Protection.",
                "Settle term against permanent before a premium is quoted: the reason given ends, and the cover as "
                "set does not.",
                "Price the debts named into the target benefit.",
                "Get the detail behind the flagged answers before submitting; an informal carrier pre-screen costs "
                "nothing and a decline goes on their record."}));
  // The cover is again for a lifetime with the same income and premium, but the reason is a legacy
  // goal, no debts are named and the health answers are clean. The empty diagnosis note has to be
  // there for the health screen to count as complete.
  const LifeIntakeRead settled = processLifeIntake(lifeAnswersOf({{"primaryReason", "legacy-goal"},
                                                                  {"dependents", "none"},
                                                                  {"coverageLength", "lifetime"},
                                                                  {"incomeBand", "$300k+"},
                                                                  {"premiumBand", "$750+ / month"},
                                                                  {"tobacco", "no"},
                                                                  {"buildNote", "6'0\", 190 lb"},
                                                                  {"diagnosisNote", ""}}));
  EXPECT_EQ(settled.actions.back(), "Compare term against permanent only where a lifetime need is confirmed.");
  // The list shrinks from four actions to two, so an answered and unflagged intake does not keep
  // asking for missing details.
  EXPECT_EQ(settled.actions.size(), 2u);
}

// A minor child decides the answer first, whoever else is in the household. Without one, a couple
// gives spouse, or spouse plus adult children when there are grown children, and a single person
// gives none even with a grown child.
TEST(LifeIntake, StartValueDecidesDependentsByTheChildrensAges) {
  const Json pat = {{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1968-04-02"}};
  const Json sam = {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1969-08-30"}};
  // The birth date also serves as the id, so children in one case have different ids as long as
  // their dates differ.
  auto child = [](const char* born) { return Json{{"id", born}, {"name", "Kid"}, {"dateOfBirth", born}}; };
  struct Case {
    const char* name;
    Json people;
    Json children;
    LifeDependents dependents;
  };
  // Ages are counted against 2026, the year passed to lifeIntakeStart. A child born in 2012 is 14
  // and outweighs a grown sibling of 31, so the last couple still reads as having minor children.
  const Case cases[] = {
      {"one person, no children", Json::array({pat}), Json::array(), LifeDependents::none},
      {"one person, a child of ten", Json::array({pat}), Json::array({child("2016-05-01")}),
       LifeDependents::minor_children},
      {"one person, a grown child", Json::array({pat}), Json::array({child("1995-05-01")}), LifeDependents::none},
      {"a couple, no children", Json::array({pat, sam}), Json::array(), LifeDependents::spouse},
      {"a couple, grown children", Json::array({pat, sam}), Json::array({child("1995-05-01"), child("1998-01-01")}),
       LifeDependents::spouse_plus_adult_children},
      // Turns 18 in 2026: an adult for the year.
      {"a couple, a child turning 18", Json::array({pat, sam}), Json::array({child("2008-12-31")}),
       LifeDependents::spouse_plus_adult_children},
      {"a couple with a toddler", Json::array({pat, sam}), Json::array({child("2024-02-01")}),
       LifeDependents::minor_children},
      {"a couple, one grown and one minor", Json::array({pat, sam}),
       Json::array({child("1995-05-01"), child("2012-07-07")}), LifeDependents::minor_children},
  };
  for (const Case& c : cases) {
    Json part = {{"individuals", c.people}, {"children", c.children}};
    // A couple is recorded as filing jointly. Single people get no taxes part here, which leaves
    // their state at the one the plan record helper provides.
    if (c.people.size() == 2) part["taxes"] = {{"filingStatus", "MarriedFilingJointly"}, {"state", "OH"}};
    const LifeIntakeStart s = lifeIntakeStart(support::planRecord(part), 2026);
    // The expected value is wrapped because "none" is a real answer. An empty optional, meaning
    // nothing was decided, must not pass for it.
    EXPECT_EQ(s.dependents, std::optional(c.dependents)) << c.name;
    // Pat is listed first in every case, so the client's name and birth date have to come from the
    // first person, also for couples.
    EXPECT_EQ(s.client, "Pat") << c.name;
    EXPECT_EQ(s.dateOfBirth, "1968-04-02") << c.name;
  }
  // The bands come from the plan when it gives one; a small plan fills neither.
  const LifeIntakeStart bare = lifeIntakeStart(support::planRecord({{"individuals", Json::array({pat})}}), 2026);
  // No taxes were given for this plan, so the state here is the default of the record helper.
  EXPECT_EQ(bare.state, "TX");
  EXPECT_FALSE(bare.answers.incomeBand.has_value());
  EXPECT_FALSE(bare.answers.netWorthBand.has_value());
  // The dependents worked out from the family sit beside the answers, not in them. The intake's
  // own question therefore stays unanswered, and the list of filled items does not mention it.
  EXPECT_FALSE(bare.answers.dependents.has_value());
  EXPECT_TRUE(bare.filled.empty());
  // One taxable account of 2,500,000 is the only addition to the bare plan, so whatever gets
  // filled now must come from that balance.
  const LifeIntakeStart rich =
      lifeIntakeStart(support::planRecord({{"individuals", Json::array({pat})},
                                           {"investments", Json::array({{{"id", "b"},
                                                                         {"description", "b"},
                                                                         {"bucket", "taxable"},
                                                                         {"balance", 2500000},
                                                                         {"ownedBy", "primary"}}})}}),
                      2026);
  // 2,500,000 falls between two and five million, which picks this band. The label is compared
  // exactly, including its dash.
  EXPECT_EQ(rich.answers.netWorthBand, std::optional<std::string>("$2M–$5M"));
  // The list names in words only what the plan supplied. No income item appears, because holdings
  // alone do not fill the income band.
  EXPECT_EQ(rich.filled, (std::vector<std::string>{"what they hold"}));
}

}  // namespace
}  // namespace vel::insurance
