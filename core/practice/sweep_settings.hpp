#pragma once
// How far a plan has to move before the worklist raises it (the thresholds, with the
// practice's and a household's overrides), the cadence a scheduled sweep is expected
// to keep, the scheduled runner's results file as the program reads it, and the
// scheduler commands the program offers to copy. `now` is always an argument.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "practice/monitoring.gen.hpp"

namespace vel::practice {

// Milliseconds since 1970 of an ISO date or time ("2026-03-01", "2026-03-01T06:00",
// seconds, a fraction and "Z" or an offset optional; no zone is read as UTC); none
// when unreadable.
std::optional<double> isoTimeMs(std::string_view iso);
// "YYYY-MM-DDTHH:MM:SS.sssZ".
std::string isoOfMs(double ms);

// The shipped thresholds.
SweepTolerances toleranceDefaults();
// A stored override object read with the partial schema: anything that fails it (a
// value out of range, a key of the wrong type, not an object) is no override at all.
std::optional<SweepToleranceOverrides> parseToleranceOverrides(const Json& stored);
// Each key from the client's override, else the practice's, else the default.
ResolvedTolerances resolveTolerances(const std::optional<SweepToleranceOverrides>& firm,
                                     const std::optional<SweepToleranceOverrides>& client);
SweepTolerances toleranceValues(const ResolvedTolerances& resolved);
// The text beside a threshold: "3 points — set by your practice". Raises on a key that
// is not a threshold.
std::string describeTolerance(std::string_view key, const ResolvedTolerances& resolved);
// The seven keys in display order.
const std::vector<std::string_view>& toleranceKeys();

SweepCadence parseCadence(const Json& stored);
std::string_view cadenceLabel(SweepCadence cadence);
// The time plus one cycle; none for "none" or an unreadable time.
std::optional<std::string> nextExpectedSweep(std::string_view time, SweepCadence cadence);
CadenceStatus cadenceStatus(const std::optional<SweepResults>& results, SweepCadence cadence, std::string_view now);
std::string cadenceStatusText(const CadenceStatus& status);

// The results file's text; none when it is not JSON or does not fit the schema.
std::optional<SweepResults> readSweepResults(std::string_view text);
std::string describeScheduledRun(const std::optional<SweepResults>& results,
                                 const std::optional<std::string>& currentFingerprint);

// The runner's file name on each platform.
inline constexpr std::string_view kRunnerName = "velsweep";
// The five blocks to copy: the command for macOS and Linux, launchd, cron, the command
// for Windows and Task Scheduler, each escaping the folders for its own syntax.
std::vector<SchedulerBlock> schedulerCommands(std::string_view workspace, std::string_view runnerFolder);

}  // namespace vel::practice
