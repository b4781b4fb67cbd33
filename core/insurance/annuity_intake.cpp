/*
 * Turns the recorded answers about an annuity into three banded readings (suitability, liquidity,
 * objective), each carrying a sentence that states the rule behind it, and then into a list of
 * next actions. Every band function tests its cases in priority order and returns at the first
 * match, so the order of the tests decides the result. The band strings link the two stages: the
 * actions are chosen by comparing them, so a band renamed in one place silently loses its action.
 * Separately, a fresh record can be prefilled from a plan. Nothing here reads the clock; the date
 * and the year come from the caller.
 */
#include "insurance/annuity_intake.hpp"

#include <vector>

#include "health/summaries.hpp"
#include "lib/calendar.hpp"
#include "rules/benefits/rmd.hpp"
#include "rules/tax/payroll.hpp"

namespace vel::insurance {
namespace {

// Ends the rule text of all four suitability outcomes. Each caller supplies the space before it.
constexpr const char* kRecordDisclaimer =
    "This is a record of what the file holds, not a suitability determination — that judgment is yours to make and "
    "to document.";

// The separator goes only between items, so one item comes back bare and an empty list gives an
// empty string. The separator carries grammar: ", nor " continues a sentence that began "does not
// say".
std::string joinAnnuityIntakeItems(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += separator;
    out += items[i];
  }
  return out;
}

// Edits a copy, so the text behind the view stays as it was.
std::string hyphensAsSpaces(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '-') c = ' ';
  return out;
}

// "March 1, 2019".
std::string longCivilDate(const tax::CivilDate& d) {
  // Months count from 1, so 3 reads index 2, March. The remainder keeps a month above 12 inside
  // the table.
  static constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};
  return std::string(kMonthNames[(d.month - 1) % 12]) + " " + std::to_string(d.day) + ", " + std::to_string(d.year);
}

// An unanswered question reads the same as a recorded no.
bool answeredYes(const std::optional<bool>& b) { return b.has_value() && *b; }

}  // namespace

