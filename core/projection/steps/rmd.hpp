#pragma once
// Step 9: each person's required minimum distribution for the year, on the prior
// year-end balances of the accounts that carry lifetime RMDs.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "projection/ledger.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "rules/benefits/rmd.hpp"

namespace vel::engine {

// The people who take RMDs (a person without a birth date has no RMD age), before and
// from the death year on (the deceased has no RMD of their own then), with the
// storage the year's computation reuses.
struct RmdState {
  struct Household {
    std::vector<benefits::RmdIndividualInput> people;
    std::vector<int> personIndex;                          // into the plan's persons
    std::vector<std::pair<std::string, double>> balances;  // rewritten every year
  };
  Household living, survivors;
  std::vector<double> ofPerson;  // the year's RMD per plan person
  std::vector<double> base;      // the year's RMD balance per plan person
  benefits::HouseholdRmd household;
};

void setUpRmds(const EnginePlan& p, RmdState& out);

struct RmdRules {
  const refdata::RmdTable& table;
  double qlacLimit = 0;
};

// The household's RMD total for the year, each person's in `state.ofPerson`. In the
// death year the deceased's own RMD is taken and the rest of their deferred money
// rolls to the survivor (on `led.taxDeferredByPerson` too), whose RMD from then on
// covers it. A traced run lists each person's working in `trace.rmdDetail`.
double rmdForYear(const EnginePlan& p, const RmdRules& rules, int64_t year, Ledger& led, RmdState& state,
                  YearTrace& trace, bool traced);

}  // namespace vel::engine
