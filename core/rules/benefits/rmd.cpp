/*
 * Turns prior year-end balances into required minimum distributions, per person and for the
 * household. A birth date is split into year and month, which fix the start age; from that age on,
 * the balance is divided by the divisor in the table row for the person's age. The household
 * function runs this step for each individual and sums the amounts. computeRmd divides the balance
 * exactly as given, so a QLAC exclusion has to be taken out beforehand with rmdBalanceAfterQlac.
 */
#include "rules/benefits/rmd.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "lib/error.hpp"

namespace vel::benefits {

namespace {

struct YearMonth {
  int64_t year = 0;
  int64_t month = 1;
};

// The date is split at "-"; a part that is missing or not a whole number reads
// as the default (year 0, month 1).
YearMonth splitDate(std::string_view text) {
  YearMonth out;
  const auto number = [](std::string_view part, int64_t fallback) -> int64_t {
    // At most nine digits keeps v far inside int64_t, so the loop needs no overflow check.
    if (part.empty() || part.size() > 9) return fallback;
    int64_t v = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return fallback;
      v = v * 10 + (c - '0');
    }
    return v;
  };
  const size_t first = text.find('-');
  out.year = number(text.substr(0, first), 0);
  if (first != std::string_view::npos) {
    const std::string_view rest = text.substr(first + 1);
    out.month = number(rest.substr(0, rest.find('-')), 1);
  }
  return out;
}

// SECURE Act 2019 (70½ → 72) and SECURE 2.0 §107 (73 from 2023, 75 for those born 1960 or later).
int rmdStartAgeForBirth(const YearMonth& d) {
  // Under the 70½ rule a birthday in January to June reaches 70½ in the year of turning 70, a
  // later one in the year of turning 71: March 1948 gives 70, August 1948 gives 71. Births from
  // July 1949 fall through to 72.
  if (d.year < 1949 || (d.year == 1949 && d.month < 7)) return d.month <= 6 ? 70 : 71;
  if (d.year <= 1950) return 72;
  if (d.year <= 1959) return 73;
  return 75;
}

}  // namespace

int rmdStartAgeForBirthDate(std::string_view birthDate) { return rmdStartAgeForBirth(splitDate(birthDate)); }

int rmdStartAgeOf(const RmdIndividualInput& individual) { return rmdStartAgeForBirthDate(individual.dateOfBirth); }

double rmdBalanceAfterQlac(double priorYearEndBalance, std::optional<double> qlacExcludedAmount, double qlacLimit) {
  // The smallest of the three figures is excluded: 250,000 asked for against a 210,000 limit and a
  // 1,000,000 balance leaves 790,000.
  const double excluded = std::min({qlacExcludedAmount.value_or(0), qlacLimit, priorYearEndBalance});
  return std::max(0.0, priorYearEndBalance - excluded);
}

RmdResult computeRmd(double priorYearEndBalance, const RmdIndividualInput& individual, int64_t year,
                     const refdata::RmdTable& table) {
  // The negated test rejects NaN as well as negative balances.
  if (!(priorYearEndBalance >= 0)) throw Error("computeRmd: priorYearEndBalance must be >= 0");
  RmdResult out;
  const YearMonth born = splitDate(individual.dateOfBirth);  // read once: asked for every account every year
  // This is the age reached during the year, whatever the birthday. Below the start age the result
  // carries only this age, with zero amounts.
  out.age = year - born.year;
  if (out.age < rmdStartAgeForBirth(born)) return out;

  const refdata::RmdRow* row = nullptr;
  // Relies on rows sorted by ascending age. Ages past the last row use that row; an age before the
  // first row or in a gap leaves row null and throws below.
  if (!table.rows.empty() && out.age >= table.rows.front().age) {
    if (out.age >= table.rows.back().age) {
      row = &table.rows.back();
    } else {
      for (const auto& r : table.rows) {
        if (r.age == out.age) {
          row = &r;
          break;
        }
      }
    }
  }
  if (!row) {
    std::string range = table.rows.empty()
                            ? std::string("none")
                            : std::to_string(table.rows.front().age) + "-" + std::to_string(table.rows.back().age);
    throw Error("computeRmd: no RMD table row for age " + std::to_string(out.age) + " (table covers " + range + ")");
  }
  out.rmdRequired = true;
  out.factor = row->distributionPeriodYears;
  out.amount = priorYearEndBalance / row->distributionPeriodYears;
  return out;
}

void computeHouseholdRmd(const std::vector<RmdIndividualInput>& individuals,
                         const std::vector<std::pair<std::string, double>>& balances, int64_t year,
                         const refdata::RmdTable& table, HouseholdRmd& out) {
  out.total = 0;
  out.perIndividual.resize(individuals.size());
  for (std::size_t k = 0; k < individuals.size(); ++k) {
    const RmdIndividualInput& person = individuals[k];
    double balance = 0;
    // The loop runs to the end, so the last balance wins if an id occurs twice.
    for (const auto& [id, value] : balances) {
      if (id == person.id) balance = value;
    }
    RmdResult r = computeRmd(balance, person, year, table);
    out.total += r.amount;
    out.perIndividual[k].first = person.id;
    out.perIndividual[k].second = r;
  }
}

HouseholdRmd computeHouseholdRmd(const std::vector<RmdIndividualInput>& individuals,
                                 const std::vector<std::pair<std::string, double>>& balances, int64_t year,
                                 const refdata::RmdTable& table) {
  HouseholdRmd out;
  computeHouseholdRmd(individuals, balances, year, table, out);
  return out;
}

bool bucketCountsTowardRmd(std::string_view bucket) {
  static constexpr std::array<std::string_view, 7> kPreTax{"traditional-ira", "401k",      "tsp", "403b", "457b",
                                                           "sep-ira",         "simple-ira"};
  return std::find(kPreTax.begin(), kPreTax.end(), bucket) != kPreTax.end();
}

}  // namespace vel::benefits