// A replacement outranks missing inputs, and missing inputs outrank the questions about qualified
// money. The two dates matter only in that last group.
IntakeBand annuitySuitabilityBand(const AnnuityIntakeAnswers& a, const std::string& dateOfBirth,
                                  const std::string& asOf) {
  // Unsure is handled as a replacement, with only the verb softened to "may be". An unset answer
  // passes through and is not listed below as missing.
  if (a.replacementInvolved && *a.replacementInvolved != AnnuityReplacement::no) {
    const bool unsure = *a.replacementInvolved == AnnuityReplacement::unsure;
    return IntakeBand{.band = "replacement",
                      .label = "Replacement first",
                      .rule = std::string("An existing contract ") + (unsure ? "may be" : "is") +
                              " being replaced, which is its own review with its own disclosure and, in most states, "
                              "its own comparison form — before anything else on this file is weighed. " +
                              kRecordDisclaimer};
  }
  // Names each gap in the text. With goal and income unset it reads "Still to record: what they
  // want the money to do, what they earn."
  std::vector<std::string> missing;
  if (!a.goal) missing.emplace_back("what they want the money to do");
  if (!a.source) missing.emplace_back("where the money is coming from");
  if (!a.incomeBand) missing.emplace_back("what they earn");
  if (!a.liquidNetWorthBand) missing.emplace_back("what they hold liquid");
  if (!missing.empty())
    return IntakeBand{.band = "cant-say",
                      .label = "Incomplete",
                      .rule = "Still to record: " + joinAnnuityIntakeItems(missing, ", ") + ". " + kRecordDisclaimer};

  // Mixed money counts as qualified. An unset status does not, so such a file goes straight to the
  // recorded band.
  const bool qualified = a.qualifiedStatus && (*a.qualifiedStatus == AnnuityQualifiedStatus::qualified ||
                                               *a.qualifiedStatus == AnnuityQualifiedStatus::mixed);
  if (qualified) {
    std::vector<std::string> points;
    // An empty birth date never reaches the parser; without a birth year the points below fall
    // back to wording that has no dates in it.
    const auto born = dateOfBirth.empty() ? std::nullopt : engine::yearOfDate(dateOfBirth);
    // Only a recorded yes settles this point; a recorded no still raises it.
    if (!answeredYes(a.ageFiftyNineHalfReviewed)) {
      const auto at59Half = born ? tax::dateAtAge59Half(dateOfBirth) : std::nullopt;
      // Without a computable date the bare question is asked. Otherwise the dates are compared as
      // text, which orders correctly only while both are year-first and zero-padded. From the day
      // the client reaches 59½ no point is added, even if the review was never recorded.
      if (!at59Half) {
        points.emplace_back("whether age 59½ was reviewed");
      } else if (asOf < tax::formatDate(*at59Half)) {
        // IRC §72(t): the 10% additional tax on early distributions.
        points.push_back("whether age 59½ was reviewed — the client reaches 59½ on " + longCivilDate(*at59Half) +
                         ", and a distribution before then carries the 10% additional tax unless an exception "
                         "applies");
      }
    }
    // Unlike the 59½ answer, any recorded value settles this one, a no included.
    if (!a.rmdCoordinationNeeded) {
      if (born) {
        // The first RMD year is the birth year plus the start age: born in 1955 with a start age
        // of 73 gives 2028.
        const int startAge = benefits::rmdStartAgeForBirthDate(dateOfBirth);
        points.push_back("how RMDs are coordinated — RMDs begin in " + std::to_string(*born + startAge) + " (age " +
                         std::to_string(startAge) + ")");
      } else {
        points.emplace_back("how RMDs are coordinated");
      }
    }
    // With both points settled the list is empty and control falls through to the recorded band.
    if (!points.empty())
      return IntakeBand{.band = "check",
                        .label = "Qualified money — check",
                        .rule =
                            "The four inputs a recommendation needs are on the file, but the money is qualified "
                            "and the file does not say " +
                            joinAnnuityIntakeItems(points, ", nor ") + ". " + kRecordDisclaimer};
  }
  return IntakeBand{.band = "recorded",
                    .label = "Inputs recorded",
                    .rule = std::string("The four inputs a recommendation is built from are on the file: what they "
                                        "want the money to do, where it comes from, what they earn, and what they "
                                        "hold liquid. ") +
                            kRecordDisclaimer};
}

// Collects the answers that pull against a surrender period and bands by their number: none fits,
// one is a check, two or more conflict.
IntakeBand annuityLiquidityBand(const AnnuityIntakeAnswers& a) {
  // Both answers must be absent to stop here, and then even a recorded large withdrawal is not
  // weighed. One of the two is enough to go on.
  if (!a.emergencyReserves && !a.surrenderComfort)
    return IntakeBand{.band = "cant-say",
                      .label = "Not asked",
                      .rule =
                          "Neither the reserves they keep nor how long they could leave money alone has been "
                          "recorded. A surrender schedule cannot be weighed against either."};
  // Comparing an empty optional with a value is false, so unanswered questions add no concern. The
  // two tests on surrender comfort exclude each other, which caps the list at four.
  std::vector<std::string> concerns;
  if (answeredYes(a.largeWithdrawalExpected)) concerns.emplace_back("a large withdrawal is expected");
  if (answeredYes(a.needsPenaltyFreeAccess))
    concerns.emplace_back("penalty-free access to this money is a stated need");
  if (a.emergencyReserves == AnnuityReserves::under_6_months) concerns.emplace_back("reserves are under six months");
  if (a.surrenderComfort == AnnuitySurrenderComfort::not_comfortable)
    concerns.emplace_back("they said they are not comfortable with a surrender period");
  if (a.surrenderComfort == AnnuitySurrenderComfort::_0_4_years &&
      a.productPath == AnnuityProductPath::fixed_indexed_income_rider)
    concerns.emplace_back("the product path carries a longer schedule than the comfort stated");
  // A large withdrawal and thin reserves together read "a large withdrawal is expected, and
  // reserves are under six months".
  if (concerns.size() >= 2)
    return IntakeBand{
        .band = "conflict",
        .label = "Does not fit yet",
        .rule = "More than one answer pulls against a surrender period: " + joinAnnuityIntakeItems(concerns, ", and ") +
                ". Either the amount, the product or the term has to move before an illustration "
                "means anything."};
  if (concerns.size() == 1)
    return IntakeBand{.band = "check",
                      .label = "Check first",
                      .rule = "Worth settling before anything is illustrated: " + concerns.front() +
                              ". A contract's free-withdrawal band has to be read against it."};
  // Reserves may still be unset here, when only the surrender comfort was recorded, so their
  // sentence is conditional.
  std::string rule = "Nothing recorded pulls against a surrender period.";
  if (a.emergencyReserves)
    rule += " Reserves of " + hyphensAsSpaces(toString(*a.emergencyReserves)) + " sit outside the contract.";
  return IntakeBand{.band = "fits", .label = "Fits what they said", .rule = rule};
}

