#pragma once
// Social Security rules applied year by year in a projection: trust-fund
// reduction, the retirement earnings test with its recomputation at full
// retirement age, survivor scaling, and children's benefits held to the family
// maximum. The year loop owns the income record; these functions compute the
// amounts from plain inputs.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel::ssa {

// 20 CFR 404.403: 150% / 272% / 134% / 175% of the PIA in the family-maximum bands.
inline constexpr double kFamilyMaximumFactors[4] = {1.50, 2.72, 1.34, 1.75};
inline constexpr double kChildBenefitRate = 0.50;
inline constexpr double kSurvivorChildBenefitRate = 0.75;
inline constexpr double kChildInCareSpouseRate = 0.50;

// Replace with the generated type (plan `SsReduction`).
struct SsReductionInput {
  bool enabled = false;
  int64_t startYear = 2034;
  double percentReduction = 0.23;
};
double ssReductionFactor(const SsReductionInput& reduction, int64_t year);

struct EarningsTestResult {
  double withheldThisYear = 0;
  double arfBoostRatio = 1;
};

double earningsTestWithholding(double earnings, double exempt, double cap, double divisor = 2);

struct CalendarDate {
  int64_t year = 0;
  int month = 0;  // 0 for January
  int day = 1;
};
// The birth date plus the age's whole years and then its months; a day the
// target month lacks runs over into the next month.
std::optional<CalendarDate> dateAtAge(std::string_view birthDate, double age);
double fraYearEarningsShare(std::string_view birthDate, double fra);
int64_t calendarYearAtAge(std::string_view birthDate, int64_t birthYear, double age);

// What the earnings test reads of one Social Security stream and its person.
struct EarningsTestInput {
  std::string birthDate;
  std::optional<double> claimAge;
  bool hasRecordedPia = false;                    // `ssaPia` set and above 0
  double annualLimit = 0;                         // exempt amount before the FRA year
  double fraYearLimit = 0;                        // exempt amount of the months of the FRA year before FRA
  std::function<double(int64_t)> earningsInYear;  // the person's earned income
  std::function<double(int64_t)> benefitInYear;   // the stream's amount after the trust-fund reduction
};
// `annualBenefit` is the stream's benefit for `year` as the year loop has it.
EarningsTestResult earningsTestForYear(const EarningsTestInput& in, int64_t year, double annualBenefit);

struct FamilyMaximumBend {
  double first = 0;
  double second = 0;
  double third = 0;
};
double familyMaximum(double pia, const FamilyMaximumBend& bend);

struct AuxiliaryBenefit {
  std::string id;
  double raw = 0;
  bool exemptFromCap = false;
};

struct FamilyBenefit {
  std::string id;
  std::string description;
  std::string attributedTo;
  double monthlyAmount = 0;
};

struct FamilyMaximumResult {
  std::vector<FamilyBenefit> benefits;  // `applyFamilyMaximum` fills id and monthlyAmount
  bool capApplied = false;
  double familyMaximum = 0;
};

// The auxiliaries share the family maximum less the worker's PIA (SSA Handbook §732.2).
FamilyMaximumResult applyFamilyMaximum(double eligibilityYearPia, const std::vector<AuxiliaryBenefit>& auxiliaries,
                                       const FamilyMaximumBend& bend, double colaFactor = 1);

// Replace with the generated type (plan `Child`): the fields read here.
struct ChildInput {
  std::string id;
  std::string name;
  std::string dateOfBirth;
  std::optional<std::string> benefitOnRecordOf;  // "primary" or "spouse"
  bool disabilityBeganBeforeAdulthood = false;
  std::optional<std::string> inSecondarySchoolUntil;
};
bool isChildBeneficiary(const ChildInput& child, int64_t year);
bool isChildInCare(const ChildInput& child, int64_t year);

