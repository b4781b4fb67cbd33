#pragma once
// Small readings of the generated plan records that several compile steps share.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "lib/calendar.hpp"
#include "lib/schedule.hpp"
#include "plan/plan.gen.hpp"

namespace vel::engine {

// A plan rate schedule as the engine's rate table.
inline RateTable rateTableOf(const plan::RateSchedule& schedule) {
  if (const auto* constant = std::get_if<plan::ConstantRate>(&schedule.value))
    return RateTable::flat(constant->ratePerYear);
  const auto& perYear = std::get<plan::PerYearRate>(schedule.value);
  RateTable t;
  t.constant = false;
  t.rates = perYear.ratesByYearOffset;
  t.holdLast = perYear.extrapolation != plan::RateExtrapolation::useDefault;
  t.defaultRate = perYear.defaultRate;
  if (perYear.ratesBeforeStart) t.ratesBeforeStart = *perYear.ratesBeforeStart;
  return t;
}

// The year of a person's date of birth (the schema has checked the date).
inline int64_t birthYearOf(const plan::Individual& person) { return yearOfDate(person.dateOfBirth).value_or(0); }

// A value that is absent or null reads as nullopt.
template <class T>
std::optional<T> optionalOf(const schema::Maybe<T>& field) {
  return field.hasValue() ? std::optional<T>(*field.value()) : std::nullopt;
}

// A link to another record (an account, a child): empty text means none.
inline std::optional<std::string> linkOf(const std::optional<std::string>& id) {
  return id && !id->empty() ? id : std::nullopt;
}
inline std::optional<std::string> linkOf(const schema::Maybe<std::string>& id) { return linkOf(optionalOf(id)); }

}  // namespace vel::engine
