// The plan-model settings' edits at the boundary: rate schedules as segments and the
// modified-AGI history before retirement. Each takes the value it edits and returns a
// new one; the page writes it into the plan.
#include <string>
#include <vector>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "lib/json.hpp"
#include "plan/model_settings.hpp"
#include "refdata/store.hpp"

namespace vel::plan {
namespace {

namespace args = ::vel::ssa::args;

// Runs a schema parser over one argument: the parser fills `out` and gathers its complaints in
// `ctx`, and a false return turns them into one Error that names the key. T must be
// default-constructible, because the value exists before the parser runs.
template <class T, class Parse>
T parsedArg(const Json& a, const char* key, Parse parse) {
  T out{};
  schema::Context ctx;
  if (!parse(args::raw(a, key), out, ctx))
    throw Error(std::string("The ") + key + " cannot be read: " + refdata::describeIssues(ctx.issues));
  return out;
}

RateSchedule rateScheduleArg(const Json& a) { return parsedArg<RateSchedule>(a, "schedule", parseRateSchedule); }

// The plan's horizon is 1 to 60 years (the plan schema's bounds).
int64_t horizonArg(const Json& a) {
  const int64_t h = args::integer(a, "horizon");
  // Both ends are allowed: 1 and 60 pass, while 0 and 61 are refused before any schedule function
  // sees them.
  if (h < 1 || h > 60) throw Error("The horizon must be a whole number of years from 1 to 60.");
  return h;
}

std::vector<PriorYearMagi> rowsArg(const Json& a) {
  const Json& list = args::raw(a, "rows");
  if (!list.is_array()) throw Error("The rows must be a list.");
  std::vector<PriorYearMagi> rows;
  // The rows share one context, and the first row that fails ends the call, so a partly read list
  // is never returned. An empty list gives an empty vector.
  schema::Context ctx;
  for (const Json& item : list) {
    PriorYearMagi row;
    if (!parsePriorYearMagi(item, row, ctx))
      throw Error("A row cannot be read: " + refdata::describeIssues(ctx.issues));
    rows.push_back(row);
  }
  return rows;
}

size_t indexArg(const Json& a) {
  const int64_t i = args::integer(a, "index");
  // The sign is checked before the cast because size_t is unsigned: -1 would turn into a huge
  // index. Only the lower bound is checked here, as the schedule is not at hand to compare with.
  if (i < 0) throw Error("The index must be 0 or more.");
  return static_cast<size_t>(i);
}

Json rateScheduleViewJson(const Json& a) {
  const RateSchedule schedule = rateScheduleArg(a);
  const int64_t horizon = horizonArg(a);
  RateScheduleView view;
  // The kind follows from the alternative the variant holds: ConstantRate gives constant and
  // anything else gives perYear, so a further alternative would also be reported as perYear.
  view.kind =
      std::holds_alternative<ConstantRate>(schedule.value) ? RateScheduleKind::constant : RateScheduleKind::perYear;
  view.workingRate = workingRate(schedule);
  view.segments = rateSegments(schedule);
  view.canAddSegment = canAddRateSegment(schedule, horizon);
  return toJson(view);
}

Json editRateScheduleJson(const Json& a) {
  const RateSchedule schedule = rateScheduleArg(a);
  // Read for every edit, so even `constant`, which does not use it, needs a valid horizon.
  const int64_t horizon = horizonArg(a);
  RateScheduleEdit edit{};
  if (!fromString(args::text(a, "edit"), edit)) throw Error("The edit is not a rate-schedule edit.");
  // `index` and `value` are read inside the cases that use them, so an addSegment call can leave
  // both out.
  switch (edit) {
    case RateScheduleEdit::constant: return toJson(constantScheduleOf(schedule));
    case RateScheduleEdit::perYear: return toJson(perYearScheduleOf(schedule, horizon));
    case RateScheduleEdit::addSegment: return toJson(addRateSegment(schedule, horizon));
    case RateScheduleEdit::removeSegment: return toJson(removeRateSegment(schedule, indexArg(a), horizon));
    case RateScheduleEdit::setSegmentRate:
      return toJson(setRateSegmentRate(schedule, indexArg(a), args::number(a, "value"), horizon));
    case RateScheduleEdit::setSegmentStart:
      // The same `value` key that holds a rate for setSegmentRate holds a start here, and is
      // therefore read as an integer.
      return toJson(setRateSegmentStart(schedule, indexArg(a), args::integer(a, "value"), horizon));
  }
  return toJson(schedule);
}

Json rowsJson(const std::vector<PriorYearMagi>& rows) {
  Json out = Json::array();
  for (const PriorYearMagi& r : rows) out.push_back(toJson(r));
  return out;
}

Json priorMagiTableViewJson(const Json& a) {
  const auto rows = rowsArg(a);
  const int64_t start = args::integer(a, "startYear");
  PriorMagiTableView view;
  // Worked out even when a year is given, because the view reports it either way. Without a
  // `year`, the check below judges this default.
  view.defaultYear = defaultPriorMagiYear(rows, start);
  const auto year = args::find(a, "year") ? args::integer(a, "year") : view.defaultYear;
  view.add = checkPriorMagiAdd(rows, start, year, args::optNumber(a, "amount"));
  return toJson(view);
}

Json editPriorMagiJson(const Json& a) {
  const auto rows = rowsArg(a);
  const int64_t start = args::integer(a, "startYear");
  const int64_t year = args::integer(a, "year");
  PriorMagiEdit edit{};
  if (!fromString(args::text(a, "edit"), edit)) throw Error("The edit is not a MAGI-table edit.");
  switch (edit) {
    // Adding accepts a missing amount and passes it on as empty, while setAmount requires a number
    // and remove reads none.
    case PriorMagiEdit::add: return rowsJson(addPriorMagi(rows, start, year, args::optNumber(a, "amount")));
    case PriorMagiEdit::remove: return rowsJson(removePriorMagi(rows, year));
    case PriorMagiEdit::setAmount: return rowsJson(setPriorMagiAmount(rows, year, args::number(a, "amount")));
  }
  return rowsJson(rows);
}

}  // namespace

VEL_EXPORT("rateScheduleView", rateScheduleViewJson);
VEL_EXPORT("editRateSchedule", editRateScheduleJson);
VEL_EXPORT("priorMagiTableView", priorMagiTableViewJson);
VEL_EXPORT("editPriorMagi", editPriorMagiJson);

}  // namespace vel::plan
