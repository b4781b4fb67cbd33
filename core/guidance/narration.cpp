/*
 * Prepares a step's text for speech: swaps catalog entries for their spoken forms, refuses blank
 * or overlong text, and splits the rest to fit a token budget. White space is judged one decoded
 * code point at a time, so trimming and sentence splitting share one definition of a space. The
 * splitter does no token counting itself. It names the texts whose counts it lacks and expects to
 * be called again with the same input and a fuller map. Nothing is kept between calls, so the
 * count map carries all progress.
 */
#include "guidance/narration.hpp"

#include <algorithm>

#include "lib/content_hash.hpp"

namespace vel::guidance {

namespace {

// The code point starting at `at` and its length in bytes; a malformed byte reads as
// itself, one byte long (it is never white space).
struct NarrCodePoint {
  // U+FFFD when the byte starts no well-formed sequence.
  char32_t value;
  size_t bytes;
};

// `at` must lie inside `s`, since the first byte is read unchecked. The lead byte's high bits give
// the length and each continuation byte adds six bits: C2 A0 gives (0x02 << 6) | 0x20 = 0xA0, the
// no-break space, in 2 bytes.
NarrCodePoint narrDecodeAt(std::string_view s, size_t at) {
  const auto b0 = static_cast<unsigned char>(s[at]);
  // Tests the bound before reading, so a sequence cut off at the end of the text falls through to
  // the one-byte result.
  const auto cont = [&](size_t i) {
    return at + i < s.size() && (static_cast<unsigned char>(s[at + i]) & 0xC0) == 0x80;
  };
  const auto bits = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[at + i]) & 0x3F); };
  if (b0 < 0x80) return {b0, 1};
  if ((b0 & 0xE0) == 0xC0 && cont(1)) return {(static_cast<char32_t>(b0 & 0x1F) << 6) | bits(1), 2};
  if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2))
    return {(static_cast<char32_t>(b0 & 0x0F) << 12) | (bits(1) << 6) | bits(2), 3};
  if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3))
    return {(static_cast<char32_t>(b0 & 0x07) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3), 4};
  // A length of at least one on every path is what lets the callers' loops advance.
  return {0xFFFD, 1};
}

// JavaScript's WhiteSpace and LineTerminator, which trim() and \s both use.
bool narrIsJsSpace(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF: return true;
    default: return c >= 0x2000 && c <= 0x200A;
  }
}

// Bytes of white space starting at `at` (0 when none).
size_t narrSpaceAt(std::string_view s, size_t at) {
  // Callers step forward until they get 0, so a position at or past the end has to answer 0 rather
  // than be decoded.
  if (at >= s.size()) return 0;
  const auto cp = narrDecodeAt(s, at);
  return narrIsJsSpace(cp.value) ? cp.bytes : 0;
}

// A character beyond U+FFFF counts as two units, so this can differ from both the byte count and
// the number of characters.
size_t narrUtf16Length(std::string_view s) { return utf16Units(s).size(); }

