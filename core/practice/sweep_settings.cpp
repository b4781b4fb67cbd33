/*
 * Turns sweep settings and run results into values and wording the program can show: thresholds, a
 * run's place in its cycle, and commands to paste into a scheduler. Thresholds go from stored JSON
 * through resolveTolerances, which keeps each value with its source, and then either to plain
 * values or to a descriptive text. Cadence work rests on isoTimeMs and isoOfMs, which convert
 * between ISO text and UTC milliseconds, so that adding a cycle or measuring lateness is plain
 * arithmetic. Stored input that can't be read becomes an empty result or the "none" cadence
 * instead of an error. No function reads the clock; the current time comes in as an argument.
 */
#include "practice/sweep_settings.hpp"

#include <array>
#include <cmath>
#include <cstdio>

#include "lib/error.hpp"
#include "lib/text.hpp"
#include "schema/runtime.hpp"

namespace vel::practice {
namespace {

constexpr double kDayMs = 86400000.0;

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as the end of the previous year, so a leap day is the last day of
  // its year and the month formula needs no leap case. For 1970-01-01: y = 1969, era = 4, yoe =
  // 369, doy = 306, doe = 135080, and 4 × 146097 + 135080 − 719468 = 0.
  y -= m <= 2 ? 1 : 0;
  // Integer division truncates towards zero, so a negative year is shifted by 399 first to get the
  // floor. January of year 0000 reaches this line as y = −1 and must land in era −1 with yoe =
  // 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil, with the same March-based year and 400-year eras. Day 0 gives doe
// = 135080, yoe = 369, doy = 306 and mp = 10, which come back as 1970-01-01. isoTimeMs relies on
// the two being exact inverses to reject impossible dates.
void civilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// Reads exactly n digits from position `at`, with no sign or space accepted. The length is checked
// before any character is read, so callers may pass a position past the end. On false, `out` may
// hold a partial number and must not be used.
bool digits(std::string_view s, std::size_t at, std::size_t n, int64_t& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

std::string number(double v) { return jsNumberText(v); }

// The test is for presence, not for a non-zero value, so a client override of 0 still wins over
// the firm's number.
ResolvedTolerance pick(std::optional<double> client, std::optional<double> firm, double shipped) {
  if (client) return {*client, ToleranceSource::client};
  if (firm) return {*firm, ToleranceSource::firm};
  return {shipped, ToleranceSource::shipped};
}

// Widens the whole-number thresholds so that they go through the same pick as the fractional ones.
template <typename T>
std::optional<double> asNumber(const std::optional<T>& v) {
  return v ? std::optional<double>(static_cast<double>(*v)) : std::nullopt;
}

// The reference points into `r` and is valid only as long as `r` is. A new threshold needs a
// branch here, or describeTolerance throws for its key.
const ResolvedTolerance& toleranceOf(std::string_view key, const ResolvedTolerances& r) {
  if (key == "moneyLastsYears") return r.moneyLastsYears;
  if (key == "readinessPoints") return r.readinessPoints;
  if (key == "essentialsCoveragePoints") return r.essentialsCoveragePoints;
  if (key == "railMarginPoints") return r.railMarginPoints;
  if (key == "deadlineHorizonDays") return r.deadlineHorizonDays;
  if (key == "claimLeadYears") return r.claimLeadYears;
  if (key == "bequestGapPoints") return r.bequestGapPoints;
  throw Error("There is no sweep threshold called " + std::string(key) + ".");
}

// A month counts as 31 days, the longest it can be, so a monthly run is not expected before its
// date comes round: after 31 January 2026 the next is due on 3 March. The 0 for "none" is not used
// as a cycle, because both callers return before asking for it.
int cycleDays(SweepCadence c) {
  switch (c) {
    case SweepCadence::daily: return 1;
    case SweepCadence::weekly: return 7;
    case SweepCadence::biweekly: return 14;
    case SweepCadence::monthly: return 31;
    case SweepCadence::none: return 0;
  }
  return 0;
}

// A readable time is shown as its UTC date, so 2026-03-01T23:00-05:00 reads as 2026-03-02. An
// unreadable one falls back to its first ten characters, and an absent one to an empty text.
std::string dateOf(const std::optional<std::string>& iso) {
  if (!iso) return "";
  const auto ms = isoTimeMs(*iso);
  return ms ? isoOfMs(*ms).substr(0, 10) : iso->substr(0, 10);
}

// A text inside single quotes for sh: each "'" closes the quote, is escaped and reopens it.
std::string shQuote(std::string_view s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Works character by character on the input, so the ampersands it writes are not escaped a second
// time.
std::string xmlText(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// cron reads an unescaped "%" in the command as a line break.
std::string cronCommand(std::string_view s) {
  std::string out;
  for (char c : s) out += c == '%' ? std::string("\\%") : std::string(1, c);
  return out;
}

// A folder inside double quotes on a cmd line. cmd expands %NAME% even inside quotes,
// and a caret escapes only outside them, so each "%" leaves the quotes for "^%".
std::string cmdQuote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) out += c == '%' ? std::string("\"^%\"") : std::string(1, c);
  return out + "\"";
}

// Every quotation mark backslash-escaped, as schtasks reads the /TR argument.
std::string escapeQuotes(std::string_view s) {
  std::string out;
  for (char c : s) out += c == '"' ? std::string("\\\"") : std::string(1, c);
  return out;
}

}  // namespace

std::optional<double> isoTimeMs(std::string_view s) {
  int64_t y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  // The size test has to come before s[4] and s[7] are read; four leading digits alone do not
  // prove that those positions exist.
  if (!digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' || !digits(s, 8, 2, d))
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1) return std::nullopt;
  {
    // Converting to a day number and back exposes a day the month does not have: 30 February 2026
    // comes back as 2 March, so day and month no longer match. This also covers leap years without
    // a table of month lengths.
    int64_t cy = 0, cm = 0, cd = 0;
    civilFromDays(daysFromCivil(y, mo, d), cy, cm, cd);
    if (cd != d || cm != mo) return std::nullopt;  // 2026-02-30
  }
  double ms = 0;
  std::size_t at = 10;
  if (at < s.size()) {
    if (s[at] != 'T' && s[at] != ' ') return std::nullopt;
    if (!digits(s, at + 1, 2, h) || at + 3 >= s.size() || s[at + 3] != ':' || !digits(s, at + 4, 2, mi))
      return std::nullopt;
    at += 6;
    if (at < s.size() && s[at] == ':') {
      if (!digits(s, at + 1, 2, sec)) return std::nullopt;
      at += 3;
      if (at < s.size() && s[at] == '.') {
        ++at;
        double scale = 100;
        const std::size_t start = at;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
          // The first digit is worth 100 ms, the next 10, then 1, and later ones less than 1.
          // ".1239" adds up to 123.9, which the floor below cuts to 123.
          ms += (s[at] - '0') * scale;
          scale /= 10;
          ++at;
        }
        if (at == start) return std::nullopt;
        ms = std::floor(ms);
      }
    }
    // The digit reads accept any two digits, so the ranges are checked here. Hour 24 and a leap
    // second written as 60 are both refused.
    if (h > 23 || mi > 59 || sec > 59) return std::nullopt;
    if (at < s.size()) {
      // "Z" adds nothing, hence the empty branch, but it must be the last character. An offset
      // must be exactly six characters, so "+02:00" is read and "+0200" is refused; the length
      // test also keeps s[at + 3] in bounds.
      if (s[at] == 'Z' && at + 1 == s.size()) {
      } else if ((s[at] == '+' || s[at] == '-') && at + 6 == s.size() && s[at + 3] == ':') {
        int64_t oh = 0, om = 0;
        if (!digits(s, at + 1, 2, oh) || !digits(s, at + 4, 2, om)) return std::nullopt;
        const double offset = static_cast<double>(oh * 60 + om) * 60000.0;
        // A zone ahead of UTC reaches a given clock time earlier, so its offset is subtracted:
        // 06:00+02:00 is 04:00 UTC.
        ms += s[at] == '+' ? -offset : offset;
      } else return std::nullopt;
    }
  }
  return static_cast<double>(daysFromCivil(y, mo, d)) * kDayMs + static_cast<double>(h * 3600 + mi * 60 + sec) * 1000 +
         ms;
}

std::string isoOfMs(double ms) {
  // Floor, not truncation, keeps the remainder within 0 to 86399999 for times before 1970. For −1
  // ms it gives day −1 and remainder 86399999, printed as 1969-12-31T23:59:59.999Z.
  const auto days = static_cast<int64_t>(std::floor(ms / kDayMs));
  const auto rest = static_cast<int64_t>(ms - static_cast<double>(days) * kDayMs);
  int64_t y = 0, m = 0, d = 0;
  civilFromDays(days, y, m, d);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(rest / 3600000),
                static_cast<long long>(rest / 60000 % 60), static_cast<long long>(rest / 1000 % 60),
                static_cast<long long>(rest % 1000));
  return buf;
}

