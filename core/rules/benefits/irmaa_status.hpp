#pragma once
// The filing status the Medicare premium tables are read by.
#include <optional>
#include <string_view>

namespace vel::benefits {

enum class FilingStatus { Single, MarriedFilingJointly, HeadOfHousehold, MarriedFilingSeparately };
std::optional<FilingStatus> filingStatusFromText(std::string_view text);
std::string_view toString(FilingStatus status);

}  // namespace vel::benefits
