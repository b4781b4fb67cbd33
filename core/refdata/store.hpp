#pragma once
// Reference-data bundles resident in the core, addressed by fingerprint, so that
// callers across the JSON boundary name the tables instead of sending them on every
// call. The built-in bundle is always present; another bundle is added only after
// it passes the whole-bundle schema and the manifest check, so a bad bundle never
// replaces or disturbs the data already held.
#include <map>
#include <memory>
#include <mutex>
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

// Tables other parts of the core derive from one bundle (the engine's typed tax and
// benefit tables, say), made on first use and kept as long as the bundle is, so the
// thousands of projections of a search read them once instead of once each. Each
// entry is immutable and named by a key its maker owns ("engine.runTables…"); the
// key alone says what type is held. A copied (or assigned) bundle starts with no
// entries, since its figures may then be changed.
class DerivedTables {
public:
  // Enough for every state of every part of the core; past it, entries made from
  // outside text (a plan's state code) are handed back without being kept.
  static constexpr std::size_t kMaxEntries = 256;

  DerivedTables() = default;
  DerivedTables(const DerivedTables&) {}
  DerivedTables& operator=(const DerivedTables&) {
    std::lock_guard lock(mutex_);
    entries_.clear();
    return *this;
  }

  // The entry held under key, else the one `make` returns, which is then kept.
  // `make` runs outside the lock (it may ask for other entries); when two threads
  // make the same entry at once, the first kept is the one both get.
  template <class T, class Make>
  std::shared_ptr<const T> get(std::string_view key, Make&& make) const {
    if (auto held = find(key)) return std::static_pointer_cast<const T>(held);
    std::shared_ptr<const T> made = make();
    return std::static_pointer_cast<const T>(keep(std::string(key), std::move(made)));
  }

private:
  std::shared_ptr<const void> find(std::string_view key) const;
  std::shared_ptr<const void> keep(std::string key, std::shared_ptr<const void> value) const;

  mutable std::mutex mutex_;
  mutable std::map<std::string, std::shared_ptr<const void>, std::less<>> entries_;
};

struct LoadedRefData {
  RefData typed;
  DerivedTables derived;
  // The JSON text of `value()` as the build wrote it (the built-in bundle); else empty.
  std::string_view builtText;

  // toJson(typed): unnamed fields dropped, defaults filled. Made on first use, as is
  // the fingerprint: the start's first projection and its first copy of the bundle for
  // the page wait for neither.
  const Json& value() const;
  // refDataFingerprint(value()).
  const std::string& fingerprint() const;
  // value() as JSON text, appended.
  void appendText(std::string& out) const;

private:
  mutable std::once_flag valued_;
  mutable Json value_;
  mutable std::once_flag fingerprinted_;
  mutable std::string fingerprint_;
};
using RefDataHandle = std::shared_ptr<const LoadedRefData>;

// Checked tables held as a bundle, with their JSON form.
RefDataHandle holdRefData(RefData typed);

struct RefDataParse {
  std::optional<RefData> typed;  // set when there is no issue
  schema::Issues issues;
};

// The whole-bundle schema: shape, bounds and cross-field rules.
RefDataParse parseRefDataBundle(const Json& input);

// "a.b.c: message; …" for the first three issues, as callers show them.
std::string describeIssues(const schema::Issues& issues);

// The built-in bundle read afresh from its JSON text by the schema (its figures
// always pass), as a record and as JSON.
RefData bundledRefDataParsed();
Json buildBundledRefData();
// The built-in bundle's record as the build encoded it: no JSON parse. The same
// record the schema reads from the bundle's text (the tests compare the two).
RefData bundledRefDataRecord();
// The built-in bundle, read once (from its encoded record).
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
