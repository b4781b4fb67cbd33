#pragma once
// The part of a plan the income rules read: the people, their income streams and
// one-time amounts, the rates that escalate them, and the plan's Social Security
// rules. The projection's compiled plan extends it; the rules see only this part.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/schedule.hpp"
#include "rules/ssa/projection.hpp"

namespace vel::engine {

enum class TaxTreatment : uint8_t {
  ordinary,
  socialSecurity,
  qualifiedDividend,
  longTermCapitalGain,
  depreciationRecapture,
  taxFree
};
enum class IncomeCategory : uint8_t { socialSecurity, pension, annuity, vaBenefit, employment, rental, other, lumpSum };
inline constexpr int kIncomeCategoryCount = 8;
std::string_view incomeCategoryId(IncomeCategory c);

struct Person {
  std::string id;
  std::string name;
  int64_t birthYear = 0;
  std::string dateOfBirth;
  std::optional<double> qlacExcludedAmount;
  std::optional<int64_t> firstQcdYear;  // the year of 70½, read once from the date of birth
};

struct EscalationRule {
  enum class Kind : uint8_t { none, fixed, inflation, ssaCola, rrbTier2Cola, careerStage, fersCola };
  Kind kind = Kind::none;
  double ratePerYear = 0;                 // fixed
  double earlyRate = 0, plateauRate = 0;  // career-stage
  int64_t plateauAge = 0;
  bool immediateCola = false;  // fers-cola
};
std::string_view escalationKindId(EscalationRule::Kind k);

struct IncomeItem {
  bool recurring = true;
  std::string id, description;
  int owner = 0;             // person index; -1 joint
  std::string attributedTo;  // "primary" | "spouse" | "joint"
  TaxTreatment taxTreatment = TaxTreatment::ordinary;
  IncomeCategory category = IncomeCategory::other;
  bool business = false;
  bool publicPension = false;  // a pension a government plan pays (pensionSource "public")
  // recurring
  double monthlyToday = 0;
  int64_t startYear = 0;
  std::optional<int64_t> stopYear;
  std::optional<int64_t> startMonth, stopMonth;
  EscalationRule escalation;
  std::optional<double> taxablePercent;
  double taxesWithheldAnnual = 0;
  std::optional<double> ssaPia;
  std::optional<double> ssaClaimAge;
  double survivorBenefitPercent = 0;
  bool earned = false;  // category employment or business: counts in the earnings test
  struct DivorcedSpouse {
    double exPia = 0;
    bool marriedTenYearsPlus = false, currentlyUnmarried = false;
  };
  std::optional<DivorcedSpouse> divorcedSpouse;
  // one-time
  int64_t year = 0;
  double amountToday = 0;
  std::optional<double> cashAmountToday;
};

struct IncomePlan {
  std::vector<Person> persons;
  std::vector<IncomeItem> income;
  int64_t startYear = 0;
  RateTable inflation, socialSecurityCola;
  // Social Security rules of the plan: trust-fund reduction, earnings-test limits and
  // the children who may draw on a parent's record.
  ssa::SsReductionInput ssReduction;
  double earningsTestAnnualLimit = 24480, earningsTestFraYearLimit = 65160;
  std::vector<ssa::ChildInput> children;
};

}  // namespace vel::engine
