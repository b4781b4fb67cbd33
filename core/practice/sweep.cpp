/*
 * Turns what is known about a plan into signal rows for the practice sweep, then sorts swept plans
 * by them. Each check compares one kind of evidence, such as headline figures, projection years,
 * dates or review stamps, and builds its rows through one constructor. A row carries a flag for
 * whether it crosses the adviser's tolerance, and several checks also return rows below it. That
 * flag later ranks the plans and separates real work from small movements, while the presence of a
 * before or after figure helps decide whether a row may be sent on. Nothing is kept between calls.
 */
#include "practice/sweep.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "lib/calendar.hpp"
#include "lib/text.hpp"
#include "practice/sweep_settings.hpp"

namespace vel::practice {
namespace {

std::string num(double v) { return jsNumberText(v); }

// "point" only when the number is exactly 1.
std::string plural(double n, const char* one, const char* many) { return n == 1 ? one : many; }

// A difference of two tenths, itself on the tenths grid: 74.3 − 71.2 is 3.1, not
// 3.0999999999999943, so a threshold of 3.1 is met.
double tenthsApart(double now, double then) { return roundTenth(now - then); }

// Only the first four characters are examined, so "1962-05-01" gives 1962, and shorter or
// non-digit text gives none. Month and day play no part in the ages worked out from it.
std::optional<int64_t> birthYear(std::string_view dateOfBirth) {
  if (dateOfBirth.size() < 4) return std::nullopt;
  int64_t y = 0;
  for (char c : dateOfBirth.substr(0, 4)) {
    if (c < '0' || c > '9') return std::nullopt;
    y = y * 10 + (c - '0');
  }
  return y;
}

std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  const auto last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

// Tests only for non-empty text, not for a date format, which is why it also serves ids, hashes
// and versions.
bool isoSet(const Json& v, const char* key) {
  const auto it = v.find(key);
  return it != v.end() && it->is_string() && !it->get<std::string>().empty();
}

}  // namespace

// The caller decides `over` by its own rule. Leaving `before` and `after` both empty has an effect
// beyond display: findingSendPolicy treats such a row differently.
SweepSignal sweepRow(std::string signal, std::string headline, std::optional<double> before,
                     std::optional<double> after, std::optional<SweepUnit> unit, std::optional<std::string> detail,
                     bool over) {
  SweepSignal s;
  s.signal = std::move(signal);
  s.headline = std::move(headline);
  s.before = before;
  s.after = after;
  s.unit = unit;
  s.detail = std::move(detail);
  s.overTolerance = over;
  return s;
}

// Halves go up, towards positive infinity: 2.25 gives 2.3, but -2.25 gives -2.2.
double roundTenth(double x) { return std::floor(x * 10 + 0.5) / 10; }

// Compares the headlines with those last presented. A figure missing on either side gives no row,
// since there is nothing to compare; a difference below its threshold still gives a row, with the
// flag off.
std::vector<SweepSignal> baselineSignals(const SweepHeadlines& now, const SweepHeadlines& then,
                                         const SweepTolerances& tol) {
  std::vector<SweepSignal> out;
  const auto moved = [&](const std::optional<double>& n, const std::optional<double>& t, const char* signal,
                         const std::string& lead, const std::string& of, double threshold) {
    if (!n || !t) return;
    // Each figure is rounded before comparing, so the row appears exactly when the two printed
    // numbers differ: 71.26 against 71.24 reads as 71.3 against 71.2 and counts as a move.
    const double rn = roundTenth(*n), rt = roundTenth(*t);
    if (rn == rt) return;
    out.push_back(sweepRow(signal,
                           lead + num(rn) + "%" + of + (rn < rt ? ", down from " : ", up from ") + num(rt) + "%.", rt,
                           rn, SweepUnit::percentagePoints, std::nullopt, std::fabs(tenthsApart(rn, rt)) >= threshold));
  };
  moved(now.survivorFloorPct, then.survivorFloorPct, "SURVIVOR_FLOOR_MOVED",
        "At its thinnest a survivor would now keep ", " of the household's income", tol.essentialsCoveragePoints);
  moved(now.bequestMetPct, then.bequestMetPct, "BEQUEST_GAP_MOVED", "The plan now leaves ", " of the bequest goal",
        tol.bequestGapPoints);

  // Any difference in years gives a row. With 2052 now and 2054 then, n is 2 and the text says "2
  // years earlier"; it is over tolerance when the threshold is 2 or less.
  if (now.terminalYear && then.terminalYear && *now.terminalYear != *then.terminalYear) {
    const int64_t n = std::llabs(*now.terminalYear - *then.terminalYear);
    out.push_back(sweepRow("HEADLINE_MONEY_LASTS",
                           "Money now lasts to " + std::to_string(*now.terminalYear) + ", " + std::to_string(n) +
                               (n == 1 ? " year " : " years ") +
                               (*now.terminalYear < *then.terminalYear ? "earlier" : "later") +
                               " than when this was last presented.",
                           static_cast<double>(*then.terminalYear), static_cast<double>(*now.terminalYear),
                           SweepUnit::year, std::nullopt, n >= tol.moneyLastsYears));
  }
  const auto points = [&](const std::optional<double>& n, const std::optional<double>& t, const char* signal,
                          SweepUnit unit, double threshold, auto headline) {
    if (!n || !t) return;
    // Here the difference is rounded, not the two figures, unlike in `moved`: 71.26 against 71.24
    // differs by 0.02, which rounds to 0 and gives no row.
    const double diff = roundTenth(*n - *t);
    if (diff == 0) return;
    const double size = std::fabs(diff);
    const std::string change = std::string(diff < 0 ? "down " : "up ") + num(size) + plural(size, " point", " points");
    out.push_back(sweepRow(signal, headline(num(roundTenth(*n)), change), roundTenth(*t), roundTenth(*n), unit,
                           std::nullopt, size >= threshold));
  };
  points(now.readinessTotal, then.readinessTotal, "HEADLINE_READINESS", SweepUnit::points, tol.readinessPoints,
         [](const std::string& n, const std::string& change) {
           return "Plan readiness is " + n + ", " + change + " since this was last presented.";
         });
  points(now.essentialsCoveredPct, then.essentialsCoveredPct, "HEADLINE_ESSENTIALS", SweepUnit::percentagePoints,
         tol.essentialsCoveragePoints, [](const std::string& n, const std::string& change) {
           return "Essentials are covered in " + n + "% of years, " + change + ".";
         });
  return out;
}

// Reports how near the plan is to a guardrail, judged on the first projection year whose guardrail
// state has its initial rate pinned. Later years are not looked at.
std::optional<SweepSignal> railSignal(const std::vector<engine::YearResult>& years, const SweepTolerances& tol) {
  for (const engine::YearResult& y : years) {
    // The tests run from the outside in, each one making the next access valid, so their order
    // matters.
    if (!y.spendingPolicy || !y.spendingPolicy->guardrails || !y.spendingPolicy->guardrails->initialRatePinned)
      continue;
    const accounts::GuardrailState& g = *y.spendingPolicy->guardrails;
    // Ends the search instead of moving on: once the rail has fired in that year, there is no
    // distance left to report.
    if (g.fired) return std::nullopt;
    // Distances in points of withdrawal rate, compared on a fine grid so that two
    // equal distances written differently in binary (6.0 − 5.1 and 5.1 − 4.2) tie,
    // and a tie goes to the cut.
    const auto grid = [](double x) { return std::round(x * 1e9) / 1e9; };
    // Rates are fractions, so times 100 gives points. At a current rate of 0.052, with rails at
    // 0.04 and 0.06, toRaise is 1.2 and toCut is 0.8, and the row reports 0.8 points from a cut.
    const double toRaise = grid(std::fabs(g.currentRate - g.prosperityRate) * 100);
    const double toCut = grid(std::fabs(g.preservationRate - g.currentRate) * 100);
    const bool cut = toCut <= toRaise;
    // The rounded distance is both printed and tested against the margin, so text and flag agree:
    // 0.54 counts as 0.5 and meets a margin of 0.5.
    const double d = roundTenth(cut ? toCut : toRaise);
    return sweepRow(
        "RAIL_PROXIMITY",
        "In " + std::to_string(y.year) + " the plan sits " + num(d) + " points of withdrawal rate from a " +
            (cut ? "spending cut." : "spending increase."),
        std::nullopt, d, SweepUnit::ratePoints,
        "The rail is a portfolio of about " + dollars(cut ? g.lowerRailPortfolio : g.upperRailPortfolio) + ".",
        d <= tol.railMarginPoints);
  }
  return std::nullopt;
}

// Gives a row for any dated deadline that has not passed, however far off; the horizon affects
// only the flag, and a deadline exactly on the horizon counts as near.
std::optional<SweepSignal> deadlineSignal(const health::Deadline& deadline, std::string_view sweptAt,
                                          const SweepTolerances& tol) {
  // The length test guarantees a full ten-character day to cut from the sweep time.
  if (!deadline.byDate || sweptAt.size() < 10) return std::nullopt;
  const auto n = engine::daysBetweenDates(sweptAt.substr(0, 10), *deadline.byDate);
  // Zero stays in, because the last day itself still counts; negative counts are deadlines already
  // gone.
  if (!n || *n < 0) return std::nullopt;
  const std::string headline = *n == 0 ? deadline.label + " — the last day is today."
                                       : deadline.label + " — " + std::to_string(*n) + (*n == 1 ? " day" : " days") +
                                             " left, by " + deadline.by + ".";
  return sweepRow("DEADLINE_NEAR", headline, std::nullopt, static_cast<double>(*n), SweepUnit::days,
                  deadline.consequence, *n <= tol.deadlineHorizonDays);
}

std::vector<SweepSignal> claimWindowSignals(const plan::Plan& plan, int64_t sweepYear, const SweepTolerances& tol) {
  std::vector<SweepSignal> out;
  for (const plan::Individual& p : plan.individuals) {
    const auto born = birthYear(p.dateOfBirth);
    if (!born) continue;
    // The age reached at some point during the sweep year, whether or not the birthday has passed:
    // born in 1964 and swept in 2024 gives 60.
    const int64_t age = sweepYear - *born;
    for (const auto& [target, reason] :
         {std::pair<int64_t, const char*>{62, "the earliest age Social Security can be claimed"},
          {70, "the last age at which delaying still increases the benefit"}}) {
      const int64_t toGo = target - age;
      // The lead time filters here, so each row that gets through is flagged below. With a lead of
      // 2, someone of 60 gets a row for 62 but none for 70; a lead of 8 gives someone of 62 both.
      if (toGo < 0 || toGo > tol.claimLeadYears) continue;
      const std::string when = toGo == 0   ? "this year"
                               : toGo == 1 ? "next year"
                                           : "in " + std::to_string(toGo) + " years";
      // `after` holds the target age, not a calendar year. Having a figure there also lets
      // findingSendPolicy send the row.
      out.push_back(sweepRow("SS_CLAIM_WINDOW_NEAR",
                             p.name + " turns " + std::to_string(target) + " " + when + " — " + reason + ".",
                             std::nullopt, static_cast<double>(target), SweepUnit::year, std::nullopt, true));
    }
  }
  return out;
}

// Finds heirs' plans that were seeded before this plan's last edit, and folds them into a single
// row however many there are.
std::optional<SweepSignal> flowThruDriftSignal(const plan::Plan& plan) {
  const auto updated = isoTimeMs(plan.meta.updatedAt);
  if (!updated) return std::nullopt;
  std::vector<std::string> names;
  std::size_t links = 0;
  for (const plan::FlowThruLink& link : plan.meta.flowThru) {
    const auto created = isoTimeMs(link.createdAt);
    // A link stamped at the same moment as the last edit is not drift, and one whose time cannot
    // be read is passed over.
    if (!created || *created >= *updated) continue;
    // Counted before the heir is looked up, so a link whose heir is gone or unnamed still raises
    // the row.
    ++links;
    for (const plan::Heir& heir : plan.heirs)
      if (heir.id == link.heirId) {
        std::string name = trim(heir.name);
        if (!name.empty()) names.push_back(std::move(name));
        break;
      }
  }
  if (links == 0) return std::nullopt;
  std::string who;
  for (const std::string& n : names) who += (who.empty() ? "" : " and ") + n;
  // The count stands in only when no name at all was found; with one named and one unnamed heir,
  // the text mentions just the named one.
  if (who.empty()) who = std::to_string(links) + (links == 1 ? " heir" : " heirs");
  return sweepRow("FLOWTHRU_SEED_DRIFT",
                  "This plan has been edited since " + who + "'s FlowThru plan was built from it.", std::nullopt,
                  std::nullopt, std::nullopt,
                  "The heir's plan still holds the share as it stood when it was seeded. Rebuilding it is a deliberate "
                  "step on the Estate screen — nothing here changes it.",
                  true);
}

// Reads a loosely shaped client record: anything other than an object with a list gives no
// reviews, and a malformed entry is skipped without losing the others.
std::vector<StrategyReview> reviewedStrategies(const Json& clientRecord) {
  std::vector<StrategyReview> out;
  if (!clientRecord.is_object()) return out;
  const auto list = clientRecord.find("reviewedStrategies");
  if (list == clientRecord.end() || !list->is_array()) return out;
  for (const Json& e : *list) {
    if (!e.is_object() || !isoSet(e, "whatIfId") || !isoSet(e, "reviewedOn") || !isoSet(e, "planHash") ||
        !isoSet(e, "appVersion"))
      continue;
    StrategyReview r{e.at("whatIfId").get<std::string>(), e.at("reviewedOn").get<std::string>(),
                     e.at("planHash").get<std::string>(), e.at("appVersion").get<std::string>(), std::nullopt};
    // The fingerprint is optional, unlike the four fields above. A review without one is kept, and
    // staleReviewSignals then treats it as stale.
    if (const auto f = e.find("refDataFingerprint"); f != e.end() && f->is_string())
      r.refDataFingerprint = f->get<std::string>();
    out.push_back(std::move(r));
  }
  // Compares the dates as text, which follows time order for ISO dates written in one form. Being
  // stable, it keeps equal dates in the record's order.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.reviewedOn < b.reviewedOn; });
  return out;
}

std::vector<SweepSignal> staleReviewSignals(const plan::Plan& plan, const std::vector<StrategyReview>& reviews,
                                            const ReviewStamp& stamp) {
  // The latest review of each what-if, in the order the what-ifs were first reviewed.
  std::vector<std::string> order;
  // The map finds a review by id but sorts by id, so `order` separately keeps the sequence in
  // which the rows come out.
  std::map<std::string, StrategyReview> latest;
  for (const StrategyReview& r : reviews) {
    auto it = latest.find(r.whatIfId);
    if (it == latest.end()) {
      order.push_back(r.whatIfId);
      latest.emplace(r.whatIfId, r);
    } else if (r.reviewedOn > it->second.reviewedOn) it->second = r;
  }
  std::vector<SweepSignal> out;
  for (const std::string& id : order) {
    const StrategyReview& r = latest.at(id);
    // One mismatch is enough. A fingerprint missing on either side also counts as stale, since it
    // cannot be shown that the tables are the same.
    const bool stale = r.planHash != stamp.planHash || r.appVersion != stamp.appVersion || !r.refDataFingerprint ||
                       !stamp.refDataFingerprint || *r.refDataFingerprint != *stamp.refDataFingerprint;
    if (!stale) continue;
    const std::string date = r.reviewedOn.substr(0, 10);
    // The what-if may have been deleted since its review, in which case its name is gone and the
    // row can give only the date.
    const auto whatIf =
        std::find_if(plan.whatIfs.begin(), plan.whatIfs.end(), [&](const auto& w) { return w.id == id; });
    const std::string headline =
        whatIf != plan.whatIfs.end()
            ? "\"" + whatIf->name + "\" was reviewed on " + date + ", against a plan or tables that have since changed."
            : "A strategy reviewed on " + date + " is no longer in this plan.";
    out.push_back(sweepRow(
        "RECOMMENDED_STRATEGY_STALE", headline, std::nullopt, std::nullopt, std::nullopt,
        "Whether the answer itself has changed is not known from here — the search has not been re-run.", true));
  }
  return out;
}

bool isConnectSignal(std::string_view signal) { return signal.starts_with("CONNECT_"); }

// Splits the results three ways: plans with flagged rows, a count of unflagged rows across all
// plans, and plans with neither a baseline nor any rows. A plan whose rows are all small appears
// in neither list and adds only to the count.
SweepPartition partitionSweep(const std::vector<PlanSweepResult>& results) {
  SweepPartition out;
  out.smallMovementCount = 0;
  // Holds pointers into `results`, which outlives them, so sorting moves no whole results; the
  // plans are copied out once at the end.
  std::vector<std::pair<std::size_t, const PlanSweepResult*>> over;
  for (const PlanSweepResult& r : results) {
    std::size_t n = 0;
    for (const SweepSignal& s : r.rows) {
      if (s.overTolerance) ++n;
      else ++out.smallMovementCount;
    }
    if (n > 0) over.emplace_back(n, &r);
    if (r.noBaseline && r.rows.empty()) out.noBaselinePlans.push_back(r);
  }
  // Most flagged rows first, with ties in the order they came in: counts of 1, 3 and 3 come out as
  // the second plan, the third, then the first.
  std::stable_sort(over.begin(), over.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [n, r] : over) out.plans.push_back(*r);
  return out;
}

// Decides whether a row may be sent on as a finding, with a reason when it is held back for a
// known cause.
FindingSendDecision findingSendPolicy(const SweepSignal& row) {
  // Tests whether a figure is present, not whether it is non-zero, so a deadline with 0 days left
  // still qualifies.
  if (row.before || row.after) return {true, std::nullopt};
  if (row.signal == "CONNECT_SNAPSHOT_UNREADABLE") return {true, std::nullopt};
  if (row.signal == "FLOWTHRU_SEED_DRIFT")
    return {false,
            "a second edit after the adviser dealt with the first is new work, and the evidence text cannot "
            "tell them apart"};
  if (row.signal == "RECOMMENDED_STRATEGY_STALE")
    return {false, "going stale again for a new reason is new work, and the evidence text cannot tell them apart"};
  // Any other row without figures is held back with no reason given, so a new signal of that kind
  // needs its own case above to be sent.
  return {false, std::nullopt};
}

}  // namespace vel::practice
