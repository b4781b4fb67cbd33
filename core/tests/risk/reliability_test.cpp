#include "risk/reliability.hpp"

#include <gtest/gtest.h>

#include "../support/plan_record.hpp"
#include "risk/history.hpp"
#include "risk/providers.hpp"

namespace vel::risk {
namespace {

// 900,000 drawing 45,000 a year for 20 years: money in every year, so 20 candidate
// years and, with 6 samples, every third one.
plan::Plan auditPlan(double balance) {
  return support::planRecord(Json::parse(R"({
    "investments": [{"id": "inv1", "description": "Roth", "bucket": "roth-ira", "balance": )" +
                                         std::to_string(balance) + R"(, "ownedBy": "primary"}],
    "individuals": [{"id": "primary", "name": "Pat", "dateOfBirth": "1955-01-01"}],
    "budget": [{"id": "b1", "category": "Living", "description": "Living", "amount": 45000, "frequency": "annual"}],
    "retirement": {"startYear": 2026, "horizonYears": 20,
                   "targetReturn": {"kind": "constant", "ratePerYear": 0.04},
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["roth-ira"]}}})"));
}

RiskAuditOptions auditOptions() {
  RiskAuditOptions o;
  o.cutTriggerRisk = 0.18;
  o.raiseTriggerRisk = 0.01;
  o.stdDev = 0.12;
  o.innerPaths = 8;
  return o;
}

TEST(RiskAudit, SamplesEveryThirdCandidateYearAndComparesTheReadings) {
  const plan::Plan p = auditPlan(900000);
  const ProjectionInputs in{};
  const PlanRun baseline = projectPlanCopy(p, in, std::nullopt);
  int64_t reports = 0;
  const RiskAuditResult r = auditRiskRails(p, baseline.result, in, builtInRiskSurface(), nullptr, auditOptions(),
                                           [&](int64_t done, int64_t total) {
                                             EXPECT_EQ(done, ++reports);
                                             EXPECT_EQ(total, 6);
                                           });
  ASSERT_EQ(r.samples.size(), 6u);
  for (size_t a = 0; a < 6; ++a) EXPECT_EQ(r.samples[a].year, 2026 + 3 * static_cast<int64_t>(a));
  EXPECT_EQ(r.samples[0].yearsRemaining, 20);
  EXPECT_FALSE(r.samples[0].railRisk);  // the fixed policy has no rail reading
  double worst = 0;
  for (const RiskAuditSample& s : r.samples) {
    EXPECT_EQ(s.gap, s.engineRisk - s.surfaceRisk);
    worst = std::max(worst, std::fabs(s.gap));
  }
  EXPECT_EQ(r.worstGap, worst);
  EXPECT_EQ(r.provenance.surfaceFingerprint, "712dee5f");
  EXPECT_EQ(r.provenance.sampledStates, 6);

  // A reference risk exactly at the cut trigger classifies as a cut; at the raise
  // trigger (below the cut trigger) as a raise.
  RiskAuditOptions at = auditOptions();
  at.cutTriggerRisk = r.samples[0].surfaceRisk;
  at.raiseTriggerRisk = r.samples[0].surfaceRisk / 2;
  at.sampleStates = 1;
  EXPECT_EQ(auditRiskRails(p, baseline.result, in, builtInRiskSurface(), nullptr, at).samples[0].surfaceFires, "cut");
  at.cutTriggerRisk = 1.5;
  at.raiseTriggerRisk = r.samples[0].surfaceRisk;
  EXPECT_EQ(auditRiskRails(p, baseline.result, in, builtInRiskSurface(), nullptr, at).samples[0].surfaceFires, "raise");
}

// A pension that covers the essentials and discretionary spending that empties the
// portfolio within a few years, on every market path: counted by the surface's
// definition, no nested run leaves an essential dollar unfunded (the shortfall is all
// discretionary), while every one runs out of money. The essentials test must not read
// a run that runs dry as one that failed the household's floor.
TEST(RiskAudit, EssentialsCoveredByIncomeFailOnlyWhenTotalSpendingCounts) {
  const plan::Plan p = support::planRecord(Json::parse(R"({
    "investments": [{"id": "inv1", "description": "Roth", "bucket": "roth-ira", "balance": 200000, "ownedBy": "primary"}],
    "individuals": [{"id": "primary", "name": "Pat", "dateOfBirth": "1955-01-01"}],
    "income": [{"kind": "recurring", "id": "pen1", "description": "Pension", "attributedTo": "primary",
                "monthlyAmountTodayDollars": 2500, "startYear": 2026, "stopYear": null,
                "escalation": {"kind": "fixed", "ratePerYear": 0}, "taxTreatment": "ordinary", "category": "pension"}],
    "budget": [{"id": "b1", "category": "Living", "description": "Essentials", "amount": 20000, "frequency": "annual",
                "priority": "Required"},
               {"id": "b2", "category": "Living", "description": "Travel", "amount": 60000, "frequency": "annual",
                "priority": "Optional"}],
    "retirement": {"startYear": 2026, "horizonYears": 20,
                   "targetReturn": {"kind": "constant", "ratePerYear": 0.04},
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["roth-ira"]}}})"));
  const ProjectionInputs in{};
  const PlanRun baseline = projectPlanCopy(p, in, std::nullopt);
  ASSERT_FALSE(baseline.result.summary.moneyLastedFullHorizon);
  RiskAuditOptions o = auditOptions();
  o.sampleStates = 2;
  RiskSurface surface = builtInRiskSurface();
  ASSERT_EQ(surface.provenance.failureDefinition, "essentialsUnfunded");
  const RiskAuditResult essentials = auditRiskRails(p, baseline.result, in, surface, nullptr, o);
  surface.provenance.failureDefinition = "totalUnfunded";
  const RiskAuditResult total = auditRiskRails(p, baseline.result, in, surface, nullptr, o);
  ASSERT_FALSE(essentials.samples.empty());
  ASSERT_EQ(essentials.samples.size(), total.samples.size());
  for (size_t i = 0; i < total.samples.size(); ++i) {
    SCOPED_TRACE(total.samples[i].year);
    EXPECT_EQ(essentials.samples[i].engineRisk, 0);
    EXPECT_EQ(total.samples[i].engineRisk, 1);
  }
  EXPECT_EQ(essentials.provenance.failureDefinition, "essentialsUnfunded");
  EXPECT_EQ(total.provenance.failureDefinition, "totalUnfunded");
}

TEST(RiskAudit, NoMoneyNoSamples) {
  const plan::Plan p = auditPlan(0);
  const PlanRun baseline = projectPlanCopy(p, {}, std::nullopt);
  const RiskAuditResult r =
      auditRiskRails(p, baseline.result, {}, builtInRiskSurface(), &historicalSeries().front(), auditOptions());
  EXPECT_TRUE(r.samples.empty());
  EXPECT_EQ(r.worstGap, 0);
  EXPECT_TRUE(r.disagreements.empty());
}

}  // namespace
}  // namespace vel::risk
