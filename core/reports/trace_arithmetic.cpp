/*
 * Turns the figures a projected year already recorded into lines of label, formula and result.
 * Control enters through stepArithmetic, which picks one builder per step number; step 13 goes on
 * to taxArithmetic, which assembles its sections from one helper per kind of tax. A builder reads
 * the trace without changing it, appends lines through line, part and total, and returns fresh
 * sections, so nothing is shared between calls. Most results printed after an equals sign are the
 * recorded values rather than a recalculation, so the text follows what the projection used even
 * where the printed factors are rounded.
 */
#include "reports/trace_arithmetic.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "lib/text.hpp"
#include "reports/trace_text.hpp"
#include "rules/household/income_plan.hpp"
#include "rules/tax/tax_inputs.hpp"

namespace vel::reports {
namespace {

// Figures are rounded here for display only: sums and comparisons below work on the raw doubles,
// so a printed product can differ by a dollar or so from one worked out from the printed factors.
std::string traceUsd(double v) { return formatTraceDollars(v); }
std::string pct(double v) { return formatTracePercent(v); }

// The last field, the amount, is left empty, which marks the line as explanation rather than
// something that adds up; part fills it in.
TraceLine line(std::string label, std::string value, std::optional<std::string> hint = std::nullopt,
               bool bold = false) {
  return {std::move(label), std::move(value), std::move(hint), bold, std::nullopt};
}
// A line whose figure adds into its section's total.
TraceLine part(std::string label, std::string value, double amount, std::optional<std::string> hint = std::nullopt) {
  TraceLine l = line(std::move(label), std::move(value), std::move(hint));
  l.amount = amount;
  return l;
}
// Bold and without an amount, so a total is not itself counted among the figures that make it up.
TraceLine total(std::string label, std::string value) { return line(std::move(label), std::move(value), {}, true); }

// The top bracket or tier has no upper limit, and then reads like "$500,000 – up".
std::string range(double from, std::optional<double> to) {
  return traceUsd(from) + " – " + (to ? traceUsd(*to) : "up");
}

// The amount is the slice of income inside the bracket, not the whole income: $40,000 falling in a
// 22% bracket gives "$40,000 × 22% = $8,800". The tax comes from the row as recorded.
void bracketLines(const std::vector<tax::BracketRow>& rows, std::vector<TraceLine>& out) {
  for (const tax::BracketRow& r : rows)
    out.push_back(line(pct(r.rate) + " on " + range(r.from, r.to),
                       traceUsd(r.amount) + " × " + pct(r.rate) + " = " + traceUsd(r.tax)));
}

std::string plural(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// ---- step 2 ----

std::vector<TraceSection> incomeArithmetic(const projection::YearTrace& trace) {
  // One line per stream, with up to two more lines beneath it when the escalated figure is not yet
  // the amount received. The closing sum is built from the final amounts.
  TraceSection s{"Recurring income — each stream's arithmetic", {}};
  double sum = 0;
  for (const household::IncomeStreamRow& row : trace.incomeDetail) {
    // A stream without recorded detail is left out of both the lines and the sum, which is why the
    // total is worded as the sum of the streams above and not as the year's income.
    if (!row.detail) continue;
    const household::StreamDetail& d = *row.detail;
    std::string value = traceUsd(d.annualTodayDollars);
    std::string hint(engine::escalationKindId(d.escalationKind));
    // A single yearly rate can be shown as a power, such as "$20,000 × (1 + 2.5%)^10". Where the
    // rate changes from year to year no such power exists, so the compounded factor is printed
    // with four decimals instead.
    if (d.ratePerYear) {
      value += " × (1 + " + pct(*d.ratePerYear) + ")^" + std::to_string(d.yearsFromToday);
      hint += ", " + pct(*d.ratePerYear) + "/yr for " + std::to_string(d.yearsFromToday) +
              (d.yearsFromToday == 1 ? " yr" : " yrs") + " from today";
    } else {
      value += " × " + toFixed(d.factor, 4);
      hint += ": the rate varies by year, so the compounded factor is shown";
    }
    // A stream paid for the full year has a fraction of exactly 1 and needs no factor; one paid
    // for half of it reads "× 0.50 of the year".
    if (d.monthFraction != 1) value += " × " + toFixed(d.monthFraction, 2) + " of the year";
    value += " = " + traceUsd(d.escalated);
    s.lines.push_back(line(row.description, value, hint));
    // This is what the formula lines account for so far. With $30,000 escalated and a multiplier
    // of 0.5 it is $15,000; if the recorded amount is $14,000, the remaining difference gets the
    // adjustments line below. The half-dollar margin keeps rounding noise from producing that
    // line.
    const double shared = d.escalated * d.survivorMultiplier;
    if (d.survivorMultiplier != 1)
      s.lines.push_back(line("  × survivor share",
                             traceUsd(d.escalated) + " × " + pct(d.survivorMultiplier) + " = " + traceUsd(shared)));
    if (std::fabs(d.amount - shared) > 0.5)
      s.lines.push_back(line("  after Social Security adjustments", "= " + traceUsd(d.amount),
                             "earnings test, delayed credits or a planned reduction"));
    // Adds the amount after all adjustments, not the escalated figure, so the sum agrees with the
    // last line shown for the stream.
    sum += d.amount;
  }
  // Without this check a year whose streams carry no detail would show a lone sum of $0.
  if (s.lines.empty()) return {};
  s.lines.push_back(total("Sum of the streams above", "= " + traceUsd(sum)));
  return {s};
}

// ---- step 6 ----

std::vector<TraceSection> irmaaArithmetic(const projection::YearTrace& trace) {
  // Works from the recorded tier: first the income that placed the household in it, then the two
  // surcharges, then the charge.
  if (!trace.irmaaDetail) return {};
  const benefits::IrmaaDetail& d = *trace.irmaaDetail;
  const int64_t partB = d.enrolleesPartB;
  const int64_t partD = d.enrolleesPartD;
  TraceSection s{"IRMAA — the arithmetic", {}};
  s.lines.push_back(line("MAGI from " + std::to_string(d.lookbackYear), traceUsd(d.lookbackMagi), "two-year lookback"));
  s.lines.push_back(line("Falls in tier " + std::to_string(d.tier), range(d.tierMagiMin, d.tierMagiMax),
                         filingStatusWords(benefits::toString(d.filingStatus)) + " thresholds"));
  // Only the part of the premium above the base counts as surcharge, and it cannot go negative.
  // Two enrollees with a tier premium of $250 against a base of $200 give 2 × $50 × 12 = $1,200.
  const double partBSurcharge = std::max(0.0, d.partBPremiumMonthlyPerPerson - d.basePartBPremiumMonthly);
  const double partBAnnual = static_cast<double>(partB) * partBSurcharge * 12;
  const double partDAnnual = static_cast<double>(partD) * d.partDSurchargeMonthlyPerPerson * 12;
  s.lines.push_back(part("Part B surcharge",
                         std::to_string(partB) + " × (" + traceUsd(d.partBPremiumMonthlyPerPerson) + " - " +
                             traceUsd(d.basePartBPremiumMonthly) + ") × 12 = " + traceUsd(partBAnnual),
                         partBAnnual, "tier premium less the base premium, per enrollee, per month"));
  s.lines.push_back(part(
      "Part D surcharge",
      std::to_string(partD) + " × " + traceUsd(d.partDSurchargeMonthlyPerPerson) + " × 12 = " + traceUsd(partDAnnual),
      partDAnnual));
  // Prints the charge the projection recorded, not a sum of the two lines above.
  s.lines.push_back(total("IRMAA charged this year", "= " + traceUsd(d.annualSurcharge)));
  return {s};
}

// ---- step 9 ----

std::vector<TraceSection> rmdArithmetic(const projection::YearTrace& trace) {
  // One line per person, then the floor that withdrawal sizing later compares with the need.
  if (trace.rmdDetail.empty()) return {};
  TraceSection s{"Required minimum distribution — the arithmetic", {}};
  double sum = 0;
  for (const projection::RmdDetailRow& r : trace.rmdDetail) {
    const std::string label = r.individualId + ", age " + std::to_string(r.age);
    // The missing divisor, not the age, is what marks a person as having no distribution yet. It
    // must be tested before the division is printed, since the other branch dereferences it. A
    // balance of $500,000 with a divisor of 25 reads "$500,000 ÷ 25.0 = $20,000".
    if (!r.divisor) {
      s.lines.push_back(line(label, "under the RMD start age — no RMD"));
    } else {
      s.lines.push_back(
          part(label, traceUsd(r.priorYearEndBalance) + " ÷ " + toFixed(*r.divisor, 1) + " = " + traceUsd(r.amount),
               r.amount, "prior-year-end tax-deferred balance ÷ Uniform Lifetime divisor"));
    }
    sum += r.amount;
  }
  s.lines.push_back(total("RMD floor", "= " + traceUsd(sum)));
  return {s};
}

// ---- step 10 ----

std::vector<TraceSection> sizingArithmetic(const projection::YearTrace& trace) {
  // The sizing record is a plain member of the trace, not an optional one, so this step yields its
  // section for whatever trace it is given.
  const projection::WithdrawalSizing& w = trace.withdrawalSizing;
  TraceSection s{"Withdrawal sizing — the arithmetic", {}};
  s.lines.push_back(line("Gross need",
                         "max(0, " + traceUsd(w.budget) + " + " + traceUsd(w.healthcareOutOfPocket) + " - " +
                             traceUsd(w.netCashIncome) + ") = " + traceUsd(w.grossNeed),
                         "budget + healthcare paid out of pocket - income after tax withheld"));
  // The withdrawal is itself taxed, so the need is worked out in passes, each with a newer tax
  // estimate. Only tax beyond what was already withheld adds to it: a need of $40,000, an estimate
  // of $9,000 and $4,000 withheld give $45,000.
  for (const projection::SizingIteration& it : w.iterations)
    s.lines.push_back(part("Pass " + std::to_string(it.pass),
                           traceUsd(w.grossNeed) + " + max(0, " + traceUsd(it.taxEstimate) + " - " +
                               traceUsd(w.taxWithheld) + ") = " + traceUsd(it.withdrawal),
                           it.withdrawal, "need plus the tax the withdrawal itself causes"));
  if (w.converged) s.lines.push_back(line("Converged on", traceUsd(w.finalNeed), "successive passes within $1"));
  else s.lines.push_back(line("Stopped at", traceUsd(w.finalNeed), "passes did not settle within $1"));
  // The larger of the two wins: with a final need of $45,000 and a required floor of $52,000 the
  // target is $52,000.
  s.lines.push_back(total("Target withdrawal", "max(" + traceUsd(w.finalNeed) + ", RMD " + traceUsd(w.rmdFloor) +
                                                   ") = " + traceUsd(w.target)));
  return {s};
}

// ---- step 15 ----

std::string grown(double opening, double rate, double closing) {
  // The closing balance is passed in, not multiplied out here. A loss shows as a negative rate
  // inside the brackets, "(1 + -5%)".
  return traceUsd(opening) + " × (1 + " + pct(rate) + ") = " + traceUsd(closing);
}

// Gives up to two sections, one for listed accounts and one for everything else that grew or lost
// value. The plan's rate is stated once, at the head of whichever section comes first.
std::vector<TraceSection> growthArithmetic(const projection::YearTrace& trace) {
  if (!trace.growthDetail) return {};
  const projection::GrowthDetail& g = *trace.growthDetail;
  std::vector<TraceSection> out;
  const TraceLine planRate =
      line("Plan rate of return this year", pct(g.planRate), "the fallback where an account sets no rate of its own");
  if (!g.accounts.empty()) {
    TraceSection s{"Investment growth — each account at its own rate", {planRate}};
    double sum = 0;
    for (const projection::GrowthAccountRow& a : g.accounts) {
      s.lines.push_back(line(a.description, grown(a.opening, a.rate, a.closing), a.bucket));
      sum += a.closing;
    }
    s.lines.push_back(total("Accounts, end of year", "= " + traceUsd(sum)));
    out.push_back(std::move(s));
  }
  // Collects balances of different kinds; the section is kept only if at least one of these loops
  // adds a line.
  TraceSection other{"Other balances the year moved", {}};
  for (const projection::GrowthBucketRow& b : g.bucketsWithoutAccounts)
    other.lines.push_back(line(b.bucket + " (no accounts listed)", grown(b.opening, b.rate, b.closing)));
  for (std::size_t i = 0; i < g.inherited.size(); ++i)
    other.lines.push_back(line("Inherited IRA " + std::to_string(i + 1),
                               grown(g.inherited[i].opening, g.inherited[i].rate, g.inherited[i].closing),
                               "plan rate"));
  for (const projection::GrowthPolicyRow& p : g.policies)
    other.lines.push_back(line(p.description + " (cash value)", grown(p.opening, p.rate, p.closing)));
  for (const projection::GrowthHomeRow& h : g.homes)
    other.lines.push_back(line(h.description, grown(h.opening, h.rate, h.closing), "home appreciation"));
  for (const projection::GrowthRentalRow& r : g.rentals)
    other.lines.push_back(line(r.description, grown(r.opening, r.rate, r.closing), "rental appreciation"));
  // The vehicle rate is a loss stored as a positive number, so it is subtracted where the other
  // rows add: $20,000 at 15% closes at $17,000.
  for (const projection::GrowthVehicleRow& v : g.vehicles)
    other.lines.push_back(
        line(v.description, traceUsd(v.opening) + " × (1 - " + pct(v.depreciationRate) + ") = " + traceUsd(v.closing),
             "depreciation"));
  if (!other.lines.empty()) {
    // With no accounts section to carry it, the plan rate is put in front here. It is held back
    // until now because adding it earlier would make the section look filled even when nothing
    // moved.
    if (out.empty()) other.lines.insert(other.lines.begin(), planRate);
    out.push_back(std::move(other));
  }
  return out;
}

// ---- step 13 ----

TraceSection federalSection(const tax::FederalTaxDetail& f) {
  // Runs from income through deduction and brackets to the tax after credits; the minimum tax and
  // credit lines are left out when they are zero.
  TraceSection s{"Federal ordinary income tax — the arithmetic", {}};
  s.lines.push_back(line("Ordinary AGI", traceUsd(f.ordinaryAgi)));
  s.lines.push_back(line(f.deductionKind == "itemized" ? "- Itemized deductions" : "- Standard deduction",
                         traceUsd(f.deductionUsed)));
  // The hint explains a subtraction that does not come out as printed: income of $12,000 less a
  // deduction of $15,000 is shown as $0.
  s.lines.push_back(line(
      "Taxable income", traceUsd(f.ordinaryAgi) + " - " + traceUsd(f.deductionUsed) + " = " + traceUsd(f.taxableIncome),
      f.ordinaryAgi < f.deductionUsed ? std::optional<std::string>("not below zero") : std::nullopt, true));
  bracketLines(f.rows, s.lines);
  s.lines.push_back(line("Sum of bracket tax", traceUsd(f.bracketTax),
                         plural(static_cast<int64_t>(f.rows.size()), "bracket", "brackets")));
  if (f.alternativeMinimumTax > 0)
    s.lines.push_back(line("+ Alternative minimum tax", traceUsd(f.alternativeMinimumTax)));
  if (f.nonrefundableCredits > 0) s.lines.push_back(line("- Nonrefundable credits", traceUsd(f.nonrefundableCredits)));
  if (f.refundableCredits > 0) s.lines.push_back(line("- Refundable credits", traceUsd(f.refundableCredits)));
  s.lines.push_back(total("Federal ordinary income tax", "= " + traceUsd(f.ordinaryTax)));
  return s;
}

// Takes the state detail as well, because the state's tax on gains is reported in this section and
// not in the state's own.
TraceSection gainsSection(const tax::LtcgTaxDetail& g, const tax::StateTaxDetail& state) {
  TraceSection s{"Long-term capital gains — stacked above ordinary income", {}};
  s.lines.push_back(line("Long-term gains realized", traceUsd(g.grossAmount)));
  // A deduction larger than ordinary income leaves a remainder that reduces the gains, which is
  // why the gains realized and the gains entering the brackets can differ.
  if (g.unusedDeductionApplied > 0)
    s.lines.push_back(line("- Deduction unused by ordinary income", traceUsd(g.unusedDeductionApplied)));
  s.lines.push_back(line("Gains entering the brackets", traceUsd(g.amount)));
  s.lines.push_back(line("Stacked on ordinary taxable income of", traceUsd(g.ordinaryTaxableIncome),
                         "IRC §1(h): gains fill the bracket space above it"));
  bracketLines(g.rows, s.lines);
  s.lines.push_back(line("Federal tax on gains", traceUsd(g.federalTax)));
  if (g.creditsApplied > 0) s.lines.push_back(line("- Credits applied", traceUsd(g.creditsApplied)));
  if (state.ltcgTax != 0)
    s.lines.push_back(line("+ " + state.name + " tax on gains", traceUsd(state.ltcgTax),
                           traceUsd(state.taxableGains) + " taxable by the state"));
  // Here the total is computed from the lines above: federal tax of $9,000, credits of $1,000 and
  // state tax of $2,000 give $10,000. A change to one of those lines has to be matched here.
  s.lines.push_back(
      total("Long-term capital gains tax", "= " + traceUsd(g.federalTax - g.creditsApplied + state.ltcgTax)));
  return s;
}

TraceSection recaptureSection(const tax::RecaptureTaxDetail& r) {
  TraceSection s{"Depreciation recapture", {}};
  s.lines.push_back(line("Unrecaptured §1250 gain", traceUsd(r.base)));
  // The rate is the marginal one up to a ceiling of 25%: a marginal 22% stays 22%, while 32%
  // becomes 25%.
  s.lines.push_back(line("Rate", "min(25%, marginal " + pct(r.marginalOrdinaryRate) + ") = " + pct(r.rate)));
  // Without credits the tax line is already the result, so it is the bold one and no total
  // follows; with credits it is an intermediate figure and the total carries the emphasis.
  const bool credits = r.creditsApplied > 0;
  s.lines.push_back(
      line("Recapture tax", traceUsd(r.base) + " × " + pct(r.rate) + " = " + traceUsd(r.tax), {}, !credits));
  if (credits) {
    s.lines.push_back(line("- Credits applied", traceUsd(r.creditsApplied)));
    s.lines.push_back(total("Depreciation recapture tax", "= " + traceUsd(r.tax - r.creditsApplied)));
  }
  return s;
}

// The tax falls on the smaller of investment income and the excess over the threshold. With MAGI
// of $260,000, a threshold of $250,000 and investment income of $30,000, the base is $10,000 and
// 3.8% of it is $380.
TraceSection niitSection(const tax::NiitDetail& n, tax::FilingStatus status) {
  TraceSection s{"Net investment income tax (IRC §1411)", {}};
  s.lines.push_back(line("MAGI", traceUsd(n.magi)));
  s.lines.push_back(line("- Threshold (" + filingStatusWords(tax::toString(status)) + ")", traceUsd(n.threshold)));
  s.lines.push_back(line("Excess over threshold", "max(0, " + traceUsd(n.magi) + " - " + traceUsd(n.threshold) +
                                                      ") = " + traceUsd(n.excessMagi)));
  s.lines.push_back(line("Net investment income", traceUsd(n.netInvestmentIncome), "gains + taxable rental income"));
  s.lines.push_back(line("Taxable base", "min(" + traceUsd(n.netInvestmentIncome) + ", " + traceUsd(n.excessMagi) +
                                             ") = " + traceUsd(n.taxableBase)));
  s.lines.push_back(total("NIIT", traceUsd(n.taxableBase) + " × " + pct(n.rate) + " = " + traceUsd(n.tax)));
  return s;
}

TraceSection stateSection(const tax::StateTaxDetail& st) {
  // Returns early with a $0 total, so a state without an income tax still appears as such instead
  // of being silently absent.
  if (!st.hasIncomeTax) return {st.name + " income tax", {total("No state income tax", traceUsd(0))}};
  TraceSection s{st.name + " income tax — the arithmetic", {}};
  s.lines.push_back(line("State adjusted gross", traceUsd(st.adjustedGross)));
  s.lines.push_back(line("- Deductions and exemptions", traceUsd(st.deductionTotal)));
  if (st.federalTaxDeduction > 0)
    s.lines.push_back(line("- Federal income tax deduction", traceUsd(st.federalTaxDeduction)));
  s.lines.push_back(line("State taxable income", "= " + traceUsd(st.taxableIncome), "not below zero", true));
  bracketLines(st.rows, s.lines);
  double rowsTax = 0;
  for (const tax::BracketRow& r : st.rows) rowsTax += r.tax;
  // A schedule can charge more or less than its bracket rows add up to. If the rows come to $3,000
  // and the recorded tax is $3,200, the hint says $200 came from elsewhere; differences of half a
  // dollar or less are treated as rounding.
  const double difference = st.bracketTax - rowsTax;
  s.lines.push_back(line("Tax from the schedule", traceUsd(st.bracketTax),
                         std::fabs(difference) > 0.5
                             ? std::optional<std::string>("includes " + traceUsd(difference) +
                                                          " from the state's low-income schedule or threshold add-on")
                             : std::nullopt));
  // Tested against zero rather than for being positive, so an adjustment that lowers the tax is
  // shown too.
  if (st.otherAdjustments != 0)
    s.lines.push_back(line("+ Tax-benefit recapture and add-ons", traceUsd(st.otherAdjustments)));
  if (st.credits > 0) s.lines.push_back(line("- State credits", traceUsd(st.credits)));
  s.lines.push_back(total(st.name + " ordinary income tax", "= " + traceUsd(st.ordinaryTax)));
  return s;
}

// Adds nothing when the household has no such tax. A flat rate can be shown as one multiplication;
// graduated brackets are not itemized here, so that case gives just the resulting tax. Both forms
// are bold, since each is a result in its own right.
void localLine(const std::optional<tax::LocalTaxLine>& l, const char* kind, double taxableIncome, TraceSection& s) {
  if (!l) return;
  const std::string label = l->name + " (" + kind + ")";
  if (l->flatRate)
    s.lines.push_back(total(label, traceUsd(taxableIncome) + " × " + pct(*l->flatRate) + " = " + traceUsd(l->tax)));
  else s.lines.push_back(line(label, traceUsd(l->tax), "graduated local brackets on federal taxable income", true));
}

}  // namespace

std::vector<TraceSection> taxArithmetic(const tax::TaxDetail& d) {
  std::vector<TraceSection> out;
  out.push_back(federalSection(d.federal));
  // Either figure is enough to open the section. The state's tax on gains is printed nowhere else,
  // so it appears only when this section does.
  if (d.ltcg.grossAmount > 0 || d.ltcg.federalTax > 0) out.push_back(gainsSection(d.ltcg, d.state));
  if (d.recapture.base > 0) out.push_back(recaptureSection(d.recapture));
  // Investment income alone is enough, even with no tax due, so the reader can see that the
  // threshold was not exceeded.
  if (d.niit.netInvestmentIncome > 0 || d.niit.tax > 0) out.push_back(niitSection(d.niit, d.filingStatus));
  out.push_back(stateSection(d.state));
  if (d.local.county || d.local.city) {
    TraceSection local{"Local income tax", {}};
    localLine(d.local.county, "county", d.local.taxableIncome, local);
    localLine(d.local.city, "city", d.local.taxableIncome, local);
    out.push_back(std::move(local));
  }
  return out;
}

std::vector<TraceSection> stepArithmetic(int64_t step, const projection::YearTrace& trace) {
  switch (step) {
    case 2: return incomeArithmetic(trace);
    case 6: return irmaaArithmetic(trace);
    case 9: return rmdArithmetic(trace);
    case 10: return sizingArithmetic(trace);
    case 13:
      return trace.taxRecords.taxDetail ? taxArithmetic(*trace.taxRecords.taxDetail) : std::vector<TraceSection>{};
    case 15: return growthArithmetic(trace);
    default: return {};
  }
}

}  // namespace vel::reports
