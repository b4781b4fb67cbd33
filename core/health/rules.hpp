/*
 * Declares the checks that produce findings and gives them two uniform shapes, so that they can be
 * kept in tables of function pointers and run in a loop. The context type sorts them: a
 * PlanRuleContext for checks on the plan, a SimRuleContext for those that also look at a
 * projection. The two pointer types do not convert into each other, so a rule that changes its
 * context must also change tables. Contexts come in by const reference and no signature takes
 * another rule's finding, so nothing declared here asks for an order of calls. Since a rule
 * returns at most one finding, several matching accounts or lines cannot become separate findings.
 */
#pragma once
// The rule functions, one family per file. Each returns one finding or nothing.
#include <optional>

#include "health/context.hpp"
#include "health/findings.gen.hpp"

namespace vel::health {

using PlanRule = std::optional<Finding> (*)(const PlanRuleContext&);
using SimRule = std::optional<Finding> (*)(const SimRuleContext&);

// consistency_plan.cpp: the consistency rules on the plan's own inputs
std::optional<Finding> inflationHigh(const PlanRuleContext& c);
std::optional<Finding> inflationLow(const PlanRuleContext& c);
std::optional<Finding> housingAfterSaleZero(const PlanRuleContext& c);
std::optional<Finding> allAfterTax(const PlanRuleContext& c);
std::optional<Finding> countyTaxInUse(const PlanRuleContext& c);
std::optional<Finding> cityTaxInUse(const PlanRuleContext& c);
std::optional<Finding> taxDataStale(const PlanRuleContext& c);
std::optional<Finding> spouseIncomeNoSpouse(const PlanRuleContext& c);
std::optional<Finding> spouseBudgetNoSpouse(const PlanRuleContext& c);
std::optional<Finding> jointFilingOnePerson(const PlanRuleContext& c);
std::optional<Finding> spouseInvestmentsNoSpouse(const PlanRuleContext& c);
std::optional<Finding> colaOnZeroIncome(const PlanRuleContext& c);
std::optional<Finding> singleFilingTwoPeople(const PlanRuleContext& c);
std::optional<Finding> incomeNoCola(const PlanRuleContext& c);
std::optional<Finding> incomeZeroTaxable(const PlanRuleContext& c);
std::optional<Finding> noIncomeDefined(const PlanRuleContext& c);
std::optional<Finding> mortgageNoHomeValue(const PlanRuleContext& c);
std::optional<Finding> insufficientCpiHistory(const PlanRuleContext& c);
std::optional<Finding> taxStateMissing(const PlanRuleContext& c);
std::optional<Finding> orphanedPaymentMethod(const PlanRuleContext& c);
std::optional<Finding> noInvestmentAccounts(const PlanRuleContext& c);
std::optional<Finding> medicareAgeNoPremiums(const PlanRuleContext& c);
std::optional<Finding> noHousingCostModeled(const PlanRuleContext& c);
// Medicare's initial enrollment period spans seven months around the month of the 65th birthday,
// so the household's ages matter here and no projection is needed.
std::optional<Finding> medicareEnrollmentWindow(const PlanRuleContext& c);
std::optional<Finding> orphanedHeirOrTrustReference(const PlanRuleContext& c);
std::optional<Finding> heirMissingDateOfBirth(const PlanRuleContext& c);
std::optional<Finding> headOfHouseholdTwoPeople(const PlanRuleContext& c);
std::optional<Finding> separateFilingOnePerson(const PlanRuleContext& c);
// For a couple filing separately, living together at any time in the year changes how Social
// Security is taxed, so filing status alone does not settle the case.
std::optional<Finding> separateFilingLivedTogether(const PlanRuleContext& c);
std::optional<Finding> itemizedAllZero(const PlanRuleContext& c);
std::optional<Finding> accountBalancesStale(const PlanRuleContext& c);
std::optional<Finding> annualMaintenanceDue(const PlanRuleContext& c);
std::optional<Finding> emptyBudget(const PlanRuleContext& c);
std::optional<Finding> housingOnlyBudget(const PlanRuleContext& c);
std::optional<Finding> spendingUnclassified(const PlanRuleContext& c);
std::optional<Finding> workingButNotSaving(const PlanRuleContext& c);
std::optional<Finding> noSocialSecurity(const PlanRuleContext& c);

// strategy.cpp: what a person said set against what the plan does
std::optional<Finding> commitmentGap(const PlanRuleContext& c);
std::optional<Finding> spendingShapeGap(const PlanRuleContext& c);
std::optional<Finding> liquidityGap(const PlanRuleContext& c);
std::optional<Finding> complexityGap(const PlanRuleContext& c);
// From here the family switches to the projection's context, so its rules do not all fit one table
// type.
std::optional<Finding> incomeCertaintyGap(const SimRuleContext& c);
std::optional<Finding> legacyGap(const SimRuleContext& c);

// interactions.cpp: settings that override, double or void each other
std::optional<Finding> allocationOverridesTargetReturn(const PlanRuleContext& c);
std::optional<Finding> accountHasBothAllocationAndRate(const PlanRuleContext& c);
std::optional<Finding> rothConversionDuringMedicare(const PlanRuleContext& c);
std::optional<Finding> dynamicSpendingOverridesBudget(const PlanRuleContext& c);
std::optional<Finding> survivorWithEarlySocialSecurity(const PlanRuleContext& c);
std::optional<Finding> highHealthInflationLongHorizon(const PlanRuleContext& c);
std::optional<Finding> vpwDepletesByDesign(const PlanRuleContext& c);
std::optional<Finding> vaNoIrmaaPressure(const PlanRuleContext& c);
// VA health care does not count as coverage that spares a later Part B enrollee the late penalty,
// which is why the two subjects meet in one rule.
std::optional<Finding> vaPartBLepRisk(const PlanRuleContext& c);
std::optional<Finding> preMedicareGapUncovered(const PlanRuleContext& c);
std::optional<Finding> cobraEndsBeforeMedicare(const PlanRuleContext& c);
std::optional<Finding> oopZeroForGap(const PlanRuleContext& c);
std::optional<Finding> insurancePremiumNoBudgetExpense(const PlanRuleContext& c);
std::optional<Finding> insurancePremiumBudgetMatchVerify(const PlanRuleContext& c);
std::optional<Finding> livingStandardStale(const PlanRuleContext& c);
// The 402(g) limit applies to a person's deferrals across plans, not to each account by itself.
std::optional<Finding> deferralExceeds402gNoOverflow(const PlanRuleContext& c);
std::optional<Finding> overflowExceedsDestLimit(const PlanRuleContext& c);
std::optional<Finding> employerMatchLeftOnTable(const PlanRuleContext& c);
// The yearly cap on qualified charitable distributions applies per person, so a couple's gifts
// cannot be judged from the household total alone.
std::optional<Finding> qcdExceedsCap(const PlanRuleContext& c);
std::optional<Finding> qcdNoOneEligible(const PlanRuleContext& c);
std::optional<Finding> qcdOpportunity(const PlanRuleContext& c);
std::optional<Finding> esiOverlapsAcaOrCobra(const PlanRuleContext& c);
// The earnings test applies before full retirement age and looks at earned income, not at
// withdrawals or pensions.
std::optional<Finding> ssaEarningsTestClawback(const PlanRuleContext& c);
std::optional<Finding> refDataMoved(const PlanRuleContext& c);
// The one rule of this family that takes the projection's context; marketplace subsidies depend on
// a year's income, which the plan's inputs alone do not give.
std::optional<Finding> acaCliffRisk(const SimRuleContext& c);

// guardrails_outlook.cpp: drawdown, horizon and entries that cannot be right
std::optional<Finding> rateOfReturnRange(const PlanRuleContext& c);
std::optional<Finding> negativeRealReturn(const PlanRuleContext& c);
std::optional<Finding> shortHorizon(const PlanRuleContext& c);
std::optional<Finding> horizonShortVsLife(const PlanRuleContext& c);
std::optional<Finding> horizonPastAnyLifespan(const PlanRuleContext& c);
std::optional<Finding> implausibleDateOfBirth(const PlanRuleContext& c);
std::optional<Finding> implausibleRetirementYear(const PlanRuleContext& c);
std::optional<Finding> socialSecurityBeforeEarliestClaim(const PlanRuleContext& c);
std::optional<Finding> incomeStreamNeverPays(const PlanRuleContext& c);
std::optional<Finding> childWindowImpossible(const PlanRuleContext& c);
std::optional<Finding> saleBeforePlanStarts(const PlanRuleContext& c);
std::optional<Finding> hiddenFamilyStillCounts(const PlanRuleContext& c);
// The family's remaining rules, from here on, take the projection's context.
std::optional<Finding> highWithdrawalRate(const SimRuleContext& c);
std::optional<Finding> sequenceRisk(const SimRuleContext& c);
std::optional<Finding> portfolioDepleted(const SimRuleContext& c);
std::optional<Finding> thinTerminalCushion(const SimRuleContext& c);
std::optional<Finding> historicalSurvival(const SimRuleContext& c);
std::optional<Finding> belowModestAffordability(const SimRuleContext& c);
std::optional<Finding> highCostLocationStress(const SimRuleContext& c);

// guardrails_tax.cpp: taxes, Medicare and accounts
std::optional<Finding> socialSecurityClaimedEarly(const PlanRuleContext& c);
// The usual age limit is 59½, a half year that whole-year ages cannot express.
std::optional<Finding> earlyWithdrawalPenalty(const PlanRuleContext& c);
// Each Roth conversion starts its own five-year period, so a ladder of conversions has several
// periods running at once.
std::optional<Finding> rothLadderClockNotModeled(const PlanRuleContext& c);
std::optional<Finding> allTaxDeferred(const PlanRuleContext& c);
std::optional<Finding> taxableMissingCostBasis(const PlanRuleContext& c);
std::optional<Finding> expenseRatio(const PlanRuleContext& c);
// Exercising incentive stock options and holding the shares can raise income for the alternative
// minimum tax in a year in which the regular tax shows none.
std::optional<Finding> isoAmtExposure(const PlanRuleContext& c);
// Eligibility to contribute ends with Medicare enrollment, not with a birthday as such, so someone
// past 65 who has not enrolled may still contribute.
std::optional<Finding> hsaContributionPastMedicareAge(const PlanRuleContext& c);
std::optional<Finding> hsaNotMaxed(const PlanRuleContext& c);
std::optional<Finding> stepUpBasisDisclosure(const PlanRuleContext& c);
std::optional<Finding> equityCompConcentration(const PlanRuleContext& c);
// Such a plan's money remains within reach of the employer's creditors and cannot be rolled into
// an IRA, unlike that of a governmental 457(b).
std::optional<Finding> nonGovernmental457b(const PlanRuleContext& c);
// From here on the family's rules take the projection's context, this one included, although the
// account balances themselves are plan inputs.
std::optional<Finding> lowRothShare(const SimRuleContext& c);
std::optional<Finding> futureRmdForecast(const SimRuleContext& c);
std::optional<Finding> rothConversionTriggersIrmaa(const SimRuleContext& c);
// The surcharge rises in steps: one dollar above a threshold brings the whole next tier, so
// closeness to a threshold matters more than the size of the income.
std::optional<Finding> irmaaCliffProximity(const SimRuleContext& c);
std::optional<Finding> irmaaCliffTrimOpportunity(const SimRuleContext& c);
std::optional<Finding> rothConversionHeadroom(const SimRuleContext& c);
// The gains themselves count toward the taxable income that the zero bracket is measured against,
// so the room left depends on the year's other income.
std::optional<Finding> capitalGainsZeroBracketHeadroom(const SimRuleContext& c);
// A survivor generally moves to single brackets with a smaller standard deduction, so tax can rise
// while income falls.
std::optional<Finding> widowsPenalty(const SimRuleContext& c);
std::optional<Finding> hsaSpentInsteadOfInvested(const SimRuleContext& c);

// guardrails_household.cpp: household, property, estate and income streams
std::optional<Finding> noSurvivorScenario(const PlanRuleContext& c);
std::optional<Finding> ltcRiskNotModeled(const PlanRuleContext& c);
std::optional<Finding> medicaidFloorNotModeled(const PlanRuleContext& c);
// The test of a single line is declared separately below, so that other code can pick out the
// lines concerned; the finding itself covers the whole budget.
std::optional<Finding> bigBudgetNotInflated(const PlanRuleContext& c);
// That rule's test of one line: over $5,000 a year and not set to inflate.
bool bigBudgetLineNotInflated(const plan::BudgetLineItem& line);
std::optional<Finding> cashReserveThin(const PlanRuleContext& c);
std::optional<Finding> highInterestCard(const PlanRuleContext& c);
std::optional<Finding> homeMaintenance(const PlanRuleContext& c);
std::optional<Finding> mortgageNoPayoff(const PlanRuleContext& c);
std::optional<Finding> rentalMortgageNoPayoff(const PlanRuleContext& c);
// The exclusion for gain on a home can generally be used once in two years, so two sales in one
// year compete for it.
std::optional<Finding> sameYearHomeSales(const PlanRuleContext& c);
std::optional<Finding> reverseMortgageApproachingCap(const PlanRuleContext& c);
std::optional<Finding> homePlaceholderCostBasis(const PlanRuleContext& c);
std::optional<Finding> rentalPlaceholderCostBasis(const PlanRuleContext& c);
std::optional<Finding> rentalNoExpenses(const PlanRuleContext& c);
std::optional<Finding> vehicleLoanNoPayoff(const PlanRuleContext& c);
std::optional<Finding> noVehicleExpenses(const PlanRuleContext& c);
// The exclusion is counted per giver and recipient, so a year's gifts have to be compared
// recipient by recipient and not as one sum.
std::optional<Finding> giftExceedsAnnualExclusion(const PlanRuleContext& c);
std::optional<Finding> unbalancedBequestAllocation(const PlanRuleContext& c);
std::optional<Finding> unfundedIrrevocableTrust(const PlanRuleContext& c);
std::optional<Finding> assetNotAssignedToHeir(const PlanRuleContext& c);
std::optional<Finding> beneficiaryDesignationReminder(const PlanRuleContext& c);
std::optional<Finding> pensionNoSurvivorBenefit(const PlanRuleContext& c);
// The FERS supplement ends at 62 at the latest, so as an income stream it needs an end.
std::optional<Finding> fersSupplementNoStop(const PlanRuleContext& c);
std::optional<Finding> nonCoveredPensionCheck(const PlanRuleContext& c);
std::optional<Finding> foreignCurrencyLines(const PlanRuleContext& c);
// The only rule of this family that takes the projection's context.
std::optional<Finding> bequestShortfall(const SimRuleContext& c);

// consistency_projection.cpp: the consistency rules on the projection
std::optional<Finding> rmdSurplusReinvested(const SimRuleContext& c);
// IRMAA is set from the income of two years earlier, so a surcharge in one projected year traces
// back to another.
std::optional<Finding> irmaaFuture(const SimRuleContext& c);
std::optional<Finding> irmaaCurrent(const SimRuleContext& c);
// An appeal is open after certain life-changing events, such as stopping work, and not merely
// because income fell.
std::optional<Finding> irmaaSurchargeAppealable(const SimRuleContext& c);
std::optional<Finding> workDrivenIrmaa(const SimRuleContext& c);
std::optional<Finding> zeroIncomeYearOne(const SimRuleContext& c);
std::optional<Finding> yearTwoWithdrawalDiffers(const SimRuleContext& c);

}  // namespace vel::health
