/*
 * Runs two fixed tables of rule functions, one over the plan and one over its projection, and
 * gathers the findings they return. A rule hands back one finding or nothing, so the tables alone
 * decide which checks run and in what order. runPlanRules is shared: runPlanChecks stops after it,
 * while runChecklist goes on to the projection rules and adds a clean bill if nothing fired. Both
 * sort at the end, and because the sort is stable, table order still settles ties. The plan key
 * and the tool filter are separate steps that neither runner calls.
 */
#include "health/runner.hpp"

#include <algorithm>
#include <iterator>

#include "health/guidance.hpp"
#include "health/rules.hpp"
#include "lib/calendar.hpp"
#include "plan/plan.gen.hpp"

namespace vel::health {

// An absent date and a date that yearOfDate cannot read both give no year, so a caller cannot tell
// the two apart.
std::optional<int64_t> yearOfToday(const std::optional<std::string>& today) {
  if (!today) return std::nullopt;
  const auto y = engine::yearOfDate(*today);
  // Rebuilt as an optional of int64_t, whatever integer type yearOfDate yields.
  return y ? std::optional<int64_t>(*y) : std::nullopt;
}

namespace {

// The plan rules in the order both runners call them: the strategy-profile rules,
// the consistency rules, the guardrail and interaction rules, and the late
// consistency rules last.
constexpr PlanRule kPlanRules[] = {
    // strategy profile
    commitmentGap, spendingShapeGap, liquidityGap, complexityGap,
    // consistency
    inflationHigh, inflationLow, housingAfterSaleZero, allAfterTax, countyTaxInUse, cityTaxInUse, taxDataStale,
    spouseIncomeNoSpouse, spouseBudgetNoSpouse, jointFilingOnePerson, spouseInvestmentsNoSpouse, colaOnZeroIncome,
    singleFilingTwoPeople, incomeNoCola, incomeZeroTaxable, noIncomeDefined, mortgageNoHomeValue,
    insufficientCpiHistory, taxStateMissing, orphanedPaymentMethod, noInvestmentAccounts, medicareAgeNoPremiums,
    noHousingCostModeled, medicareEnrollmentWindow, orphanedHeirOrTrustReference, heirMissingDateOfBirth,
    headOfHouseholdTwoPeople, separateFilingOnePerson, separateFilingLivedTogether, itemizedAllZero,
    accountBalancesStale, annualMaintenanceDue,
    // guardrails
    socialSecurityClaimedEarly, allTaxDeferred, earlyWithdrawalPenalty, rateOfReturnRange, negativeRealReturn,
    noSurvivorScenario, shortHorizon, bigBudgetNotInflated, homeMaintenance, horizonShortVsLife,
    taxableMissingCostBasis, vehicleLoanNoPayoff, mortgageNoPayoff, rentalMortgageNoPayoff, expenseRatio,
    sameYearHomeSales, isoAmtExposure, noVehicleExpenses, ltcRiskNotModeled, medicaidFloorNotModeled, cashReserveThin,
    rentalNoExpenses, highInterestCard, rothLadderClockNotModeled, giftExceedsAnnualExclusion,
    reverseMortgageApproachingCap, foreignCurrencyLines, unbalancedBequestAllocation, unfundedIrrevocableTrust,
    homePlaceholderCostBasis, rentalPlaceholderCostBasis, assetNotAssignedToHeir, pensionNoSurvivorBenefit,
    beneficiaryDesignationReminder, implausibleDateOfBirth, incomeStreamNeverPays, implausibleRetirementYear,
    horizonPastAnyLifespan, socialSecurityBeforeEarliestClaim, hiddenFamilyStillCounts, childWindowImpossible,
    saleBeforePlanStarts, hsaContributionPastMedicareAge, hsaNotMaxed, stepUpBasisDisclosure, equityCompConcentration,
    fersSupplementNoStop, nonGovernmental457b, nonCoveredPensionCheck,
    // interactions
    allocationOverridesTargetReturn, accountHasBothAllocationAndRate, rothConversionDuringMedicare,
    dynamicSpendingOverridesBudget, survivorWithEarlySocialSecurity, highHealthInflationLongHorizon,
    vpwDepletesByDesign, vaNoIrmaaPressure, vaPartBLepRisk, preMedicareGapUncovered, cobraEndsBeforeMedicare,
    oopZeroForGap, insurancePremiumNoBudgetExpense, insurancePremiumBudgetMatchVerify, livingStandardStale,
    deferralExceeds402gNoOverflow, overflowExceedsDestLimit, employerMatchLeftOnTable, qcdExceedsCap, qcdNoOneEligible,
    qcdOpportunity, esiOverlapsAcaOrCobra, ssaEarningsTestClawback, refDataMoved,
    // late consistency
    emptyBudget, housingOnlyBudget, spendingUnclassified, workingButNotSaving, noSocialSecurity};

// The rules on the projection, after every plan rule.
constexpr SimRule kSimRules[] = {incomeCertaintyGap,
                                 legacyGap,
                                 rmdSurplusReinvested,
                                 irmaaFuture,
                                 irmaaCurrent,
                                 irmaaSurchargeAppealable,
                                 workDrivenIrmaa,
                                 zeroIncomeYearOne,
                                 yearTwoWithdrawalDiffers,
                                 highWithdrawalRate,
                                 sequenceRisk,
                                 portfolioDepleted,
                                 thinTerminalCushion,
                                 rothConversionTriggersIrmaa,
                                 widowsPenalty,
                                 highCostLocationStress,
                                 irmaaCliffProximity,
                                 irmaaCliffTrimOpportunity,
                                 rothConversionHeadroom,
                                 capitalGainsZeroBracketHeadroom,
                                 hsaSpentInsteadOfInvested,
                                 lowRothShare,
                                 bequestShortfall,
                                 historicalSurvival,
                                 futureRmdForecast,
                                 belowModestAffordability,
                                 acaCliffRisk};

// Appends to whatever `out` already holds and does not clear it. A rule that returns nothing
// leaves no trace in the list.
void runPlanRules(const PlanRuleContext& context, std::vector<Finding>& out) {
  for (PlanRule rule : kPlanRules)
    if (auto f = rule(context)) out.push_back(std::move(*f));
}

}  // namespace

// Example: warnings dated 2031, undated and 2028 come out as 2028, 2031, undated, and all of them
// precede any info finding.
void sortFindings(std::vector<Finding>& findings) {
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    // Compares the numeric values of the enumerators, so their order in FindingSeverity is the
    // ranking. Reordering that enum would reorder every report.
    if (a.severity != b.severity) return static_cast<int>(a.severity) < static_cast<int>(b.severity);
    // Reached when severities match. If just one of the two has a year, that one goes first.
    if (a.year.has_value() != b.year.has_value()) return a.year.has_value();
    // Here both have a year or neither has. Two undated findings must compare false both ways,
    // which the first test ensures before the year is read.
    return a.year && *a.year < *b.year;
  });
}

