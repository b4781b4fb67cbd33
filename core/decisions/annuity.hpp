#pragma once
// Turning part of the savings into income for life with a single-premium immediate
// annuity: a payout estimate from published rates, the checks a purchase must pass,
// the purchase written into a plan copy (the premium leaves its account, the income
// starts, and for taxable money the sale's gain and the tax-free return of premium are
// modelled with the IRS expected-return multiples), and the trade-off read off the
// projections with and without it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decisions/frame.hpp"

namespace vel::decisions {

enum class AnnuityForm : uint8_t { lifeOnly, life10Certain, life20Certain, joint100 };
std::string_view annuityFormId(AnnuityForm f);  // "life-only", "life-10-certain", ...
std::string_view annuityFormLabel(AnnuityForm f);
std::optional<AnnuityForm> annuityFormFromId(std::string_view id);

// The published rates: their source and the month they were priced.
struct AnnuityRateSource {
  std::string name, url, pricedMonth;
};
const AnnuityRateSource& annuityRateSource();

struct PayoutEstimate {
  double monthlyPer100k = 0, monthlyIncome = 0;
  std::vector<std::string> caveats;
  bool ageClamped = false, colaNotPriced = false;
};

// The monthly income `premium` buys at `age` (to the nearest year) from the published
// rates; nothing is priced for a contract with a cost-of-living increase.
PayoutEstimate estimateAnnuityPayout(double premium, double age, std::optional<plan::Sex> sex, AnnuityForm form,
                                     std::optional<double> colaRate);

struct PremiumForIncome {
  double premium = 0;
  PayoutEstimate estimate;
};
std::optional<PremiumForIncome> premiumForMonthlyIncome(double monthlyIncome, double age, std::optional<plan::Sex> sex,
                                                        AnnuityForm form, std::optional<double> colaRate);

// True when 12 months or more separate the pricing month from `date` ("YYYY-MM…").
bool annuityRatesStale(std::string_view date);

struct IncomeGapRow {
  int64_t year = 0;
  double gapAnnualNet = 0;
};
struct IncomeGap {
  double monthly = 0;
  int64_t bindingYear = 0;
};
// The largest yearly gap from `startYear` on, in start-year dollars at the COLA, a month's worth.
std::optional<IncomeGap> largestIncomeGap(const std::vector<IncomeGapRow>& rows, int64_t startYear,
                                          std::optional<double> colaRate);

enum class AnnuityTaxQualification : uint8_t { qualified, qlac, nonqualified };

struct AnnuityPurchase {
  double premium = 0;
  std::string fundingAccountId;
  double monthlyIncome = 0;
  int64_t startYear = 0;
  plan::OwnerId ownedBy = plan::OwnerId::primary;
  double survivorPercent = 0;
  std::optional<int64_t> periodCertainYears;
  std::optional<double> colaRate;
  AnnuityTaxQualification taxQualification = AnnuityTaxQualification::qualified;
  std::optional<std::string> insurer;  // a quote's insurer; none for an estimate
};

bool canFundPurchase(const plan::Investment& account, AnnuityTaxQualification q = AnnuityTaxQualification::qualified);
// The capital gain of selling `premium` of a taxable account held at a known basis.
double fundingCapitalGain(const plan::Investment& account, double premium);

struct PurchaseIssue {
  std::string field, message;
};
std::vector<PurchaseIssue> validatePurchase(const plan::Plan& plan, const AnnuityPurchase& purchase,
                                            int64_t currentYear, double qlacPremiumLimit);

// Age at the nearest birthday on 1 January of `year` (a tie keeps the lower age).
int64_t ageAtNearestBirthday(std::string_view dateOfBirth, int64_t year);

struct AnnuityExclusion {
  bool irsTable = true;  // false: the life-expectancy fallback
  double expectedReturn = 0, taxableFraction = 0;
  std::optional<int64_t> boundaryYear;
  double boundaryTaxableFraction = 1;
  bool colaNotInExpectedReturn = false;
};
// The exclusion ratio of a nonqualified purchase (26 CFR 1.72-4, IRS Pub 939) and the
// year its premium has been paid back.
AnnuityExclusion annuityExclusion(const plan::Plan& plan, const AnnuityPurchase& purchase, const SearchContext& ctx);

// The purchase's income streams: one, or for a nonqualified purchase paid back in year
// B the stream before B, the recovery year and the fully taxable years after.
std::vector<plan::RecurringIncome> purchaseStreams(const plan::Plan& plan, const AnnuityPurchase& purchase,
                                                   const std::optional<AnnuityExclusion>& exclusion,
                                                   int64_t currentYear);

struct EstateAtAge {
  int64_t age = 0, year = 0;
  bool isFinalYear = false;
  double baselineAssets = 0, annuityAssets = 0, remainingCertainPayments = 0, delta = 0;
};
struct AgeAmount {
  int64_t age = 0;
  double amount = 0;
};
struct AnnuityTradeoff {
  std::optional<int64_t> breakEvenAge;
  bool staysAheadAfterBreakEven = false, neverBehind = false;
  std::optional<AgeAmount> deepestShortfall;
  std::vector<EstateAtAge> estateAtAges;
  double payoutRate = 0;
  int64_t lastProjectedAge = 0;
};

struct AnnuityComparison {
  RunSummary baseline, withAnnuity;
  plan::Plan baselinePlan, annuityPlan;
  double liquidBaseline = 0, liquidWithAnnuity = 0;
  std::vector<plan::RecurringIncome> streams;
  std::optional<AnnuityExclusion> exclusion;
  int64_t premiumChargedYear = 0;
  std::optional<AnnuityTradeoff> tradeoff;
};

// Nullopt when the purchase has issues. Two projections, counted by the progress report.
std::optional<AnnuityComparison> compareGuaranteedIncomePurchase(const plan::Plan& plan,
                                                                 const AnnuityPurchase& purchase,
                                                                 const SearchContext& ctx);

}  // namespace vel::decisions
