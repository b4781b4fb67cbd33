#pragma once
// The survivor scenario (one spouse dies in a given year and the projection goes on
// for the other) and the accounts a person inherited from outside the plan, with
// the drawdown their rules force each year.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "household/survivor_results.gen.hpp"
#include "lib/json.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/household/costs.hpp"

namespace vel::engine {

using ::vel::household::StepUpDetailRow;
using ::vel::household::SurvivorIncomeRatio;

// ---------------------------------------------------------------------------
// Survivor years

struct SurvivorYear {
  bool isYearOfDeath = false;
  bool isAfterDeath = false;  // the death year included
  bool filesSingle = false;   // from the year after the death
};
SurvivorYear survivorYearOf(int64_t deceasedYear, int64_t year);

// Whether a person counts among those aged 65 or more in `year`. The deceased
// drops out from the death year, except when already 65 in the year before.
// A person is 65 on the day before the 65th birthday (IRS Pub 501), so one born on
// 1 January (`dateOfBirth` "YYYY-MM-DD", when known) counts a year earlier.
bool countsAsAge65Plus(int64_t birthYear, int64_t year, bool isDeceased, std::optional<int64_t> deceasedYear,
                       std::string_view dateOfBirth = {});

// Whether a person still files (is a living taxpayer): the deceased files in the
// death year and not after it.
bool isLivingTaxpayer(bool isDeceased, std::optional<int64_t> deceasedYear, int64_t year);

// ---------------------------------------------------------------------------
// Step-up of basis at a death (IRC 1014)

bool isCommunityPropertyState(std::string_view stateCode);

// Share of an asset whose basis steps up: all of the deceased's own, all of a
// joint asset in a community-property state (IRC 1014(b)(6)), else half of it.
double stepUpFraction(std::string_view ownedBy, std::string_view deceasedId, std::string_view stateCode);

struct TaxableAccountAtDeath {
  std::string accountId;
  std::string description;
  std::string ownedBy;
  bool heldInIrrevocableTrust = false;
  double balance = 0;
  std::optional<double> basis;  // the running basis; the balance when there is none
};
struct TaxableStepUp {
  std::vector<StepUpDetailRow> perAccountDetail;  // also the new basis of each listed account
  double aggregateDelta = 0;
};
TaxableStepUp stepUpTaxableBasis(const std::vector<TaxableAccountAtDeath>& accounts, std::string_view deceasedId,
                                 std::string_view stateCode);

struct PropertyStepUpInput {
  std::string ownedBy;
  std::string deceasedId;
  std::string state;
  double currentValue = 0;
  double appreciationRatePerYear = 0;
  double basisBefore = 0;
  double accumulatedDepreciationAtSale = 0;
  double accumulatedDepreciationAtDeath = 0;
  int64_t yearsFromTodayToDeath = 0;
};
struct PropertyStepUp {
  double adjustedBasis = 0;
  double accumulatedDepreciationAtSale = 0;
  double fraction = 0;
  double fmvAtDeath = 0;
  double basisBefore = 0;
};
PropertyStepUp stepUpPropertyBasis(const PropertyStepUpInput& in);

// The sentence of the SURVIVOR_EVENT diagnostic.
std::string survivorEventMessage(std::string_view name, int64_t deathYear, bool applySsaSurvivorBenefit,
                                 double basisDelta, double termLifeProceeds);

// ---------------------------------------------------------------------------
// Inherited accounts

enum class InheritedBeneficiaryType { NonEligibleTenYear, EligibleStretch };
enum class InheritedDrawdownStrategy { Even, FrontLoad, MinimumOnly, Custom };

InheritedBeneficiaryType inheritedBeneficiaryTypeFrom(std::string_view text);  // "non-eanl-10yr" | "edb-stretch"
InheritedDrawdownStrategy inheritedDrawdownStrategyFrom(std::string_view text);

// One inherited deferred or Roth account, kept for the whole run.
struct InheritedAccount {
  std::string id;
  std::string description;
  std::string bucket;
  int64_t inheritedFromYear = 0;
  int64_t deadlineYear = 0;  // inheritedFromYear + 10
  InheritedBeneficiaryType beneficiaryType = InheritedBeneficiaryType::NonEligibleTenYear;
  bool decedentReachedRBD = false;
  std::optional<double> lifeExpectancy;
  InheritedDrawdownStrategy drawdownStrategy = InheritedDrawdownStrategy::Even;
  std::optional<double> customPercent;
  bool rothInherited = false;
  double balance = 0;
};

struct InheritedDraw {
  double drawn = 0;
  double remainingYears = 0;
};

// The year's draw from an inherited account: the stretch (eligible beneficiaries
// and pre-2020 inheritances) or the 10-year rule of SECURE Act section 401, with
// the annual minimum when the decedent had reached the required beginning date.
InheritedDraw inheritedIraDrawdown(const InheritedAccount& record, int64_t year);

// A pre-2020 "non-eanl-10yr" inheritance is drawn as a stretch; the year loop
// tells the user so once.
bool isPre2020Stretch(const InheritedAccount& record);

// The INHERITED_PRE_2020_STRETCH sentence.
std::string pre2020StretchMessage(const InheritedAccount& record);

// ---------------------------------------------------------------------------
// Over the plan and the ledger

// Income-tax-free term-life proceeds paid in the death year: in-force policies on
// the deceased whose coverage has not ended.
double termLifeProceedsAtDeath(const std::vector<TermLifePolicy>& policies, std::string_view deceasedId,
                               int64_t deathYear);

// Per person, the deferred balances behind the RMDs at set-up (joint accounts split
// evenly over everyone).
std::vector<double> taxDeferredByIndividual(const AccountBook& book, const AccountVector& escalatedBalances);

// How much of the year's recurring income would survive each death.
struct SurvivorIncomeRow {
  double amount = 0;
  std::string attributedTo;
  bool socialSecurity = false;
  double survivorBenefitPercent = 0;
  std::optional<double> ssaPia{};
  std::optional<double> ssaClaimAge{};
};
struct SurvivorRatioFacts {
  bool hasSpouse = false;
  bool afterDeath = false;  // a survivor context exists for the year
  bool applySsaSurvivorBenefit = true;
  int64_t primaryBirthYear = 0, spouseBirthYear = 0;
};
std::optional<SurvivorIncomeRatio> survivorIncomeRatio(std::span<const SurvivorIncomeRow> rows,
                                                       const SurvivorRatioFacts& facts, int64_t year);
std::optional<SurvivorIncomeRatio> survivorIncomeRatio(const std::vector<SurvivorIncomeRow>& rows,
                                                       const SurvivorRatioFacts& facts, int64_t year);

}  // namespace vel::engine
