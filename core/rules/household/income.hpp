#pragma once
// The year's income: every recurring stream and one-time amount of the plan at its
// nominal amount for the year, with escalation, partial first and last years, and
// the Social Security benefits the plan does not list as streams.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "household/income_rows.gen.hpp"
#include "lib/reused_list.hpp"
#include "lib/schedule.hpp"
#include "rules/household/income_plan.hpp"
#include "rules/ssa/projection.hpp"
#include "rules/tax/annual.hpp"

namespace vel::engine {

using ::vel::household::IncomeStreamRow;
using ::vel::household::StreamDetail;

// Railroad tier 2 benefits rise by 32.5 % of the Social Security cost-of-living rate
// (45 U.S.C. 231b).
inline constexpr double kRrbTier2ColaShare = 0.325;

// How a recurring stream's amount for the year came about (the trace's incomeDetail).

Json streamDetailJson(const StreamDetail& detail);
std::string_view taxTreatmentId(TaxTreatment t);

struct ProjectedIncome {
  // Kept from year to year by the projection, its rows' texts reusing their storage.
  ReusedList<IncomeStreamRow> byStream;
  double totalGross = 0, totalOrdinary = 0, totalOrdinaryTaxable = 0, totalSelfEmploymentProfit = 0;
  double totalSocialSecurityGross = 0;
  double totalLtcg = 0, totalQualifiedDividend = 0, totalTaxFree = 0, totalRecapture = 0;
  double byCategory[kIncomeCategoryCount] = {};
  // The part of the pension category a government plan pays (a stream's pensionSource).
  double publicPension = 0;
  // When set, each recurring stream's tax amount is also listed here for the tax
  // step (which splits Social Security, pensions and wages by person).
  std::vector<tax::IncomeRowForTax>* taxRows = nullptr;
  // Working storage for the children's benefits, kept with the rows.
  ssa::ChildBenefitShares childBenefits;

  double& category(IncomeCategory c) { return byCategory[static_cast<int>(c)]; }
  double category(IncomeCategory c) const { return byCategory[static_cast<int>(c)]; }
};

// Given to the projection from the death year on.
struct SurvivorContext {
  std::string deceasedId;  // "primary" or "spouse"
  bool applySsaSurvivorBenefit = true;
  int64_t deceasedYear = 0;
};

// Appends a Social Security benefit the plan does not list as a stream (a top-up, a
// survivor's or a child's benefit) to the year's income. The stream id and the
// description are the concatenations of their parts, written into the row without a
// temporary text.
void addSocialSecurityRow(ProjectedIncome& income, const IncomePlan& plan,
                          std::initializer_list<std::string_view> streamIdParts,
                          std::initializer_list<std::string_view> descriptionParts, std::string_view attributedTo,
                          double amount);

// Fraction of the year a recurring stream pays: its start and stop months in its
// first and last years.
double streamMonthFraction(const IncomeItem& stream, int64_t year);

// The rule's annual rate at an offset from the plan's start year.
double escalationRate(const EscalationRule& rule, const IncomePlan& plan, int64_t yearOffset);

// Recurring streams and one-time amounts of one plan, valued year by year. Built once
// per run: it holds the schedules derived from the plan's (the railroad tier 2 COLA).
class IncomeProjector {
public:
  // `familyMaximumBend`: the reference data's bend points; without them children's
  // benefits are paid in full.
  explicit IncomeProjector(const IncomePlan& plan, std::optional<ssa::FamilyMaximumBend> familyMaximumBend = {});

  const IncomePlan& plan() const { return plan_; }

  // Nominal amount of a recurring stream in a year.
  double recurringStreamAmount(const IncomeItem& stream, int64_t year, int64_t currentYear) const;
  StreamDetail recurringStreamDetail(const IncomeItem& stream, int64_t year, int64_t currentYear) const;
  // Nominal value in its year of an amount entered in today's dollars; 0 in other years.
  double oneTimeAmountForYear(const IncomeItem& item, double amountToday, int64_t year, int64_t currentYear) const;

  // The year's income into `out` (cleared first; its vectors keep their storage).
  void projectIncomeForYear(int64_t year, int64_t currentYear, const SurvivorContext* survivor,
                            ProjectedIncome& out) const;

private:
  StreamDetail detailOf(const IncomeItem& stream, int64_t year, int64_t currentYear, double escalated) const;

  const IncomePlan& plan_;
  std::optional<ssa::FamilyMaximumBend> familyMaximumBend_;
  RateTable rrbTier2Cola_;
};

ProjectedIncome projectIncomeForYear(const IncomePlan& plan, int64_t year, int64_t currentYear,
                                     const SurvivorContext* survivor = nullptr,
                                     std::optional<ssa::FamilyMaximumBend> familyMaximumBend = {});

}  // namespace vel::engine
