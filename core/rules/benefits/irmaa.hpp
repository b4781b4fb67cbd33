#pragma once
// Medicare Part B and Part D income-related monthly adjustment amounts (IRMAA):
// the tier table projected to later years, the tier of a MAGI, the household's
// yearly surcharge and the year's record with its tier-crossing diagnostic.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "benefits/irmaa_results.gen.hpp"
#include "lib/year_values.hpp"
#include "refdata/benefits.gen.hpp"
#include "rules/benefits/irmaa_status.hpp"

namespace vel::benefits {

std::vector<refdata::IrmaaTier> projectIrmaaTiers(const refdata::IrmaaData& table, int64_t year);
// The same into caller-owned tiers, reusing their storage.
void projectIrmaaTiers(const refdata::IrmaaData& table, int64_t year, std::vector<refdata::IrmaaTier>& out);

// The tier table projected to the year last asked for, kept by a caller that asks
// year after year (a projection) so that a year's table is built once. It knows
// the table by its address: the table must stay unchanged while the cache is used.
class IrmaaTierCache {
public:
  const std::vector<refdata::IrmaaTier>& forYear(const refdata::IrmaaData& table, int64_t year);

private:
  const refdata::IrmaaData* table_ = nullptr;
  int64_t year_ = 0;
  std::vector<refdata::IrmaaTier> tiers_;
};
// A tier's MAGI bounds for a filing status, as the tier lookup reads them: joint
// bounds for a joint return, the separate filers' column for a married person filing
// separately who lived with the spouse (when the table carries it), else the
// individual bounds. No upper bound: the tier is open at the top.
struct TierBounds {
  double min = 0;
  std::optional<double> max;
};
TierBounds tierBounds(const refdata::IrmaaTier& tier, FilingStatus status, const std::vector<refdata::IrmaaTier>& tiers,
                      bool livedWithSpouse = true);

refdata::IrmaaTier irmaaTierFor(double magi, FilingStatus status, const std::vector<refdata::IrmaaTier>& tiers,
                                bool livedWithSpouse = true);
// Throws vel::Error for a negative MAGI.
refdata::IrmaaTier lookupIrmaaTier(double magi, FilingStatus status, const refdata::IrmaaData& table,
                                   bool livedWithSpouse = true);

struct IrmaaComputation {
  refdata::IrmaaTier tier;
  double basePremiumMonthly = 0;
  double partBPremiumMonthly = 0;
  double partDSurchargeMonthly = 0;
  double totalAnnualMedicareCost = 0;
  int64_t triggeredByMagiYear = 0;
};

struct ComputeIrmaaInput {
  int64_t premiumYear = 0;
  FilingStatus filingStatus = FilingStatus::Single;
  const YearValues* magiByYear = nullptr;
  const refdata::IrmaaData* table = nullptr;
  double enrollees = 1;
  bool livedWithSpouse = true;
  std::optional<double> enrolleesPartB;
  std::optional<double> enrolleesPartD;
  IrmaaTierCache* tierCache = nullptr;  // optional; the tiers are projected afresh without it
};
// Throws vel::Error when the lookback year has no MAGI.
IrmaaComputation computeIrmaaForYear(const ComputeIrmaaInput& in);

// "same", "up", "down" or "newly-applicable".
std::string_view irmaaTierChange(std::optional<int64_t> previousTier, int64_t currentTier);

// --- The year's IRMAA in a projection ---------------------------------------

// Replace with the generated types (plan `Individual`, `SurvivorScenario`):
// the fields read here.
struct MedicarePersonInput {
  std::string id;
  std::string dateOfBirth;
  bool vaCoverageEnabled = false;
  bool defersMedicarePartB = false;
  bool defersMedicarePartD = false;
};
struct MedicarePlanInput {
  std::vector<MedicarePersonInput> individuals;
  std::optional<std::string> survivorDeceasedId;
  std::optional<int64_t> survivorDeceasedYear;
  bool employerHealthCoverage = false;
  bool mfsLivedApartAllYear = false;
};

bool anyoneMedicareAge(const MedicarePlanInput& plan, int64_t year);
bool paysPartB(const MedicarePlanInput& plan, const MedicarePersonInput& person, int64_t year);
bool paysPartD(const MedicarePlanInput& plan, const MedicarePersonInput& person, int64_t year);
int medicareEnrolleeCount(const MedicarePlanInput& plan, int64_t year);
int partBPayerCount(const MedicarePlanInput& plan, int64_t year);
int partDPayerCount(const MedicarePlanInput& plan, int64_t year);

// YearIrmaa (the year's surcharge) and IrmaaDetail (how it was found) are generated
// from core/rules/benefits/schema/irmaa_results.yaml.
inline const YearIrmaa kNoIrmaa{};

struct IrmaaDiagnostic {
  int64_t year = 0;
  std::string severity;
  std::string code;
  std::string message;
};

// An error the caller writes to the application's error log.
struct RecoveredError {
  std::string source;
  std::string message;
  std::string detail;
};

struct IrmaaForYearInput {
  const MedicarePlanInput* plan = nullptr;
  const refdata::IrmaaData* table = nullptr;
  int64_t year = 0;
  bool isPreRetirement = false;
  FilingStatus filingStatus = FilingStatus::Single;
  const YearValues* magiByYear = nullptr;
  std::optional<int64_t> prevIrmaaTier;
  bool prevIrmaaApplies = false;
  IrmaaTierCache* tierCache = nullptr;  // optional, as for computeIrmaaForYear
  // The status of the return whose MAGI sets the tier (the lookback year's): a
  // survivor's first two premium years after the death are set by joint returns and
  // read against joint thresholds. The premium year's `filingStatus` when not given.
  std::optional<FilingStatus> lookbackFilingStatus = std::nullopt;
};

struct IrmaaForYearResult {
  YearIrmaa irmaaInfo;
  double irmaaCostThisYear = 0;
  std::optional<IrmaaDetail> irmaaDetail;
  std::optional<IrmaaDiagnostic> diagnostic;
  std::optional<int64_t> prevIrmaaTier;
  bool prevIrmaaApplies = false;
  std::optional<RecoveredError> recovered;
};

IrmaaForYearResult irmaaForYear(const IrmaaForYearInput& in);

}  // namespace vel::benefits
