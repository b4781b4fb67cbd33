#pragma once
// The engine's calendar and typed-number functions. The engine's age rule (year
// minus birth year) lives here so that every screen shows the age the engine uses.
// Nothing here reads a clock: "today" is always an argument.
#include <optional>
#include <string>
#include <string_view>

#include "lib/json.hpp"

namespace vel::engine {

// Calendar year of an ISO date or timestamp, read in UTC; nullopt when unreadable.
std::optional<int> yearOfDate(std::string_view iso);

// The age a person reaches during `year`: year - birth year (0 birth year when unreadable).
int ageInYear(std::string_view dateOfBirth, int year);

// "YYYY-MM-DD" of the UTC calendar day holding a time in milliseconds since 1970.
std::string utcDateOfMs(double ms);

// Whole days from a to b, both read as midnight UTC; nullopt when either is unreadable.
std::optional<long long> daysBetweenDates(std::string_view a, std::string_view b);

// A typed number: "-$1,234.50" → -1234.5, "12%" → 12; nullopt when the text is not one.
std::optional<double> parseNumberInput(std::string_view text);

bool isPlausibleYearRange(double start, double end);

// A number from a JSON number or typed text, else the fallback.
double toNumberOr(const Json& value, double fallback = 0);

double clampNumberInput(const Json& value, double min, double max, std::optional<double> fallback = std::nullopt);

// Path of the first NaN or infinite number, depth first in key order ("(root)" for
// the value itself); nullopt when every number is finite.
std::optional<std::string> findNonFiniteNumber(const Json& value);

}  // namespace vel::engine
