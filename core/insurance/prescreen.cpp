/*
 * Sorts an intake's answers into three bands, each with a key, a label and a sentence explaining
 * it, and derives next steps from them. readIntake is the entry point: it works out eligibility
 * from the health answers, suitability from the premium and income ranges, and clarity from what
 * has been filled in, then passes all three to recommendedActions. The band keys are the link
 * between these steps, since later code compares the key text and not the label. An unanswered
 * question is kept apart from a "no" wherever the difference could make a band too confident.
 */
#include "insurance/prescreen.hpp"

#include "health/summaries.hpp"
#include "lib/text.hpp"

namespace vel::insurance {
namespace {

// Starts with a space because it is appended straight after the full stop of an eligibility
// sentence.
const char* kNotUnderwriting = " A pre-screen read from what you were told, not an underwriting decision.";
// Starts in lower case and ends with a full stop because it closes sentences that lead into it, so
// text added after it must begin a new sentence.
const char* kSevenPercent = "a policy may be unaffordable above 7% of income.";

IntakeBand band(std::string key, std::string label, std::string rule) {
  return IntakeBand{std::move(key), std::move(label), std::move(rule)};
}

// "a", "a and b", "a, b and c".
std::string joinedWithAnd(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    // The last item is joined with "and" and earlier ones with a comma. A single item comes back
    // unchanged and an empty list gives an empty string.
    if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
    out += items[i];
  }
  return out;
}

// Treats an unanswered question as not true. Callers that need to tell blank from "no" test the
// optional itself.
bool isTrue(const std::optional<bool>& v) { return v.value_or(false); }

// Changes a leading ASCII capital only, so that a band label such as "A stretch" can sit in the
// middle of a sentence.
std::string lowerFirst(std::string s) {
  if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
  return s;
}

bool blankText(const std::optional<std::string>& s) {
  if (!s) return true;
  return s->find_first_not_of(" \t\r\n") == std::string::npos;
}

// Text made only of whitespace has no first position and gives an empty string, which also keeps
// that missing position out of substr.
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  const auto last = s.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

}  // namespace

// The text must match exactly, including the en dash, or the band reads as unknown. The open-ended
// top band is given 600,000 as its upper end so that a ratio can be worked out for it.
std::optional<BandRange> incomeBandRange(std::string_view b) {
  if (b == "$100k–$175k") return BandRange{100000, 175000};
  if (b == "$175k–$300k") return BandRange{175000, 300000};
  if (b == "$300k+") return BandRange{300000, 600000};
  return std::nullopt;
}

// The labels are monthly and the ranges yearly: $250 to $500 a month becomes 3,000 to 6,000, ready
// to be divided by a yearly income.
std::optional<BandRange> premiumBandRange(std::string_view b) {
  if (b == "$250–$500 / month") return BandRange{3000, 6000};
  if (b == "$500–$1,000 / month") return BandRange{6000, 12000};
  return std::nullopt;
}