SweepTolerances toleranceDefaults() { return SweepTolerances{}; }

std::optional<SweepToleranceOverrides> parseToleranceOverrides(const Json& stored) {
  if (!stored.is_object()) return std::nullopt;
  SweepToleranceOverrides out;
  schema::Context ctx;
  // Reading must succeed and leave no recorded issue. One bad key therefore discards the whole
  // object, and its other keys fall back to the next level too.
  if (!parseSweepToleranceOverrides(stored, out, ctx) || !ctx.issues.empty()) return std::nullopt;
  return out;
}

ResolvedTolerances resolveTolerances(const std::optional<SweepToleranceOverrides>& firm,
                                     const std::optional<SweepToleranceOverrides>& client) {
  // Stands in for an absent override set, so the lines below need no separate case. Each key is
  // resolved on its own: a client who overrides only readiness still gets the firm's value for the
  // rest.
  const SweepToleranceOverrides none;
  const SweepToleranceOverrides& f = firm ? *firm : none;
  const SweepToleranceOverrides& c = client ? *client : none;
  const SweepTolerances d = toleranceDefaults();
  ResolvedTolerances r;
  r.moneyLastsYears = pick(asNumber(c.moneyLastsYears), asNumber(f.moneyLastsYears), d.moneyLastsYears);
  r.readinessPoints = pick(c.readinessPoints, f.readinessPoints, d.readinessPoints);
  r.essentialsCoveragePoints = pick(c.essentialsCoveragePoints, f.essentialsCoveragePoints, d.essentialsCoveragePoints);
  r.railMarginPoints = pick(c.railMarginPoints, f.railMarginPoints, d.railMarginPoints);
  r.deadlineHorizonDays = pick(asNumber(c.deadlineHorizonDays), asNumber(f.deadlineHorizonDays), d.deadlineHorizonDays);
  r.claimLeadYears = pick(asNumber(c.claimLeadYears), asNumber(f.claimLeadYears), d.claimLeadYears);
  r.bequestGapPoints = pick(c.bequestGapPoints, f.bequestGapPoints, d.bequestGapPoints);
  return r;
}