// The message speaks for both levels of checks, so it fits only after the projection rules have
// run as well. runPlanChecks returns an empty list instead.
Finding cleanBill() {
  Finding f;
  f.code = "R06_CLEAN_BILL";
  f.severity = FindingSeverity::info;
  f.title = "No issues found";
  f.message = "All plan-level and simulation-level checks passed.";
  return f;
}

std::vector<Finding> runChecklist(const ChecklistInput& input) {
  std::vector<Finding> out;
  // The members are filled by position, so this order has to match the fields of PlanRuleContext.
  runPlanRules({input.plan, input.refData, input.refDataFingerprint, input.today}, out);
  // One context serves all the projection rules. The backtest and the current year go only to
  // them, and the fingerprint only to the plan rules.
  const SimRuleContext sim{input.plan, input.result, input.refData, input.backtest, input.currentYear, input.today};
  for (SimRule rule : kSimRules)
    if (auto f = rule(sim)) out.push_back(std::move(*f));
  // Must follow both passes. A finding of any severity, even info or opportunity, keeps the clean
  // bill out.
  if (out.empty()) out.push_back(cleanBill());
  sortFindings(out);
  return out;
}

std::vector<Finding> runPlanChecks(const PlanRuleContext& context) {
  std::vector<Finding> out;
  runPlanRules(context, out);
  sortFindings(out);
  return out;
}

// Two plans that differ only in the two erased settings get the same key. A change to any other
// serialised field, even a person's name, gives a new one, which matters because findings can
// quote names.
std::string planFindingsKey(const plan::Plan& plan) {
  Json doc = toJson(plan);
  // If settings is missing or is not an object, the document is dumped as it stands. Erasing a key
  // that is not there does nothing.
  if (auto s = doc.find("settings"); s != doc.end() && s->is_object()) {
    s->erase("collapsedSections");
    s->erase("zazErazDepth");
  }
  return doc.dump();
}

// Takes the list by value, so a caller that is done with it can move it in and avoid a copy. No
// clean bill is added here if the filter leaves nothing.
std::vector<Finding> withoutSuppressedCodes(std::vector<Finding> findings,
                                            const std::vector<std::string>& hiddenClientTools) {
  return suppressAnsweredFindings(std::move(findings), hiddenClientTools);
}

}  // namespace vel::health
