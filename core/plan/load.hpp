#pragma once
// The one gate every stored plan passes before the program uses it: migration to
// the current schema version, the schema parse (defaults, generated ids, person
// ids), and the load normalisers.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/json.hpp"
#include "lib/text.hpp"
#include "plan/plan.gen.hpp"
#include "schema/runtime.hpp"

namespace vel::plan {

inline constexpr int kSchemaVersion = 3;

// Brings a stored plan object to schema version 3 on plain JSON; raises vel::Error
// with the migration's own sentence when it cannot.
Json migratePlan(const Json& input);
// False only for an object already at schema version 3, which migratePlan would hand
// back as it came (so a reader can skip copying it).
bool needsMigration(const Json& input);

// The parse through the whole-document schema.
struct PlanParse {
  std::optional<Plan> plan;  // set when there is no issue
  schema::Issues issues;
};
PlanParse parsePlanDocument(const Json& input, schema::Context& ctx);

// "Plan failed schema validation:" and the first five issues, one per line.
std::string planIssuesReport(const schema::Issues& issues);

// JavaScript's String.prototype.trim, kept with the text helpers.
using ::vel::jsTrim;

// The load normalisers; each returns the plan unchanged when there is nothing to do.
Plan foldLegacyVehicleExpenses(Plan plan);
Plan normalizeVehicleExpenseCategories(Plan plan);
Plan dedupeLedgerEntryIds(Plan plan);
Plan syncClaimAgeMonths(Plan plan);

// The generated-id log lives in the parse context: resetting empties it, taking
// returns the distinct labels in first-seen order and empties it.
void resetGeneratedIdLog(schema::Context& ctx);
std::vector<std::string> takeGeneratedIdLog(schema::Context& ctx);
// The reader's warning for generated ids; empty when there were none.
std::string generatedIdWarning(const std::vector<std::string>& labels);

struct LoadOptions {
  std::string now = "1970-01-01T00:00:00.000Z";  // ISO timestamp, for stamps and today's date
  schema::Context::RandomSource random;          // [0, 1); ids come from `seed` without it
  uint64_t seed = 0x5eed;
  bool migrate = true;
  bool reportGeneratedIds = true;  // the plan-file reader reports them; the document store does not
  bool normalize = true;           // folding, categories and ledger ids (claim ages always)
};

struct LoadedPlan {
  Plan plan;
  std::vector<std::string> warnings;
};

// The full gate. Raises vel::Error with the migration sentence or the issue report.
LoadedPlan loadPlan(const Json& raw, const LoadOptions& options);

// The gate's checks without its repairs: migration when the stored version needs it
// and the schema parse, then nothing. It accepts and rejects exactly the plans
// loadPlan does, with the same sentence; the plan differs from loadPlan's only where
// the normalisers would have changed it (vehicle expenses and their categories,
// duplicate ledger ids, claim-age months, at-death note titles), so it suits readers
// that look at none of those — the client catalog's row, for one.
Plan checkedPlan(const Json& raw, const LoadOptions& options);

}  // namespace vel::plan
