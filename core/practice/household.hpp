#pragma once
// A household as the first interview files it: the name it is filed under, made from
// the two people's first and last names and split back when an address carries it,
// and the interview's saved answers read back, older single-figure drafts included.
#include <optional>
#include <string>
#include <string_view>

#include "lib/json.hpp"
#include "practice/workspace.gen.hpp"

namespace vel::practice {

// "Lee, Ann and Bo", "Lee, Ann and Chan, Bo", "Ann and Bo": each part trimmed with its
// inner white space collapsed; empty when all four are.
std::string householdName(const HouseholdNameParts& parts);
// The four parts back from a name `householdName` made (at the first " and ", then at
// each side's first ", ").
HouseholdNameParts splitHouseholdName(std::string_view name);

// A client record's `intakeDraft`: the answers kept where they have the expected form,
// the single figures of older drafts turned into income and savings rows. None when
// nothing usable is left.
std::optional<IntakeDraft> parseIntakeDraft(const Json& stored);

}  // namespace vel::practice
