#pragma once
// Comparing claiming ages outside the projection: the claim-age table and its
// break-evens, retroactive months, cumulative benefits, and for a couple the
// lifetime benefits of a pair of claim ages, combined into a grid over both
// spouses' ages. Amounts are today's dollars grown by one COLA rate; no taxes,
// earnings test or trust-fund reduction enter here.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel::ssa {

inline constexpr std::array<double, 9> kClaimAges{62, 63, 64, 65, 66, 67, 68, 69, 70};

struct ClaimPerson {
  int64_t birthYear = 1960;
  double pia = 0;
  double fra = 67;
};

struct ClaimAgeRow {
  double age = 0;
  bool isFra = false;
  double monthlyBenefit = 0;
  double annualBenefit = 0;
  double factor = 0;
  std::optional<double> breakEvenVsFra;
  std::optional<double> breakEvenVs62;
};

struct SurvivorWeights {
  double pBothAlive = 0;
  double pADiesFirst = 0;
  double pBDiesFirst = 0;
  double conditionalDeathAgeA = 0;
  double conditionalDeathAgeB = 0;
};

struct SurvivorPathTotals {
  double bothAliveTotal = 0;
  double survivorTotal = 0;
  double total = 0;
  bool survivorUsedSwitching = false;
};

struct HouseholdClaimGrid {
  std::vector<std::vector<double>> grid;  // rows: A's ages; columns: B's ages
  std::vector<double> ages;
  double bestA = 0;
  double bestB = 0;
  double max = 0;
  double min = 0;
};

struct YearsMonths {
  int years = 0;
  int months = 0;
};

struct ClaimAgeFields {
  double ssaClaimAge = 0;
  double ssaClaimAgeMonths = 0;
};

struct RetroactiveLumpSum {
  double effectiveAge = 0;
  double reducedMonthly = 0;
  double fullMonthly = 0;
  double lumpSum = 0;
};

struct CumulativePoint {
  double age = 0;
  double cumulative = 0;
};

struct BestClaimAge {
  double recommendedAge = 62;
  std::vector<CumulativePoint> byAge;  // age and cumulative at the end age
};

enum class DiesFirst { a, b };

bool isWholeYearAge(double age);
std::vector<double> claimAgesWithFra(double fra);
std::string formatClaimAge(double age);
YearsMonths splitAgeYearsMonths(double age);
ClaimAgeFields claimAgeFields(double age);
std::optional<double> breakEvenAge(double pia, double earlierAge, double laterAge, double fra);
double retroactiveMonthsAvailable(double claimAge, double fra);
RetroactiveLumpSum retroactiveLumpSum(double pia, double claimAge, double fra, double monthsElected);
std::vector<ClaimAgeRow> claimAgeTable(double pia, double fra);
// Benefits grow with the COLA from a common age whatever the claim age: SSA adds COLAs
// from the year a worker turns 62, claimed or not. `colaFromAge` is 62, or the
// person's age today when later (the PIA is in today's dollars).
std::vector<CumulativePoint> cumulativeBenefits(double pia, double claimAge, double fra, double cola, double endAge,
                                                double colaFromAge = 62);
BestClaimAge bestClaimAgeByCumulative(double pia, double fra, double cola, double endAge, double colaFromAge = 62);

// For a couple, each member's benefits grow from the year they turn 62, or from
// `currentYear` when that is later; a survivor benefit carries the deceased's COLAs.
double bothAliveLifetimeBenefit(const ClaimPerson& a, double claimAgeA, const ClaimPerson& b, double claimAgeB,
                                double cola, double endAge, std::optional<int64_t> currentYear = std::nullopt);
SurvivorPathTotals survivorPathLifetimeBenefit(const ClaimPerson& a, double claimAgeA, const ClaimPerson& b,
                                               double claimAgeB, double cola, double endAge, DiesFirst who,
                                               double deathAge, std::optional<int64_t> currentYear = std::nullopt);
// Objectives: "bothAlive", "survivorFloor", anything else weighs the paths.
// Throws vel::Error when a survivor objective comes without weights.
double householdClaimCell(const ClaimPerson& a, double claimAgeA, const ClaimPerson& b, double claimAgeB, double cola,
                          double endAge, std::string_view objective, const std::optional<SurvivorWeights>& weights,
                          std::optional<int64_t> currentYear = std::nullopt);

std::vector<double> monthlyClaimAges();

// A stream's claim age: its months over 12 when recorded, else its whole years.
std::optional<double> streamClaimAge(std::optional<double> ssaClaimAge, std::optional<double> ssaClaimAgeMonths);

struct ClaimGridOptions {
  std::string objective = "bothAlive";
  std::string granularity;  // "month", else whole years
  std::optional<SurvivorWeights> survivorWeights;
  std::optional<int64_t> currentYear;  // the COLA year of a member already past 62
};
HouseholdClaimGrid buildHouseholdClaimGrid(const ClaimPerson& a, const ClaimPerson& b, double cola, double endAge,
                                           const ClaimGridOptions& options);

}  // namespace vel::ssa
