#pragma once
// The names the charts and flow diagrams give the account kinds.
#include <string_view>

#include "rules/accounts/accounts.hpp"

namespace vel::engine {

std::string_view bucketChartLabel(Bucket b);  // "Trad IRA", "401(k)", …

}  // namespace vel::engine