// Checks that the objective is stated, then whether the product path suits it.
IntakeBand annuityObjectiveBand(const AnnuityIntakeAnswers& a) {
  std::vector<std::string> missing;
  if (!a.goal) missing.emplace_back("the goal");
  if (!a.incomeNeeded) missing.emplace_back("when income is needed");
  if (!a.guaranteePriority) missing.emplace_back("how much guarantee matters");
  // This return is what allows goal, income timing and guarantee priority to be dereferenced
  // without a test further down.
  if (!missing.empty())
    return IntakeBand{.band = "cant-say",
                      .label = "Not framed yet",
                      .rule = "Still to ask: " + joinAnnuityIntakeItems(missing, ", ") +
                              ". Products cannot be ranked against an objective nobody has stated."};
  // The product path is optional: without one there is nothing to contradict, and a complete
  // objective reads as clear.
  if (a.productPath) {
    using P = AnnuityProductPath;
    const P path = *a.productPath;
    // The three tests each need a different goal, so at most one can match and their order does
    // not matter.
    if (*a.goal == AnnuityGoal::principal_protection && (path == P::rila || path == P::variable_annuity))
      return IntakeBand{.band = "mismatch",
                        .label = "Path pulls against the goal",
                        .rule =
                            "The goal recorded is principal protection, and the product path carries market "
                            "risk. Both can be defensible together — but the client should hear why, and the "
                            "file should say it."};
    if (*a.goal == AnnuityGoal::market_participation && path == P::spia_immediate)
      return IntakeBand{.band = "mismatch",
                        .label = "Path pulls against the goal",
                        .rule =
                            "The goal recorded is market participation with protection, and an immediate income "
                            "contract has neither. One of the two was chosen before the other was asked."};
    // Applies only when income is needed now; the two paths excluded here are the ones treated as
    // paying it.
    if (*a.goal == AnnuityGoal::lifetime_income && *a.incomeNeeded == AnnuityIncomeNeeded::now &&
        path != P::spia_immediate && path != P::fixed_indexed_income_rider)
      return IntakeBand{.band = "check",
                        .label = "Check the timing",
                        .rule =
                            "Income is needed now and the goal is lifetime income, but the product path is not "
                            "one that pays it. Worth stating what bridges the gap."};
  }
  return IntakeBand{.band = "clear",
                    .label = "Clear",
                    .rule = "One objective the products can be ranked against: " + hyphensAsSpaces(toString(*a.goal)) +
                            ", income " + hyphensAsSpaces(toString(*a.incomeNeeded)) + ", guarantee priority " +
                            std::string(toString(*a.guaranteePriority)) + "."};
}

