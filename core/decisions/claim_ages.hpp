#pragma once
// At which ages, to the month, each member of a couple should claim Social Security,
// judged by projecting the whole plan (taxes, withdrawals and surcharges respond):
// a short list of promising pairs from the benefit grid, coordinate ascent on the
// terminal balance, or every pair of monthly ages (97 × 97 projections).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decisions/frame.hpp"
#include "rules/ssa/claim.hpp"

namespace vel::decisions {

// A person's Social Security stream and the figures that price a claim age.
struct ClaimMember {
  std::string streamId;
  double pia = 0;  // monthly, today's dollars
  double fra = 67;
  int64_t birthYear = 0;
};

struct MemberClaim {
  const ClaimMember* member = nullptr;
  double age = 0;
};

// Writes a claim at `age` into a Social Security stream: its claim-age fields and the
// year and month its payments start, the month the age is attained
// (ssa::claimStartMonth). The amount is left to the caller.
void setClaimAge(plan::RecurringIncome& stream, std::string_view birthDate, int64_t birthYear, double age);

// The plan with each member's stream claiming at its age: the claim fields, the start
// year and month (setClaimAge) and the monthly benefit at that age.
plan::Plan withClaimAgesFor(const plan::Plan& plan, const std::vector<MemberClaim>& claims);
plan::Plan withClaimAges(const plan::Plan& plan, const ClaimMember& a, double ageA, const ClaimMember& b, double ageB);

// Two ages are the same claim when their month counts agree.
int64_t claimMonths(double age);

struct ClaimPair {
  double ageA = 0, ageB = 0, ssDollars = 0;
};

// The best pair of each whole-year cell of the benefit grid, best first (equal values
// keep their visiting order); at most `count` pairs.
std::vector<ClaimPair> claimPairs(const ssa::HouseholdClaimGrid& grid, std::optional<size_t> count = std::nullopt,
                                  std::optional<double> maxAgeA = std::nullopt,
                                  std::optional<double> maxAgeB = std::nullopt);
// The list with each further pair appended that it does not hold yet.
std::vector<ClaimPair> mergeClaimPairs(std::vector<ClaimPair> pairs, const std::vector<ClaimPair>& more);
// The grid's value of a pair; nullopt when either age is not on the grid.
std::optional<double> claimGridValue(const ssa::HouseholdClaimGrid& grid, double ageA, double ageB);

struct EvaluatedPair {
  ClaimPair pair;
  double terminalBalance = 0, totalTaxesPaid = 0;
  bool moneyLastedFullHorizon = true;
  RunSummary summary;
  plan::Plan plan;
};
std::vector<EvaluatedPair> evaluateClaimPairs(const plan::Plan& plan, const SearchContext& ctx, const ClaimMember& a,
                                              const ClaimMember& b, const std::vector<ClaimPair>& pairs);

struct AscentResult {
  double ageA = 0, ageB = 0, terminalBalance = 0;
  int64_t simulations = 0;
  RunSummary summary;  // of the projection of the pair it ends on
};
// Moves one member's age at a time over the monthly ages to the strictly best terminal
// balance, for up to `maxPasses` passes, ending early after a pass that gained nothing.
AscentResult claimCoordinateAscent(const plan::Plan& plan, const SearchContext& ctx, const ClaimMember& a,
                                   const ClaimMember& b, double fromAgeA, double fromAgeB,
                                   std::optional<double> maxAgeA = std::nullopt,
                                   std::optional<double> maxAgeB = std::nullopt, int maxPasses = 4);

// The pairs projected and ranked by terminal balance (equal balances keep the pairs'
// order), then coordinate ascent from the best within the age caps; a better pair the
// ascent ends on joins the ranking with the figures of the ascent's own projection, its
// Social Security dollars read from `grid`. Progress counts the pairs, then the ascent.
struct RankedClaimPairs {
  std::vector<EvaluatedPair> runs;  // best first
  int64_t simulations = 0;
};
RankedClaimPairs rankClaimPairsWithAscent(const plan::Plan& plan, const SearchContext& ctx, const ClaimMember& a,
                                          const ClaimMember& b, const std::vector<ClaimPair>& pairs,
                                          const ssa::HouseholdClaimGrid& grid, std::optional<double> maxAgeA,
                                          std::optional<double> maxAgeB);

// A person's life expectancy from the reference data's table at their age in
// `currentYear`; nullopt without reference data or a row for them.
std::optional<refdata::LifeExpectancy> projectedLifeExpectancy(const plan::Individual& person,
                                                               const refdata::RefDataHandle& refData,
                                                               int64_t currentYear);

// One cell of the exhaustive grid.
struct ClaimGridCell {
  int i = 0, j = 0;  // positions of A's and B's ages among the monthly ages
  double ageA = 0, ageB = 0;
  double terminalBalance = 0;
  double lifetimeRealSpending = 0;  // the real spending series summed
  int64_t yearsFullyFunded = 0;     // years whose shortfall is below a cent
};

inline constexpr int kClaimGridSize = 97;  // 62 to 70 in months

using ClaimRowFn = std::function<void(const std::vector<ClaimGridCell>& row, int rowIndex)>;

struct ClaimGridRows {
  int fromRow = 0, toRow = 0;
  std::vector<std::vector<ClaimGridCell>> cells;
};
// Rows fromRow up to (not including) toRow, never past the last; each row is passed to
// `onRow` as it finishes. Progress counts projections (97 a row).
ClaimGridRows claimGridRows(const plan::Plan& plan, const SearchContext& ctx, const ClaimMember& a,
                            const ClaimMember& b, int fromRow, int toRow, const ClaimRowFn& onRow = nullptr);

// The plan's own survivor scenario as a claim model: who dies, at what age, and the
// weights of the benefit grid's survivor objective. Nullopt without a scenario that
// applies the survivor benefit, or when the deceased dies before 62.
struct SurvivorClaimModel {
  ssa::DiesFirst deceased = ssa::DiesFirst::a;
  double deathAge = 0;
  ssa::SurvivorWeights weights;
};
std::optional<SurvivorClaimModel> survivorClaimModel(const plan::Plan& plan, int64_t birthYearA, int64_t birthYearB);

// Workers for the exhaustive grid: the cores less two (4 cores when unknown), from 1
// to 8; and the rows each worker takes.
int claimGridWorkerCount(std::optional<int> hardwareConcurrency);
std::vector<std::pair<int, int>> claimGridBlocks(int workers);

}  // namespace vel::decisions
