/*
 * Checks each account of a plan for contribution room left under the limits in the federal table
 * and for employer match not captured. contributionRoomFindings walks the accounts in plan order
 * and lets each one's bucket and limit group decide which Finder checks run. A check either
 * returns early, because an input is missing or the amount is too small, or appends to the shared
 * findings list through add. The list is sorted once after the walk, and limit tables that are
 * absent are then reported as sentences instead of findings.
 */
#include "health/contribution_room.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "health/plan_quantities.hpp"
#include "lib/text.hpp"
#include "plan/income_lookup.hpp"
#include "projection/compile_household.hpp"
#include "rules/household/contributions.hpp"

namespace vel::health {
namespace {

// Both users compare with a strict greater-than, so room of exactly 500 is dropped as well.
constexpr double kHeadroomFloor = 500;  // smaller room is not worth a conversation

std::string pct(double fraction) { return percent(fraction, 1) + "%"; }

// The npos test must come first: substr with a start past the end throws, which is what a blank
// string would cause.
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// A description that is empty or only whitespace falls back to the bucket's name, so the sentences
// built from the label still have a subject.
std::string accountLabel(const plan::Investment& inv) {
  std::string label = trimmed(inv.description);
  return label.empty() ? std::string(plan::toString(inv.bucket)) : label;
}

// Grouping goes through the engine's own account profile, so the checks here follow the same limit
// groups as the engine.
engine::LimitGroup limitGroupOf(plan::Bucket b) {
  return engine::accountProfile(engineBucket(b)).contributionLimitGroup;
}

// The largest age in `year` among the account's owners (both people for a joint account).
std::optional<int64_t> ownerAge(const plan::Plan& p, const plan::Investment& inv, int64_t year) {
  std::optional<int64_t> oldest;
  auto consider = [&](const plan::Individual& person) {
    // A person whose age is not known is skipped rather than ending the search, so a joint account
    // still gets the other owner's age. The result stays empty only when no owner yields one.
    if (const auto age = ageIn(person, year); age && (!oldest || *age > *oldest)) oldest = age;
  };
  if (inv.ownedBy == plan::OwnerId::joint) {
    for (const plan::Individual& person : p.individuals) consider(person);
  } else if (const plan::Individual* owner = streamPerson(p, inv.ownedBy)) {
    consider(*owner);
  }
  return oldest;
}

// The tiers need not be sorted, and an empty list gives 0.
double topCeiling(const std::vector<plan::EmployerMatchTier>& tiers) {
  double top = 0;
  for (const auto& t : tiers) top = std::max(top, t.uptoPercentOfPay);
  return top;
}

// Holds references to the caller's plan and federal data, so it must not outlive the call that
// creates it.
struct Finder {
  const plan::Plan& plan;
  const refdata::FederalTaxData& federal;
  std::vector<ContributionFinding> findings;

  // Stamps each finding with the account and with the source of the limits. The id is a prefix for
  // the check plus the account id, which keeps two findings on one account apart; amount is also
  // the sort key later.
  void add(const plan::Investment& inv, std::string id, ContributionFindingKind kind, std::string title,
           std::string detail, std::string action, double amount) {
    findings.push_back(ContributionFinding{std::move(id), kind, std::move(title), std::move(detail), std::move(action),
                                           amount, inv.id, accountLabel(inv), federal.source, federal.sourceUrl,
                                           federal.year, federal.retrievedDate});
  }

  // Expects at least one tier; the caller skips accounts without any. Without a linked paycheck
  // deferral there is no pay to measure against, so that case reports the missing link with amount
  // 0, which sorts below findings with a positive amount.
  void match(const plan::Investment& inv, const std::vector<plan::EmployerMatchTier>& tiers) {
    const std::string label = accountLabel(inv);
    const double ceiling = topCeiling(tiers);
    const plan::ContributionSource* source = inv.contributionSource.value();
    if (!source) {
      add(inv, "match-setup-" + inv.id, ContributionFindingKind::match,
          "Employer match formula exists but no paycheck deferral is linked",
          label +
              " has a match formula entered, but no income-linked employee contribution. The app cannot show the "
              "captured match until the paycheck deferral is connected.",
          "Link " + label + "'s contribution to pay and set the deferral at least to " + pct(ceiling) +
              " if you want the full match captured.",
          0);
      return;
    }
    const double pay = plan::contributionPay(plan, *source);
    const double p = source->percentOfPay;
    // The negated comparisons also return on NaN. The 1e-9 slack keeps a deferral equal to the
    // ceiling, but a rounding error below it, from being reported.
    if (!(pay > 0) || !(p < ceiling - 1e-9)) return;
    // With tiers matching 100% up to 3% of pay and 50% up to 5%, the ceiling captures 0.04 of pay
    // and a 3% deferral 0.03, so on pay of 100,000 about 1,000 is uncaptured.
    const double uncaptured = (matchCapturedFraction(tiers, ceiling) - matchCapturedFraction(tiers, p)) * pay;
    if (!(uncaptured > 1)) return;
    add(inv, "match-" + inv.id, ContributionFindingKind::match, "Employer match not fully captured",
        label + " defers " + pct(p) + " of pay, but the match formula runs to " + pct(ceiling) +
            ". That leaves about " + dollars(uncaptured) + "/yr of employer money uncaptured.",
        "Raise the employee deferral to at least " + pct(ceiling) + " of pay to capture the full match.", uncaptured);
  }

