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
std::optional<Finding> medicareEnrollmentWindow(const PlanRuleContext& c);
std::optional<Finding> orphanedHeirOrTrustReference(const PlanRuleContext& c);
std::optional<Finding> heirMissingDateOfBirth(const PlanRuleContext& c);
std::optional<Finding> headOfHouseholdTwoPeople(const PlanRuleContext& c);
std::optional<Finding> separateFilingOnePerson(const PlanRuleContext& c);
std::optional<Finding> separateFilingLivedTogether(const PlanRuleContext& c);
std::optional<Finding> itemizedAllZero(const PlanRuleContext& c);
std::optional<Finding> accountBalancesStale(const PlanRuleContext& c);
std::optional<Finding> annualMaintenanceDue(const PlanRuleContext& c);
std::optional<Finding> emptyBudget(const PlanRuleContext& c);
std::optional<Finding> housingOnlyBudget(const PlanRuleContext& c);
std::optional<Finding> spendingUnclassified(const PlanRuleContext& c);
std::optional<Finding> workingButNotSaving(const PlanRuleContext& c);
std::optional<Finding> noSocialSecurity(const PlanRuleContext& c);

// consistency_projection.cpp: the consistency rules on the projection
std::optional<Finding> rmdSurplusReinvested(const SimRuleContext& c);
std::optional<Finding> irmaaFuture(const SimRuleContext& c);
std::optional<Finding> irmaaCurrent(const SimRuleContext& c);
std::optional<Finding> irmaaSurchargeAppealable(const SimRuleContext& c);
std::optional<Finding> workDrivenIrmaa(const SimRuleContext& c);
std::optional<Finding> zeroIncomeYearOne(const SimRuleContext& c);
std::optional<Finding> yearTwoWithdrawalDiffers(const SimRuleContext& c);

}  // namespace vel::health
