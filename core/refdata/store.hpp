#pragma once
// Reference-data bundles resident in the core, addressed by fingerprint, so that
// callers across the JSON boundary name the tables instead of sending them on every
// call. The built-in bundle is always present; another bundle is added only after
// it passes the whole-bundle schema and the manifest check, so a bad bundle never
// replaces or disturbs the data already held.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "refdata/refdata.gen.hpp"
#include "schema/runtime.hpp"

namespace vel::refdata {

// Larger than any real bundle by two orders of magnitude (the built-in one is about
// 0.2 MB); text beyond it is refused before it is parsed.
inline constexpr size_t kMaxBundleTextBytes = 8u << 20;

struct LoadedRefData {
  std::string fingerprint;
  RefData typed;
  Json value;  // toJson(typed): unnamed fields dropped, defaults filled
};
using RefDataHandle = std::shared_ptr<const LoadedRefData>;

struct RefDataParse {
  std::optional<RefData> typed;  // set when there is no issue
  schema::Issues issues;
};

// The whole-bundle schema: shape, bounds and cross-field rules.
RefDataParse parseRefDataBundle(const Json& input);

// "a.b.c: message; …" for the first three issues, as callers show them.
std::string describeIssues(const schema::Issues& issues);

// The built-in bundle parsed afresh by the schema (its figures always pass).
Json buildBundledRefData();
// The built-in bundle, parsed once.
RefDataHandle bundledRefData();

// The built-in bundle or one added by loadRefDataText; nullptr when unknown.
RefDataHandle findRefData(std::string_view fingerprint);

// Parses, checks and adds a bundle; returns it (or the one already held with the
// same fingerprint). Raises vel::Error with the sentence to show when refused.
RefDataHandle loadRefDataText(std::string_view text);
RefDataHandle loadRefDataValue(const Json& value);

// The bundle named by args["refData"] (a fingerprint), else the built-in one.
RefDataHandle refDataFromArgs(const Json& args);

// The built-in care-cost, premium and episode tables (not part of the bundle).
const Json& builtInTables();

}  // namespace vel::refdata
