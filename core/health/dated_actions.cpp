// The dated actions of a calendar year and the at-death checklist.
#include "health/dated_actions.hpp"

#include <algorithm>

#include "health/finding_text.hpp"
#include "health/interactions.hpp"
#include "health/plan_quantities.hpp"
#include "health/plan_text.hpp"
#include "lib/calendar.hpp"
#include "lib/text.hpp"
#include "plan/at_death_labels.hpp"

namespace vel::health {
namespace {

// Indexed from 0, matching the remainder by 12 of the month indexes in yearDeadlines; daysInMonth
// counts months from 1 instead.
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Fills in the two date fields that its callers leave empty. Taking and returning the deadline by
// value lets it wrap a braced one in place.
Deadline yearEnd(Deadline d, int64_t year) {
  d.by = "31 December";
  d.byDate = std::to_string(year) + "-12-31";
  return d;
}

// The month must be 1 to 12, because it indexes the table unchecked. By the leap rule 2028 and
// 2000 have 29 days in February and 2100 has 28.
int daysInMonth(int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Keeps byDate in the form YYYY-MM-DD: 5 becomes "05", and 12 is left alone.
std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string monthly(double amount) { return dollars(amount) + "/mo"; }

}  // namespace

// The required distribution and the conversion come from the projected row; everything else is
// worked out from the plan and the year. The row is expected to be the one for `year`, which is
// not checked here. Entries are appended in a fixed order and then grouped by urgency at the end.
std::vector<Deadline> yearDeadlines(const plan::Plan& p, const engine::YearResult& y, int64_t year) {
  std::vector<Deadline> out;
  // Half a dollar is the threshold so that a tiny remainder from the projection does not become a
  // deadline for nothing. The conversion below uses the same test.
  if (y.rmdFloor > 0.5)
    out.push_back(yearEnd({"rmd", DeadlineUrgency::deadline, "Required minimum distribution",
                           dollars(y.rmdFloor) + " has to come out of tax-deferred accounts this year.",
                           "Missing it is penalised — the IRS charges a percentage of the amount not taken, reduced if "
                           "corrected promptly.",
                           "", std::nullopt, "/projection", "See the projection"},
                          year));
  if (y.rothConversionAmount > 0.5)
    out.push_back(yearEnd({"conversion", DeadlineUrgency::deadline, "Roth conversion",
                           dollars(y.rothConversionAmount) + " is scheduled to convert this year.",
                           "A conversion is taxed in the year the money actually moves. One completed in January "
                           "belongs to the next tax year — unlike an IRA contribution, there is no grace period into "
                           "April.",
                           "", std::nullopt, "/roth-conversion", "Execution checklist"},
                          year));
  // Benefits that start this year are counted first and reported as one entry, so a couple who
  // both claim get a single deadline speaking of 2 benefits.
  long long claims = 0;
  for (const plan::IncomeStream& s : p.income)
    if (const auto* r = recurring(s);
        r && r->taxTreatment == plan::TaxTreatment::social_security && r->startYear == year)
      ++claims;
  // There is no calendar date to give, since the start month is the reader's choice: the text
  // names it in words and byDate stays empty.
  if (claims > 0)
    out.push_back({"ss", DeadlineUrgency::deadline, claims == 1 ? "Social Security claim" : "Social Security claims",
                   "The plan starts " +
                       (claims == 1 ? std::string("a benefit") : std::to_string(claims) + " benefits") + " this year.",
                   "Applications take time to process and can be filed several months ahead. The projection assumes "
                   "the money starts arriving; nothing here files anything.",
                   "the month you want it to start", std::nullopt, "/ss-optimizer", "Claim-age optimizer"});
  for (const plan::Individual& person : p.individuals) {
    const auto born = birthYearOf(person.dateOfBirth);
    // Characters 5 and 6 of "YYYY-MM-DD" are the month. The length test keeps substr within the
    // string, and atoi gives 0 for text that is not a number, which the range test on the next
    // line rejects.
    const int month = person.dateOfBirth.size() >= 7 ? std::atoi(person.dateOfBirth.substr(5, 2).c_str()) : 0;
    // A person whose birth year or month cannot be read is skipped, and the others still get their
    // entry.
    if (!born || *born == 0 || month < 1 || month > 12) continue;
    // Months are counted as year * 12 + month from 0, so adding or subtracting three crosses a
    // year end without special cases. For a birth in February 1961 this is 2026 * 12 + 1 = 24313;
    // the window runs from 24310, November 2025, to 24316, May 2026.
    const int64_t birthday = (*born + 65) * 12 + (month - 1);
    const int64_t from = birthday - 3, to = birthday + 3;
    const int64_t fromYear = from / 12, toYear = to / 12;
    // A window that crosses a year end passes for both years: the one from November 2025 to May
    // 2026 is listed under 2025 and under 2026.
    if (fromYear > year || toYear < year) continue;
    // The year is written only when it differs from the one asked about. Seen from 2026, that
    // window reads "November 2025" to "May".
    const auto monthText = [&](int64_t index) {
      const int64_t y2 = index / 12;
      return std::string(kMonths[index % 12]) + (y2 == year ? "" : " " + std::to_string(y2));
    };
    // Back to months counted from 1, as byDate and daysInMonth need. The deadline is the last day
    // of the closing month, 2026-05-31 in the example above.
    const int toMonth = static_cast<int>(to % 12) + 1;
    const std::string toText = monthText(to);
    // The person's id is part of the entry's id, so a couple whose windows fall in the same year
    // get two distinct entries.
    out.push_back({"medicare-" + std::string(plan::toString(person.id)), DeadlineUrgency::permanent,
                   person.name + "'s Medicare sign-up window",
                   "Open from " + monthText(from) + " to " + toText +
                       " — the three months either side of the 65th-birthday month, and that month.",
                   "Missing it without other creditable coverage — an active employer plan, not COBRA and not retiree "
                   "coverage — adds a penalty to Part B and Part D premiums permanently, not for one year.",
                   toText,
                   std::to_string(toYear) + "-" + twoDigits(toMonth) + "-" + twoDigits(daysInMonth(toYear, toMonth)),
                   "/medical", "Medicare costs"});
  }
  // Kept as a second loop because the Medicare loop skips people whose birth month is unreadable,
  // while this check needs no more than the age in the year.
  for (const plan::Individual& person : p.individuals) {
    const auto age = ageIn(person, year);
    if (!age || *age < 60 || *age > 63) continue;
    // Counts the current year as well: 4 at age 60, 1 at age 63, which is the case worded as the
    // last year.
    const int64_t remaining = 64 - *age;
    out.push_back(yearEnd(
        {"supercatchup-" + std::string(plan::toString(person.id)), DeadlineUrgency::permanent,
         person.name + "'s higher catch-up window",
         "Between 60 and 63 the workplace-plan catch-up is larger than the ordinary one over 50. " +
             (remaining == 1 ? std::string("This is the last year of it.")
                             : std::to_string(remaining) + " years of it remain, including this one."),
         "The window closes at 64 and does not reopen. Anything not contributed in these years is not recoverable "
         "later at the higher amount.",
         "", std::nullopt, "/contributions", "Contribution decisions"},
        year));
  }
  // Only taxable accounts with a known cost basis count, and losses are not netted. A balance of
  // 50,000 on a basis of 30,000 adds 20,000, and another account standing below its basis takes
  // nothing off.
  double gain = 0;
  for (const plan::Investment& inv : p.investments)
    if (inv.bucket == plan::Bucket::taxable && inv.costBasis && inv.balance > *inv.costBasis)
      gain += inv.balance - *inv.costBasis;
  // Total gains of 1,000 or less are left out. The entry is a prompt to look, as the size of the
  // 0% room is not worked out here.
  if (gain > 1000)
    out.push_back(yearEnd({"harvest", DeadlineUrgency::opportunity, "Worth checking your 0% capital-gains room",
                           "You hold roughly " + dollars(gain) +
                               " of unrealised gain in taxable accounts. In a low-income year some of it can be "
                               "realized at a 0% rate.",
                           "Whatever room this year offers does not carry forward. Next year has its own, and it will "
                           "be smaller if your income is higher.",
                           "", std::nullopt, "/data-explorer", "Work through the numbers"},
                          year));
  // Either an itemized charitable amount or a planned QCD amount shows that the household gives.
  const bool gives = p.taxes.itemizedDeductions.charitableGiving > 0 || p.retirement.qcd.annualAmount > 0;
  // One person old enough is sufficient, even if the other is not.
  const bool old = std::any_of(p.individuals.begin(), p.individuals.end(),
                               [&](const plan::Individual& person) { return reachesQcdAge(person, year); });
  // Stays silent once QCDs are switched on, since the plan then already does what the entry
  // suggests.
  if (gives && old && !p.retirement.qcd.enabled)
    out.push_back(
        yearEnd({"qcd", DeadlineUrgency::opportunity, "Giving could come straight from the retirement account",
                 "You give to charity and are old enough to send it directly from a tax-deferred account "
                 "instead of writing a check.",
                 "It has to go direct from the account to the charity to count. Money withdrawn first and "
                 "donated afterwards is an ordinary taxable withdrawal, and that cannot be undone once it "
                 "has happened.",
                 "", std::nullopt, "/charitable", "Compare ways to fund it"},
                year));
  const auto* smoothing = std::get_if<plan::ConsumptionSmoothingSpending>(&p.retirement.spendingPolicy.value);
  // Three things must hold: the plan uses the smoothing policy, a solve has left its fingerprint,
  // and that fingerprint differs from the key of the plan as it is now. A plan that was never
  // solved has nothing out of date and gets no entry.
  if (smoothing && smoothing->solvedFingerprint && *smoothing->solvedFingerprint != livingStandardKey(p))
    out.push_back({"living-standard", DeadlineUrgency::opportunity, "Living Standard answer may be out of date",
                   "The plan has changed since the sustainable-spending figure was last solved.",
                   "Spending to a figure solved against a different plan is spending to an answer nobody computed. "
                   "Re-solving takes a moment.",
                   "before you rely on the figure", std::nullopt, "/living-standard", "Re-solve it"});
  // Sorts by the numeric value of the urgency, so the order in which the enum declares its values
  // is the order shown; reordering them would reorder this list. Being stable, the sort keeps
  // entries of equal urgency in the order they were appended above.
  std::stable_sort(out.begin(), out.end(), [](const Deadline& a, const Deadline& b) {
    return static_cast<int>(a.urgency) < static_cast<int>(b.urgency);
  });
  return out;
}

// Lists what has to be done about the income, accounts and policies that belong to one person, in
// that order. An id that matches no owner gives an empty list rather than an error. Timing and
// caution are left empty here; the rows of standardAtDeathActions carry them.
std::vector<AtDeathAction> deriveAtDeathActions(const plan::Plan& p, std::string_view personId) {
  std::vector<AtDeathAction> out;
  // More than one person in the plan means someone survives the death. This changes the wording of
  // the entries, not which ones appear.
  const bool survivor = p.individuals.size() > 1;
  // Owners are compared by their text form, because the caller passes the id as a string. Jointly
  // held items belong to neither person here and so are not listed.
  const auto owns = [&](plan::OwnerId owner) {
    return owner != plan::OwnerId::joint && plan::toString(owner) == personId;
  };
  for (const plan::IncomeStream& s : p.income) {
    const auto* r = recurring(s);
    // Entries that are not recurring have no monthly amount to describe and are passed over.
    if (!r || !owns(r->attributedTo)) continue;
    const std::string m = monthly(r->monthlyAmountTodayDollars);
    // Handled apart from other income because the survivor percentage is not used for it. The
    // continue below keeps the same stream from also getting a general income entry.
    if (r->taxTreatment == plan::TaxTreatment::social_security) {
      out.push_back({"inc-ss-" + r->id, "social-security", plan::atDeathIncomeLabel(*r, survivor),
                     m + (survivor ? ". The survivor keeps the higher of the two Social Security benefits, not both."
                                   : ". This benefit stops at death; ask SSA whether anyone outside this household has "
                                     "a survivor claim."),
                     std::nullopt, std::nullopt});
      continue;
    }
    // Rounded to a whole percent for display. The test for at least 0.5 below matches this
    // rounding, so a benefit is never said to continue at 0%: a share of 0.004 is worded as
    // stopping entirely, while 0.55 reads as 55%.
    const std::string pct = toFixed(roundHalfUp(r->survivorBenefitPercent * 100), 0);
    std::string detail;
    // With nobody else in the plan the survivor percentage has no one to apply to, so the text
    // asks about payees outside the household instead.
    if (!survivor)
      detail =
          m + ". Confirm whether this payer provides a death benefit or payment to someone outside this household.";
    else if (r->survivorBenefitPercent * 100 >= 0.5)
      detail = m + ". Survivor benefit continues at " + pct + "% of the current amount.";
    else detail = m + ". This income stops entirely at death (survivor benefit 0%).";
    out.push_back(
        {"inc-" + r->id, "income", plan::atDeathIncomeLabel(*r, survivor), detail, std::nullopt, std::nullopt});
  }
  for (const plan::Investment& inv : p.investments) {
    if (!owns(inv.ownedBy)) continue;
    // The detail starts empty and is filled by the switch below.
    AtDeathAction a{"inv-" + inv.id, "accounts", plan::atDeathAccountLabel(inv), "", std::nullopt, std::nullopt};
    // There is no default branch, so an account kind added later would produce an entry with an
    // empty detail until it gets a case here.
    switch (plan::atDeathAccountKind(inv.bucket)) {
      case plan::AtDeathAccountKind::annuity: a.detail = "Handle the death benefit / beneficiary payout."; break;
      case plan::AtDeathAccountKind::hsa:
        a.detail = survivor
                       ? "A surviving spouse treats it as their own HSA; a non-spouse beneficiary takes it as taxable "
                         "income."
                       : "A non-spouse beneficiary takes the HSA as taxable income; confirm the beneficiary and "
                         "distribution timing with the custodian.";
        break;
      case plan::AtDeathAccountKind::education:
        a.detail =
            "A 529 passes to its named successor owner, not through the will, and the beneficiary does not "
            "automatically gain control. Confirm a successor owner is on file with the plan administrator; the "
            "beneficiary can also be changed to another family member.";
        break;
      case plan::AtDeathAccountKind::retirement:
        a.detail = survivor
                       ? "A surviving spouse can roll it into their own account; a non-spouse establishes an "
                         "inherited account (10-year rule or EDB stretch). Update the beneficiaries."
                       : "The beneficiary establishes an inherited account; most non-spouse beneficiaries use the "
                         "10-year rule or an eligible designated beneficiary stretch. Confirm the beneficiary before "
                         "moving funds.";
        break;
      case plan::AtDeathAccountKind::taxable:
        a.detail = survivor
                       ? "Taxable accounts get a cost-basis step-up to the date-of-death value — set the account's "
                         "cost basis for the survivor."
                       : "Taxable accounts may get a cost-basis step-up to the date-of-death value — confirm final "
                         "ownership and set the estate or beneficiary's cost basis before a sale.";
        break;
    }
    out.push_back(std::move(a));
  }
  // The policy's type is not looked at, so the one text covers both life insurance and policies to
  // cancel or convert.
  for (const plan::Policy& pol : p.policies)
    if (owns(pol.ownedBy))
      out.push_back({"pol-" + pol.id, "insurance", plan::atDeathPolicyLabel(pol),
                     "If it's life insurance, file the death-benefit claim; otherwise cancel or convert the policy as "
                     "needed.",
                     std::nullopt, std::nullopt});
  return out;
}

// Gives the general checklist, which does not depend on who died. The plan decides only whether
// the railroad, VA, loan and reverse-mortgage rows are included; the remaining rows are always
// there.
std::vector<AtDeathAction> standardAtDeathActions(const plan::Plan& p) {
  // Looks at recurring income with a category set, and one matching entry from anyone in the plan
  // is enough. An entry without a category never matches.
  const auto hasCategory = [&](std::initializer_list<plan::IncomeCategory> categories) {
    return std::any_of(p.income.begin(), p.income.end(), [&](const plan::IncomeStream& s) {
      const auto* r = recurring(s);
      return r && r->category && std::find(categories.begin(), categories.end(), *r->category) != categories.end();
    });
  };
  // Either sign will do: VA coverage switched on for a person, or VA benefit income. A veteran
  // with coverage but no payments still gets the row.
  const bool va = std::any_of(p.individuals.begin(), p.individuals.end(),
                              [](const auto& person) { return person.vaCoverage.enabled; }) ||
                  hasCategory({plan::IncomeCategory::va_benefit});
  const bool railroad = hasCategory({plan::IncomeCategory::railroad_tier1, plan::IncomeCategory::railroad_tier2});
  // Any home brings in the loan row, whatever is owed on it, while a vehicle counts only with a
  // loan balance above zero.
  const bool loans = !p.homes.empty() || std::any_of(p.vehicles.begin(), p.vehicles.end(),
                                                     [](const auto& v) { return v.loanBalance && *v.loanBalance > 0; });
  const bool reverse =
      std::any_of(p.homes.begin(), p.homes.end(), [](const auto& h) { return h.reverseMortgage.has_value(); });
  // Rows are filled by position, and most members are plain character pointers, so two texts in
  // the wrong order would compile without complaint. A null caution means the row has none.
  struct Row {
    const char *id, *category, *timing;
    bool when;
    const char *label, *detail, *caution;
  };
  // The order here is the order of the result, as nothing sorts it later. Rows are grouped by
  // timing, from first-days through first-weeks and deadlines to ongoing, so a new row belongs
  // inside its group. The flags it uses must be computed before this point, and because they
  // depend on the plan the table is built anew on each call.
  const Row rows[] = {
      {"std-death-certs", "admin", "first-days", true, "Order plenty of certified death certificates",
       "The funeral director can usually obtain them. Order 10–15 originals.",
       "Nearly every bank, brokerage, insurer, and agency requires an ORIGINAL certified copy before it will act — "
       "running short stalls everything, so over-order up front."},
      {"std-will", "admin", "first-days", true, "Locate the will, any trust, and beneficiary designations",
       "Identify the executor / personal representative (and successor trustee). Powers of attorney end at death — "
       "they no longer apply.",
       nullptr},
      {"std-secure", "admin", "first-days", true, "Secure the home, vehicles, pets, mail, and key documents",
       "Redirect mail, safeguard valuables, and keep the property maintained and insured.", nullptr},
      {"std-ssa", "social-security", "first-weeks", true, "Notify the Social Security Administration",
       "The funeral home often reports the death if given the SSN — confirm it did. A surviving spouse applies for "
       "survivor benefits by phone or in person (NOT online); an eligible spouse or child can claim the one-time $255 "
       "lump-sum death payment within 2 years.",
       "Social Security is paid a month in arrears, and the benefit for the MONTH OF DEATH is not payable. The payment "
       "that arrives the month after death — and any later — must be RETURNED; don't spend it (the Treasury usually "
       "reclaims direct deposits)."},
      {"std-pensions", "income", "first-weeks", true, "Contact every pension / annuity payer",
       "Stop the deceased's payments and elect any survivor annuity option.",
       "Like Social Security, a pension or annuity payment covering time after death may be clawed back — set it aside "
       "and return it rather than spending it."},
      {"std-rrb", "income", "first-weeks", railroad, "Notify the Railroad Retirement Board (RRB)",
       "Railroad benefits run through the RRB, not Social Security — apply for survivor annuities there.",
       "As with SSA, the benefit for the month of death isn't payable and post-death payments must be returned."},
      {"std-va", "admin", "first-weeks", va, "Report the death to the VA",
       "A survivor may qualify for Dependency & Indemnity Compensation (DIC) and burial/plot benefits.",
       "VA compensation or pension issued for/after the month of death may need to be returned."},
      {"std-life-claims", "insurance", "first-weeks", true, "File life-insurance claims",
       "Each insurer needs a certified death certificate and the policy details. Include employer group life and any "
       "mortgage/credit life riders. No strict deadline, but sooner is better.",
       nullptr},
      {"std-banks", "accounts", "first-weeks", true, "Notify banks, brokerages, and credit-card issuers",
       "Joint and POD/TOD accounts pass to the named survivor; sole accounts may need probate. Cancel the deceased's "
       "cards to prevent fraud — the survivor generally isn't personally liable for the deceased's solo debts (the "
       "estate is).",
       nullptr},
      {"std-credit-bureaus", "admin", "first-weeks", true, "Flag the three credit bureaus as deceased",
       "Send a certified death certificate to Equifax, Experian, and TransUnion requesting a \"deceased — do not issue "
       "credit\" notice. This blocks a common form of identity theft.",
       nullptr},
      {"std-lenders", "accounts", "first-weeks", loans, "Notify mortgage and loan servicers",
       "Keep secured loans current; a life or credit-insurance rider may pay one off. A surviving co-borrower assumes "
       "a "
       "joint loan.",
       nullptr},
      {"std-reverse-mortgage", "property", "first-weeks", reverse, "Check whether the reverse mortgage is now due",
       "A HECM reverse mortgage becomes due when the LAST surviving borrower on the loan dies or permanently moves out "
       "— not necessarily at this first death. If a surviving spouse was also a co-borrower and still occupies the "
       "home, the loan typically continues unchanged. Otherwise, the servicer usually gives heirs about 6 months "
       "(often extendable) to sell the home, refinance, or pay off the balance before foreclosure proceedings start. "
       "Contact the loan servicer to confirm status either way.",
       "Non-recourse: the estate/heirs never owe more than the home's appraised value, even if the accrued balance has "
       "grown larger than that."},
      {"std-employer", "admin", "first-weeks", true, "Contact a current or former employer",
       "Ask about final pay, unused leave, group life insurance, a 401(k)/pension, and COBRA continuation for a "
       "surviving spouse.",
       nullptr},
      {"hh-filing", "tax", "deadlines", true, "Update the tax filing status",
       "Married Filing Jointly ends. The survivor files as Qualifying Surviving Spouse for up to two years (with a "
       "dependent child), then Single — narrower brackets and standard deduction. Update withholding / estimated "
       "payments.",
       nullptr},
      {"std-final-1040", "tax", "deadlines", true, "File the deceased's final income tax return",
       "The final Form 1040 is due the normal April 15 of the year after death. If the estate earns income, it needs "
       "its own EIN and a Form 1041; a federal estate-tax return (Form 706) is required within 9 months only for very "
       "large estates.",
       nullptr},
      {"std-portability", "tax", "deadlines", true,
       "Consider an estate-tax portability election / disclaimers (large estates)",
       "A surviving spouse can elect \"portability\" (Form 706) to preserve the deceased's unused estate-tax "
       "exemption; "
       "qualified disclaimers must be made within 9 months. Relevant mainly for larger estates — ask an estate "
       "attorney.",
       nullptr},
      {"hh-irmaa", "tax", "deadlines", true, "Re-check Medicare IRMAA exposure",
       "The survivor faces the Single IRMAA thresholds — roughly half the joint ones — so the same income can push "
       "into "
       "a higher Medicare surcharge (with the usual two-year lag).",
       nullptr},
      {"hh-beneficiaries", "admin", "ongoing", true,
       "Reset beneficiary designations on the survivor's own accounts & policies",
       "With one spouse gone, the survivor's primary and contingent beneficiaries usually need updating.", nullptr},
      {"std-retitle", "property", "ongoing", true, "Retitle assets and close out identity",
       "Retitle real estate and vehicles (DMV); cancel the driver's license, passport, and voter registration; forward "
       "mail; and close subscriptions, memberships, utilities, and online accounts.",
       nullptr},
      {"hh-survivor-scenario", "admin", "ongoing", true, "Model the loss in the plan — configure a survivor scenario",
       "On the Withdrawal Strategy screen, set who passes and when so the projection reflects the income drop, "
       "filing-status change, and IRMAA shift.",
       nullptr},
  };
  std::vector<AtDeathAction> out;
  // Copies the chosen rows into owned strings, so the result does not depend on the local table.
  // The null test on the caution is needed because building a std::string from a null pointer is
  // undefined behaviour.
  for (const Row& r : rows)
    if (r.when)
      out.push_back({r.id, r.category, r.label, r.detail, std::string(r.timing),
                     r.caution ? std::optional<std::string>(r.caution) : std::nullopt});
  return out;
}

}  // namespace vel::health