// Actions are listed with suitability first, then objective, then liquidity, which is not the
// order in which the bands are computed. The list is never empty, because the last action is added
// unconditionally.
AnnuityIntakeRead processAnnuityIntake(const AnnuityIntakeAnswers& answers, const std::string& dateOfBirth,
                                       const std::string& asOf) {
  AnnuityIntakeRead out;
  out.suitability = annuitySuitabilityBand(answers, dateOfBirth, asOf);
  out.liquidity = annuityLiquidityBand(answers);
  out.objective = annuityObjectiveBand(answers);
  const std::string& s = out.suitability.band;
  if (s == "replacement")
    out.actions.emplace_back(
        "Run the replacement review and the state's own comparison form before anything is illustrated.");
  if (s == "cant-say")
    out.actions.emplace_back(
        "Finish the profile — goal, funding source, income and liquid net worth — before recommending anything.");
  // The suitability band yields "check" only for qualified money, which is why this text can speak
  // of 59½ and RMDs. The other two bands use the same word for other reasons.
  if (s == "check")
    out.actions.emplace_back(
        "Record the 59½ and RMD position for the qualified money, in the file rather than in your head.");
  const std::string& o = out.objective.band;
  if (o == "cant-say")
    out.actions.emplace_back(
        "Ask what the money is for and when income is needed; products cannot be ranked without it.");
  else if (o == "mismatch" || o == "check")
    out.actions.emplace_back(
        "Settle the product path against the stated objective, and write down why if both are "
        "meant.");
  const std::string& l = out.liquidity.band;
  if (l == "conflict" || l == "check")
    out.actions.emplace_back(
        "Size the amount against their liquid holdings and the surrender schedule before an "
        "illustration is requested.");
  else if (l == "cant-say")
    out.actions.emplace_back("Ask what reserves they keep and how long they could leave this money alone.");
  out.actions.emplace_back("Confirm the income gap against the projection rather than the figure stated here.");
  return out;
}

// Reads only the first person in the plan.
std::optional<AnnuityRetirementTiming> annuityRetirementTiming(const plan::Plan& plan, int64_t currentYear) {
  if (plan.individuals.empty()) return std::nullopt;
  const plan::Individual& first = plan.individuals.front();
  // A retirement date in or before the current year wins over the planned year. A later or
  // unreadable one is ignored and the planned year decides.
  if (first.retiredAsOf)
    if (const auto y = engine::yearOfDate(*first.retiredAsOf); y && *y <= currentYear)
      return AnnuityRetirementTiming::retired;
  const int64_t* year = first.retirementYear.value();
  if (!year) return std::nullopt;
  // Upper bounds are inclusive. Seen from 2026, a retirement in 2029 is 3 years off and falls in
  // the first band, 2033 is 7 and falls in the second, and 2034 is 8 and falls in the last.
  const int64_t d = *year - currentYear;
  if (d <= 0) return AnnuityRetirementTiming::retired;
  if (d <= 3) return AnnuityRetirementTiming::_0_3_years;
  if (d <= 7) return AnnuityRetirementTiming::_3_7_years;
  return AnnuityRetirementTiming::_7_plus_years;
}

// A plan without people still yields a record: name and birth date keep their defaults and the
// timing is none, while state and bands are read as usual.
AnnuityIntakeStart annuityIntakeStart(const plan::Plan& plan, int64_t currentYear) {
  AnnuityIntakeStart out;
  if (!plan.individuals.empty()) {
    out.client = plan.individuals.front().name;
    out.dateOfBirth = plan.individuals.front().dateOfBirth;
  }
  out.state = plan.taxes.state;
  out.retirementTiming = annuityRetirementTiming(plan, currentYear);
  // A band the plan cannot supply leaves its answer untouched. The investable band fills
  // netWorthBand, whereas the suitability band reads liquidNetWorthBand, which is not filled here.
  const health::LtcIntakeBands bands = health::ltcIntakeBands(plan);
  if (bands.incomeBand) out.answers.incomeBand = *bands.incomeBand;
  if (bands.investableBand) out.answers.netWorthBand = *bands.investableBand;
  out.filled = bands.filled;
  return out;
}

}  // namespace vel::insurance