SweepTolerances toleranceValues(const ResolvedTolerances& r) {
  SweepTolerances t;
  // The casts undo the widening done in resolveTolerances, so its results come back unchanged. A
  // fractional value put in by other means would be cut towards zero.
  t.moneyLastsYears = static_cast<int64_t>(r.moneyLastsYears.value);
  t.readinessPoints = r.readinessPoints.value;
  t.essentialsCoveragePoints = r.essentialsCoveragePoints.value;
  t.railMarginPoints = r.railMarginPoints.value;
  t.deadlineHorizonDays = static_cast<int64_t>(r.deadlineHorizonDays.value);
  t.claimLeadYears = static_cast<int64_t>(r.claimLeadYears.value);
  t.bequestGapPoints = r.bequestGapPoints.value;
  return t;
}

const std::vector<std::string_view>& toleranceKeys() {
  // Built once on first use, so the returned reference stays valid. The order is the display order
  // and differs from that in resolveTolerances.
  static const std::vector<std::string_view> keys = {
      "moneyLastsYears",  "readinessPoints", "essentialsCoveragePoints", "railMarginPoints", "deadlineHorizonDays",
      "bequestGapPoints", "claimLeadYears"};
  return keys;
}

std::string describeTolerance(std::string_view key, const ResolvedTolerances& resolved) {
  // The lookup comes first because it throws on an unknown key. That leaves bequestGapPoints as
  // the one key that can reach the final else below.
  const ResolvedTolerance& t = toleranceOf(key, resolved);
  const std::string n = number(t.value);
  std::string text;
  if (key == "moneyLastsYears") text = t.value == 1 ? "1 year" : n + " years";
  else if (key == "readinessPoints") text = n + " points";
  else if (key == "essentialsCoveragePoints") text = n + " percentage points";
  else if (key == "railMarginPoints") text = n + " points of withdrawal rate";
  else if (key == "deadlineHorizonDays") text = n + " days";
  else if (key == "claimLeadYears")
    text = t.value == 0 ? "the year it arrives" : t.value == 1 ? "1 year ahead" : n + " years ahead";
  else text = n + "% of the bequest goal";
  switch (t.source) {
    case ToleranceSource::client: return text + " — set for this client";
    case ToleranceSource::firm: return text + " — set by your practice";
    case ToleranceSource::shipped: break;
  }
  return text + " — the app's default";
}

