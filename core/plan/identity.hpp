#pragma once
// Identities of people and records inside a plan.
#include <string>
#include <string_view>

#include "lib/content_hash.hpp"
#include "lib/json.hpp"
#include "schema/runtime.hpp"

namespace vel::plan {

// "p-" and seven base-36 characters from the FNV-1a hash of id, name and date of
// birth joined by U+0000, so a person keeps one id on every machine.
std::string derivePersonId(std::string_view id, std::string_view name, std::string_view dateOfBirth);

// A raw JSON value as JavaScript's String() would join it into text (only what
// derivePersonId meets: text, numbers, booleans, null; absent counts as "undefined").
std::string jsText(const Json& value);

// A legacy plain-text `notes` section as the notes list it becomes.
Json legacyNotesToList(const std::string& text, schema::Context& ctx);

struct EarningsTestDefaults {
  double underFra;
  double fraYear;
};
// The Social Security earnings-test exempt amounts of the built-in parameters;
// raises vel::Error when they are missing.
const EarningsTestDefaults& earningsTestDefaults();

}  // namespace vel::plan