// ASCII only: a byte of an accented letter counts as neither letter nor digit, so a catalog text
// directly beside one still stands alone.
bool narrAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool narrWordChar(char c) { return narrAsciiAlnum(c) || c == '_'; }
bool narrLettersOnly(std::string_view s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

struct NarrOccurrence {
  size_t start;
  size_t end;  // past the suffix
  // Length including the suffix; the sort key that decides which of two overlapping occurrences
  // wins.
  size_t units;
  // Points into the caller's catalog, so an occurrence must not outlive it.
  const PronunciationEntry* entry;
  std::string_view suffix;
};

// The first occurrence of `entry`'s text standing alone (plural: followed by "'s" or
// "s"), with no letter or digit on either side.
std::optional<NarrOccurrence> narrFirstOccurrence(std::string_view text, const PronunciationEntry& entry, bool plural) {
  // The entry's text must not be empty; applyPronunciations skips such entries first. After a
  // rejected match the search resumes one byte on, so a later occurrence can still qualify.
  const std::string_view needle = entry.text;
  for (auto at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) {
    if (at > 0 && narrAsciiAlnum(text[at - 1])) continue;
    const auto after = at + needle.size();
    const auto freeAt = [&](size_t i) { return i >= text.size() || !narrAsciiAlnum(text[i]); };
    std::string_view suffix;
    if (!plural) {
      // For the entry IRA, "IRAs" fails here because of the "s" and is left to the plural search.
      // "IRA's" passes, as an apostrophe is no letter or digit, but the plural search also finds
      // it, and its 5 units beat 3 in applyPronunciations.
      if (!freeAt(after)) continue;
    } else if (text.substr(after, 2) == "'s" && freeAt(after + 2)) {
      suffix = "'s";
    } else if (text.substr(after, 1) == "s" && freeAt(after + 1)) {
      suffix = "s";
    } else {
      continue;
    }
    const auto end = after + suffix.size();
    return NarrOccurrence{at, end, narrUtf16Length(text.substr(at, end - at)), &entry, suffix};
  }
  return std::nullopt;
}

// No value means the text stays as written, which also covers a phonetic entry whose `say` is
// missing or blank.
std::optional<std::string> narrSpokenForm(const PronunciationEntry& entry) {
  switch (entry.mode) {
    case PronunciationMode::as_written: return std::nullopt;
    case PronunciationMode::spell_out: {
      std::string out;
      // Steps by code point, so the spaces never land inside a multi-byte character: "IRA" becomes
      // "I R A".
      for (size_t i = 0; i < entry.text.size();) {
        const auto n = narrDecodeAt(entry.text, i).bytes;
        if (i > 0) out += ' ';
        out.append(entry.text, i, n);
        i += n;
      }
      return out;
    }
    case PronunciationMode::phonetic: {
      if (!entry.say) return std::nullopt;
      const auto say = trimNarrationText(*entry.say);
      if (say.empty()) return std::nullopt;
      return std::string(say);
    }
  }
  return std::nullopt;
}

// Expects a number that is not negative, as a minus sign would be counted as a digit. A separator
// goes in wherever a multiple of three digits remains: 20001 has three left at index 2, giving
// "20,001".
std::string narrGrouped(long long n, std::string_view separator) {
  const auto digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// Blank pieces vanish here, so neither splitter returns an empty string.
void narrPushTrimmed(std::vector<std::string>& out, std::string_view piece) {
  const auto t = trimNarrationText(piece);
  if (!t.empty()) out.emplace_back(t);
}

// Paragraphs: split at every run of two or more line feeds.
std::vector<std::string> narrParagraphs(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  // Two line feeds must be adjacent to split; a line holding only blanks does not separate
  // paragraphs. The inner loop then skips the whole run, so "a\n\n\nb" gives "a" and "b".
  for (size_t at = text.find("\n\n"); at != std::string_view::npos; at = text.find("\n\n", start)) {
    narrPushTrimmed(out, text.substr(start, at - start));
    start = at;
    while (start < text.size() && text[start] == '\n') ++start;
  }
  narrPushTrimmed(out, text.substr(start));
  return out;
}

// Sentences: split at every run of white space after ".", "!" or "?" that comes
// before a capital letter A to Z or a digit.
std::vector<std::string> narrSentences(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '.' && text[i] != '!' && text[i] != '?') continue;
    size_t next = i + 1;
    while (const auto n = narrSpaceAt(text, next)) next += n;
    // Without white space after the mark there is no break, which keeps "3.5" whole; the
    // capital-or-digit test below keeps "e.g. the" whole.
    if (next == i + 1 || next >= text.size()) continue;
    const char c = text[next];
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) continue;
    narrPushTrimmed(out, text.substr(start, i + 1 - start));
    start = next;
    // The loop's own increment then lands exactly on the first character of the new sentence.
    i = next - 1;
  }
  narrPushTrimmed(out, text.substr(start));
  return out;
}

}  // namespace