  // The catch-up of an employer plan, or of a SIMPLE IRA from its own (smaller) table
  // (IRC 414(v)(2)(B)(ii) and (E)).
  void catchUp(const plan::Investment& inv, engine::LimitGroup group) {
    if (inv.applyAgeBasedCatchUp) return;
    std::optional<std::pair<double, double>> amounts;  // age 50, ages 60-63
    // A group whose table is absent leaves the amounts empty, and the method then stays silent.
    if (group == engine::LimitGroup::k401Group && federal.electiveDeferralLimits)
      amounts = {federal.electiveDeferralLimits->catchUp50, federal.electiveDeferralLimits->catchUp60to63};
    if (group == engine::LimitGroup::simple && federal.simpleContributionLimits)
      amounts = {federal.simpleContributionLimits->catchUp50, federal.simpleContributionLimits->catchUp60to63};
    // The age is taken in the table's tax year, so it matches the year whose amounts are quoted.
    const auto age = ownerAge(plan, inv, federal.year);
    if (!amounts || !age) return;
    const std::string label = accountLabel(inv);
    const std::string year = std::to_string(federal.year);
    const std::string owner = label + "'s owner is " + std::to_string(*age) + " in " + year + ". ";
    const char* action = "Turn on age-based catch-up for this account if cash flow allows.";
    // Tested before the age-50 branch, which would also accept these ages. An owner of 62 gets the
    // higher amount alone; one of 64 falls back to the age-50 amount.
    if (*age >= 60 && *age <= 63) {
      add(inv, "super-catch-up-" + inv.id, ContributionFindingKind::catch_up, "Ages 60-63 super catch-up unused",
          owner + "The " + year + " employer-plan catch-up is " + dollars(amounts->second) +
              " for ages 60-63, used instead of the age-50 amount.",
          action, amounts->second);
    } else if (*age >= 50) {
      add(inv, "catch-up-50-" + inv.id, ContributionFindingKind::catch_up, "Age-50 catch-up unused",
          owner + "The " + year + " employer-plan catch-up adds " + dollars(amounts->first) + " of deferral room.",
          action, amounts->first);
    }
  }

  // Room under the IRC 415(c) annual-additions limit. A SIMPLE IRA has no after-tax
  // contributions and a 457(b) plan is outside 415(c), so neither is offered it.
  void annualAdditions(const plan::Investment& inv, const std::vector<plan::EmployerMatchTier>& tiers) {
    const auto& limits = federal.electiveDeferralLimits;
    const plan::ContributionSource* source = inv.contributionSource.value();
    // Needs a contribution linked to pay, since both the employee and the employer share are
    // worked out from that pay.
    if (!limits || !limits->annualAdditionsLimit || !source) return;
    if (inv.bucket == plan::Bucket::_457b || inv.bucket == plan::Bucket::roth_457b) return;
    const double pay = plan::contributionPay(plan, *source);
    if (!(pay > 0)) return;
    const engine::ContributionTables tables = engine::contributionTablesFrom(federal);
    const double limit = engine::contributionLimitFor(engine::compileContributionAccount(inv),
                                                      engine::compileContributionPlan(plan), federal.year, tables);
    const double p = source->percentOfPay;
    // The employee's share is capped at the engine's limit for this account; when that limit is
    // not finite the full share of pay counts.
    const double employee = std::isfinite(limit) ? std::min(p * pay, limit) : p * pay;
    // Match tiers take precedence over the flat employer amount, which is used only when no tiers
    // are entered.
    const double employer = tiers.empty() ? inv.employerMatchTodayDollars : matchCapturedFraction(tiers, p) * pay;
    const double cap = *limits->annualAdditionsLimit;
    // With pay of 100,000, a 10% deferral, a 4% match and a cap of 60,000, the headroom is 60,000
    // - 10,000 - 4,000 = 46,000.
    const double headroom = std::max(0.0, cap - employee - employer);
    if (!(headroom > kHeadroomFloor)) return;
    add(inv, "annual-additions-" + inv.id, ContributionFindingKind::mega_backdoor,
        "\u00a7415(c) headroom for after-tax contributions",
        accountLabel(inv) + " uses about " + dollars(employee + employer) + " of the " + std::to_string(federal.year) +
            " " + dollars(cap) + " annual-additions limit, leaving about " + dollars(headroom) + " under IRS limits.",
        "If the employer plan permits after-tax contributions and Roth conversion or rollover, this is the ceiling a "
        "mega-backdoor Roth can use. Check the plan document.",
        headroom);
  }

