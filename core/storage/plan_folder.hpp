#pragma once
// A folder of plan files listed for the practice catalog: the summary read from each
// plan and the CSV export of the listing.
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "plan/plan.gen.hpp"

namespace vel::storage {

struct PlanSummary {
  std::string planName;  // the trimmed plan name, or the file name without ".velplan.json"
  std::vector<std::string> individuals;
  std::optional<std::string> refDataFingerprint;
  std::optional<std::string> lastSavedByAppVersion;
};
PlanSummary planSummary(const plan::Plan& plan, std::string_view fileName);
Json toJson(const PlanSummary& summary);

// Whether a name in a folder listing is a plan file (the working copy is not).
bool isPlanFileName(std::string_view name);

// The listing as CSV: a header line, one line per entry, every line ending in a line
// feed. `entries` are plan-folder entries as the catalog keeps them.
std::string planListCsv(const Json& entries);

// One CSV cell. Text a spreadsheet would run as a formula (a first character of =, +,
// -, @, tab or carriage return) gets a leading apostrophe; a cell holding a quote, a
// comma or a line break is quoted with its quotes doubled.
std::string csvCell(std::string_view text);

}  // namespace vel::storage