// The checks run from most to least decisive and the first match returns. A declining condition
// therefore settles the band even when other questions are blank, while the rated and insurable
// bands are reached only once the five questions counted below have answers.
IntakeBand eligibilityBand(const LtcPrescreenAnswers& a, std::optional<int64_t> age) {
  std::vector<std::string> declining;
  if (isTrue(a.currentlyReceivingCare)) declining.emplace_back("they are already receiving care");
  if (isTrue(a.progressiveDiagnosis)) declining.emplace_back("there is a progressive diagnosis on the record");
  if (isTrue(a.adlHelpToday)) declining.emplace_back("they need help with daily activities today");
  if (isTrue(a.mobilityOrOxygen)) declining.emplace_back("they use a walker, wheelchair or oxygen");
  if (!declining.empty())
    return band("likely-declined", "Likely declined",
                "The NAIC's own guide says a condition already likely to lead to care usually means no policy, and " +
                    joinedWithAnd(declining) + "." + kNotUnderwriting);

  // Each ! asks whether an answer is missing, not whether it is "no", and adds 1 for a blank.
  // Three missing answers give 3.
  const int blank = !a.adlHelpToday + !a.mobilityOrOxygen + !a.cognitiveConcern + !a.tobacco + !a.medicationCount;
  if (blank > 0)
    return band("cant-say", "Can't say yet",
                std::string("Not everything has been asked — ") +
                    (blank == 1 ? "one health question is still blank."
                                : std::to_string(blank) + " health questions are still blank.") +
                    kNotUnderwriting);

  // A typed diagnosis or care event says something the boxes do not: until it is read
  // as one or the other, the band cannot be confident.
  if (!blankText(a.diagnosisNote) && !a.progressiveDiagnosis && !a.recentCareEvent)
    return band("cant-say", "Can't say yet",
                "A diagnosis or care event was noted (“" + trimmed(*a.diagnosisNote) +
                    "”) but not yet read as a progressive diagnosis or a recent stroke, fall or hospital stay — "
                    "ask which it is before reading eligibility." +
                    kNotUnderwriting);

  std::vector<std::string> reasons;
  if (isTrue(a.cognitiveConcern)) reasons.emplace_back("a memory or cognition concern was raised");
  if (isTrue(a.recentCareEvent)) reasons.emplace_back("there was a stroke, fall or hospital stay in the last year");
  if (a.tobacco == LtcTobacco::yes) reasons.emplace_back("they smoke");
  if (a.medicationCount == LtcMedicationCount::_6_) reasons.emplace_back("they take six or more medications");
  // Strictly over 75, so someone aged exactly 75 gives no reason. An unknown age adds none either
  // and does not hold the band back.
  if (age && *age > 75) reasons.emplace_back("they are over 75, where traditional cover thins out");

  // A cognitive concern is enough by itself for the stronger wording, as are two lesser reasons
  // together. One lesser reason gets the same band below, but a milder sentence.
  if (isTrue(a.cognitiveConcern) || reasons.size() >= 2)
    return band("likely-rated", "Likely rated",
                "No condition that stops an application outright, but " + joinedWithAnd(reasons) +
                    " — expect a higher price or a narrower offer." + kNotUnderwriting);
  if (reasons.size() == 1)
    return band(
        "likely-rated", "Likely rated",
        "Nothing that stops an application, but " + reasons[0] + " — expect a higher price." + kNotUnderwriting);
  // Family history changes only the wording here; it never moves the band.
  return band(
      "likely-insurable", "Likely insurable",
      std::string("No condition the guide names as a barrier, and nothing raised on the health questions") +
          (isTrue(a.familyHistory) ? " beyond family history, which carriers ask about and rarely decline on" : "") +
          "." + kNotUnderwriting);
}

IntakeBand suitabilityBand(std::optional<double> premium, std::optional<double> income) {
  // Written as "not greater than zero" so that a NaN income is caught along with zero and negative
  // ones before the division.
  if (!premium || !income || !(*income > 0))
    return band("cant-say", "Can't say yet",
                std::string("Needs a premium and an income before there is anything to weigh. The NAIC guide's rule "
                            "of thumb: ") +
                    kSevenPercent);
  // The limits below test this unrounded ratio and include their upper ends: 7,000 on 100,000 is
  // comfortable and 10,000 is a stretch. The one-decimal percentage is for display.
  const double ratio = *premium / *income;
  const std::string p = toFixed(ratio * 100, 1) + "%";
  if (ratio <= 0.07)
    return band("comfortable", "Comfortable",
                "The premium is " + p + " of stated income, inside the NAIC guide's rule of thumb — " + kSevenPercent);
  if (ratio <= 0.10)
    return band("stretch", "A stretch",
                "The premium is " + p + " of stated income, past the NAIC guide's rule of thumb — " + kSevenPercent +
                    " Worth looking at partial cover before a full one.");
  return band("unsuitable", "Too much",
              "The premium is " + p +
                  " of stated income. The same guide says not to buy if the only way to afford it is to stop paying "
                  "other bills.");
}

