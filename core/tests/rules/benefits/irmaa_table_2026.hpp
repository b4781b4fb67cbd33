#pragma once
// The 2026 Medicare surcharge table the benefit and report tests read.
#include "refdata/benefits.gen.hpp"

namespace vel::benefits {

// CMS, "2026 Medicare Parts A & B Premiums and Deductibles" and SSA POMS
// HI 01101.020 (2026 IRMAA sliding scale), with the married-filing-separately
// column of the spouse who lived with the other.
inline refdata::IrmaaData table2026() {
  refdata::IrmaaData t;
  t.year = 2026;
  t.magiLookbackYears = 2;
  t.basePartBPremiumMonthly = 202.90;
  t.escalation = {0.055, 0.025, 0.03, 2027};
  t.tiers = {
      {1, "Standard", 0, 109000, 0, 218000, 0, 109000, true, 1.0, 202.90, 0},
      {2, std::nullopt, 109000, 137000, 218000, 274000, 109000, 109000, true, 1.4, 284.10, 14.50},
      {3, std::nullopt, 137000, 171000, 274000, 342000, 109000, 109000, true, 2.0, 405.80, 37.50},
      {4, std::nullopt, 171000, 205000, 342000, 410000, 109000, 109000, true, 2.6, 527.50, 60.40},
      {5, std::nullopt, 205000, 500000, 410000, 750000, 109000, 391000, false, 3.2, 649.20, 83.30},
      {6, std::nullopt, 500000, std::nullopt, 750000, std::nullopt, 391000, schema::Maybe<double>::null(), std::nullopt,
       3.4, 689.90, 91.00},
  };
  return t;
}

}  // namespace vel::benefits
