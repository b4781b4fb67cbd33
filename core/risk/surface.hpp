#pragma once
// The risk surface: the chance that a portfolio cannot fund its draw for the years
// that remain, over years remaining, net withdrawal rate, equity share and real growth
// of the draw, solved once by block bootstrap of real historical returns and read by
// multilinear interpolation. The inverse questions (the capital that keeps the chance
// at a level, the spending a capital supports) bisect on it.
#include <array>
#include <optional>
#include <string>

#include "risk/history.gen.hpp"
#include "risk/progress.hpp"
#include "risk/surface.gen.hpp"
#include "rules/accounts/spending_policy.hpp"

namespace vel::risk {

inline constexpr std::array<double, 12> kRiskYearsAxis = {1, 2, 3, 5, 7, 10, 15, 20, 25, 30, 40, 50};
inline constexpr std::array<double, 14> kRiskRateAxis = {0,    0.01, 0.02, 0.03, 0.035, 0.04, 0.045,
                                                         0.05, 0.06, 0.07, 0.08, 0.1,   0.14, 0.2};
inline constexpr std::array<double, 6> kRiskEquityAxis = {0, 0.2, 0.4, 0.6, 0.8, 1};
inline constexpr std::array<double, 5> kRiskGrowthAxis = {-0.06, -0.03, 0, 0.025, 0.05};
// Seeds of the equity shares are spread by a prime.
inline constexpr double kEquitySeedStep = 104729;

struct SurfaceSolveOptions {
  std::string seriesId;
  int64_t nPaths = 500;
  double seed = 42;
  int64_t blockYears = 5;
  std::string failureDefinition = "essentialsUnfunded";
};

// Progress counts 1 … 72, once per years index of every equity share.
RiskSurface solveRiskSurface(const HistoricalReturnSeries& series, const SurfaceSolveOptions& options,
                             const Progress& onProgress = {});

// 8 lower-case hexadecimal digits: FNV-1a of the provenance, axes and bounds.
std::string riskSurfaceFingerprint(const RiskSurfaceProvenance& provenance);

// Interpolated failure probability in [0, 1]; coordinates outside an axis are clamped.
double lookupRisk(const RiskSurface& surface, const RiskQuestion& question);
double riskAtCapital(const RiskSurface& surface, const RiskDrawState& state, double capital);
std::optional<double> capitalForRisk(const RiskSurface& surface, const RiskDrawState& state, double target);
std::optional<double> spendForRisk(const RiskSurface& surface, const RiskDrawState& state, double target,
                                   double capital);

// The surface as the projection's spending policy reads it.
class SurfaceView final : public engine::RiskSurfaceView {
public:
  explicit SurfaceView(const RiskSurface& surface) : surface_(surface) {}
  double riskForDraw(const engine::RiskLookup& in, double capital) const override;
  std::optional<double> capitalForRisk(const engine::RiskLookup& in, double level) const override;
  std::optional<double> spendForRisk(const engine::RiskLookup& in, double level, double capital) const override;
  std::string fingerprint() const override { return surface_.fingerprint; }

private:
  const RiskSurface& surface_;
};

}  // namespace vel::risk