// Returns a view into `text`, so the caller's buffer must outlive the result.
std::string_view trimNarrationText(std::string_view text) {
  size_t a = 0;
  while (const auto n = narrSpaceAt(text, a)) a += n;
  size_t b = text.size();
  while (b > a) {
    // Walks back over continuation bytes to the start of the last character. If the sequence
    // decoded there does not end exactly at `b`, the tail is malformed and counts as text, so
    // trimming stops.
    size_t lead = b - 1;
    while (lead > a && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    const auto cp = narrDecodeAt(text, lead);
    if (lead + cp.bytes != b || !narrIsJsSpace(cp.value)) break;
    b = lead;
  }
  return text.substr(a, b - a);
}

// Works in three passes: collect candidates, settle overlaps in favour of the longest, then
// rebuild the text from left to right. All positions refer to the original text, so a spoken form
// is not itself searched for further entries.
std::string applyPronunciations(std::string_view text, const std::vector<PronunciationEntry>& catalog) {
  std::vector<NarrOccurrence> found;
  for (const auto& entry : catalog) {
    if (entry.text.empty()) continue;
    if (auto plain = narrFirstOccurrence(text, entry, false)) found.push_back(*plain);
    if (narrLettersOnly(entry.text))
      if (auto plural = narrFirstOccurrence(text, entry, true)) found.push_back(*plural);
  }
  // With entries "Roth IRA" and "IRA", the longer one claims "Roth IRA" first. The stable sort
  // leaves exact ties in catalog order, so the earlier of two duplicate entries wins.
  std::stable_sort(found.begin(), found.end(), [](const NarrOccurrence& a, const NarrOccurrence& b) {
    return a.units != b.units ? a.units > b.units : a.start < b.start;
  });
  std::vector<NarrOccurrence> kept;
  for (const auto& o : found) {
    // Ends are exclusive, so occurrences that merely touch do not overlap.
    const bool overlaps = std::any_of(kept.begin(), kept.end(),
                                      [&](const NarrOccurrence& k) { return o.start < k.end && k.start < o.end; });
    if (!overlaps) kept.push_back(o);
  }
  // The cursor below only moves forward, so the occurrences must be back in text order.
  std::sort(kept.begin(), kept.end(),
            [](const NarrOccurrence& a, const NarrOccurrence& b) { return a.start < b.start; });
  std::string out;
  size_t cursor = 0;
  for (const auto& o : kept) {
    const auto spoken = narrSpokenForm(*o.entry);
    // An entry without a spoken form still held its place above, shielding its words from shorter
    // entries. Leaving the cursor alone copies those words unchanged with the next stretch.
    if (!spoken) continue;
    out.append(text.substr(cursor, o.start - cursor));
    out += *spoken;
    out.append(o.suffix);
    cursor = o.end;
  }
  out.append(text.substr(cursor));
  return out;
}

std::vector<std::string> findMissingPronunciations(std::string_view text,
                                                   const std::vector<PronunciationEntry>& catalog) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const bool capital = text[i] >= 'A' && text[i] <= 'Z';
    // A word starts only where no letter, digit or underscore precedes it, so the K of "401K" is
    // not examined as a word.
    if (!capital || (i > 0 && narrWordChar(text[i - 1]))) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && text[j] >= 'A' && text[j] <= 'Z') ++j;
    const auto word = text.substr(i, j - i);
    // Moves past the whole run before judging it, so a rejected run is not tried again from its
    // second letter. "IRAs" is rejected because the run IRA is followed by a letter.
    i = j;
    if (word.size() < 2 || (j < text.size() && narrWordChar(text[j]))) continue;
    const bool known =
        std::any_of(catalog.begin(), catalog.end(), [&](const PronunciationEntry& e) { return e.text == word; });
    if (!known && std::find(out.begin(), out.end(), word) == out.end()) out.emplace_back(word);
  }
  return out;
}

// The separators keep the fields apart: text "ab" with voice "c" differs from "a" with "bc". The
// voice goes in untrimmed. Changing the order or the trimming would change the stamps of existing
// clips.
std::string narrationSourceHash(std::string_view text, std::string_view voice, std::string_view instructions) {
  std::string source(trimNarrationText(text));
  source += '\0';
  source += voice;
  source += '\0';
  source += trimNarrationText(instructions);
  // The same FNV-1a "hash:length" as hashText, so clips stamped by the page still match.
  return contentHash(source);
}

std::optional<std::string> checkNarrationText(std::string_view text, std::string_view groupSeparator) {
  const auto trimmed = trimNarrationText(text);
  if (trimmed.empty()) return "This step has no instruction text to convert.";
  const auto length = static_cast<long long>(narrUtf16Length(trimmed));
  // Exactly 20,000 units pass; 20,001 are refused.
  if (length > kNarrationMaxChars)
    return "This step's instruction text is " + narrGrouped(length, groupSeparator) +
           " characters — that's unusually long for one step (it would take many separate API calls to narrate). "
           "Double-check this wasn't pasted by mistake.";
  return std::nullopt;
}

// Instructions of 300 tokens leave 2000 - 300 - 50 = 1650. From 1949 tokens upward the floor of 1
// applies.
long long narrationTokenBudget(std::optional<long long> instructionTokens) {
  return std::max(1LL, kNarrationRequestTokens - instructionTokens.value_or(0) - kNarrationTokenMargin);
}

