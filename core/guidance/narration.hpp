#pragma once
// Narration of course steps: the pronunciation catalog applied to a step's text, the
// refusal of texts too odd to send, the split of a long text into pieces that fit one
// speech request, and the stamp of exactly what a clip speaks.
//
// Lengths and hashes are taken over UTF-16 code units and trimming follows the
// page's String.prototype.trim, so a hash stamped by an earlier build of the page
// still matches.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "guidance/narration.gen.hpp"

namespace vel::guidance {

// One speech request takes at most 2,000 tokens of input and instructions together;
// the margin keeps a piece clear of the limit when the service counts a little
// differently.
inline constexpr long long kNarrationRequestTokens = 2000;
inline constexpr long long kNarrationTokenMargin = 50;
// The longest text sent in one request, in UTF-16 code units after trimming.
inline constexpr long long kNarrationMaxChars = 20000;

// Trims white space as JavaScript's String.prototype.trim does (ASCII white space,
// no-break and other Unicode spaces, line and paragraph separators, the BOM).
std::string_view trimNarrationText(std::string_view text);

// The text to speak: every catalog entry's first plain and first plural occurrence,
// longest first, replaced by its spoken form.
std::string applyPronunciations(std::string_view text, const std::vector<PronunciationEntry>& catalog);

// Every distinct all-capitals word (two or more letters A to Z) that no catalog entry
// spells exactly, in order of first appearance.
std::vector<std::string> findMissingPronunciations(std::string_view text,
                                                   const std::vector<PronunciationEntry>& catalog);

// hashText of the trimmed text, NUL, the voice, NUL and the trimmed instructions.
std::string narrationSourceHash(std::string_view text, std::string_view voice, std::string_view instructions);

// A refusal sentence for a text that must not be sent, or none. `groupSeparator` is the
// user's digit-group separator (",", ".", a narrow space), written between groups of
// three digits of the length.
std::optional<std::string> checkNarrationText(std::string_view text, std::string_view groupSeparator);

// The input tokens a piece may use: 2,000 less the instructions' tokens and the
// margin, never below 1. None: the instructions are blank.
long long narrationTokenBudget(std::optional<long long> instructionTokens);

// Pieces joined into groups whose token counts (each piece counted on its own) stay
// within the budget; a single piece over the budget is a group of its own.
std::vector<std::string> packNarrationPieces(const std::vector<std::string>& pieces,
                                             const std::vector<long long>& counts, std::string_view joiner,
                                             long long budget);

// One round of splitting `text` into pieces of at most the budget's tokens: by
// paragraph, then a long paragraph by sentence. `counts` holds the token counts known
// so far, by exact text. When the split needs a count it does not have, the answer
// lists those texts in `needCounts` (and no pieces); the caller counts them and calls
// again with the counts added.
NarrationSplit splitNarrationText(std::string_view text, std::string_view instructions,
                                  const std::map<std::string, long long, std::less<>>& counts);

}  // namespace vel::guidance