struct ChildBenefitsInput {
  const std::vector<ChildInput>* children = nullptr;
  int64_t year = 0;
  std::string workerId;  // "primary" or "spouse"
  bool otherPersonInPlan = false;
  double eligibilityYearPia = 0;
  bool workerIsDeceased = false;
  std::optional<FamilyMaximumBend> bend;
  double colaFactor = 1;
};
FamilyMaximumResult childBenefitsForWorker(const ChildBenefitsInput& in);

// The same benefits as `childBenefitsForWorker` gives, in its order, without their
// texts, so that a projection working them out every year allocates nothing once the
// lists have grown: each names its child (none for the spouse caring for a child).
struct ChildBenefitShare {
  const ChildInput* child = nullptr;
  double monthlyAmount = 0;
};
struct ChildBenefitShares {
  std::vector<ChildBenefitShare> shares;
  bool capApplied = false;
  double familyMaximum = 0;
  std::vector<const ChildInput*> workerChildren;  // working storage
};
void childBenefitSharesForWorker(const ChildBenefitsInput& in, ChildBenefitShares& out);
// The texts of a share: the benefit's id, its description after "Social Security — "
// and the person it is paid to.
inline constexpr std::string_view kChildInCareSpouseId = "child-in-care-spouse";
inline constexpr std::string_view kSocialSecurityLabel = "Social Security \u2014 ";
std::string_view childBenefitId(const ChildBenefitShare& share);
std::string_view childBenefitLabel(const ChildBenefitShare& share);
std::string_view childBenefitPaidTo(const ChildBenefitShare& share, std::string_view workerId);

bool lacksRecordedPia(std::optional<double> ssaPia, double monthlyAmountTodayDollars);

// The survivor's annual Social Security given the deceased's for the year:
// the deceased's amount scaled by survivor benefit over own benefit, which
// carries escalation and the trust-fund reduction across.
struct SurvivorScaleInput {
  double deceasedAnnual = 0;
  int64_t deceasedBirthYear = 0;
  int64_t survivorBirthYear = 0;
  int64_t deceasedYear = 0;
  std::optional<double> deceasedPia;
  std::optional<double> deceasedClaimAge;
  // "YYYY-MM-DD" when known: a 1 January birth takes the previous year's schedules.
  std::string_view deceasedBirthDate;
  std::string_view survivorBirthDate;
};
double survivorBenefitScale(const SurvivorScaleInput& in);

// The yearly amounts behind the spousal top-up and divorced-spouse streams; the
// year loop supplies the COLA rate, the years since the current year, the
// trust-fund factor and, in a start or stop year, the month fraction.
struct TopUpYear {
  int64_t year = 0;
  double colaRate = 0;
  int64_t yearsFromCurrent = 0;
  double reductionFactor = 1;
  double monthFraction = 1;
};

// A living spouse's top-up: half the partner's PIA less the own PIA, reduced for
// the person's whole-year age in the later of the two streams' start years.
struct SpousalTopUpInput {
  std::optional<double> ownPia;
  bool ownLacksRecordedPia = false;
  std::optional<double> partnerPia;
  int64_t birthYear = 0;
  int64_t laterStartYear = 0;
  std::string_view birthDate;  // "YYYY-MM-DD": one born on the 1st takes the year before's FRA
};
double spousalTopUpAnnual(const SpousalTopUpInput& in, const TopUpYear& y);

// 20 CFR 404.331: an ex-spouse of ten years or more, now unmarried, aged 62 or more.
struct DivorcedSpouseInput {
  std::optional<double> ownPia;
  double exPia = 0;
  bool marriedTenYearsPlus = false;
  bool currentlyUnmarried = false;
  int64_t birthYear = 0;
  int64_t streamStartYear = 0;
  std::string_view birthDate;  // "YYYY-MM-DD": one born on the 1st takes the year before's FRA
};
double divorcedSpouseBenefitAnnual(const DivorcedSpouseInput& in, const TopUpYear& y);

}  // namespace vel::ssa
