#pragma once
// The plan settings read by the Medicare, pre-Medicare healthcare, Roth conversion
// and early-withdrawal steps of the year loop, compiled once per run.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/json.hpp"
#include "rules/benefits/irmaa.hpp"
#include "rules/tax/annual.hpp"
#include "rules/tax/early_withdrawal.hpp"

namespace vel::plan {
struct Plan;
}

namespace vel::engine {

struct RothConversionSettings {
  enum class Strategy : uint8_t { none, fillBracket, fillIrmaaThreshold };
  Strategy strategy = Strategy::none;
  double targetRate = 0.22;
  int64_t targetIrmaaTier = 1;
  double irmaaSafetyBuffer = 1000;
  std::optional<int64_t> startYear, stopYear;
  std::optional<double> annualCapToday;
};
std::string_view rothStrategyId(RothConversionSettings::Strategy s);

struct PreMedicarePerson {
  std::optional<double> oopAnnualToday;          // null: the plan-wide allowance
  std::optional<double> employerPremiumMonthly;  // null: the plan's default line
  bool vaEnabled = false;
  double vaCopayAnnualToday = 0;
};

struct LoopTaxPlan {
  Json refDataOverrides;  // null when the plan has none
  std::string state;
  benefits::MedicarePlanInput medicare;
  std::optional<std::string> deceasedId;

  struct Cobra {
    bool enabled = false;
    int64_t startYear = 2026;
    int64_t months = 18;
    double monthlyPremiumToday = 2000;
  } cobra;
  struct Aca {
    bool enabled = false;
    double householdSize = 2;
    double benchmarkPremiumMonthly = 1200;
    bool enhancedSubsidies = false;
  } aca;
  std::vector<PreMedicarePerson> preMedicare;  // parallel to the plan's persons
  double preMedicareOopAnnualToday = 0;
  // The combined medical line "med-pre-medicare-premium" as a monthly amount.
  double defaultEmployerPremiumMonthly = 0;

  RothConversionSettings roth;
  tax::AnnualTaxSettings taxSettings;
  std::vector<tax::PenaltyAccountInput> penaltyAccounts;  // parallel to the account book
  bool anyPenaltyInput = false;
};

LoopTaxPlan compileLoopTaxPlan(const plan::Plan& plan, const std::vector<std::string>& accountIds);

}  // namespace vel::engine
