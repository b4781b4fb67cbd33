#pragma once
// Rate schedules and the one way amounts are carried between years.
//
// Every amount the engine moves from one year's dollars to another's (inflation of
// budget lines, stream escalation, one-time amounts, the price index, set-asides)
// goes through carryForward, year by year, so that a varying schedule gives the same
// answer whichever route an amount takes.
#include <cstdint>
#include <string_view>
#include <vector>

namespace vel::engine {

// A plan rate schedule in the flat form the year loop reads: a constant rate, or
// rates by offset from the retirement start year with an extrapolation rule.
struct RateTable {
  bool constant = true;
  double ratePerYear = 0;     // constant schedules
  std::vector<double> rates;  // ratesByYearOffset (per-year schedules)
  bool holdLast = true;       // extrapolation: holdLast or useDefault
  double defaultRate = 0;
  std::vector<double> ratesBeforeStart;

  static RateTable flat(double rate) {
    RateTable t;
    t.ratePerYear = rate;
    return t;
  }
};

// Occurrences a year of a plan frequency ("monthly" → 12); `everyNWeeks` counts 52,
// to be divided by the line's interval where it gives one; 1 for any other text.
double frequencyPerYear(std::string_view frequency);

// How many times a line on a custom schedule falls in a calendar year, for the rules
// that pay such lines without knowing the plan's schedule record. The compiled plan
// supplies it, counted once at compile (projection/model.hpp, ScheduleYears).
class ScheduledTimes {
public:
  virtual ~ScheduledTimes() = default;
  virtual double inYear(int64_t year) const = 0;
};

// The schedule's rate at an offset from the retirement start year.
double rateForYearOffset(const RateTable& schedule, int64_t offset);

// The schedule unchanged when `before` is empty, else a copy carrying it.
RateTable withRatesBeforeStart(const RateTable& schedule, const std::vector<double>& before);

// amount × (1 + rate)^years by repeated multiplication (exact IEEE steps, the same
// natively and in wasm); years at or below 0 leave the amount unchanged.
double compound(double amount, double rate, int64_t years);

// Carries an amount from one year's dollars to a later year's, one year at a time:
// the step into year y + 1 uses the schedule's rate at offset y + 1 - startYear.
// A target at or before the source returns the amount unchanged (no deflation).
double carryForward(double amount, const RateTable& schedule, int64_t startYear, int64_t fromYear, int64_t toYear);

// The factor that inflates one dollar of `fromYear` to `year`, with schedule offsets
// counted from the later of the start year and `fromYear`.
double inflationFactorToYear(const RateTable& inflation, int64_t startYear, int64_t year, int64_t fromYear);

// The FERS cost-of-living raise for an inflation rate: full up to 2 %, capped at 2 %
// up to 3 %, one point less above that (5 U.S.C. 8462).
double fersColaRate(double inflation);

}  // namespace vel::engine
