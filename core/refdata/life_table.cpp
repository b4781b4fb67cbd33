/*
 * Turns the built-in JSON table into a typed one on the first request and hands out that same
 * object afterwards. Parsing comes before the row check, and a throw from either leaves the static
 * unset, so the next call tries again.
 */
#include "refdata/life_table.hpp"

#include "lib/error.hpp"
#include "refdata/store.hpp"

namespace vel::refdata {

void validatePeriodLifeTable(const PeriodLifeTable& t) {
  // The reversed range is refused first: with lastAge one below firstAge the expected count would
  // be 0 and an empty table would pass.
  if (t.lastAge < t.firstAge || t.rows.size() != static_cast<size_t>(t.lastAge - t.firstAge + 1))
    throw Error("ssaPeriodLifeTable: expected one row for each age from " + std::to_string(t.firstAge) + " to " +
                std::to_string(t.lastAge) + ", found " + std::to_string(t.rows.size()) + " rows");
  // A correct count can still hide a duplicate age beside a gap, so each position is checked too.
  for (size_t i = 0; i < t.rows.size(); ++i)
    if (t.rows[i].age != t.firstAge + static_cast<int64_t>(i))
      throw Error("ssaPeriodLifeTable: row " + std::to_string(i + 1) + " is for age " + std::to_string(t.rows[i].age) +
                  ", expected " + std::to_string(t.firstAge + static_cast<int64_t>(i)));
}

const PeriodLifeTable& ssaPeriodLifeTable() {
  static const PeriodLifeTable table = [] {
    PeriodLifeTable t;
    schema::Context ctx;
    if (!parsePeriodLifeTable(builtInTables().at("ssaPeriodLifeTable"), t, ctx))
      throw Error("ssaPeriodLifeTable: " + describeIssues(ctx.issues));
    validatePeriodLifeTable(t);
    return t;
  }();
  return table;
}

}  // namespace vel::refdata
