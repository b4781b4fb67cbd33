// The page's sweep cache: a plan's rows are read again only while nothing they read has
// changed — the plan, the tables and their year, the program, and besides the
// projection the baseline, the thresholds, the reviews, the day and the hidden tools.
#include <gtest/gtest.h>

#include "lib/json.hpp"
#include "practice/plan_sweep.hpp"

namespace vel::practice {
namespace {

// Checks when a plan's cached sweep rows may be used again and when they must be computed afresh.
// sweepCacheKey turns the plan, the reference tables, the projection year and the other inputs
// into a key, entryFor stores that key as a cache entry, and sweepCacheHit compares the two under
// the plan's path. The first test varies one input at a time from a shared base, starting from
// this one-person plan; the second sends the cache through its text form and then feeds the reader
// text that does not fit.
const Json kSweepCachePlan = {{"individuals", Json::array({{{"id", "primary"}, {"name", "Ann"}}})}};

// Returns equal inputs on every call, so each variant below differs from the base in the one field
// it changes.
SweepCacheInputs sweepCacheInputs() {
  SweepCacheInputs in;
  in.sweptAt = "2026-12-17T09:00:00.000Z";
  in.tolerances.moneyLastsYears = 1;
  return in;
}

// Copies the key's four parts, so an entry matches the key it was made from. The time on the entry
// is fixed and does not follow the inputs' own time.
SweepCacheEntry entryFor(const SweepCacheKey& key) {
  SweepCacheEntry e;
  e.planContentHash = key.planContentHash;
  e.refDataFingerprint = key.refDataFingerprint;
  e.appVersion = key.appVersion;
  e.inputsHash = key.inputsHash;
  e.sweptAt = "2026-12-17T09:00:00.000Z";
  return e;
}

TEST(SweepCache, EveryInputTheRowsReadIsInTheKey) {
  const SweepCacheKey base = sweepCacheKey(kSweepCachePlan, std::string("fp"), 2026, sweepCacheInputs());
  SweepCache cache;
  cache.version = 1;
  cache.entries.set("/p/Ann/Ann.velplan.json", entryFor(base));
  // The hit is proved first; without it the misses below could pass for the wrong reason.
  EXPECT_TRUE(sweepCacheHit(cache, "/p/Ann/Ann.velplan.json", base));
  // Later the same day: the rows stand.
  SweepCacheInputs later = sweepCacheInputs();
  // From 09:00 to 17:30 on one date the key stays the same; the next-day case below moves to the
  // 18th and misses.
  later.sweptAt = "2026-12-17T17:30:00.000Z";
  EXPECT_TRUE(sweepCacheHit(cache, "/p/Ann/Ann.velplan.json", sweepCacheKey(kSweepCachePlan, "fp", 2026, later)));

  struct Case {
    const char* what;
    SweepCacheKey key;
  };
  SweepCacheInputs snapshot = sweepCacheInputs();
  // The baseline has to exist before its terminal year can be set. The base inputs have none at
  // all.
  snapshot.baseline = SweepHeadlines{};
  snapshot.baseline->terminalYear = 2058;
  SweepCacheInputs thresholds = sweepCacheInputs();
  thresholds.tolerances.moneyLastsYears = 2;
  SweepCacheInputs nextDay = sweepCacheInputs();
  nextDay.sweptAt = "2026-12-18T09:00:00.000Z";
  SweepCacheInputs reviewed = sweepCacheInputs();
  // An empty list of reviews, as opposed to no list: the two give different keys.
  reviewed.reviews = std::vector<StrategyReview>{};
  SweepCacheInputs hidden = sweepCacheInputs();
  hidden.hiddenClientTools = {"ltc-insurance"};
  // Edits a copy, since the shared plan is the base for the other keys. A single changed letter in
  // a name is enough to miss.
  Json edited = kSweepCachePlan;
  edited["individuals"][0]["name"] = "Anne";
  const Case misses[] = {
      {"a new meeting snapshot", sweepCacheKey(kSweepCachePlan, "fp", 2026, snapshot)},
      {"changed thresholds", sweepCacheKey(kSweepCachePlan, "fp", 2026, thresholds)},
      {"the next day", sweepCacheKey(kSweepCachePlan, "fp", 2026, nextDay)},
      {"reviews on file", sweepCacheKey(kSweepCachePlan, "fp", 2026, reviewed)},
      {"a hidden client tool", sweepCacheKey(kSweepCachePlan, "fp", 2026, hidden)},
      {"an edited plan", sweepCacheKey(edited, "fp", 2026, sweepCacheInputs())},
      {"other tables", sweepCacheKey(kSweepCachePlan, "fp2", 2026, sweepCacheInputs())},
      {"another projection year", sweepCacheKey(kSweepCachePlan, "fp", 2027, sweepCacheInputs())},
      {"no fingerprint", sweepCacheKey(kSweepCachePlan, std::nullopt, 2026, sweepCacheInputs())},
  };
  for (const Case& c : misses) EXPECT_FALSE(sweepCacheHit(cache, "/p/Ann/Ann.velplan.json", c.key)) << c.what;
  // The key is the right one here, but the entry is stored under Ann's path.
  EXPECT_FALSE(sweepCacheHit(cache, "/p/Bo/Bo.velplan.json", base)) << "another plan's path";

  // An entry written without the inputs' hash (by the format's first writers) is never read.
  SweepCacheEntry old = entryFor(base);
  old.inputsHash = std::nullopt;
  // Replaces the entry that hit earlier under the same path, so the missing hash is the one thing
  // that can cause the miss.
  cache.entries.set("/p/Ann/Ann.velplan.json", old);
  EXPECT_FALSE(sweepCacheHit(cache, "/p/Ann/Ann.velplan.json", base));
}

TEST(SweepCache, AFileThatDoesNotFitReadsAsTheEmptyCache) {
  const SweepCacheKey key = sweepCacheKey(kSweepCachePlan, std::string("fp"), 2026, sweepCacheInputs());
  SweepCache cache;
  cache.version = 1;
  cache.entries.set("/p/Ann/Ann.velplan.json", entryFor(key));
  // Through JSON text and back: the key's parts must survive unchanged for the hit on the next
  // line.
  const SweepCache back = readSweepCache(toJsonText(toJson(cache), 2));
  EXPECT_TRUE(sweepCacheHit(back, "/p/Ann/Ann.velplan.json", key));

  // In turn: no text, cut-off JSON, a list at the top, another version, entries as a list, and an
  // entry whose hash is a number.
  for (const char* text : {"", "{", "[]", R"({"version":2,"entries":{}})", R"({"version":1,"entries":[]})",
                           R"({"version":1,"entries":{"/p":{"planContentHash":3}}})"}) {
    const SweepCache read = readSweepCache(text);
    // The fallback carries version 1 and not a blank version, the same one the tests set on a
    // cache they fill.
    EXPECT_EQ(read.version, 1) << text;
    EXPECT_TRUE(read.entries.empty()) << text;
  }
}

}  // namespace
}  // namespace vel::practice
