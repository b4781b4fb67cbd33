#pragma once
// The names the at-death checklist gives the actions a person's own records set off.
// A tracked action is a plan note titled with the action's name, so the names live
// beside the plan reader: the checklist words its rows with them, and the reader
// carries notes made under the checklist's earlier wording over to them.
#include <string>

#include "plan/plan.gen.hpp"

namespace vel::plan {

// How a death is handled for an account, by its bucket.
enum class AtDeathAccountKind { annuity, hsa, education, retirement, taxable };
AtDeathAccountKind atDeathAccountKind(Bucket bucket);

// The bucket's full name ("Traditional IRA", "Roth 401(k)").
const char* atDeathBucketLabel(Bucket bucket);

// `survivor`: another person remains in the plan.
std::string atDeathIncomeLabel(const RecurringIncome& income, bool survivor);
std::string atDeathAccountLabel(const Investment& account);
std::string atDeathPolicyLabel(const Policy& policy);

// Retitles each person's note that carries the checklist's earlier name of one of that
// person's income streams, accounts or policies to the record's current name, keeping
// everything else of the note. Runs on every load and changes nothing the second time:
// the earlier names ("Claim the policy: …") and the current ones never coincide. A note
// whose title matches no earlier name is left as it is.
Plan carryOverAtDeathNotes(Plan plan);

}  // namespace vel::plan
