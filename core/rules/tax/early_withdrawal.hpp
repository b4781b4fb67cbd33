#pragma once
// The 10% additional tax on early distributions from retirement accounts (IRC §72(t))
// with the exceptions the plan models: Roth contributions first, separation from
// service in or after the year of turning 55 (50 for public safety), and
// substantially equal periodic payments.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/accounts/accounts.hpp"

namespace vel::tax {

struct RuleOf55Input {
  double separationYear = 0;
  bool publicSafety = false;
  std::optional<double> yearsOfServiceAtSeparation;
};

struct SeppScheduleInput {
  double startYear = 0;
  double annualAmountToday = 0;
};

// The plan fields of one investment the penalty reads, in account-book order.
struct PenaltyAccountInput {
  std::optional<double> rothContributionBasis;
  std::optional<RuleOf55Input> ruleOf55;
  std::optional<SeppScheduleInput> seppSchedule;
};

struct Diagnostic {
  int64_t year = 0;
  std::string_view severity;  // "info" | "warning"
  std::string_view code;      // always a literal (so also a C string), never copied
  std::string message;
};

struct EarlyWithdrawalPenaltyInput {
  int64_t year = 0;
  double seppInflationFactor = 1;  // the current year's dollars to the year's (inflateToYear)
  const engine::AccountBook* book = nullptr;
  std::vector<PenaltyAccountInput> accounts;     // one per book account
  std::vector<std::string> dateOfBirthByPerson;  // index = AccountInfo::owner
  const engine::AccountVector* annuityOrdinaryByAccount = nullptr;
  std::vector<std::optional<double>> nuaOrdinaryByAccount;  // empty or one per account
  const engine::AccountVector* rothConversionByAccount = nullptr;
  const engine::AccountVector* tdBalancesYearStart = nullptr;
  const engine::AccountVector* accountBalances = nullptr;
  engine::AccountVector* rothBasisConsumed = nullptr;  // carried across years, changed in place
  std::vector<Diagnostic>* diagnostics = nullptr;
};

struct EarlyWithdrawalPenaltyResult {
  double earlyWithdrawalPenalty = 0;
};

EarlyWithdrawalPenaltyResult computeEarlyWithdrawalPenalty(const EarlyWithdrawalPenaltyInput& in);

// Whole dollars with US thousands separators: 12345.6 → "12,346".
std::string formatWholeDollars(double amount);

}  // namespace vel::tax
