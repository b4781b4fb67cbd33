#include "refdata/store.hpp"

#include <map>
#include <mutex>

#include "lib/error.hpp"
#include "refdata/fingerprint.hpp"
#include "refdata/manifest.hpp"

namespace vel::refdata::embedded {
extern const unsigned char kBundledRefData[];
extern const std::size_t kBundledRefDataSize;
extern const unsigned char kBuiltInTables[];
extern const std::size_t kBuiltInTablesSize;
}  // namespace vel::refdata::embedded

namespace vel::refdata::binary_form {
// The built-in bundle's record, encoded at build time from the same JSON text.
RefData builtInRefDataRecord();
std::string_view builtInRefDataRecordText();
}  // namespace vel::refdata::binary_form

namespace vel::refdata {

const Json& LoadedRefData::value() const {
  std::call_once(valued_, [this] { value_ = toJson(typed); });
  return value_;
}

const std::string& LoadedRefData::fingerprint() const {
  std::call_once(fingerprinted_, [this] { fingerprint_ = refDataFingerprint(value()); });
  return fingerprint_;
}

void LoadedRefData::appendText(std::string& out) const {
  if (!builtText.empty()) out.append(builtText);
  else appendJsonText(out, value());
}

std::shared_ptr<const void> DerivedTables::find(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second;
}

std::shared_ptr<const void> DerivedTables::keep(std::string key, std::shared_ptr<const void> value) const {
  std::lock_guard lock(mutex_);
  if (auto it = entries_.find(key); it != entries_.end()) return it->second;
  if (entries_.size() >= kMaxEntries) return value;
  return entries_.emplace(std::move(key), std::move(value)).first->second;
}

namespace {

std::string_view bytes(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Bundles nest a dozen levels at most; anything deeper is not a bundle.
constexpr int kMaxBundleDepth = 64;

class Registry {
public:
  RefDataHandle find(std::string_view fingerprint) {
    std::lock_guard lock(mutex_);
    auto it = byFingerprint_.find(std::string(fingerprint));
    return it == byFingerprint_.end() ? nullptr : it->second;
  }
  RefDataHandle add(RefDataHandle entry) {
    std::lock_guard lock(mutex_);
    auto [it, added] = byFingerprint_.emplace(entry->fingerprint(), entry);
    return it->second;
  }

private:
  std::mutex mutex_;
  std::map<std::string, RefDataHandle, std::less<>> byFingerprint_;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

RefDataHandle holdRefData(RefData typed) {
  auto entry = std::make_shared<LoadedRefData>();
  entry->typed = std::move(typed);
  return entry;
}

RefData bundledRefDataParsed() {
  const Json input = parseJsonText(bytes(embedded::kBundledRefData, embedded::kBundledRefDataSize), kMaxBundleDepth);
  RefDataParse parsed = parseRefDataBundle(input);
  if (!parsed.typed) {
    // Cannot happen with the built-in figures (the tests hold them to the schema);
    // if it ever did, the first reader would see why.
    throw Error("The built-in reference data failed its own checks: " + describeIssues(parsed.issues));
  }
  return std::move(*parsed.typed);
}

Json buildBundledRefData() { return toJson(bundledRefDataParsed()); }

RefData bundledRefDataRecord() { return binary_form::builtInRefDataRecord(); }

RefDataHandle bundledRefData() {
  static const RefDataHandle entry = [] {
    auto held = std::make_shared<LoadedRefData>();
    held->typed = bundledRefDataRecord();
    held->builtText = binary_form::builtInRefDataRecordText();
    return RefDataHandle(std::move(held));
  }();
  return entry;
}

namespace {

// The built-in bundle is addressed by its fingerprint from the first lookup or load
// on, and always before any other bundle, so that a loaded copy of it resolves to it.
void registerBuiltIn() {
  static const bool registered = (registry().add(bundledRefData()), true);
  (void)registered;
}

}  // namespace

RefDataHandle findRefData(std::string_view fingerprint) {
  registerBuiltIn();
  return registry().find(fingerprint);
}

RefDataHandle loadRefDataValue(const Json& value) {
  RefDataParse parsed = parseRefDataBundle(value);
  if (!parsed.typed) throw Error("Schema validation failed — " + describeIssues(parsed.issues));
  const RefDataManifest& manifest = parsed.typed->manifest;
  std::vector<std::pair<std::string, int64_t>> shapes(manifest.shapes.entries.begin(), manifest.shapes.entries.end());
  const auto problems = checkManifestCompatibility(manifest.minAppVersion, shapes);
  if (auto message = describeCompatibilityProblems(problems)) throw Error(*message);
  registerBuiltIn();
  return registry().add(holdRefData(std::move(*parsed.typed)));
}

RefDataHandle loadRefDataText(std::string_view text) {
  if (text.size() > kMaxBundleTextBytes) {
    throw Error("This reference data is larger than 8 MB, far beyond any real bundle, so it was not read.");
  }
  return loadRefDataValue(parseJsonText(text, kMaxBundleDepth));
}

RefDataHandle refDataFromArgs(const Json& args) {
  auto it = args.find("refData");
  if (it == args.end() || it->is_null()) return bundledRefData();
  if (!it->is_string()) throw Error("The reference data must be named by its fingerprint.");
  auto found = findRefData(it->get<std::string>());
  if (!found) {
    throw Error("No reference data with fingerprint " + shortFingerprint(it->get<std::string>()) +
                " is loaded in the core; load the bundle first.");
  }
  return found;
}

const Json& builtInTables() {
  static const Json tables =
      parseJsonText(bytes(embedded::kBuiltInTables, embedded::kBuiltInTablesSize), kMaxBundleDepth);
  return tables;
}

}  // namespace vel::refdata
