#pragma once
// The plan-model settings' edits: a rate schedule seen and edited as segments (a
// start offset and a rate held until the next segment), and the table of modified
// AGI filed before retirement that seeds the two-year Medicare surcharge lookback.
// Every edit returns a new value; the one given is left as it was.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plan/common.gen.hpp"
#include "plan/model_settings.gen.hpp"
#include "plan/retirement.gen.hpp"

namespace vel::plan {

// A per-year list's rate changes smaller than this are not a new segment.
inline constexpr double kSegmentRateTolerance = 0.00001;

// The rate a switch between the two kinds keeps: the constant rate, or the first
// per-year rate.
double workingRate(const RateSchedule& schedule);
// The segments of a per-year schedule as it stands (its own length, whatever the
// horizon); none for a constant schedule.
std::vector<RateSegment> rateSegments(const RateSchedule& schedule);
// A per-year schedule of `horizon` years from segments (sorted here), holding the last
// rate; years before the first segment take its rate. Keeps `ratesBeforeStart` of
// `previous` when it has them.
RateSchedule scheduleFromSegments(std::vector<RateSegment> segments, int64_t horizon,
                                  const RateSchedule* previous = nullptr);

RateSchedule constantScheduleOf(const RateSchedule& schedule);
RateSchedule perYearScheduleOf(const RateSchedule& schedule, int64_t horizon);

// "+ Add segment" is offered while the new segment would start after the last one:
// at the horizon's final year it would land on the same offset.
bool canAddRateSegment(const RateSchedule& schedule, int64_t horizon);
// The new segment halves the years left after the last one, one point lower (never
// below 0). Unchanged when it cannot be added.
RateSchedule addRateSegment(const RateSchedule& schedule, int64_t horizon);
RateSchedule setRateSegmentRate(const RateSchedule& schedule, size_t index, double rate, int64_t horizon);
// The first segment stays at 0; another is clamped to 1 … horizon − 1, and of two
// segments on one start the later in order goes.
RateSchedule setRateSegmentStart(const RateSchedule& schedule, size_t index, int64_t start, int64_t horizon);
// Offered only while two or more segments remain.
RateSchedule removeRateSegment(const RateSchedule& schedule, size_t index, int64_t horizon);

// ---- the modified-AGI history before retirement start `startYear` ----

// The first of startYear − 1 … startYear − 10 not yet in the table; startYear − 1
// when all are taken.
int64_t defaultPriorMagiYear(const std::vector<PriorYearMagi>& rows, int64_t startYear);

PriorMagiAddCheck checkPriorMagiAdd(const std::vector<PriorYearMagi>& rows, int64_t startYear, int64_t year,
                                    std::optional<double> amount);
// The table with {year, amount} added and sorted by year; unchanged when not allowed.
std::vector<PriorYearMagi> addPriorMagi(const std::vector<PriorYearMagi>& rows, int64_t startYear, int64_t year,
                                        std::optional<double> amount);
std::vector<PriorYearMagi> removePriorMagi(const std::vector<PriorYearMagi>& rows, int64_t year);
std::vector<PriorYearMagi> setPriorMagiAmount(const std::vector<PriorYearMagi>& rows, int64_t year, double amount);

}  // namespace vel::plan
