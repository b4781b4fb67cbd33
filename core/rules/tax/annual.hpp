#pragma once
// The year's taxes: which dollars are ordinary income, long-term gains or tax-free;
// the running cost bases of the taxable, annuity and IRA accounts; and every
// federal, state and local income tax of the year combined into YearTax.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lib/year_values.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/tax/amt_credits.hpp"
#include "rules/tax/federal.hpp"
#include "rules/tax/tax_inputs.hpp"
#include "tax/results.gen.hpp"

namespace vel::tax {

struct RentalSaleForTax {
  double remainingLtcg = 0;
  double depreciationRecaptured = 0;
};

// One recurring income row of the year, as far as the per-person shares need it.
struct IncomeRowForTax {
  double amount = 0;
  bool socialSecurity = false;  // taxTreatment "social-security" or category socialSecurity
  bool pension = false;         // income category pension
  bool employment = false;      // income category employment
  std::string attributedTo;     // a person id, or "joint"
  bool publicPension = false;   // a pension a government plan pays
  bool business = false;        // business profit, on which self-employment tax is due
};

struct YearIncomeForTax {
  double totalOrdinaryTaxable = 0;
  double totalLtcg = 0;
  double totalQualifiedDividend = 0;
  // Taxable interest and ordinary (non-qualified) dividends, already part of
  // totalOrdinaryTaxable; carried apart because both are net investment income
  // (26 U.S.C. §1411(c)(1)(A)(i)).
  double taxableInterest = 0;
  double ordinaryDividends = 0;
  double totalSocialSecurityGross = 0;
  double totalSelfEmploymentProfit = 0;
  double pension = 0;     // byCategory.pension
  double employment = 0;  // byCategory.employment
  std::vector<IncomeRowForTax> byStream;
};

struct LifetimeGiftForTax {
  bool enabled = false;
  double startYear = 0;
  std::optional<double> stopYear;
  int sourceAccount = -1;  // index in the account book; -1 when none is named
  double annualAmountTodayDollars = 0;
  bool inKindAppreciatedStock = false;
};

struct IsoAmtInputs {
  double exerciseSpread = 0;
  double saleOrdinary = 0;
  double saleGain = 0;
};

// Plan settings the computation reads (retirement.qcd, taxLossHarvesting, gainsHarvesting).
struct AnnualTaxSettings {
  bool qcdEnabled = false;
  double qcdAnnualAmount = 0;
  bool taxLossHarvestingEnabled = false;
  bool includeOrdinaryIncomeOffset = false;
  double assumedOffsetRate = 0;
  bool gainsHarvestingEnabled = false;
  std::vector<LifetimeGiftForTax> lifetimeGifts;
};

struct AnnualTaxInput {
  int64_t year = 0;
  int64_t currentYear = 0;
  double planInflRate = 0;
  const TaxConfig* effectiveTaxes = nullptr;
  const FederalTaxData* federalThisYear = nullptr;
  double federalSourceYear = 0;  // year of the reference data's federal tables
  const StateTaxData* states = nullptr;
  AnnualTaxSettings settings;