SweepCadence parseCadence(const Json& stored) {
  SweepCadence c = SweepCadence::none;
  if (!stored.is_object()) return c;
  const auto it = stored.find("cadence");
  // Returns the constant instead of `c`, so the result does not depend on what a failed fromString
  // leaves in it.
  if (it == stored.end() || !it->is_string() || !fromString(it->get<std::string>(), c)) return SweepCadence::none;
  return c;
}

std::string_view cadenceLabel(SweepCadence cadence) {
  switch (cadence) {
    case SweepCadence::daily: return "Daily";
    case SweepCadence::weekly: return "Weekly";
    case SweepCadence::biweekly: return "Every other week";
    case SweepCadence::monthly: return "Monthly";
    case SweepCadence::none: break;
  }
  return "Not scheduled";
}

std::optional<std::string> nextExpectedSweep(std::string_view time, SweepCadence cadence) {
  const auto ms = isoTimeMs(time);
  if (!ms || cadence == SweepCadence::none) return std::nullopt;
  return isoOfMs(*ms + cycleDays(cadence) * kDayMs);
}

CadenceStatus cadenceStatus(const std::optional<SweepResults>& results, SweepCadence cadence, std::string_view now) {
  CadenceStatus out;
  std::optional<std::string> lastRun;
  // A run whose time can't be read counts as no run. The unchecked dereference of isoTimeMs
  // further down depends on this test.
  if (results && isoTimeMs(results->ranAt)) lastRun = results->ranAt;
  if (cadence == SweepCadence::none) {
    out.kind = CadenceStatusKind::notScheduled;
    // Without a schedule, a missing last run is written as an explicit null; in the never-run case
    // below the field is simply left unset.
    out.lastRun = lastRun ? schema::Maybe<std::string>(*lastRun) : schema::Maybe<std::string>::null();
    return out;
  }
  out.cadence = cadence;
  if (!lastRun) {
    out.kind = CadenceStatusKind::neverRun;
    return out;
  }
  out.lastRun = *lastRun;
  const double cycle = cycleDays(cadence) * kDayMs;
  const double next = *isoTimeMs(*lastRun) + cycle;
  out.nextExpected = isoOfMs(next);
  const auto nowMs = isoTimeMs(now);
  // Late only once a whole further cycle has gone by without a run.
  if (!nowMs || *nowMs <= next + cycle) {
    out.kind = CadenceStatusKind::onTime;
    return out;
  }
  out.kind = CadenceStatusKind::stale;
  // Counted from the expected date, not from the end of the extra cycle: in the weekly example, 16
  // March gives 8 days. A stale weekly sweep thus starts at 7.
  out.daysLate = static_cast<int64_t>(std::floor((*nowMs - next) / kDayMs));
  return out;
}

std::string cadenceStatusText(const CadenceStatus& s) {
  // Folds a null and an unset last run into one empty optional, so the texts below have a single
  // case to test.
  const std::optional<std::string> lastRun =
      s.lastRun.hasValue() ? std::optional<std::string>(*s.lastRun.value()) : std::nullopt;
  switch (s.kind) {
    case CadenceStatusKind::notScheduled:
      return lastRun ? "No sweep is scheduled. The last one ran on " + dateOf(lastRun) +
                           ", and nothing checks this book while the app is closed."
                     : "No sweep is scheduled, so nothing checks this book while the app is closed.";
    case CadenceStatusKind::neverRun:
      return "A " + asciiLower(cadenceLabel(s.cadence.value_or(SweepCadence::none))) +
             " sweep is expected, but none has left results here yet — which usually means the scheduler was never "
             "set up, or was set up pointing somewhere else.";
    case CadenceStatusKind::onTime: return "Running as expected. Next one due around " + dateOf(s.nextExpected) + ".";
    case CadenceStatusKind::stale: break;
  }
  return "The scheduled sweep has not run since " + dateOf(lastRun) + "; it was expected around " +
         dateOf(s.nextExpected) + ", which is " + std::to_string(s.daysLate.value_or(0)) +
         " days ago. A whole cycle has been missed. The schedule lives in your operating system — check it there.";
}

std::optional<SweepResults> readSweepResults(std::string_view text) {
  Json parsed;
  try {
    // Only the JSON parse is guarded by the try; a schema mismatch is reported through the return
    // value and the context's issues below.
    parsed = parseJsonText(text);
  } catch (const std::exception&) { return std::nullopt; }
  if (!parsed.is_object()) return std::nullopt;
  SweepResults out;
  schema::Context ctx;
  if (!parseSweepResults(parsed, out, ctx) || !ctx.issues.empty()) return std::nullopt;
  return out;
}

