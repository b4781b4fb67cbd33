#pragma once
// Quantities many rules read off the plan and its projection: ages, the plan's last
// year, first-year rates, a line's yearly amount, a year's net withdrawal.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/calendar.hpp"
#include "plan/plan.gen.hpp"
#include "plan/values.hpp"
#include "projection/simulate.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/tax/annual.hpp"

namespace vel::health {

// The year of a date of birth; none when it does not parse.
inline std::optional<int64_t> birthYearOf(const std::string& dateOfBirth) {
  const auto y = engine::yearOfDate(dateOfBirth);
  return y ? std::optional<int64_t>(*y) : std::nullopt;
}

// A person's age in `year`: whole years from the birth year; none without one.
inline std::optional<int64_t> ageIn(const plan::Individual& person, int64_t year) {
  const auto born = birthYearOf(person.dateOfBirth);
  return born ? std::optional<int64_t>(year - *born) : std::nullopt;
}

// Whether a person may give through a QCD by the end of `year`: the projection's own test.
inline bool reachesQcdAge(const plan::Individual& person, int64_t year) {
  const auto first = tax::firstQcdYear(person.dateOfBirth, birthYearOf(person.dateOfBirth).value_or(0));
  return first && *first <= year;
}

inline int64_t lastPlanYear(const plan::Plan& p) { return p.retirement.startYear + p.retirement.horizonYears - 1; }

inline double firstYearReturn(const plan::Plan& p) { return plan::rateAtOffset(p.retirement.targetReturn, 0); }
inline double firstYearInflation(const plan::Plan& p) { return plan::rateAtOffset(p.retirement.inflation, 0); }

// A budget, housing or vehicle line's amount over a year, through the one frequency table.
inline double annualAmount(double amount, plan::Frequency frequency, std::optional<double> multiplier,
                           std::optional<int64_t> weekInterval) {
  return amount *
         plan::timesPerYear(plan::toString(frequency), multiplier,
                            weekInterval ? std::optional<double>(static_cast<double>(*weekInterval)) : std::nullopt);
}

// What the year took out of savings and did not put back.
inline double netWithdrawal(const engine::YearResult& y) {
  return std::max(0.0, y.actualWithdrawal - y.reinvestedSurplus);
}

inline engine::Bucket engineBucket(plan::Bucket b) { return static_cast<engine::Bucket>(static_cast<int>(b)); }
inline engine::TaxClass taxClassOf(plan::Bucket b) { return engine::taxClassOf(engineBucket(b)); }

// The individual an income line belongs to: the second for "spouse", else the first.
inline const plan::Individual* streamPerson(const plan::Plan& p, plan::OwnerId attributedTo) {
  const std::size_t at = attributedTo == plan::OwnerId::spouse ? 1 : 0;
  return at < p.individuals.size() ? &p.individuals[at] : nullptr;
}

// Items joined with `separator`.
inline std::string joinTexts(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    out += items[i];
  }
  return out;
}

inline std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace vel::health
