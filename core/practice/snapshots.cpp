/*
 * Turns a meeting snapshot into names, a manifest, an integrity verdict, sentences for the adviser
 * and rows of what changed since. Nothing here opens a file itself: the clock parts, the names
 * already in use and the digests come in as arguments. Naming comes first, then the manifest is
 * built from the capture and from whatever manifest the folder already had. Later that same
 * manifest is judged against freshly read digests and put into words. Comparison is a separate
 * path, where a baseline entry is picked and its plan is diffed field by field, the field's path
 * deciding how a value is written.
 */
#include "practice/snapshots.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

#include "lib/text.hpp"
#include "practice/filing.hpp"
#include "practice/folder.hpp"
#include "storage/plan_diff.hpp"

namespace vel::practice {

namespace {

bool contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// A missing key and a value that is not text both give the fallback, so the callers can read
// loosely shaped records without testing types first.
std::string stringOr(const Json& record, const char* key, std::string fallback = "") {
  auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : fallback;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

// Zero padding makes the text order of ids their time order: 7 March 2026 at 9:05 gives
// "2026-03-07-0905". Two captures in one minute get the same id, which is why freeSnapshotId
// exists.
std::string snapshotId(int year, int month, int day, int hour, int minute) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d-%02d%02d", year, month, day, hour, minute);
  return buf;
}

std::string freeSnapshotId(std::string_view id, const std::vector<std::string>& existing) {
  std::string candidate(id);
  // The number is added to the original id on each pass, not to the last candidate, so the third
  // folder is "-3" and not "-2-3". The loop ends because `existing` is finite.
  for (int n = 2; contains(existing, candidate); ++n) candidate = std::string(id) + "-" + std::to_string(n);
  return candidate;
}

// The directory part goes first, then control characters and colons, then spaces in front and
// spaces or full stops at the end, so " a:b. " becomes "ab". The result can still clash with a
// file in the folder; uniqueDocumentName settles that.
std::string safeDocumentName(std::string_view name) {
  std::string base = baseName(name);
  std::string out;
  // Read as unsigned so that bytes of 0x80 and above, which make up accented letters in UTF-8,
  // pass the test; as signed values they could be negative and be dropped.
  for (unsigned char c : base)
    if (c >= 0x20 && c != 0x7f && c != ':') out += static_cast<char>(c);
  const size_t first = out.find_first_not_of(' ');
  out = first == std::string::npos ? "" : out.substr(first);
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  // A name such as ".." has already lost its full stops above and arrives here empty, so it takes
  // the fallback name as well.
  if (out.empty() || out == "." || out == "..") return "report.pdf";
  return out;
}

std::string uniqueDocumentName(std::string_view name, const std::vector<std::string>& taken) {
  // The plan and manifest names count as taken even when the caller's list omits them, so a
  // document called "manifest.json" becomes "manifest-2.json" and does not replace the record.
  auto isTaken = [&](const std::string& n) {
    return n == kSnapshotPlanFile || n == kSnapshotManifestFile || contains(taken, n);
  };
  const std::string original(name);
  if (!isTaken(original)) return original;
  const size_t dot = original.rfind('.');
  // A full stop in first place starts a hidden name, not an extension: ".notes" becomes
  // ".notes-2", while "report.pdf" becomes "report-2.pdf" and "a.tar.gz" becomes "a.tar-2.gz".
  const bool hasExt = dot != std::string::npos && dot != 0;
  const std::string stem = hasExt ? original.substr(0, dot) : original;
  const std::string ext = hasExt ? original.substr(dot) : "";
  for (int n = 2;; ++n) {
    std::string candidate = stem + "-" + std::to_string(n) + ext;
    if (!isTaken(candidate)) return candidate;
  }
}

// snapshotManifest reads `takenAt` and `documents` with unchecked access once this holds, so
// loosening the test here would make those reads throw.
bool isReadableManifest(const Json& manifest) {
  if (!manifest.is_object()) return false;
  auto taken = manifest.find("takenAt");
  auto docs = manifest.find("documents");
  return taken != manifest.end() && taken->is_string() && docs != manifest.end() && docs->is_array();
}

// Merges a capture into the folder's record. The time taken, the plan digest and the earlier
// documents survive from a reused manifest, while the plan and client names, app version and tax
// year are overwritten with the capture's.
Json snapshotManifest(const std::optional<Json>& reused, const SnapshotCapture& capture, std::string_view planSha256) {
  // An unreadable manifest is handled like none at all: the time is the capture's and the document
  // list starts empty.
  const bool reusing = reused && isReadableManifest(*reused);
  Json out = Json::object();
  out["version"] = 1;
  out["takenAt"] = reusing ? reused->at("takenAt").get<std::string>() : capture.at;
  out["planName"] = capture.planName.empty() ? splitPlanFileName(capture.planFileName).first : capture.planName;
  out["sourceFileName"] = capture.planFileName;
  out["clientName"] = capture.clientName;
  out["appVersion"] = capture.appVersion;
  out["refDataTaxYear"] = capture.refDataTaxYear;
  // Fresh headlines win, then the recorded ones; with neither, the key is left out, so readers
  // must allow for its absence.
  if (capture.headlines) out["headlines"] = *capture.headlines;
  else if (reusing && reused->contains("headlines")) out["headlines"] = reused->at("headlines");
  // Without a document, a reused manifest keeps its recorded reason, and the capture's fills in
  // where that is missing or not text. chooseBaseline reads this field.
  if (capture.documentName) out["reason"] = "document";
  else out["reason"] = reusing ? stringOr(*reused, "reason", capture.reason) : capture.reason;
  // The recorded digest wins over the one passed in, so a later capture into the folder cannot
  // reset what the integrity check compares with.
  out["planSha256"] = reusing && reused->contains("planSha256") && reused->at("planSha256").is_string()
                          ? reused->at("planSha256").get<std::string>()
                          : std::string(planSha256);
  Json documents = reusing ? reused->at("documents") : Json::array();
  // A document without a digest is recorded with an empty one, which judgeSnapshot later lists as
  // unchecked, not as altered.
  if (capture.documentName)
    documents.push_back({{"fileName", *capture.documentName},
                         {"title", capture.documentTitle.value_or(*capture.documentName)},
                         {"generatedAt", capture.at},
                         {"sha256", capture.documentSha256.value_or("")}});
  out["documents"] = documents;
  return out;
}

// Sorts each recorded file into altered, unchecked or neither, then draws one status from the two
// lists. Both lists are returned whatever the status, so an altered snapshot may also name files
// that could not be checked.
SnapshotVerdict judgeSnapshot(const Json& manifest, const std::map<std::string, std::optional<std::string>>& actual) {
  SnapshotVerdict out;
  auto check = [&](const std::string& file, const Json* recorded) {
    auto seen = actual.find(file);
    // A comparison needs both sides. No recorded digest, one that is not text or is empty, a file
    // absent from `actual`, and a file that could not be read all end up as unchecked.
    if (!recorded || !recorded->is_string() || recorded->get<std::string>().empty() || seen == actual.end() ||
        !seen->second) {
      out.unchecked.push_back(file);
      return;
    }
    if (*seen->second != recorded->get<std::string>()) out.altered.push_back(file);
  };
  auto plan = manifest.find("planSha256");
  // The plan is checked even when the manifest has no digest for it, so such a snapshot comes out
  // as unverifiable and cannot pass as intact.
  check(std::string(kSnapshotPlanFile), plan == manifest.end() ? nullptr : &*plan);
  if (auto docs = manifest.find("documents"); docs != manifest.end() && docs->is_array())
    for (const auto& doc : *docs) {
      if (!doc.is_object()) continue;
      auto sha = doc.find("sha256");
      check(stringOr(doc, "fileName"), sha == doc.end() ? nullptr : &*sha);
    }
  // Altered outranks unchecked: one changed file among three unreadable ones still gives altered.
  out.status = !out.altered.empty()     ? Verification::altered
               : !out.unchecked.empty() ? Verification::unverifiable
                                        : Verification::intact;
  return out;
}

std::string describeVerification(const SnapshotVerdict& verdict) {
  switch (verdict.status) {
    case Verification::intact: return "Unchanged since it was taken.";
    case Verification::altered:
      return "Does not match what was recorded: " + joined(verdict.altered) +
             ". Something edited these after the snapshot was taken.";
    case Verification::unverifiable:
      return "Cannot be checked: " + joined(verdict.unchecked) +
             " carry no recorded fingerprint (taken before this app recorded them), or could not be read.";
  }
  // Reached only by a status that none of the cases above names.
  return "";
}

std::string describeSnapshot(const Json& manifest) {
  // Keeps the date part of the ISO time as written, with no conversion to local time; a manifest
  // without `takenAt` gives an empty date.
  const std::string date = stringOr(manifest, "takenAt").substr(0, 10);
  std::vector<std::string> titles;
  if (auto docs = manifest.find("documents"); docs != manifest.end() && docs->is_array())
    for (const auto& doc : *docs)
      if (doc.is_object()) titles.push_back(stringOr(doc, "title"));
  return titles.empty() ? date + " — no documents" : date + " — " + joined(titles);
}

// Any kind other than "captured" and "blocked" ends in the error sentence, so an unknown outcome
// is reported as a failure and not as a filed snapshot.
OutcomeText describeOutcome(const Json& outcome) {
  const std::string kind = stringOr(outcome, "kind");
  if (kind == "captured") {
    if (outcome.value("createdNew", false))
      return {OutcomeTone::ok,
              "Snapshot taken — this plan, this document and the data vintage behind them are on file."};
    return {OutcomeTone::ok, "Filed with today's snapshot, alongside the other documents from this plan."};
  }
  if (kind == "blocked") {
    const std::string reason = stringOr(outcome, "reason");
    if (reason == "no-workspace")
      return {OutcomeTone::warn,
              "No snapshot was taken: choose your client plans folder on the Client Catalog first, and this "
              "document will be filed automatically."};
    if (reason == "unsaved-plan")
      return {OutcomeTone::warn,
              "No snapshot was taken: this plan has not been saved to a file yet, so there is no client to "
              "file it under. Save it, then generate the document again."};
    if (reason == "unfiled-plan")
      return {OutcomeTone::warn,
              "No snapshot was taken: this plan is not inside a client’s folder, so there is nowhere to file "
              "the record. On the Client Catalog, use “File under a client” on its row — the plan moves into "
              "that client’s folder and the next document is recorded."};
    // Blocked for a reason not matched above, or for none given.
    return {OutcomeTone::warn, "No snapshot was taken — open Vel on your desktop to keep a meeting record."};
  }
  return {OutcomeTone::error,
          "The document is fine, but no snapshot could be written: " + stringOr(outcome, "message")};
}

// Relies on the entries coming newest first: the first manual one met is then the newest manual
// one, and the front entry is the newest of all.
std::optional<std::string> chooseBaseline(const Json& entries, const std::optional<std::string>& selected) {
  if (!entries.is_array() || entries.empty()) return std::nullopt;
  // A selected id that is no longer among the entries is ignored, and the choice falls through to
  // the rules below.
  if (selected)
    for (const auto& e : entries)
      if (stringOr(e, "id") == *selected) return selected;
  for (const auto& e : entries) {
    auto manifest = e.find("manifest");
    if (manifest != e.end() && manifest->is_object() && stringOr(*manifest, "reason") == "manual")
      return stringOr(e, "id");
  }
  return stringOr(entries.front(), "id");
}

namespace {

// The words of a path segment: split at capitals, "_" and "-", lower-cased.
std::vector<std::string> wordsOf(std::string_view segment) {
  // "growthRate_pct" gives "growth", "rate" and "pct". Each capital starts a word, so a run of
  // capitals breaks into single letters.
  std::vector<std::string> out;
  std::string word;
  for (char c : segment) {
    if (c == '_' || c == '-') {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else if (c >= 'A' && c <= 'Z') {
      if (!word.empty()) out.push_back(word);
      word = std::string(1, static_cast<char>(c - 'A' + 'a'));
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

enum class NumberKind { rate, year, money, plain };

// Compares whole words, so "corporate" is not taken for a rate. The order of the tests decides
// mixed names: "contributionPct" holds a money word and a rate word, and is a rate.
NumberKind kindOfSegment(std::string_view segment) {
  static const std::array<std::string_view, 9> rate = {"rate",   "rates",   "pct",  "percent", "inflation",
                                                       "return", "returns", "cola", "yield"};
  static const std::array<std::string_view, 2> year = {"year", "age"};
  static const std::array<std::string_view, 11> money = {"balance", "amount",       "cost",   "price",
                                                         "premium", "income",       "salary", "value",
                                                         "dollars", "contribution", "benefit"};
  const auto words = wordsOf(segment);
  auto any = [&](const auto& set) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& w) { return std::find(set.begin(), set.end(), w) != set.end(); });
  };
  if (any(rate)) return NumberKind::rate;
  if (any(year)) return NumberKind::year;
  if (any(money)) return NumberKind::money;
  return NumberKind::plain;
}

// Drops whatever stands in square brackets before splitting at full stops, so a full stop inside a
// key does not split it: "accounts[a.b].balance" gives "accounts" and "balance". Empty segments
// are left out.
std::vector<std::string> segmentsOf(std::string_view path) {
  std::string text;
  int depth = 0;
  for (char c : path) {
    if (c == '[') ++depth;
    else if (c == ']') depth = std::max(0, depth - 1);
    else if (depth == 0) text += c;
  }
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('.', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The prefixes include the full stop, so a name that merely begins with the same letters stays
// among the facts.
bool isAssumption(std::string_view path) {
  return path.starts_with("settings.") || path.starts_with("retirement.") || path.starts_with("taxes.") ||
         path.starts_with("assumptions.");
}

}  // namespace

std::string changeValueText(std::string_view path, const std::optional<Json>& value) {
  if (!value || value->is_null()) return "—";
  if (value->is_boolean()) return value->get<bool>() ? "on" : "off";
  if (value->is_string()) return value->get<std::string>();
  if (!value->is_number()) return toJsonText(*value);
  const double v = value->get<double>();
  const auto segments = segmentsOf(path);
  NumberKind kind = NumberKind::plain;
  // The segment nearest the value speaks first, and outer ones are asked while the kind is still
  // plain: for "returns.stocks", "stocks" says nothing and "returns" makes 0.065 read as 6.5%.
  for (auto it = segments.rbegin(); it != segments.rend() && kind == NumberKind::plain; ++it) kind = kindOfSegment(*it);
  switch (kind) {
    case NumberKind::rate: return formatNumber(v * 100, 0, 2) + "%";
    case NumberKind::money: return formatMoney(v);
    // Years print as bare numbers like plain values, yet need their own kind: in
    // "income.startYear" it stops the search before "income" would turn 2031 into money.
    case NumberKind::year:
    case NumberKind::plain: break;
  }
  return toJsonText(*value);
}

std::vector<ChangeRow> planChangeRows(const Json& baseline, const Json& current) {
  std::set<std::string> ignored = storage::diffIgnoredPaths();
  // Added to a local copy of the storage layer's ignored paths, so other users of that list are
  // not affected.
  ignored.insert("quickTrack");
  std::vector<ChangeRow> out;
  for (const auto& diff : storage::diffPlans(baseline, current, ignored)) {
    if (diff.status == storage::DiffStatus::unchanged) continue;
    ChangeRow row;
    row.path = diff.path;
    row.label = storage::readablePath(diff.path);
    row.group = isAssumption(diff.path) ? ChangeGroup::assumptions : ChangeGroup::facts;
    row.status = diff.status == storage::DiffStatus::added     ? ChangeStatus::added
                 : diff.status == storage::DiffStatus::removed ? ChangeStatus::removed
                                                               : ChangeStatus::changed;
    row.before = changeValueText(diff.path, diff.before);
    row.after = changeValueText(diff.path, diff.after);
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace vel::practice