std::string describeScheduledRun(const std::optional<SweepResults>& results,
                                 const std::optional<std::string>& currentFingerprint) {
  if (!results) return "No scheduled run has left results here yet.";
  // Keeps the date, hour and minute as written, without conversion to UTC: "2026-03-01T06:00:12Z"
  // becomes "2026-03-01 06:00". A shorter text is kept whole.
  std::string at = results->ranAt.substr(0, 16);
  for (char& c : at)
    if (c == 'T') c = ' ';
  std::string out = "Last checked by the scheduled run at " + at;
  if (results->plansUnchecked > 0)
    out += " — " + (results->plansUnchecked == 1
                        ? std::string("1 plan could not be checked")
                        : std::to_string(results->plansUnchecked) + " plans could not be checked");
  // Both fingerprints must be known before they are compared; if either is missing, nothing is
  // said about the tables.
  if (currentFingerprint && results->refDataFingerprint && *currentFingerprint != *results->refDataFingerprint)
    out += " — under reference tables that have since moved, so it is worth running again";
  return out + ".";
}

std::vector<SchedulerBlock> schedulerCommands(std::string_view workspace, std::string_view runnerFolder) {
  const std::string runner(kRunnerName);
  // The runner is named relative to the current folder, so whatever uses this command must first
  // move to runnerFolder: the shell and cron blocks do it with cd, the plist with
  // WorkingDirectory. The workspace is quoted for sh here, and escaping for XML or cron is applied
  // later around the finished command; the reverse order would quote the escapes themselves.
  const std::string shCommand = "./" + runner + " --workspace " + shQuote(workspace);
  const std::string winCommand = runner + ".exe --workspace " + cmdQuote(workspace);
  const std::string byHand =
      "Run it once by hand first, from the app's folder, to check it works before scheduling it.";
  // launchd reads WorkingDirectory itself, so that folder is escaped for XML but not quoted for a
  // shell. The command goes as a single string after -lc, because sh takes its script from one
  // argument. With only Hour and Minute given, the job runs each day at 06:00, the same time as
  // the cron and Task Scheduler blocks.
  const std::string plist =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n"
      "<dict>\n"
      "  <key>Label</key>\n"
      "  <string>com.vel.booksweep</string>\n"
      "  <key>WorkingDirectory</key>\n"
      "  <string>" +
      xmlText(runnerFolder) +
      "</string>\n"
      "  <key>ProgramArguments</key>\n"
      "  <array>\n"
      "    <string>/bin/sh</string>\n"
      "    <string>-lc</string>\n"
      "    <string>" +
      xmlText(shCommand) +
      "</string>\n"
      "  </array>\n"
      "  <key>StartCalendarInterval</key>\n"
      "  <dict>\n"
      "    <key>Hour</key>\n"
      "    <integer>6</integer>\n"
      "    <key>Minute</key>\n"
      "    <integer>0</integer>\n"
      "  </dict>\n"
      "</dict>\n"
      "</plist>\n";
  const std::string taskArgument =
      "cmd /c cd /d " + escapeQuotes(cmdQuote(runnerFolder)) + " && " + escapeQuotes(winCommand);
  // Each block is a title, a note and the text to copy. In the cron block cronCommand wraps the
  // whole line, cd included, so that a "%" in either folder is escaped.
  return {
      {"The command itself (macOS, Linux)", byHand, "cd " + shQuote(runnerFolder) + " && " + shCommand},
      {"launchd (preferred on macOS)",
       "Save as ~/Library/LaunchAgents/com.vel.booksweep.plist, then run launchctl load on it. Preferred over cron "
       "because cron on macOS needs Full Disk Access, and a job that cannot read your folder fails silently.",
       plist},
      {"cron", "Run crontab -e and add this line. Six o'clock every morning.",
       "0 6 * * * " + cronCommand("cd " + shQuote(runnerFolder) + " && " + shCommand)},
      {"The command itself (Windows)", byHand, winCommand},
      {"Task Scheduler", "Run this in PowerShell to create a daily task, then check it in Task Scheduler.",
       "schtasks /Create /TN \"Vel book sweep\" /SC DAILY /ST 06:00 /TR \"" + taskArgument + "\""},
  };
}

}  // namespace vel::practice
