/*
 * Reads and edits the health-cost entries of a plan and adds up its yearly housing, vehicle and
 * medical costs. The setters work on a copy and return it, so a caller has to keep the result; the
 * plan passed in stays as it was. Medicare Part B and D amounts and their deduction flags go
 * through one shared line lookup, which makes reads and writes meet on the same line. Coverage,
 * employer premium and out-of-pocket cost are held per person with a plan-wide fallback, and
 * changing someone's coverage also updates the plan-wide switches that this fallback reads.
 */
#include "health/medical_entry.hpp"

#include <algorithm>

#include "health/plan_quantities.hpp"
#include "refdata/lookups.hpp"

namespace vel::health {
namespace {

// Index 0 is the first person and any other index the second. The two overloads let setters edit
// their copy while getters work on a const plan.
std::vector<plan::MedicalItem>& listOf(plan::Plan& p, std::size_t index) {
  return index == 0 ? p.medical.individual1 : p.medical.individual2;
}
const std::vector<plan::MedicalItem>& listOf(const plan::Plan& p, std::size_t index) {
  return index == 0 ? p.medical.individual1 : p.medical.individual2;
}

// Gives ids such as "med-medicare-part-b-individual1". simpleMedicalBlockers recognises these
// lines by their prefix, so the two must change together.
std::string automaticId(MedicarePart part, std::size_t index) {
  return std::string("med-medicare-part-") + (part == MedicarePart::B ? "b-" : "d-") +
         (index == 0 ? "individual1" : "individual2");
}

std::string_view partDescription(MedicarePart part) { return part == MedicarePart::B ? "Medicare B" : "Medicare D"; }

// Annualises an amount of 1, which gives the payments per year: 12 for a monthly line.
// setPartDMonthly divides by it to go the other way.
double perYear(const plan::MedicalItem& m) { return annualAmount(1, m.frequency, std::nullopt, m.weekInterval); }

// The person's own line of the part, else the automatic one.
template <typename List>
auto partLine(List& items, MedicarePart part, std::size_t index) -> decltype(&items.front()) {
  const std::string id = automaticId(part, index);
  // This pass runs over the whole list before the automatic id is tried, so a person's own line
  // wins even when it stands later. It is recognised by its exact description, and the first match
  // counts.
  for (auto& m : items)
    if (m.id != id && m.description == partDescription(part)) return &m;
  for (auto& m : items)
    if (m.id == id) return &m;
  return nullptr;
}

plan::Individual* personById(plan::Plan& p, std::string_view id) {
  for (plan::Individual& i : p.individuals)
    if (plan::toString(i.id) == id) return &i;
  return nullptr;
}

double itemAnnual(const plan::MedicalItem& m) { return m.amount * perYear(m); }

bool anyAmount(const std::vector<plan::MedicalItem>& items) {
  return std::any_of(items.begin(), items.end(), [](const plan::MedicalItem& m) { return m.amount > 0; });
}

double housingCostsAnnual(const std::vector<plan::HousingCost>& costs) {
  double total = 0;
  for (const plan::HousingCost& c : costs) total += annualAmount(c.amount, c.frequency, std::nullopt, c.weekInterval);
  return total;
}

}  // namespace

// A line with amount 0 yields 0; the standard premium applies just when no line exists. A line
// worth 2,400 a year gives 200 a month, whatever its frequency.
double partBMonthly(const plan::Plan& p, std::size_t index, const refdata::RefData& refData) {
  const plan::MedicalItem* line = partLine(listOf(p, index), MedicarePart::B, index);
  return line ? itemAnnual(*line) / 12 : refdata::standardPartBMonthly(refData.irmaa);
}

double partDMonthly(const plan::Plan& p, std::size_t index) {
  const plan::MedicalItem* line = partLine(listOf(p, index), MedicarePart::D, index);
  return line ? itemAnnual(*line) / 12 : kPartDDefaultMonthly;
}

plan::Plan setPartDMonthly(const plan::Plan& p, std::size_t index, std::optional<double> monthly) {
  // A missing or negative entry becomes the default, while 0 is kept as a real zero premium.
  const double value = !monthly || *monthly < 0 ? kPartDDefaultMonthly : *monthly;
  plan::Plan out = p;
  std::vector<plan::MedicalItem>& items = listOf(out, index);
  if (plan::MedicalItem* line = partLine(items, MedicarePart::D, index)) {
    // Keeps the line's own frequency and converts the amount to it, so partDMonthly reads the same
    // figure back: 40 a month is stored as 480 on a line paid once a year and as 40 on a monthly
    // one.
    line->amount = value * 12 / perYear(*line);
    return out;
  }
  // The automatic id lets later calls find this line again instead of adding another. It is
  // monthly, so the value goes in unconverted.
  plan::MedicalItem m;
  m.id = automaticId(MedicarePart::D, index);
  m.description = std::string(partDescription(MedicarePart::D));
  m.amount = value;
  m.frequency = plan::Frequency::monthly;
  m.inflationApplies = false;
  m.priority = plan::Priority::Required;
  m.ssDeduction = true;
  items.push_back(std::move(m));
  return out;
}

bool isSsDeducted(const plan::Plan& p, std::size_t index, MedicarePart part) {
  const plan::MedicalItem* line = partLine(listOf(p, index), part, index);
  return line && line->ssDeduction;
}

// Without a line for the part there is nothing to flag, so the copy comes back unchanged and
// isSsDeducted keeps answering false.
plan::Plan setSsDeducted(const plan::Plan& p, std::size_t index, MedicarePart part, bool value) {
  plan::Plan out = p;
  if (plan::MedicalItem* line = partLine(listOf(out, index), part, index)) line->ssDeduction = value;
  return out;
}

// With no default case, a compiler can warn about an enumerator missing here. The unknown value
// leaves the switch and takes the final text.
std::string_view coverageSourceLabel(plan::PreMedicareCoverage c) {
  switch (c) {
    case plan::PreMedicareCoverage::employer: return "Employer plan";
    case plan::PreMedicareCoverage::onMedicare: return "Already on Medicare";
    case plan::PreMedicareCoverage::aca: return "Marketplace";
    case plan::PreMedicareCoverage::cobra: return "COBRA";
    case plan::PreMedicareCoverage::va: return "VA health care";
    case plan::PreMedicareCoverage::unknown: break;
  }
  return "Not worked out yet";
}

// An explicit setting wins; otherwise coverage is inferred in a fixed order. With both the subsidy
// and COBRA switched on the answer is aca, and the employer premium line counts just when both are
// off.
plan::PreMedicareCoverage planPreMedicareCoverage(const plan::Plan& p) {
  const plan::PreMedicareCoverage set = p.settings.medicalEntry.preMedicareCoverage;
  if (set != plan::PreMedicareCoverage::unknown) return set;
  if (p.settings.acaSubsidy.enabled) return plan::PreMedicareCoverage::aca;
  if (p.settings.cobra.enabled) return plan::PreMedicareCoverage::cobra;
  const auto& combined = p.medical.combined;
  if (std::any_of(combined.begin(), combined.end(),
                  [](const plan::MedicalItem& m) { return m.id == kPreMedicarePremiumLineId; }))
    return plan::PreMedicareCoverage::employer;
  return plan::PreMedicareCoverage::unknown;
}

plan::PreMedicareCoverage preMedicareCoverageOf(const plan::Plan& p, const plan::Individual& person) {
  const plan::PreMedicareCoverage* own = person.preMedicareCoverage.value();
  return own ? *own : planPreMedicareCoverage(p);
}

// Stores one person's coverage, then recomputes the plan-wide switches from everybody's. An
// unknown id returns an unchanged copy. Any choice other than VA also clears that person's VA flag
// and both Part B and Part D deferrals.
plan::Plan setPreMedicareCoverage(const plan::Plan& p, std::string_view personId, plan::PreMedicareCoverage coverage) {
  plan::Plan out = p;
  plan::Individual* person = personById(out, personId);
  if (!person) return out;
  const bool va = coverage == plan::PreMedicareCoverage::va;
  person->preMedicareCoverage = coverage;
  person->vaCoverage.enabled = va;
  person->vaCoverage.defersMedicarePartB = va;
  person->vaCoverage.defersMedicarePartD = va;
  // Needs the new coverage already stored on the person. People without their own setting count
  // through the plan-wide fallback, which reads the same switches written below, so all three
  // answers are taken before the first switch changes.
  const auto someone = [&](plan::PreMedicareCoverage kind) {
    return std::any_of(out.individuals.begin(), out.individuals.end(),
                       [&](const plan::Individual& i) { return preMedicareCoverageOf(out, i) == kind; });
  };
  const bool aca = someone(plan::PreMedicareCoverage::aca);
  const bool cobra = someone(plan::PreMedicareCoverage::cobra);
  const bool employer = someone(plan::PreMedicareCoverage::employer);
  out.settings.acaSubsidy.enabled = aca;
  out.settings.cobra.enabled = cobra;
  out.retirement.employerHealthCoverage = employer;
  // A leftover premium line would make planPreMedicareCoverage infer employer coverage again once
  // the other switches are off.
  if (!employer)
    std::erase_if(out.medical.combined, [](const plan::MedicalItem& m) { return m.id == kPreMedicarePremiumLineId; });
  return out;
}

std::optional<double> employerPremiumOf(const plan::Plan& p, const plan::Individual& person) {
  // A person's own 0 means no premium and stops here; just an unset value goes on to the plan-wide
  // line.
  if (const double* own = person.preMedicareEmployerPremiumMonthly.value())
    return *own > 0 ? std::optional<double>(*own) : std::nullopt;
  for (const plan::MedicalItem& m : p.medical.combined)
    if (m.id == kPreMedicarePremiumLineId) return itemAnnual(m) / 12;
  return std::nullopt;
}

// Clearing the field stores 0, which employerPremiumOf reports as no premium, rather than
// returning the person to the plan-wide line.
plan::Plan setEmployerPremium(const plan::Plan& p, std::string_view personId, std::optional<double> monthly) {
  plan::Plan out = p;
  if (plan::Individual* person = personById(out, personId))
    person->preMedicareEmployerPremiumMonthly = !monthly || *monthly < 0 ? 0.0 : *monthly;
  return out;
}

double oopOf(const plan::Plan& p, const plan::Individual& person) {
  const double* own = person.preMedicareOopAnnualTodayDollars.value();
  return own ? *own : p.settings.preMedicareOopAnnualTodayDollars;
}

plan::Plan setPersonOop(const plan::Plan& p, std::string_view personId, std::optional<double> annual) {
  plan::Plan out = p;
  if (plan::Individual* person = personById(out, personId)) {
    // Unlike the employer premium, a cleared or negative entry is stored as null, so oopOf returns
    // to the plan-wide figure. An entered 0 stays the person's own value.
    if (!annual || *annual < 0) person->preMedicareOopAnnualTodayDollars.setNull();
    else person->preMedicareOopAnnualTodayDollars = *annual;
  }
  return out;
}

std::vector<std::string> simpleMedicalBlockers(const plan::Plan& p) {
  std::vector<std::string> out;
  // A scenario counts here even when it is disabled.
  if (!p.ltcScenarios.empty()) out.emplace_back("a long-term-care event");
  if (std::any_of(p.individuals.begin(), p.individuals.end(),
                  [](const plan::Individual& i) { return i.vaCoverage.enabled; }))
    out.emplace_back("VA coverage");
  const auto ownLine = [](const plan::MedicalItem& m) {
    // Searching from position 0 makes this a starts-with test. Lines are told apart by id, not by
    // description, so a hand-entered "Medicare B" line counts as the user's own.
    return m.id.rfind("med-medicare-part-", 0) != 0 && m.id != kPreMedicarePremiumLineId;
  };
  for (const auto* list : {&p.medical.combined, &p.medical.individual1, &p.medical.individual2})
    if (std::any_of(list->begin(), list->end(), ownLine)) {
      out.emplace_back("medical costs entered line by line");
      // One list with such a line is enough; stopping here keeps the reason from being repeated.
      break;
    }
  return out;
}

double monthlyHousingPayment(const plan::Plan& p) {
  double total = 0;
  for (const plan::Home& h : p.homes)
    if (h.mortgage) total += h.mortgage->monthlyPayment;
  if (p.rentedHome) total += p.rentedHome->monthlyRent;
  return total;
}

HousingAnnualTotals housingAnnualTotals(const plan::Plan& p) {
  HousingAnnualTotals t;
  for (const plan::Home& h : p.homes) {
    t.expenses += housingCostsAnnual(h.ongoingCosts);
    if (h.mortgage) t.mortgage += h.mortgage->monthlyPayment * 12;
  }
  if (p.rentedHome) {
    t.expenses += housingCostsAnnual(p.rentedHome->ongoingCosts);
    // Assigned rather than added, since a plan has at most one rented home, while mortgages sum
    // over the homes.
    t.rent = p.rentedHome->monthlyRent * 12;
  }
  t.total = t.expenses + t.mortgage + t.rent;
  return t;
}

VehicleAnnualTotals vehicleAnnualTotals(const plan::Plan& p) {
  VehicleAnnualTotals t;
  for (const plan::Vehicle& v : p.vehicles) {
    for (const plan::VehicleExpense& e : v.expenses)
      t.expenses += annualAmount(e.amount, e.frequency, std::nullopt, e.weekInterval);
    t.payments += v.monthlyPayment * 12;
  }
  t.total = t.expenses + t.payments;
  return t;
}

double medicalAnnualTotal(const plan::Plan& p) {
  double total = 0;
  const auto add = [&](const std::vector<plan::MedicalItem>& items) {
    for (const plan::MedicalItem& m : items) total += itemAnnual(m);
  };
  // Uses either the two personal lists or the combined one, not their sum. A single positive
  // personal amount switches over: with 6,000 a year combined and one personal line of 100 a
  // month, the total is 1,200.
  if (anyAmount(p.medical.individual1) || anyAmount(p.medical.individual2)) {
    add(p.medical.individual1);
    add(p.medical.individual2);
  } else {
    add(p.medical.combined);
  }
  return total;
}

HealthExtrasAnnual healthExtrasAnnual(const plan::Plan& p) {
  HealthExtrasAnnual h;
  // The insurance benefit is netted within each scenario and floored at 0: a cost of 60,000
  // against 6,000 a month, or 72,000, adds 0, so the surplus cannot lower another scenario's cost.
  for (const plan::LtcScenario& l : p.ltcScenarios)
    if (l.enabled) h.ltcNetAnnual += std::max(0.0, l.annualCostTodayDollars - l.monthlyInsuranceBenefit * 12);
  h.oopAnnual = p.settings.preMedicareOopAnnualTodayDollars;
  for (const plan::Individual& i : p.individuals)
    if (i.vaCoverage.enabled) h.vaCopayAnnual += i.vaCoverage.annualCopayTodayDollars;
  if (p.settings.cobra.enabled) h.cobraAnnual = p.settings.cobra.monthlyPremiumTodayDollars * 12;
  if (p.settings.acaSubsidy.enabled) h.acaBenchmarkAnnual = p.settings.acaSubsidy.benchmarkPremiumMonthly * 12;
  h.total = h.ltcNetAnnual + h.oopAnnual + h.vaCopayAnnual + h.cobraAnnual + h.acaBenchmarkAnnual;
  return h;
}

}  // namespace vel::health
