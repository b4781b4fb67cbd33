#pragma once
// Long-term-care figures built into the program beside the bundle: the national
// cost-of-care medians and how a setting's cost is resolved, the published premium
// index and the practice's rate cards, and the named market episodes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/refdata.gen.hpp"

namespace vel::refdata {

// ---- Named market episodes

struct EpisodeInRange {
  const HistoricalEpisode* episode;
  const EpisodeSource* source;
  int64_t coveredYears;
  bool full;  // run "full" when the covered years reach the years needed
};
// The built-in table, validated on first use (raises vel::Error when it is not).
const HistoricalEpisodeTable& historicalEpisodes();
// Checks a table: schema issues, then every sourceId against the sources.
void validateHistoricalEpisodes(const HistoricalEpisodeTable& table);
std::vector<EpisodeInRange> episodesInRange(int64_t first, int64_t last, int64_t yearsNeeded);

// ---- Premium estimates from the published price index

enum class LtcHousehold { singleMale, singleFemale, couple };
enum class LtcGrowth { level, compound3, compound5 };
struct PremiumEstimate {
  double annual;
  bool interpolated;
  std::string basis;
};
std::optional<PremiumEstimate> traditionalLtcPremium(double age, LtcHousehold household, LtcGrowth growth,
                                                     double benefit);
std::optional<PremiumEstimate> linkedBenefitPremium(double age, LtcHousehold household, LtcGrowth growth,
                                                    double benefit);

// ---- Practice rate cards

struct RateCardProfile {
  double age;
  LtcApplicant applicant;
  LtcHealthClass healthClass;
  LtcInflationOption inflation;
  double monthlyBenefit;
};
struct CardQuote {
  double annual;
  bool interpolated;
  std::string basis;
  std::string cardId, carrier, product;
};
std::optional<CardQuote> rateCardQuote(const LtcRateCard& card, const RateCardProfile& profile);
std::vector<CardQuote> quotesFromRateCards(const std::vector<LtcRateCard>& cards, const RateCardProfile& profile,
                                           const std::optional<std::string>& state);
struct GridParse {
  std::vector<LtcRateGridRow> rows;
  std::vector<std::string> errors;
  size_t dataLines = 0;  // the non-blank lines after the header
};
GridParse parseRateCardGrid(std::string_view text);

// The two industry-average cards offered until a practice files its own: built each
// time from the published price index at the rate-card benefit basis, never stored.
std::vector<LtcRateCard> starterRateCards();
// Whether the client comparison can draw a column from a card: the rows at standard
// health with a compound 3% rider decide.
std::string rateCardReadiness(const LtcRateCard& card);
// Checks the new-card form (the pasted grid read after the typed rows) and builds the
// card with id "card-" + nowMs when nothing is wrong.
NewRateCardCheck checkNewRateCard(const NewRateCardForm& form, int64_t nowMs);

}  // namespace vel::refdata