// Packs greedily and keeps the order: with budget 10, counts 6, 3 and 4 give one group of the
// first two (9) and another of the third. The joiner's own tokens are not added to the sum, and a
// missing count is taken as 0.
std::vector<std::string> packNarrationPieces(const std::vector<std::string>& pieces,
                                             const std::vector<long long>& counts, std::string_view joiner,
                                             long long budget) {
  std::vector<std::string> groups;
  std::string current;
  // Tells a group that holds an empty piece from no group at all, which `current` being empty
  // could not.
  bool open = false;
  long long sum = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const long long count = i < counts.size() ? counts[i] : 0;
    // Requiring an open group lets a single piece over the budget through as its own group instead
    // of pushing an empty one before it.
    if (open && sum + count > budget) {
      groups.push_back(std::move(current));
      current.clear();
      open = false;
      sum = 0;
    }
    if (open) current += joiner;
    current += pieces[i];
    open = true;
    sum += count;
  }
  if (open) groups.push_back(std::move(current));
  return groups;
}

// Each stage asks for all the counts it lacks at once: first instructions and whole text, then
// paragraphs, then sentences of long paragraphs, then joined sentence groups. A caller that
// supplies every requested count therefore gets pieces by the fifth call at the latest. Blank text
// returns both lists empty.
NarrationSplit splitNarrationText(std::string_view text, std::string_view instructions,
                                  const std::map<std::string, long long, std::less<>>& counts) {
  const auto whole = trimNarrationText(text);
  if (whole.empty()) return {};
  NarrationSplit need;
  // The count of `s`, or none after noting that it is needed.
  const auto count = [&](std::string_view s) -> std::optional<long long> {
    if (const auto it = counts.find(s); it != counts.end()) return it->second;
    if (std::find(need.needCounts.begin(), need.needCounts.end(), s) == need.needCounts.end())
      need.needCounts.emplace_back(s);
    return std::nullopt;
  };
  const auto countsOf = [&](const std::vector<std::string>& list) {
    std::vector<long long> out;
    // The 0 is a placeholder; a missing count also fills `needCounts`, and each stage returns
    // before using such numbers.
    for (const auto& s : list) out.push_back(count(s).value_or(0));
    return out;
  };

  const auto trimmedInstructions = trimNarrationText(instructions);
  // Blank instructions need no count, so the budget is known at once: 2000 - 50 = 1950.
  std::optional<long long> budget =
      trimmedInstructions.empty() ? std::optional<long long>(narrationTokenBudget(std::nullopt)) : std::nullopt;
  if (!budget)
    if (const auto n = count(trimmedInstructions)) budget = narrationTokenBudget(*n);
  const auto wholeCount = count(whole);
  // Guards the two dereferences below: past this point both the budget and the whole text's count
  // are known.
  if (!need.needCounts.empty()) return need;
  if (*wholeCount <= *budget) return {.pieces = {std::string(whole)}, .needCounts = {}};

  const auto paragraphs = narrParagraphs(whole);
  const auto paragraphCounts = countsOf(paragraphs);
  if (!need.needCounts.empty()) return need;

  // Stays parallel to `paragraphs`; one that fits keeps an empty list, so the indexes still match
  // in the loop below.
  std::vector<std::vector<std::string>> sentencesOf(paragraphs.size());
  for (size_t i = 0; i < paragraphs.size(); ++i)
    if (paragraphCounts[i] > *budget) sentencesOf[i] = narrSentences(paragraphs[i]);
  std::vector<std::vector<long long>> sentenceCounts;
  for (const auto& sentences : sentencesOf) sentenceCounts.push_back(countsOf(sentences));
  if (!need.needCounts.empty()) return need;

  std::vector<std::string> units;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    if (paragraphCounts[i] <= *budget) {
      units.push_back(paragraphs[i]);
      continue;
    }
    for (auto& group : packNarrationPieces(sentencesOf[i], sentenceCounts[i], " ", *budget))
      units.push_back(std::move(group));
  }
  // A joined group is a new text whose own count may differ from the sum of its sentences, so it
  // may have to be counted in a further round.
  const auto unitCounts = countsOf(units);
  if (!need.needCounts.empty()) return need;
  return {.pieces = packNarrationPieces(units, unitCounts, "\n\n", *budget), .needCounts = {}};
}

}  // namespace vel::guidance
