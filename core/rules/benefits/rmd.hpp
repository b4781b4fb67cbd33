#pragma once
// Required minimum distributions (IRC §401(a)(9)): the statutory start age by
// birth date, the Uniform Lifetime divisor, the QLAC exclusion and the
// household total.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "refdata/benefits.gen.hpp"

namespace vel::benefits {

// Treas. Reg. §1.401(a)(9)-6 Q&A-17: QLAC premiums up to this limit are excluded.
inline constexpr double kDefaultQlacPremiumLimit = 210000;

// Replace with the generated type (plan `Individual`): the fields read here.
struct RmdIndividualInput {
  std::string id;
  std::string dateOfBirth;
  std::optional<double> qlacExcludedAmount;
};

struct RmdResult {
  int64_t age = 0;
  bool rmdRequired = false;
  double factor = 0;
  double amount = 0;
};

struct HouseholdRmd {
  std::vector<std::pair<std::string, RmdResult>> perIndividual;  // in the individuals' order
  double total = 0;
};

int rmdStartAgeForBirthDate(std::string_view birthDate);
int rmdStartAgeOf(const RmdIndividualInput& individual);
double rmdBalanceAfterQlac(double priorYearEndBalance, std::optional<double> qlacExcludedAmount,
                           double qlacLimit = kDefaultQlacPremiumLimit);
// Throws vel::Error for a negative balance or an age the table does not cover.
RmdResult computeRmd(double priorYearEndBalance, const RmdIndividualInput& individual, int64_t year,
                     const refdata::RmdTable& table);
// `balances` maps individual id to prior year-end balance; a missing id counts 0.
HouseholdRmd computeHouseholdRmd(const std::vector<RmdIndividualInput>& individuals,
                                 const std::vector<std::pair<std::string, double>>& balances, int64_t year,
                                 const refdata::RmdTable& table);
// The same, written into `out` (cleared first) so that a caller projecting year after
// year reuses its storage.
void computeHouseholdRmd(const std::vector<RmdIndividualInput>& individuals,
                         const std::vector<std::pair<std::string, double>>& balances, int64_t year,
                         const refdata::RmdTable& table, HouseholdRmd& out);

// Whether a bucket's balance counts toward its owner's RMD. Designated Roth
// accounts in employer plans (Roth 401(k), 403(b), 457(b) and TSP) have had no
// lifetime RMDs since 2024 (SECURE 2.0 §325), so only the pre-tax buckets count.
bool bucketCountsTowardRmd(std::string_view bucket);

}  // namespace vel::benefits
