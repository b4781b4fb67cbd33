#pragma once
// Spending policies: how much the household actually spends in a year, given the
// year's line-item costs, the portfolio and what the year loop remembers from the
// year before. Pure functions; the year loop carries the memory.
#include <cstdint>
#include <optional>
#include <string>

#include "accounts/policy_results.gen.hpp"
#include "lib/json.hpp"
#include "lib/schedule.hpp"

namespace vel::engine {

struct SpendingPolicySettings {
  enum class Kind : uint8_t {
    fixed,
    fourPercentRule,
    vpw,
    guytonKlinger,
    consumptionSmoothing,
    adaptiveStandard,
    riskBased
  };
  Kind kind = Kind::fixed;
  double initialRate = 0.04;
  double prosperityThreshold = 0.2;
  double capitalPreservationThreshold = 0.2;
  double adjustmentPct = 0.1;
  double standardPerAdultYearToday = 0;
  double sharedLivingFactor = 1.6;
  double maxCutPct = 0.2;
  double cutTriggerRisk = 0.18;
  double raiseTriggerRisk = 0.01;
  double postureRisk = 0.06;
  double gapClosePct = 0.1;
  double minChangePct = 0.05;
  bool wholeBudgetScope = false;  // cutScope: wholeBudget (else discretionary)

  static SpendingPolicySettings fromJson(const Json& j);  // the plan's SpendingPolicy record
};

// What a lookup on the risk surface is asked about.
struct RiskLookup {
  double plannedSpend = 0;
  double portfolioDraw = 0;
  double yearsRemaining = 0;
  double equity = 0.6;
  std::optional<double> realDrawGrowth;
};

// The solved failure-probability table (risk analysis implements it).
class RiskSurfaceView {
public:
  virtual ~RiskSurfaceView() = default;
  virtual double riskForDraw(const RiskLookup& in, double capital) const = 0;
  virtual std::optional<double> capitalForRisk(const RiskLookup& in, double level) const = 0;
  virtual std::optional<double> spendForRisk(const RiskLookup& in, double level, double capital) const = 0;
  virtual std::string fingerprint() const = 0;
};

// The plan's own risk distribution bootstrapped from a baseline run.
class PlanRiskView {
public:
  virtual ~PlanRiskView() = default;
  virtual std::optional<double> riskAtCapital(int64_t year, double capital, double multiplier) const = 0;
  virtual std::optional<double> capitalForRisk(int64_t year, double level, double multiplier) const = 0;
  virtual std::optional<double> baselineSpend(int64_t year) const = 0;
  virtual std::optional<double> spendMultiplier(int64_t year, double plannedSpend) const = 0;
  virtual std::optional<double> spendMultiplierAtCapital(int64_t year, double capital, double level) const = 0;
  virtual std::string fingerprint() const = 0;
};

// RiskRailDetail, GuardrailState and SpendingPolicyOutcome (the policy's state in a
// year) are generated from core/rules/accounts/schema/policy_results.yaml.
using ::vel::accounts::CutScope;
using ::vel::accounts::GuardrailFired;
using ::vel::accounts::GuardrailState;
using ::vel::accounts::RiskRailDetail;
using ::vel::accounts::SpendingPolicyOutcome;

double totalPlannedSpend(const GuardrailState& s);
Json guardrailStateJson(const GuardrailState& s);

Json spendingPolicyOutcomeJson(const SpendingPolicyOutcome& o);

// The facts of the plan a policy reads.
struct PolicyPlanFacts {
  int64_t startYear = 0;
  int64_t horizonYears = 1;
  int personCount = 1;
  std::optional<int64_t> deceasedYear;  // survivor scenario
  RateTable inflation;
};

struct SpendingPolicyInputs {
  int64_t year = 0;
  int64_t currentYear = 0;
  double lineItemBudget = 0;
  double optionalLifestyleBudget = 0;
  double startingPortfolio = 0;
  double currentPortfolio = 0;
  std::optional<double> priorYearBudget;
  std::optional<double> priorLineItemBudget;
  std::optional<double> priorScheduledLayer;
  std::optional<double> priorStandardMultiplier;
  std::optional<double> pinnedInitialRate;
  std::optional<double> priorYearReturn;
  double inflationRate = 0;
  double primaryAge = 65;
  const RiskSurfaceView* riskSurface = nullptr;
  const PlanRiskView* planRisk = nullptr;
  std::optional<double> equityShare;
  std::optional<double> realDrawGrowth;
  std::optional<double> trailingPortfolioDraw;
  // Off: the outcome's note keeps its words but not its figures (a search that reads
  // only the figures of a run).
  bool noteFigures = true;
};

inline constexpr int kPreservationSuspendYears = 15;
inline constexpr double kDefaultEquityShare = 0.6;
inline constexpr double kMinDrawShareOfSpend = 0.1;
inline constexpr double kMinRailSpread = 0.01;

double vpwRateForAge(double age);
double householdFactorForYear(const PolicyPlanFacts& plan, int64_t year, double sharedLivingFactor);

SpendingPolicyOutcome applySpendingPolicy(const SpendingPolicySettings& policy, const PolicyPlanFacts& plan,
                                          const SpendingPolicyInputs& in);

}  // namespace vel::engine
