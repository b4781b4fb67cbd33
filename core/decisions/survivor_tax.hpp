#pragma once
// The survivor's tax penalty: when one spouse dies, the survivor files single on much
// the same income, so brackets and Medicare surcharge tiers arrive sooner. The plan is
// projected once for every possible death year of one spouse and the survivor's taxes
// and surcharges after the death are compared with those of the plan in which both
// live; again with conversions that fill to the top of the lowest surcharge tier. Two
// small reads of the projection's survivor income ratios go with it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "decisions/frame.hpp"

namespace vel::decisions {

struct YearTaxAndIrmaa {
  double tax = 0, irmaa = 0;
};
// Per projected year: income tax and the surcharge when it applies.
using TaxByYear = std::map<int64_t, YearTaxAndIrmaa>;

struct SurvivorDeathYear {
  int64_t deceasedYear = 0, deceasedAge = 0;
  int64_t maxTier = 1;
  double totalIrmaaPostDeath = 0;
  int64_t yearsAtSurcharge = 0;
  double extraTaxPostDeath = 0, extraIrmaaPostDeath = 0;
  double withConvExtraTaxPostDeath = 0, withConvExtraIrmaaPostDeath = 0;
  double totalTax = 0, terminalBalance = 0;
};

struct SurvivorTimelineRow {
  int64_t year = 0, agePrimary = 0;
  std::optional<int64_t> ageSpouse;
  double incomeNoConv = 0, incomeConv = 0;
  double taxNoConv = 0, taxConv = 0;
  double irmaaNoConv = 0, irmaaConv = 0;
  double tradNoConv = 0, tradConv = 0;
  double rothConvConv = 0;
};

struct SurvivorTaxDeltas {
  plan::IndividualId individualId = plan::IndividualId::primary;
  std::string individualName;
  int64_t ageNow = 0, birthYear = 0;
  std::vector<SurvivorDeathYear> scenarios;
  bool anyTierTwoPlus = false;
  std::vector<SurvivorTimelineRow> worstTimeline;
  int64_t worstDeathYear = 0;
  YearTaxAndIrmaa totalsNoConv, totalsConv;
  std::optional<int64_t> tradZeroYearConv;
};

// The plan with the conversions that fill income to the top of surcharge tier 1, its
// other conversion settings kept.
plan::Plan withTierOneConversions(const plan::Plan& plan);

// One survivor projection and its map of the years after the death; nullopt when the
// projection fails on the plan.
struct SurvivorRun {
  engine::SimulationResult result;
  TaxByYear postDeath;
};
std::optional<SurvivorRun> survivorRun(const plan::Plan& plan, const SearchContext& ctx, plan::IndividualId deceased,
                                       int64_t deathYear, bool withConversions = false);

// Every death year of `deceased` from the current year (or the retirement start, when
// later) to age 100 or the plan's last year. Nullopt when the person is not in the plan.
// Progress counts projections (two per death year and the two both-alive runs).
std::optional<SurvivorTaxDeltas> survivorTaxDeltas(const plan::Plan& plan, const SearchContext& ctx,
                                                   plan::IndividualId deceased);

// "$1.23M", "$12K", "$950".
std::string formatShortMoney(double amount);

struct SurvivorRatioReading {
  int64_t year = 0;
  double ifPrimaryDies = 0, ifSpouseDies = 0;
  double low = 0;  // the smaller of the two
};
// The reading of `year`, else of the first later year, else of the first year; nullopt
// when that year has no complete reading.
std::optional<SurvivorRatioReading> survivorRatioAt(const engine::SimulationResult& result, int64_t year);
// The complete reading with the smallest `low` (the earliest on ties).
std::optional<SurvivorRatioReading> lowestSurvivorRatio(const engine::SimulationResult& result);

}  // namespace vel::decisions
