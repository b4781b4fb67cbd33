#pragma once
// The plan's own risk distribution: for every year of a baseline projection, the
// capital each of a few hundred bootstrapped real-return paths would need to fund the
// baseline's draws (and its whole spending) from that year to the end.
#include <cstdint>
#include <optional>
#include <string>

#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "risk/history.gen.hpp"
#include "risk/surface.gen.hpp"
#include "rules/accounts/spending_policy.hpp"

namespace vel::risk {

struct PlanRiskOptions {
  std::string seriesId;
  double equityShare = 0.6;
  int64_t nPaths = 500;
  double seed = 42;
  int64_t blockYears = 5;
};

PlanRisk computePlanRisk(const engine::EnginePlan& plan, const engine::SimulationResult& baseline,
                         const HistoricalReturnSeries& series, const PlanRiskOptions& options);

// Share of paths whose required capital exceeds `capital` (spend multiplier m scales
// each path's spending part); none for a year outside the plan risk.
std::optional<double> planRiskAtCapital(const PlanRisk& risk, int64_t year, double capital, double m = 1);
std::optional<double> capitalAtPlanRisk(const PlanRisk& risk, int64_t year, double level, double m = 1);
std::optional<double> spendMultiplierAtPlanRisk(const PlanRisk& risk, int64_t year, double capital, double level);
std::optional<double> baselineSpendForYear(const PlanRisk& risk, int64_t year);
std::optional<double> spendMultiplierVsBaseline(const PlanRisk& risk, int64_t year, double spending);
std::string planRiskFingerprint(const PlanRisk& risk);

// The plan risk as the projection's spending policy reads it.
class PlanRiskReader final : public engine::PlanRiskView {
public:
  explicit PlanRiskReader(PlanRisk risk) : risk_(std::move(risk)) {}
  std::optional<double> riskAtCapital(int64_t year, double capital, double multiplier) const override {
    return planRiskAtCapital(risk_, year, capital, multiplier);
  }
  std::optional<double> capitalForRisk(int64_t year, double level, double multiplier) const override {
    return capitalAtPlanRisk(risk_, year, level, multiplier);
  }
  std::optional<double> baselineSpend(int64_t year) const override { return baselineSpendForYear(risk_, year); }
  std::optional<double> spendMultiplier(int64_t year, double plannedSpend) const override {
    return spendMultiplierVsBaseline(risk_, year, plannedSpend);
  }
  std::optional<double> spendMultiplierAtCapital(int64_t year, double capital, double level) const override {
    return spendMultiplierAtPlanRisk(risk_, year, capital, level);
  }
  std::string fingerprint() const override { return planRiskFingerprint(risk_); }
  const PlanRisk& risk() const { return risk_; }

private:
  PlanRisk risk_;
};

}  // namespace vel::risk
