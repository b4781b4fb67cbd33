/*
 * Turns a plan, its finding codes and the household's saved answers into short readings, each a
 * band, a heading and a sentence to show. The functions come in pairs: one reads the plan, and its
 * "fit" partner weighs the answers against that reading, looking at nothing in it but the band.
 * The plan reading therefore has to be made first and handed on. Within a function the first test
 * that matches returns, so the order of the tests is their priority. Nothing is kept between
 * calls, and a missing answer that a reading depends on gives "Can't say yet" instead of an error.
 */
#include "practice/intake.hpp"

#include <algorithm>
#include <optional>

#include "decisions/asset_location.hpp"
#include "health/contribution_room.hpp"

namespace vel::practice {
namespace {

// The chosen value of a question; none when absent, null or not text.
std::optional<std::string> answer(const Json& answers, const char* key) {
  // Anything but an object counts as no answers at all, so callers treat it like a question left
  // blank.
  if (!answers.is_object()) return std::nullopt;
  const auto it = answers.find(key);
  // The type is tested before `get`, so the conversion below runs on text alone and a stored null
  // or number cannot make it throw.
  if (it == answers.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool holds(const std::vector<std::string>& codes, std::string_view code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

IntakeReading cantSay(std::string rule) { return {IntakeBand::cant_say, "Can't say yet", std::move(rule)}; }

}  // namespace

IntakeReading conversionRoomReading(const std::vector<std::string>& codes, bool hasProjection) {
  // Must come before the code tests: with no projection the list may simply be empty, and that
  // would otherwise fall through to "No room found", a result no run had produced.
  if (!hasProjection)
    return cantSay("Needs the projection: conversion room is read from the years the engine has already run.");
  // Tested before headroom, so a plan that raises both G46 and G48 reads as near a cliff.
  // `rothFitReading` depends on that band to spot a clash with the household's aim.
  if (holds(codes, "G47_IRMAA_CLIFF_TRIM_OPPORTUNITY") || holds(codes, "G46_IRMAA_CLIFF_PROXIMITY"))
    return {IntakeBand::near_a_cliff, "Near a Medicare cliff",
            "Plan Health finds income sitting close to an IRMAA tier boundary (G46/G47); a conversion sized without "
            "that in view crosses it."};
  if (holds(codes, "G48_ROTH_CONVERSION_HEADROOM"))
    return {IntakeBand::room, "Room found",
            "Plan Health finds unused room below the target bracket in one or more years (G48)."};
  return {IntakeBand::no_room_found, "No room found",
          "Plan Health raises no conversion-headroom finding on this projection; the Roth screen's own candidates say "
          "whether a different pace changes that."};
}

IntakeReading rothFitReading(const Json& answers, const IntakeReading& room) {
  const auto aim = answer(answers, "aim");
  const auto comfort = answer(answers, "bracketComfort");
  // These two answers are required. The question of where the tax is paid from is not: left blank,
  // it cannot hold the reading back.
  if (!aim || !comfort)
    return cantSay("Needs the household's aim and how they feel about a bigger tax bill in a conversion year.");
  // Refusing the tax bill outranks the later tests, so a household that also wants to avoid
  // surcharges gets this sentence and not the next one.
  if (*comfort == "no")
    return {IntakeBand::tension, "Tension",
            "They would not accept a larger tax bill in a conversion year, and every conversion is one; the "
            "conversation is about whether the later saving is worth it to them."};
  // Both halves are needed. The same aim with a band of `room` moves on to the payment question.
  if (*aim == "avoid-medicare-surcharges" && room.band == IntakeBand::near_a_cliff)
    return {IntakeBand::tension, "Tension",
            "Their aim is to avoid Medicare surcharges and the plan already sits near a tier boundary; conversions "
            "pull the other way unless sized under it."};
  // An unanswered question is an empty optional, which never equals the text, so it falls through
  // to "Fits".
  if (answer(answers, "payTaxFrom") == "from-the-conversion")
    return {IntakeBand::tension, "Tension",
            "Paying the tax out of the converted amount shrinks what reaches the Roth; the comparison should be run "
            "on the net figure."};
  return {IntakeBand::fits, "Fits",
          "Their aim and comfort are consistent with what a conversion does; the Roth screen's candidates give the "
          "pace."};
}

IntakeReading locationReading(const plan::Plan& plan) {
  const size_t n = decisions::movableAccounts(plan).size();
  if (n == 0)
    return {IntakeBand::nothing_to_move, "Nothing to move",
            "No account with an allocation of its own is on the plan, so there is no location to change; the "
            "comparison needs at least one."};
  // The noun follows the count: 1 gives "1 account could hold", 3 gives "3 accounts could hold".
  return {IntakeBand::movable, "Something to compare",
          std::to_string(n) + " account" + (n == 1 ? "" : "s") +
              " could hold a different mix; the Asset Location screen scores each placement against the current one."};
}

IntakeReading locationFitReading(const Json& answers, const IntakeReading& location) {
  // Checked before the answer is read, so a household with nothing to move is not told that an
  // answer is needed.
  if (location.band != IntakeBand::movable)
    return cantSay("There is nothing to compare, so appetite does not come into it.");
  const auto willing = answer(answers, "willingToReposition");
  if (!willing) return cantSay("Needs to know whether they would move holdings between accounts.");
  if (*willing == "no")
    return {IntakeBand::tension, "Tension",
            "The comparison can show a better placement; they have said they will not move holdings, so the reading "
            "is information rather than a plan."};
  if (*willing == "only-without-realising-gains")
    return {IntakeBand::tension, "Tension",
            "Moves inside tax-deferred and Roth accounts realise nothing; moves out of taxable may, and the "
            "comparison does not model that cost."};
  // Reached by whatever text matched neither case above, not just by a plain yes.
  return {IntakeBand::fits, "Fits",
          "They would reposition; the Asset Location screen says where and what it is worth."};
}

IntakeReading contributionReading(const plan::Plan& plan, const refdata::FederalTaxData& federal) {
  const health::ContributionRoom room = health::contributionRoomFindings(plan, federal);
  std::vector<std::string> kinds;
  for (const health::ContributionFinding& f : room.findings) {
    // Skipped here but still present in `room.findings`, so a mega-backdoor finding alone leaves
    // `kinds` empty and reads as captured.
    if (f.kind == health::ContributionFindingKind::mega_backdoor) continue;
    const std::string kind(health::toString(f.kind));
    // Each kind is named once, in the order first found, however many findings share it: kinds A,
    // mega-backdoor, B, A become "A, B" in the sentence.
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  }
  if (!kinds.empty()) {
    std::string joined;
    for (const std::string& k : kinds) joined += (joined.empty() ? "" : ", ") + k;
    return {IntakeBand::money_on_the_table, "Money on the table",
            "Contribution Decisions finds room the plan is not using (" + joined +
                "); each line there cites the limit it is read against."};
  }
  // Tests the full list, not `kinds`, to tell a plan with no findings from one where the
  // mega-backdoor note was the one thing skipped. The band is the same; the sentence differs.
  if (room.findings.empty())
    return {IntakeBand::captured, "Captured",
            "Contribution Decisions raises nothing on this plan against the year's limits."};
  return {IntakeBand::captured, "Captured",
          "Only a mega-backdoor note is raised, which is a possibility rather than money left behind."};
}

IntakeReading contributionFitReading(const Json& answers, const IntakeReading& contribution) {
  if (contribution.band != IntakeBand::money_on_the_table)
    return cantSay("Nothing is on the table, so appetite does not come into it.");
  const auto room = answer(answers, "cashFlowRoom");
  if (!room) return cantSay("Needs to know whether they could raise what goes in each month.");
  if (*room == "no")
    return {IntakeBand::tension, "Tension",
            "Room exists and they have said the cash flow does not; the conversation is about what else could fund "
            "it."};
  return {IntakeBand::fits, "Fits",
          "Room exists and they could fund it; Contribution Decisions says the amount and the limit."};
}

}  // namespace vel::practice