  engine::BucketMap taken{};
  double rothConversionAmount = 0;
  double inheritedForcedOrdinary = 0;
  double educationFundedOrdinary = 0;
  double taxableBalancePreDraw = 0;
  double taxableBasisPreDraw = 0;
  double annuityBalancePreDraw = 0;
  double annuityBasisPreDraw = 0;
  double iraBalancePreDraw = 0;
  double taxableRentalIncome = 0;
  std::optional<double> homeSaleTaxableGain;  // none when there is no sale this year
  std::vector<RentalSaleForTax> rentalSales;
  YearIncomeForTax income;
  double selfEmploymentTaxDeduction = 0;
  double employeePayrollTax = 0;  // Social Security and Medicare tax withheld from wages
  double selfEmploymentTax = 0;   // the year's self-employment tax (Schedule SE)
  double isoLtcgThisYear = 0;
  double numAge65Plus = 0;
  bool qcdAgeReached = false;  // a living taxpayer reaches 70½ by the year's end
  // Per person, in the order of `iraDrawByOwner`: a living taxpayer of 70½ by the
  // year's end, and what that person's own IRAs paid out in the pass. When given, a
  // QCD is held to the per-person limit of each such person, from their own IRAs
  // (IRC 408(d)(8)); the household flag above serves callers without the split.
  std::vector<char> qcdAgeReachedByPerson;
  std::vector<std::pair<std::string, double>> iraDrawByOwner;
  bool livedWithSpouse = false;
  std::vector<double> taxpayerAges;
  std::vector<std::string> taxpayerIds;
  std::vector<std::pair<std::string, double>> deferredDrawByOwner;
  std::vector<double> childAges;
  double otherDependents = 0;
  std::vector<Student> students;
  IsoAmtInputs isoAmt;
  double minimumTaxCreditCarryforward = 0;
  double approxMagiForBracket = 0;
  double taxExemptInterestThisYear = 0;
  double giftInflationFactor = 1;  // the current year's dollars to the year's

  // Account state, changed in place by the basis operations.
  const engine::AccountBook* book = nullptr;
  engine::AccountVector* accountBalances = nullptr;
  engine::AccountVector* taxableCostBasisByAccount = nullptr;
  engine::AccountVector* annuityBasisByAccount = nullptr;
  double taxableCostBasis = 0;
  double annuityBasis = 0;
  double iraBasis = 0;
  YearValues* magiByYear = nullptr;

  bool wantTrace = true;  // the searches skip the trace records

  // Working storage of the per-person split, kept with the input so that a caller
  // computing year after year with one input allocates it once.
  struct Scratch {
    std::vector<double> totals, ssShare, pensionShare, wageShare, deferredShare, publicShare, businessShare;
    std::vector<PersonIncome> perPerson;
    CreditInput credits;  // every field is set on each call
  } scratch;
};

// YearTax (the year's taxes) and TaxTrace (the records that show the working) are
// generated from core/rules/tax/schema/results.yaml.

struct AnnualTaxResult {
  YearTax tax;
  double magi = 0;
  double taxableIncome = 0;
  engine::AccountVector annuityOrdinaryByAccount;
  double taxableCostBasis = 0;
  double annuityBasis = 0;
  double iraBasis = 0;
  double minimumTaxCreditCarryforward = 0;
  // Only when the input asks for them (wantTrace).
  TaxTrace trace;
};
Json toJson(const AnnualTaxResult& r);

// Capital losses offset at most 3,000 of ordinary income a year, 1,500 for a
// married person filing separately (IRC §1211(b)).
double capitalLossOrdinaryOffset(FilingStatus status);

// The first year a person may make qualified charitable distributions: those made on
// or after reaching 70½ count (26 U.S.C. §408(d)(8)(B)(ii)), so one born from January
// to June may give in the year of 70. With only a birth year, the year of 71; none
// without either.
std::optional<int64_t> firstQcdYear(const std::string& dateOfBirth, int64_t birthYear);

AnnualTaxResult computeTaxesForYear(AnnualTaxInput& in);
// The same into `out`, every field set afresh but its per-account list's storage
// reused, for a caller computing year after year.
void computeTaxesForYear(AnnualTaxInput& in, AnnualTaxResult& out);

// The year's tax settings: after the year of death of a survivor scenario the
// survivor files as "Single"; the year of death itself keeps the plan's status.
TaxConfig effectiveTaxesForYear(const TaxConfig& plan, std::optional<int64_t> deceasedYear, int64_t year);

// Whether the spouses count as living together for taxable benefits: never for a
// household of one, otherwise unless they lived apart all year.
bool livedWithSpouseFor(size_t individualCount, bool mfsLivedApartAllYear);

}  // namespace vel::tax
