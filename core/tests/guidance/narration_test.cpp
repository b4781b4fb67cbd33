// Narration of course steps: the built-in pronunciation catalog applied to step texts,
// the words it misses, the text checks, the source hash the page and the core share,
// and the split of long texts into pieces by token counts.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "guidance/narration.hpp"
#include "lib/json.hpp"

namespace vel::guidance {
namespace {

std::vector<PronunciationEntry> builtInCatalog() {
  std::ifstream in(std::string(VEL_SOURCE_DIR) + "/src/training/pronunciations.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto json = Json::parse(text.str());
  std::vector<PronunciationEntry> out;
  for (const auto& row : json) {
    schema::Context ctx;
    PronunciationEntry e;
    EXPECT_TRUE(parsePronunciationEntry(row, e, ctx) && ctx.issues.empty()) << row.dump();
    out.push_back(e);
  }
  return out;
}

TEST(Pronunciations, BuiltInCatalogReadsWhole) {
  const auto catalog = builtInCatalog();
  ASSERT_EQ(catalog.size(), 94u);
  EXPECT_EQ(catalog.front().text, "AGI");
  EXPECT_EQ(catalog[12].text, "SS COLA");
  EXPECT_EQ(catalog.back().text, "LIM");
}

TEST(Pronunciations, RewriteTheFirstOccurrenceOfEachFormLongestFirst) {
  const auto catalog = builtInCatalog();
  const struct {
    const char* text;
    const char* spoken;
  } cases[] = {
      // Only the first occurrence of a form is rewritten.
      {"IRMAA and IRMAA", "Erma and IRMAA"},
      // The plural keeps its suffix after the spelled-out letters.
      {"RMDs are due", "R M Ds are due"},
      {"Your RMD's amount", "Your R M D's amount"},
      // The plain and the plural form are found separately, each once.
      {"One RMD, two RMDs, three RMDs", "One R M D, two R M Ds, three RMDs"},
      // The longer entry wins over the two it overlaps.
      {"SS COLA rises", "Social Security KOH-luh rises"},
      {"SEP-IRA rules", "sep I-R-A rules"},
      // A letter or digit on either side is no match; case matters.
      {"The MAGIC number", "The MAGIC number"},
      {"XAGI and agi", "XAGI and agi"},
      {"Form 86060", "Form 86060"},
      {"(AGI)", "(A G I)"},
      // Entries with punctuation and non-ASCII characters.
      {"Under §121 and a 401(k).", "Under section one twenty-one and a four-oh-one kay."},
      {"A 4% rule check", "A four percent rule check"},
      // Several entries in one text, written left to right.
      {"MAGI drives IRMAA; AGI does not.", "May-jye drives Erma; A G I does not."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(applyPronunciations(c.text, catalog), c.spoken) << c.text;
}

TEST(Pronunciations, SpokenFormFollowsTheMode) {
  const std::vector<PronunciationEntry> catalog = {
      {.text = "ETF", .mode = PronunciationMode::as_written, .say = std::nullopt},
      {.text = "NQ", .mode = PronunciationMode::phonetic, .say = "  "},
      {.text = "Roth", .mode = PronunciationMode::phonetic, .say = "  rawth "},
      {.text = "ÉTÉ", .mode = PronunciationMode::spell_out, .say = std::nullopt},
  };
  // As written, and phonetic with a blank say, leave the text and block shorter overlaps.
  EXPECT_EQ(applyPronunciations("ETF and NQ in a Roth", catalog), "ETF and NQ in a rawth");
  EXPECT_EQ(applyPronunciations("ÉTÉ", catalog), "É T É");
  EXPECT_EQ(applyPronunciations("Roths", catalog), "rawths");
}

TEST(Pronunciations, MissingWordsAreUnknownAllCapitalWords) {
  const auto catalog = builtInCatalog();
  EXPECT_EQ(findMissingPronunciations("The IRA, the XYZ and the ABC; XYZ again.", catalog),
            (std::vector<std::string>{"XYZ", "ABC"}));
  // One capital, mixed case, a letter or digit or underscore beside it: not a word to warn about.
  EXPECT_EQ(findMissingPronunciations("A Roth QQs Q1 QQ_ 1QQ IRMAA", catalog), std::vector<std::string>{});
  // Catalog texts match exactly: "SS" is known, "SSN" is not.
  EXPECT_EQ(findMissingPronunciations("SS and SSN.", catalog), std::vector<std::string>{"SSN"});
}

TEST(NarrationText, RefusesEmptyAndOverLongTexts) {
  EXPECT_EQ(checkNarrationText(" \n\t\u00a0", ","), "This step has no instruction text to convert.");
  EXPECT_EQ(checkNarrationText(std::string(20000, 'x'), ","), std::nullopt);
  // Trimmed first: padding does not count.
  EXPECT_EQ(checkNarrationText("  " + std::string(20000, 'x') + "\n", ","), std::nullopt);
  EXPECT_EQ(checkNarrationText(std::string(20001, 'x'), "."),
            "This step's instruction text is 20.001 characters — that's unusually long for one step (it would take "
            "many separate API calls to narrate). Double-check this wasn't pasted by mistake.");
  // Length in UTF-16 units: 10,001 emoji are 20,002 units.
  std::string emoji;
  for (int i = 0; i < 10001; ++i) emoji += "🙂";
  EXPECT_NE(checkNarrationText(emoji, ",")->find("20,002 characters"), std::string::npos);
}

TEST(NarrationSourceHash, MatchesThePageHashOfTrimmedTextVoiceAndInstructions) {
  // Expected values from the page's FNV-1a over UTF-16 units of
  // text.trim() + "\0" + voice + "\0" + instructions.trim().
  EXPECT_EQ(narrationSourceHash("  The R M D starts at 73.\n", "marin", "Speak calmly. "), "ceeaa58c:2b");
  EXPECT_EQ(narrationSourceHash("Café — 401(k) 🙂", "alloy", ""), "28627065:17");
  EXPECT_EQ(narrationSourceHash("x", "marin", "\u00a0\u2003"), "4920fa28:8");
  // Voice and instructions both change the stamp.
  EXPECT_NE(narrationSourceHash("x", "marin", ""), narrationSourceHash("x", "cedar", ""));
  EXPECT_NE(narrationSourceHash("x", "marin", ""), narrationSourceHash("x", "marin", "Slowly."));
}

TEST(NarrationSplit, BudgetLeavesRoomForInstructionsAndMargin) {
  EXPECT_EQ(narrationTokenBudget(std::nullopt), 1950);
  EXPECT_EQ(narrationTokenBudget(100), 1850);
  EXPECT_EQ(narrationTokenBudget(1950), 1);
  EXPECT_EQ(narrationTokenBudget(5000), 1);
}

TEST(NarrationSplit, PackingClosesAGroupBeforeItWouldPassTheBudget) {
  const std::vector<std::string> pieces = {"a", "b", "c", "d"};
  EXPECT_EQ(packNarrationPieces(pieces, {5, 5, 5, 5}, " ", 10), (std::vector<std::string>{"a b", "c d"}));
  EXPECT_EQ(packNarrationPieces(pieces, {5, 6, 4, 20}, "\n\n", 10), (std::vector<std::string>{"a", "b\n\nc", "d"}));
  EXPECT_EQ(packNarrationPieces({}, {}, " ", 10), std::vector<std::string>{});
}

// Runs the rounds of splitting with counts from `tokens`, as the page does with the
// host's counts; returns the pieces and the number of rounds.
std::pair<std::vector<std::string>, int> splitWith(const std::string& text, const std::string& instructions,
                                                   const std::function<long long(const std::string&)>& tokens) {
  std::map<std::string, long long, std::less<>> counts;
  for (int round = 1; round <= 8; ++round) {
    auto split = splitNarrationText(text, instructions, counts);
    if (split.needCounts.empty()) return {split.pieces, round};
    for (const auto& t : split.needCounts) counts[t] = tokens(t);
  }
  ADD_FAILURE() << "splitting did not settle";
  return {};
}

// One token per word, a simple stand-in for the host's count.
long long wordCount(const std::string& s) {
  long long n = 0;
  bool in = false;
  for (char c : s) {
    const bool space = c == ' ' || c == '\n';
    if (!space && !in) ++n;
    in = !space;
  }
  return n;
}

std::string words(int n, const std::string& word = "word") {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? " " : "") + word;
  return out;
}

TEST(NarrationSplit, LongTextsSplitByParagraphThenSentence) {
  EXPECT_EQ(splitWith("  \n ", "", wordCount).first, std::vector<std::string>{});
  // Within the budget: the trimmed text whole, after one round of counts.
  const auto small = splitWith("  Short text.\n\nTwo paragraphs.  ", "", wordCount);
  EXPECT_EQ(small.first, std::vector<std::string>{"Short text.\n\nTwo paragraphs."});
  EXPECT_EQ(small.second, 2);

  // Three paragraphs of 1,000 tokens with a budget of 1,950: three pieces.
  const auto p = words(1000);
  const auto three = splitWith(p + "\n\n\n" + p + "\n\n" + p, "", wordCount).first;
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0], p);

  // Instructions of 1,850 tokens leave 100: paragraphs of 60 go one per piece.
  const auto sixty = words(60);
  EXPECT_EQ(splitWith(sixty + "\n\n" + sixty, words(1850, "slow"), wordCount).first.size(), 2u);

  // A 5,000-token paragraph without sentence breaks stays one piece.
  const auto lump = splitWith(words(5000), "", wordCount).first;
  ASSERT_EQ(lump.size(), 1u);
  EXPECT_EQ(wordCount(lump[0]), 5000);

  // A long paragraph splits at sentence ends before a capital or digit, and the
  // sentences are packed back up to the budget with single spaces.
  const auto sentence = words(700, "Go") + ".";
  const auto tail = "4 " + words(10) + "! lower case. " + words(5);
  const auto para = sentence + "  " + sentence + "\n" + sentence + " " + tail;
  const auto pieces = splitWith(para, "", wordCount).first;
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], sentence + " " + sentence);
  EXPECT_EQ(pieces[1], sentence + " " + tail);
}

}  // namespace
}  // namespace vel::guidance