IntakeBand clarityBand(int answered, int total, bool hasLocalCostFigure, bool hasPlan) {
  std::vector<std::string> missing;
  // Reports how many answers are lacking: 1 answered of 3 gives "2 of the care-preference
  // questions". However many are lacking, they form one gap, so at most three gaps are listed.
  if (answered < total) missing.push_back(std::to_string(total - answered) + " of the care-preference questions");
  if (!hasLocalCostFigure) missing.emplace_back("what care costs where they live — the national median is standing in");
  if (!hasPlan) missing.emplace_back("their own plan, so the money questions are bands rather than figures");
  if (missing.empty())
    return band("clear", "Clear",
                "Care preference, local costs and their own plan are all here — the comparison is running on this "
                "household rather than on averages.");
  // One gap reads as partial and two or more as unclear.
  if (missing.size() == 1) return band("partial", "Partial", "Everything but " + missing[0] + ".");
  return band("unclear", "Not yet", "Still missing " + joinedWithAnd(missing) + ".");
}

// The tests are independent apart from the eligibility chain, so several actions can apply at
// once, in this fixed order. A clear, comfortable and likely insurable case gets only the advice
// to request a quote.
std::vector<std::string> recommendedActions(const IntakeBand& eligibility, const IntakeBand& suitability,
                                            const IntakeBand& clarity) {
  std::vector<std::string> out;
  if (clarity.band != "clear")
    out.emplace_back("Fill the gaps above — the comparison is only as local as what it is given.");
  if (eligibility.band == "likely-declined")
    out.emplace_back(
        "Talk about funding care rather than insuring it: the self-insure earmark, and what Medicaid leaves a spouse.");
  else if (eligibility.band == "likely-rated")
    out.emplace_back(
        "Get a real quote before showing any figure — an illustrative premium will understate a rated case.");
  else if (eligibility.band == "likely-insurable")
    out.emplace_back(
        "Worth requesting a quote. Enter it on the Long-Term Care screen and the comparison prices that instead of an "
        "average.");
  if (suitability.band == "stretch" || suitability.band == "unsuitable")
    out.emplace_back(
        "Look at partial cover and the self-insure earmark side by side — a smaller policy may do most of the work.");
  if (eligibility.band == "cant-say") out.emplace_back("Finish the health questions before quoting anything.");
  return out;
}

IntakeRead readIntake(const IntakeInput& in) {
  const LtcPositioning& pos = in.positioning;
  // Counts three answers and must stay in step with the total of 3 passed to clarityBand below.
  const int answered = (pos.preferredSetting.hasValue() ? 1 : 0) + (pos.familySupport.hasValue() ? 1 : 0) +
                       (pos.motivation.hasValue() ? 1 : 0);
  IntakeRead out;
  out.eligibility = eligibilityBand(in.prescreen, health::ageOnDate(in.dateOfBirth, in.today));

  const auto income = pos.incomeBand.value() ? incomeBandRange(*pos.incomeBand.value()) : std::nullopt;
  const auto premium = pos.premiumBand.value() ? premiumBandRange(*pos.premiumBand.value()) : std::nullopt;
  // An unanswered band, or one with no range, goes through suitabilityBand with no figures to get
  // its standard "can't say" text.
  if (!income || !premium) {
    out.suitability = suitabilityBand(std::nullopt, std::nullopt);
  } else {
    // The two ends of both ranges: the dearest premium on the smallest income, and the reverse.
    const IntakeBand worst = suitabilityBand(premium->high, income->low);
    const IntakeBand best = suitabilityBand(premium->low, income->high);
    // A verdict stands only if both extremes agree. With $500–$1,000 a month on $100k–$175k, the
    // worst case is 12,000 / 100,000, or 12%, and the best 6,000 / 175,000, or 3.4%, so no verdict
    // is given. With $175k–$300k the worst case is 6.9% and both ends are comfortable.
    out.suitability = worst.band == best.band
                          ? worst
                          : band("cant-say", "Can't say yet",
                                 "Both answers are ranges, and the NAIC guide's 7% line falls inside them — " +
                                     lowerFirst(worst.label) + " at one end, " + lowerFirst(best.label) +
                                     " at the other. A figure for either would settle it.");
  }
  out.clarity = clarityBand(answered, 3, in.hasLocalCostFigure, in.hasPlan);
  out.actions = recommendedActions(out.eligibility, out.suitability, out.clarity);
  const LtcPrescreenAnswers& a = in.prescreen;
  out.anyHealthUnanswered = !a.cognitiveConcern || !a.mobilityOrOxygen || !a.adlHelpToday || !a.medicationCount;
  return out;
}

}  // namespace vel::insurance