  // Can add two findings for one account, the unused catch-up and the remaining room.
  void hsa(const plan::Investment& inv) {
    const auto& limits = federal.hsaContributionLimits;
    if (!limits || !inv.hdhpEligible) return;
    const std::string label = accountLabel(inv);
    const std::string year = std::to_string(federal.year);
    const auto age = ownerAge(plan, inv, federal.year);
    // The number of people in the plan selects the limit: two or more take the family one.
    const bool family = plan.individuals.size() >= 2;
    const bool withCatchUp = age && *age >= 55;
    // The catch-up counts towards the limit from age 55 even while its switch is off, so the room
    // reported below already contains it. The two amounts overlap and must not be added together.
    const double limit = (family ? limits->family : limits->selfOnly) + (withCatchUp ? limits->catchUp55 : 0);
    const plan::ContributionSource* source = inv.contributionSource.value();
    // A contribution linked to pay replaces the fixed annual amount; the two are not summed.
    const double contribution =
        source ? plan::contributionPay(plan, *source) * source->percentOfPay : inv.annualContribution;
    if (withCatchUp && !inv.applyAgeBasedCatchUp)
      add(inv, "hsa-catch-up-" + inv.id, ContributionFindingKind::hsa, "Age-55 HSA catch-up unused",
          label + "'s owner is " + std::to_string(*age) + " in " + year + ". The HSA catch-up is " +
              dollars(limits->catchUp55) + " once age 55 is reached and HDHP eligibility is still true.",
          "Turn on age-based catch-up for the HSA while still HDHP-eligible.", limits->catchUp55);
    const double room = std::max(0.0, limit - contribution);
    if (!(room > kHeadroomFloor)) return;
    add(inv, "hsa-room-" + inv.id, ContributionFindingKind::hsa, "HSA not maxed while HDHP-eligible",
        label + " contributes about " + dollars(contribution) + "/yr against the " + year + " " +
            (family ? "family" : "self-only") + " HSA limit of " + dollars(limit) +
            (withCatchUp ? " including catch-up" : "") + ". That leaves about " + dollars(room) +
            "/yr of triple-tax-advantaged room.",
        "If cash flow allows, raise the HSA contribution while HDHP eligibility is still true.", room);
  }
};

}  // namespace

double matchCapturedFraction(const std::vector<plan::EmployerMatchTier>& tiers, double deferral) {
  std::vector<engine::EmployerMatchTier> engineTiers;
  engineTiers.reserve(tiers.size());
  // Filled by position: match rate first, ceiling second. Both are plain numbers, so swapping them
  // would still compile.
  for (const auto& t : tiers) engineTiers.push_back({t.matchPercent, t.uptoPercentOfPay});
  return engine::employerMatchPercent(std::move(engineTiers), deferral);
}

ContributionRoom contributionRoomFindings(const plan::Plan& plan, const refdata::FederalTaxData& federal) {
  Finder finder{plan, federal, {}};
  bool simpleAccount = false;
  for (const plan::Investment& inv : plan.investments) {
    const engine::LimitGroup group = limitGroupOf(inv.bucket);
    // Absent tiers become an empty list, which is how match is skipped and how annualAdditions
    // knows to use the flat employer amount.
    const std::vector<plan::EmployerMatchTier> tiers =
        inv.employerMatchTiers.value() ? *inv.employerMatchTiers.value() : std::vector<plan::EmployerMatchTier>{};
    if (!tiers.empty()) finder.match(inv, tiers);
    if (group == engine::LimitGroup::k401Group || group == engine::LimitGroup::simple) finder.catchUp(inv, group);
    if (group == engine::LimitGroup::k401Group) finder.annualAdditions(inv, tiers);
    if (inv.bucket == plan::Bucket::hsa) finder.hsa(inv);
    // Remembered so that a missing SIMPLE table is mentioned only when the plan holds such an
    // account; the other two tables are reported whether or not an account uses them.
    simpleAccount = simpleAccount || group == engine::LimitGroup::simple;
  }
  // Accounts that tie on both amount and title keep their plan order, so the output is the same on
  // each run.
  std::stable_sort(finder.findings.begin(), finder.findings.end(),
                   [](const ContributionFinding& a, const ContributionFinding& b) {
                     if (a.amount != b.amount) return a.amount > b.amount;
                     return a.title < b.title;
                   });
  ContributionRoom room;
  room.findings = std::move(finder.findings);
  if (!federal.electiveDeferralLimits)
    room.unavailable.push_back(
        "Employer-plan elective deferral and \u00a7415(c) limits are not present in this refData file.");
  if (simpleAccount && !federal.simpleContributionLimits)
    room.unavailable.push_back("SIMPLE IRA contribution limits are not present in this refData file.");
  if (!federal.hsaContributionLimits)
    room.unavailable.push_back("HSA contribution limits are not present in this refData file.");
  room.sourceTitle = federal.source;
  room.sourceUrl = federal.sourceUrl;
  room.sourceYear = federal.year;
  room.retrievedDate = federal.retrievedDate;
  return room;
}

}  // namespace vel::health
