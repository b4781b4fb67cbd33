#include "plan/at_death_labels.hpp"

#include <algorithm>
#include <map>
#include <variant>

#include "plan/load.hpp"

namespace vel::plan {
namespace {

std::string atDeathQuoted(const std::string& text) { return "\"" + text + "\""; }

const RecurringIncome* atDeathRecurring(const IncomeStream& s) { return std::get_if<RecurringIncome>(&s.value); }

// The checklist's earlier names, which notes tracked until the names above replaced
// them: the trimmed description (or the record kind) after a fixed opening.
std::string earlierIncomeLabel(const RecurringIncome& r) {
  const std::string d = jsTrim(r.description);
  const std::string name = d.empty() ? "Income" : d;
  return (r.taxTreatment == TaxTreatment::social_security ? "Notify Social Security: " : "Contact the payer: ") + name;
}

std::string earlierAccountLabel(const Investment& a) {
  const std::string d = jsTrim(a.description);
  const std::string name = d.empty() ? "Account" : d;
  switch (a.bucket) {
    case Bucket::annuity_cash_value: return "Claim the annuity: " + name;
    case Bucket::hsa: return "Transfer the HSA: " + name;
    case Bucket::_529: return "Name the new owner of the 529: " + name;
    case Bucket::taxable: return "Retitle the brokerage account: " + name;
    default: return "Claim the retirement account: " + name;
  }
}

std::string earlierPolicyLabel(const Policy& p) {
  const std::string d = jsTrim(p.description);
  return "Claim the policy: " + (d.empty() ? std::string("Policy") : d);
}

}  // namespace

AtDeathAccountKind atDeathAccountKind(Bucket bucket) {
  switch (bucket) {
    case Bucket::annuity_cash_value: return AtDeathAccountKind::annuity;
    case Bucket::hsa: return AtDeathAccountKind::hsa;
    case Bucket::_529: return AtDeathAccountKind::education;
    case Bucket::taxable: return AtDeathAccountKind::taxable;
    default: return AtDeathAccountKind::retirement;
  }
}

const char* atDeathBucketLabel(Bucket b) {
  using B = Bucket;
  switch (b) {
    case B::taxable: return "Taxable Brokerage";
    case B::traditional_ira: return "Traditional IRA";
    case B::roth_ira: return "Roth IRA";
    case B::_401k: return "401(k)";
    case B::roth_401k: return "Roth 401(k)";
    case B::annuity_cash_value: return "Annuity (cash value)";
    case B::hsa: return "HSA (Health Savings Account)";
    case B::tsp: return "TSP (Traditional)";
    case B::roth_tsp: return "Roth TSP";
    case B::_403b: return "403(b)";
    case B::roth_403b: return "Roth 403(b)";
    case B::_457b: return "457(b)";
    case B::roth_457b: return "Roth 457(b)";
    case B::sep_ira: return "SEP-IRA";
    case B::simple_ira: return "SIMPLE IRA";
    case B::_529: return "529 Education Savings";
  }
  return "";
}

std::string atDeathIncomeLabel(const RecurringIncome& r, bool survivor) {
  if (r.taxTreatment == TaxTreatment::social_security)
    return (survivor ? "Notify SSA and claim the survivor benefit — " : "Notify SSA of the death — ") +
           atDeathQuoted(r.description);
  return "Contact the payer of " + atDeathQuoted(r.description);
}

std::string atDeathAccountLabel(const Investment& a) {
  const std::string d = atDeathQuoted(a.description);
  switch (atDeathAccountKind(a.bucket)) {
    case AtDeathAccountKind::annuity: return "Contact the issuer of annuity " + d;
    case AtDeathAccountKind::hsa: return "Handle HSA " + d;
    case AtDeathAccountKind::education: return "Confirm the successor owner on 529 " + d;
    case AtDeathAccountKind::retirement: return "Transfer the " + std::string(atDeathBucketLabel(a.bucket)) + " " + d;
    case AtDeathAccountKind::taxable: return "Retitle " + d + " and record the step-up in basis";
  }
  return "";
}

std::string atDeathPolicyLabel(const Policy& p) { return "Review insurance policy " + atDeathQuoted(p.description); }

Plan carryOverAtDeathNotes(Plan plan) {
  // Most plans hold no at-death note: their records' names need not be worked out.
  if (std::none_of(plan.notes.begin(), plan.notes.end(), [](const PlanNote& n) { return n.atDeathOf.has_value(); }))
    return plan;
  const bool survivor = plan.individuals.size() > 1;
  // Earlier name → current name, per person; the first record with a name keeps it, as
  // the first row with that name was the one the note marked tracked.
  std::map<OwnerId, std::map<std::string, std::string>> renames;
  const auto add = [&](OwnerId owner, std::string earlier, std::string current) {
    if (owner == OwnerId::joint) return;
    renames[owner].emplace(std::move(earlier), std::move(current));
  };
  for (const IncomeStream& s : plan.income)
    if (const RecurringIncome* r = atDeathRecurring(s))
      add(r->attributedTo, earlierIncomeLabel(*r), atDeathIncomeLabel(*r, survivor));
  for (const Investment& a : plan.investments) add(a.ownedBy, earlierAccountLabel(a), atDeathAccountLabel(a));
  for (const Policy& p : plan.policies) add(p.ownedBy, earlierPolicyLabel(p), atDeathPolicyLabel(p));
  if (renames.empty()) return plan;
  for (PlanNote& note : plan.notes) {
    if (!note.atDeathOf) continue;
    const auto person = renames.find(*note.atDeathOf);
    if (person == renames.end()) continue;
    const auto name = person->second.find(note.title);
    if (name != person->second.end()) note.title = name->second;
  }
  return plan;
}

}  // namespace vel::plan
