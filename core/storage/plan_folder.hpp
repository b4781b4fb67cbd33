#pragma once
// A folder of plan files listed for the practice catalog: the summary read from each
// plan and the CSV export of the listing.
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "plan/load.hpp"
#include "plan/plan.gen.hpp"
#include "storage/firm_defaults.hpp"

namespace vel::storage {

struct PlanSummary {
  std::string planName;  // the trimmed plan name, or the file name without ".velplan.json"
  std::vector<std::string> individuals;
  std::optional<std::string> refDataFingerprint;
  std::optional<std::string> lastSavedByAppVersion;
};
PlanSummary planSummary(const plan::Plan& plan, std::string_view fileName);
Json toJson(const PlanSummary& summary);

// What the client catalog shows of one plan file: its summary and, with a house view,
// where it departs from it.
struct PlanCatalogFacts {
  PlanSummary summary;
  std::vector<HouseViewDifference> differences;
};
// Reads them from the file's text with the checks of parsePlanFile and none of its
// repairs: a file parsePlanFile refuses raises the same sentence, and any other gives
// the facts of the plan parsePlanFile returns (the repairs touch nothing shown here).
PlanCatalogFacts readPlanCatalogFacts(std::string_view text, std::string_view fileName, const FirmDefaults* houseView,
                                      const plan::LoadOptions& options);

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
