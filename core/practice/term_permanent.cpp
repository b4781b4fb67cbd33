/*
 * Weighs a term policy against a permanent one by running the same projection on two copies of the
 * plan that differ only in the policy added. The two results are paired by calendar year into
 * rows, with money divided by that year's inflation factor. Later passes over the rows find the
 * age at the term's end, the ages where permanent cover leaves more, its largest lead and the rows
 * to display. They depend on the rows keeping the order of the projected years, since the back row
 * is taken as the last year.
 */
#include "practice/term_permanent.hpp"

#include <algorithm>
#include <array>

#include "lib/schedule.hpp"
#include "projection/compile_helpers.hpp"
#include "whatif/answer.hpp"
#include "whatif/levers.hpp"

namespace vel::practice {

namespace {

// The plan with one comparison policy on the insured, its premium paid from the budget.
plan::Plan withPolicy(const plan::Plan& plan, const TermPermanentInput& in, bool term, int64_t endYear) {
  plan::Plan copy = plan;
  plan::TermLifeEntry policy;
  policy.id = term ? "lifecmp-term" : "lifecmp-permanent";
  policy.description = term ? "Level term (comparison)" : "Permanent (comparison)";
  policy.insured = in.insured;
  policy.faceAmount = in.faceAmount;
  // Permanent cover is expressed as a policy without an end year.
  policy.coverageEndYear = term ? std::optional<int64_t>(endYear) : std::nullopt;
  policy.annualPremium = term ? in.termAnnualPremium : in.permanentAnnualPremium;
  policy.chargePremiumToBudget = true;
  policy.owner = in.insured == plan::IndividualId::spouse ? plan::TermLifeOwner::spouse : plan::TermLifeOwner::primary;
  policy.inForce = true;
  copy.termLife.push_back(std::move(policy));
  return copy;
}

// A positive difference() means permanent cover leaves more: a permanent total of 900,000 against
// a term total of 1,000,000 gives -100,000, a lead for term.
struct YearRow {
  int64_t year = 0, age = 0;
  double termPortfolio = 0, permanentPortfolio = 0, faceToday = 0;
  double termBenefit = 0, permanentBenefit = 0;
  double termTotal() const { return termPortfolio + termBenefit; }
  double permanentTotal() const { return permanentPortfolio + permanentBenefit; }
  double difference() const { return permanentTotal() - termTotal(); }
};

}  // namespace

int64_t termEndYear(int64_t startYear, int64_t years) { return startYear + years - 1; }

std::optional<TermPermanentTradeOff> termPermanentTradeOff(const plan::Plan& plan,
                                                           const refdata::RefDataHandle& refData,
                                                           const TermPermanentInput& in) {
  const auto birthYear = whatif::birthYearOf(plan, in.insured);
  if (!birthYear) return std::nullopt;
  const int64_t endYear = termEndYear(in.currentYear, in.termYears);
  const engine::SimulationResult term =
      whatif::projectFor(withPolicy(plan, in, true, endYear), refData, in.currentYear);
  const engine::SimulationResult permanent =
      whatif::projectFor(withPolicy(plan, in, false, endYear), refData, in.currentYear);

  // The survivor scenario's death of the insured: from that year no benefit is paid and
  // no premium after it.
  std::optional<int64_t> deathYear;
  // A scenario in which someone other than the insured dies leaves deathYear unset, so premiums
  // and benefit run on.
  if (const auto& s = plan.retirement.survivorScenario; s && s->deceasedId == in.insured) deathYear = s->deceasedYear;

  const engine::RateTable inflation = engine::rateTableOf(plan.retirement.inflation);
  std::vector<YearRow> rows;
  double termPremiums = 0, permanentPremiums = 0;
  for (const auto& t : term.yearResults) {
    const auto p = std::find_if(permanent.yearResults.begin(), permanent.yearResults.end(),
                                [&](const engine::YearResult& r) { return r.year == t.year; });
    // A year found in only one projection is left out of the rows and of both premium totals.
    if (p == permanent.yearResults.end()) continue;
    // Today's dollars: a retirement start before this year counts from this year.
    const double factor = engine::inflationFactorToYear(inflation, plan.retirement.startYear, t.year, in.currentYear);
    const bool alive = !deathYear || t.year < *deathYear;
    if (!deathYear || t.year <= *deathYear) {
      // Each premium is deflated by its own year's factor: 3,000 paid when the factor is 1.5 adds
      // 2,000.
      if (t.year <= endYear) termPremiums += in.termAnnualPremium / factor;
      permanentPremiums += in.permanentAnnualPremium / factor;
    }
    YearRow row;
    row.year = t.year;
    row.age = t.year - *birthYear;
    row.termPortfolio = t.endingTotalInvestments / factor;
    row.permanentPortfolio = p->endingTotalInvestments / factor;
    // The face amount is fixed in nominal terms, so its value shrinks here: 500,000 at a factor of
    // 2 counts as 250,000.
    row.faceToday = in.faceAmount / factor;
    row.termBenefit = alive && t.year <= endYear ? row.faceToday : 0;
    row.permanentBenefit = alive ? row.faceToday : 0;
    rows.push_back(row);
  }
  // The code below reads rows.back(), which needs at least one row.
  if (rows.empty()) return std::nullopt;

  TermPermanentTradeOff out;
  const YearRow& last = rows.back();
  out.termEndYear = endYear;
  out.lastAge = last.age;
  out.termPremiumsTotal = termPremiums;
  out.permanentPremiumsTotal = permanentPremiums;
  const auto atEnd = std::find_if(rows.begin(), rows.end(), [&](const YearRow& r) { return r.year >= endYear; });
  // A projection that stops before the term does gives the last age. If the first row at or after
  // endYear is a later year, its age less one is used: endYear 2044 and a first row of 2045 at age
  // 65 give 64.
  out.termEndAge = atEnd == rows.end() ? last.age : atEnd->year == endYear ? atEnd->age : atEnd->age - 1;
  // Years after the term pass automatically, and a tie within the term makes this false.
  out.termLeadsThroughTerm =
      std::all_of(rows.begin(), rows.end(), [&](const YearRow& r) { return r.year > endYear || r.difference() < 0; });
  for (const YearRow& r : rows) {
    // The first age after the term at which the term side's extra portfolio alone matches the face
    // amount: a lead of 320,000 against a face of 300,000 qualifies.
    if (r.year > endYear && !out.selfInsuredAge && r.termPortfolio - r.permanentPortfolio >= r.faceToday)
      out.selfInsuredAge = r.age;
    const double d = r.difference();
    if (d <= 0) continue;
    // The from and to ages are the first and last with a permanent lead; years between them may
    // still favour term.
    if (!out.advantageFromAge) out.advantageFromAge = r.age;
    out.advantageToAge = r.age;
    // Rewritten at each leading year, so it ends true only when the last row is itself a leading
    // year.
    out.advantageOpenEnded = r.year == last.year;
    // The strict comparison keeps the earliest age when two years share the largest lead.
    if (!out.peak || d > out.peak->amount) out.peak = PermanentPeak{r.age, d};
  }
  // Deaths at 75, 85 and 95 where the projection reaches them, and in its last year.
  constexpr std::array<int64_t, 3> kAges = {75, 85, 95};
  for (const YearRow& r : rows) {
    const bool listed = std::find(kAges.begin(), kAges.end(), r.age) != kAges.end();
    // A last year that also falls on a listed age still yields a single row.
    if (!listed && r.year != last.year) continue;
    out.payoutRows.push_back(PayoutRow{r.age, r.year, r.termPortfolio, r.termBenefit, r.termTotal(), r.permanentTotal(),
                                       r.difference(), r.year == last.year});
  }
  return out;
}

}  // namespace vel::practice
