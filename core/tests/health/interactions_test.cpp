/*
 * Checks the plan-health rules about settings that clash with or silently override one another.
 * The table tests pair an edit that raises a finding code with one that must leave it silent. They
 * go through check() to interactionFindings, which builds the edited plan and runs the plan checks
 * against the bundled reference tables for a fixed day. The remaining tests call the key,
 * earnings-test and survivor helpers directly, or give the full checklist a hand-built simulation
 * result. The expected figures rest on the base plan: Ann turns 36 in 2026, the horizon ends in
 * 2045, and index 0 is her Social Security stream or her 401(k).
 */
#include <gtest/gtest.h>

#include "health/interactions.hpp"
#include "health/rules.hpp"
#include "health_fixtures.hpp"

namespace vel::health {
namespace {

using testing::editedPlan;
using testing::findCode;
using testing::PlanEdit;

using Case = testing::RuleCase;

// Runs the checks that need only a plan, with no simulation result. The current tables' own
// fingerprint goes in with them, so a plan counts as saved under other tables only when an edit
// says so.
std::vector<Finding> interactionFindings(const PlanEdit& edit) {
  // Held in a local so that the tables reached through it stay alive while the checks run.
  const auto refData = refdata::bundledRefData();
  return runPlanChecks({editedPlan(edit), refData->typed, refData->fingerprint(), testing::kToday});
}

// Passes interactionFindings as the step that turns an edit into findings, so the rows hold only
// edits and expected text.
void check(const std::vector<Case>& cases) { testing::checkRuleCases(cases, interactionFindings); }

// Starts from a premium of 100 a month, which is the $1,200/yr quoted in the messages, and lays
// the extra keys over it. The patch wins over the defaults, and an empty object leaves them as
// they are.
Json policy(Json extra) {
  Json p = {{"id", "pol"}, {"description", "Whole life"}, {"premiumAmount", 100}, {"premiumFrequency", "monthly"}};
  p.merge_patch(extra);
  return p;
}

// The description doubles as the id, so two lines with the same description in one plan would
// share an id.
Json line(const char* description, double amount, const char* frequency) {
  return {{"id", description}, {"category", "Other"},    {"description", description},
          {"amount", amount},  {"frequency", frequency}, {"priority", "Required"}};
}

// Earned income of 12,500 a month, or $150,000 a year, owned by Ann. It starts before the plan
// does and has no stop year, so it overlaps any later claim unless a row patches its years.
Json job() {
  return {{"kind", "recurring"},
          {"id", "job"},
          {"description", "Job"},
          {"attributedTo", "primary"},
          {"monthlyAmountTodayDollars", 12500},
          {"startYear", 2020},
          {"escalation", {{"kind", "inflation"}}},
          {"taxTreatment", "ordinary"},
          {"category", "employment"}};
}

// Adds the job and makes the first account defer a share of its pay. The percentage is a fraction,
// so 0.2 means 20%. The incomeId must stay equal to the id that job() sets, or the contribution
// would point at no income.
void contributeFromPay(Json& p, double percent) {
  p["income"].push_back(job());
  // Replaces the whole contribution source, so a row that wants an overflow account has to set it
  // after this call.
  p["investments"][0]["contributionSource"] = {{"incomeId", "job"}, {"percentOfPay", percent}};
}

// In each row the first edit must raise the code and the second must not; a null edit stands for
// the base plan unchanged. The second edit usually differs in a single setting or sits just across
// a threshold, so a rule that fires too widely fails too.
TEST(InteractionRules, ReturnsSpendingPoliciesAndMedicare) {
  // The shares add up to 1. The base plan has a single investment account, so setting this on it
  // is enough to make every account carry an allocation.
  const Json allocation = {{"stocks", 0.6}, {"bonds", 0.4}, {"cash", 0}};
  check({
      {"every account with an allocation", [&](Json& p) { p["investments"][0]["allocation"] = allocation; }, nullptr,
       "I01_ALLOCATION_OVERRIDES_TARGET_RETURN", "Plan-level Target Return is not in use",
       "Every investment account has an explicit asset allocation set, so each account's effective rate is derived "
       "from the asset-class rates (stocks/bonds/cash). The plan-level Target Return of 5.00% has no effect on "
       "growth."},
      {"an allocation and a rate on one account",
       [&](Json& p) {
         // Both settings are needed to raise the conflict. The silent edit keeps the allocation
         // and drops only the rate, which shows that an allocation alone is not reported here.
         p["investments"][0]["allocation"] = allocation;
         p["investments"][0]["ratePerYear"] = 0.06;
       },
       [&](Json& p) { p["investments"][0]["allocation"] = allocation; }, "I02_ACCOUNT_HAS_BOTH_ALLOCATION_AND_RATE",
       "Per-account rate ignored on accounts with allocation",
       "1 account has both an asset allocation AND a per-account Rate of Return set: 401(k). The allocation wins — the "
       "manual rate is ignored."},
      {"the 4% rule over a budget",
       [](Json& p) {
         p["retirement"]["spendingPolicy"] = {{"kind", "fourPercentRule"}};
       },
       [](Json& p) {
         // Guyton-Klinger is a spending policy too, yet it must not be reported, so the rule has
         // to look at the kind of policy and not merely at whether one is set.
         p["retirement"]["spendingPolicy"] = {{"kind", "guytonKlinger"}};
       },
       "I04_DYNAMIC_SPENDING_OVERRIDES_BUDGET", "4% Rule ignores the line-item budget",
       "Your spending policy is 4% Rule, which computes each year's spending from your portfolio. The line-item budget "
       "on the Budget screen is informational only — it doesn't drive the projection."},
      {"VPW",
       [](Json& p) {
         p["retirement"]["spendingPolicy"] = {{"kind", "vpw"}};
       },
       [](Json& p) {
         // The 4% rule also computes spending from the portfolio, but the depletion notice belongs
         // to VPW alone.
         p["retirement"]["spendingPolicy"] = {{"kind", "fourPercentRule"}};
       },
       "I07_VPW_DEPLETES_BY_DESIGN", "VPW deliberately drains the portfolio by age ~100",
       "Variable Percentage Withdrawal scales withdrawal rates…"},
      {"conversions into Medicare years",
       [](Json& p) {
         p["retirement"]["rothConversion"] = {{"strategy", "fillBracket"}};
         // Thirty years from 2026 end in 2055, the year Ann turns 65, so the last year of the plan
         // touches Medicare. With 29 years the plan ends in 2054 and the same conversions raise
         // nothing.
         p["retirement"]["horizonYears"] = 30;
       },
       [](Json& p) {
         p["retirement"]["rothConversion"] = {{"strategy", "fillBracket"}};
         p["retirement"]["horizonYears"] = 29;
       },
       "I03_ROTH_CONVERSION_DURING_MEDICARE", "Roth conversions may trigger IRMAA surcharges",
       "You have Roth conversions enabled (fill 22% bracket) and at least one individual will be on Medicare during "
       "the projection. Each conversion year's MAGI hits IRMAA two years later — large conversions can push the "
       "household into tier 2+ surcharges."},
      {"everyone deferring Part B through the VA",
       [](Json& p) {
         p["individuals"][0]["vaCoverage"] = {{"enabled", true}, {"defersMedicarePartB", true}};
       },
       [](Json& p) {
         // VA cover by itself is not enough: the household must also defer Part B. Ann is the only
         // member here, so her flag decides for everyone.
         p["individuals"][0]["vaCoverage"] = {{"enabled", true}};
       },
       "I08_VA_NO_IRMAA_PRESSURE", "VA coverage suppresses IRMAA — Roth conversions less constrained",
       "Because all household members defer Medicare Part B via VA coverage, the IRMAA surcharge never applies…"},
      {"deferring Part B at 76",
       [](Json& p) {
         // Born in 1950, Ann is 76 in 2026, 11 years past 65. At 10% for each year that gives the
         // 110% penalty in the message.
         p["individuals"][0]["dateOfBirth"] = "1950-05-01";
         p["individuals"][0]["vaCoverage"] = {{"enabled", true}, {"defersMedicarePartB", true}};
       },
       [](Json& p) {
         // Ann is 69 in 2026 with the same deferral, which is still short of the age the rule
         // warns about.
         p["individuals"][0]["dateOfBirth"] = "1957-05-01";
         p["individuals"][0]["vaCoverage"] = {{"enabled", true}, {"defersMedicarePartB", true}};
       },
       "I09_VA_PART_B_LEP_RISK", "VA Part B deferral past 70 — Late Enrollment Penalty risk",
       "Ann is/are deferring Medicare Part B. If VA care becomes unavailable (priority-group change, system access, "
       "geographic) and they later need Part B, Medicare's Late Enrollment Penalty applies — 10% of the Part B premium "
       "per 12-month period delayed, for life. Estimated current penalty if they enrolled today: ~110% of the standard "
       "Part B premium, every month for the rest of their life."},
      {"medical costs at 6% for 25 years",
       [](Json& p) {
         // 1.06 to the power of 25 is about 4.292, which gives both the 4.3× and the $4,292
         // projected from a $1,000 premium. One year less, at the same rate, must stay silent.
         p["retirement"]["healthInflationRate"] = 0.06;
         p["retirement"]["horizonYears"] = 25;
       },
       [](Json& p) {
         p["retirement"]["healthInflationRate"] = 0.06;
         p["retirement"]["horizonYears"] = 24;
       },
       "I06_HIGH_HEALTH_INFLATION_LONG_HORIZON", "Health inflation compounds dramatically over your horizon",
       "Health inflation of 6.0% over 25 years multiplies medical costs by 4.3×. A $1,000/mo Medicare premium today "
       "projects to $4,292/mo at horizon end (nominal)."},
  });
}

// These rows turn on the years between retirement and the year Ann reaches 65. Moving her birth
// year changes the length of that gap, while ACA, COBRA and employer cover change how much of it
// is filled.
TEST(InteractionRules, HealthCoverBeforeMedicare) {
  check({
      {"retiring at 36 with no cover", nullptr,
       [](Json& p) {
         // Turning on the marketplace subsidy counts as configured cover, which is enough to
         // silence the warning about an uncovered gap.
         p["settings"]["acaSubsidy"] = {{"enabled", true}};
       },
       "I11_PRE_MEDICARE_GAP_UNCOVERED", "Pre-Medicare healthcare not modeled",
       "Your plan retires at least one person before age 65, but no pre-Medicare coverage is configured (no ACA, no "
       "COBRA, no VA). The engine charges $0 to the budget for those years' health insurance — almost certainly an "
       "underestimate."},
      {"COBRA for 18 months from 2026",
       [](Json& p) {
         // Eighteen months starting in 2026 run into 2027. Ann, born in 1990, reaches 65 in 2055,
         // so the years 2028 to 2054 are uncovered, which makes 27.
         p["settings"]["cobra"] = {{"enabled", true}, {"startYear", 2026}, {"months", 18}};
       },
       [](Json& p) {
         p["settings"]["cobra"] = {{"enabled", true}, {"startYear", 2026}, {"months", 18}};
         // Born in 1963, Ann reaches 65 in 2028, the year straight after COBRA ends, so no whole
         // year lies between them.
         p["individuals"][0]["dateOfBirth"] = "1963-05-01";
       },
       "I12_COBRA_ENDS_BEFORE_MEDICARE", "COBRA ends before Medicare — 27-year coverage gap",
       "Your COBRA bridge ends in 2027, but the earliest household member doesn't hit Medicare until 2055. That leaves "
       "27 years (2028–2054) without modeled coverage. Real-world you'd buy ACA marketplace; the engine currently "
       "charges nothing."},
      {"a one-year gap names its year alone",
       [](Json& p) {
         p["settings"]["cobra"] = {{"enabled", true}, {"startYear", 2026}, {"months", 18}};
         // Born in 1964, she reaches 65 in 2029 and only 2028 is left open. This pins the singular
         // wording and a single year in place of a range.
         p["individuals"][0]["dateOfBirth"] = "1964-05-01";
       },
       [](Json& p) {
         p["settings"]["cobra"] = {{"enabled", true}, {"startYear", 2026}, {"months", 18}};
         // The birth date and COBRA months are unchanged, so the one-year gap is still there; it
         // is the marketplace cover that fills it.
         p["settings"]["acaSubsidy"] = {{"enabled", true}};
         p["individuals"][0]["dateOfBirth"] = "1964-05-01";
       },
       "I12_COBRA_ENDS_BEFORE_MEDICARE", "COBRA ends before Medicare — 1-year coverage gap",
       "Your COBRA bridge ends in 2027, but the earliest household member doesn't hit Medicare until 2029. That leaves "
       "1 year (2028) without modeled coverage. Real-world you'd buy ACA marketplace; the engine currently charges "
       "nothing."},
      {"a two-year gap with no allowance; one year is too short",
       [](Json& p) { p["individuals"][0]["dateOfBirth"] = "1963-05-01"; },
       [](Json& p) { p["individuals"][0]["dateOfBirth"] = "1962-05-01"; }, "I13_OOP_ZERO_FOR_GAP",
       "Out-of-pocket allowance is $0 over a 2-year pre-Medicare gap",
       "Even on a Silver ACA plan or COBRA, deductibles + copays + prescriptions + dental / vision typically run "
       "$2,000–$10,000/yr per family. Modeling $0 here understates the budget."},
      {"employer cover with the marketplace on before retirement",
       [](Json& p) {
         // Retiring in 2028 leaves 2026 and 2027 as working years under the employer plan, and the
         // marketplace setting overlaps them. The silent edit leaves out this line, so retirement
         // starts at once and there is no earlier period to overlap.
         p["retirement"]["startYear"] = 2028;
         p["retirement"]["employerHealthCoverage"] = true;
         p["settings"]["acaSubsidy"] = {{"enabled", true}};
       },
       [](Json& p) {
         p["retirement"]["employerHealthCoverage"] = true;
         p["settings"]["acaSubsidy"] = {{"enabled", true}};
       },
       "I22_ESI_OVERLAPS_ACA_OR_COBRA", "Employer coverage overlaps with ACA/COBRA before retirement",
       "Employer Health Coverage is on, meaning the household is covered by an employer plan through 2027. But ACA "
       "Premium Subsidy is also configured to be active before then. ACA has no retirement-year gate…"},
  });
}

// Several of these rules compare yearly amounts, so monthly figures are multiplied by 12 before
// they meet a limit or a budget line. The rows sit on both sides of those limits.
TEST(InteractionRules, PremiumsContributionsAndCharity) {
  check({
      {"a premium the budget never spends", [](Json& p) { p["policies"] = Json::array({policy(Json::object())}); },
       [](Json& p) {
         p["policies"] = Json::array({policy(Json::object())});
         // 1,210 is within 1% of the 1,200 yearly premium, so it counts as the premium being
         // budgeted and the missing-expense finding goes away. The next case shows that the same
         // line raises the request to verify the match instead.
         p["budget"].push_back(line("Insurance", 1210, "annual"));
       },
       "I14_INSURANCE_PREMIUM_NO_BUDGET_EXPENSE", "Insurance premium not reflected in the budget",
       "1 insurance policy has a premium the projection never spends: Whole life ($1,200/yr). The policy's \"Charge "
       "this premium to the budget\" switch is off and no Budget line matches the amount, so this spending is missing "
       "from the projection."},
      {"a budget line within 2% of the premium",
       [](Json& p) {
         p["policies"] = Json::array({policy(Json::object())});
         p["budget"].push_back(line("Insurance", 1210, "annual"));
       },
       [](Json& p) {
         p["policies"] = Json::array({policy(Json::object())});
         // 1,230 is 2.5% above 1,200 and so outside the 2% tolerance, where 1,210 is inside it.
         p["budget"].push_back(line("Insurance", 1230, "annual"));
       },
       "I15_INSURANCE_PREMIUM_BUDGET_MATCH_VERIFY", "Verify the insurance-premium budget line",
       "A Budget expense matches the premium amount for 1 insurance policy: Whole life ($1,200/yr ≈ \"Insurance\"). "
       "The amounts line up, but the match is by amount only — confirm that budget line really is this premium and "
       "not a coincidental same-cost expense."},
      {"a charged premium and a matching line",
       [](Json& p) {
         // With the premium already charged by the policy, a matching line may count it twice, so
         // the same code carries a different message. Without the line, the silent edit has
         // nothing to double.
         p["policies"] = Json::array({policy({{"chargePremiumToBudget", true}})});
         p["budget"].push_back(line("Insurance", 1200, "annual"));
       },
       [](Json& p) {
         p["policies"] = Json::array({policy({{"chargePremiumToBudget", true}})});
       },
       "I15_INSURANCE_PREMIUM_BUDGET_MATCH_VERIFY", "Verify the insurance-premium budget line",
       "1 insurance policy charges its own premium to the budget and a Budget line also matches the amount: Whole life "
       "($1,200/yr ≈ \"Insurance\"). If that line is the premium, it is being counted twice."},
      // $150,000 of pay at 20 % defers $30,000 against 2026's $24,500 limit.
      {"deferring past the limit with nowhere to go", [](Json& p) { contributeFromPay(p, 0.2); },
       [](Json& p) { contributeFromPay(p, 0.1633); }, "I17_DEFERRAL_EXCEEDS_402G_NO_OVERFLOW",
       "Contribution exceeds the IRS 401(k) limit with nowhere to overflow",
       "\"401(k)\" is set to defer 20% of pay (~$30,000/yr), above the ~$24,500 IRS elective-deferral limit. Only the "
       "limit is deferred; the extra ~$5,500/yr isn't saved into any account."},
      {"an overflow above the IRA limit into an IRA",
       [](Json& p) {
         // 30% of $150,000 is $45,000. Less the $24,500 limit, that leaves the $20,500 overflow in
         // the message, more than an IRA accepts in a year.
         contributeFromPay(p, 0.3);
         p["investments"].push_back({{"id", "ira"},
                                     {"description", "Roth IRA"},
                                     {"bucket", "roth-ira"},
                                     {"balance", 0},
                                     {"ownedBy", "primary"}});
         // The value must equal the id of the account just added. It is written after
         // contributeFromPay because that call replaces the contribution source.
         p["investments"][0]["contributionSource"]["overflowAccountId"] = "ira";
       },
       [](Json& p) {
         contributeFromPay(p, 0.3);
         // Same id and same overflow, but a taxable account has no yearly contribution limit. The
         // bucket alone decides the outcome.
         p["investments"].push_back({{"id", "ira"},
                                     {"description", "Brokerage"},
                                     {"bucket", "taxable"},
                                     {"balance", 0},
                                     {"ownedBy", "primary"}});
         p["investments"][0]["contributionSource"]["overflowAccountId"] = "ira";
       },
       "I18_OVERFLOW_EXCEEDS_DEST_LIMIT", "Overflow may exceed the destination account's contribution limit",
       "The ~$20,500/yr overflow from \"401(k)\" is routed to \"Roth IRA\", which has its own annual contribution "
       "limit. The projection invests the full amount, but in reality not all of it may be allowed there."},
      {"deferring less than the match reaches",
       [](Json& p) {
         contributeFromPay(p, 0.04);
         // The outer braces make a list holding one tier: a full match on pay up to 6%. Deferring
         // 4% leaves part of it unclaimed.
         p["investments"][0]["employerMatchTiers"] = {{{"matchPercent", 1}, {"uptoPercentOfPay", 0.06}}};
       },
       [](Json& p) {
         // Deferring exactly the 6% where the match tops out already captures all of it, so
         // equality must not be reported.
         contributeFromPay(p, 0.06);
         p["investments"][0]["employerMatchTiers"] = {{{"matchPercent", 1}, {"uptoPercentOfPay", 0.06}}};
       },
       "I19_EMPLOYER_MATCH_LEFT_ON_TABLE", "You're not capturing the full employer match",
       "\"401(k)\" defers 4% of pay, but the employer match tops out at 6% of pay. Deferring at least that much "
       "captures the maximum match — free money."},
      {"a QCD above the cap",
       [](Json& p) {
         p["retirement"]["qcd"] = {{"enabled", true}, {"annualAmount", 120000}};
       },
       [](Json& p) {
         // An amount equal to the cap is allowed; only more than $111,000 for this household of
         // one is reported.
         p["retirement"]["qcd"] = {{"enabled", true}, {"annualAmount", 111000}};
       },
       "I20_QCD_EXCEEDS_CAP", "Configured QCD exceeds the statutory cap",
       "The QCD amount is set to $120,000/yr, above the $111,000/person 2026 statutory cap (up to $111,000/yr for this "
       "household of 1). The projection leaves out of income at most the cap…"},
      {"a QCD nobody reaches the age for",
       [](Json& p) {
         // The horizon ends in 2045, when Ann, born in 1990, is 55.
         p["retirement"]["qcd"] = {{"enabled", true}, {"annualAmount", 5000}};
       },
       [](Json& p) {
         p["retirement"]["qcd"] = {{"enabled", true}, {"annualAmount", 5000}};
         // 41 years from 2026 run to 2066, the year Ann turns 76, so she passes 70½ well inside
         // the plan and the same QCD is usable.
         p["retirement"]["horizonYears"] = 41;
       },
       "I21_QCD_NO_ONE_ELIGIBLE", "QCD is configured but no one reaches 70½ in this plan",
       "A $5,000/yr QCD is enabled, but the oldest individual is only 55 by the end of the plan horizon (2045) — QCDs "
       "require age 70½+. This amount contributes $0 in every simulated year."},
      {"a QCD only reached after the horizon's last year (IRS Pub 590-B: born 1 July, 70½ on 1 January)",
       [](Json& p) {
         p["individuals"][0]["dateOfBirth"] = "1975-07-01";
         p["retirement"]["qcd"] = {{"enabled", true}, {"annualAmount", 5000}};
       },
       [](Json& p) {
         // Born one day earlier, Ann is 70 on 30 June 2045 and 70½ before that year ends, so the
         // last plan year counts. Comparing whole years of age could not tell these two birth
         // dates apart, since she is 70 at the end of 2045 in both.
         p["individuals"][0]["dateOfBirth"] = "1975-06-30";
         p["retirement"]["qcd"] = {{"enabled", true}, {"annualAmount", 5000}};
       },
       "I21_QCD_NO_ONE_ELIGIBLE", "QCD is configured but no one reaches 70½ in this plan",
       "A $5,000/yr QCD is enabled, but the oldest individual is only 70 by the end of the plan horizon (2045) — QCDs "
       "require age 70½+. This amount contributes $0 in every simulated year."},
      {"a monthly tithe of $100 at 76",
       [](Json& p) {
         // At 76 Ann is old enough to make a QCD, which leaves the size of the giving as the one
         // thing that differs between the two edits.
         p["individuals"][0]["dateOfBirth"] = "1950-05-01";
         p["budget"].push_back(line("Church tithe", 100, "monthly"));
       },
       [](Json& p) {
         p["individuals"][0]["dateOfBirth"] = "1950-05-01";
         // 80 a month is $960 a year against the $1,200 of the other edit, so the rule's minimum
         // for worthwhile giving lies between those two amounts.
         p["budget"].push_back(line("Church tithe", 80, "monthly"));
       },
       "I22_QCD_OPPORTUNITY", "Charitable giving that a QCD could fund instead",
       "This plan budgets roughly $1,200/yr of charitable giving, holds $200,000 in tax-deferred accounts, and has "
       "QCDs "
       "switched off. A QCD sends money straight from an IRA to the charity: it never enters your income at all, and "
       "it counts toward a required distribution. This plan takes the standard deduction, so today that giving reduces "
       "your tax by nothing at all. Up to about $1,200/yr of it could be given this way."},
  });
}

// The first two rows depend on when benefits are claimed, by start year in one and by claim age in
// the other. The last depends only on the fingerprint stored with the plan.
TEST(InteractionRules, SocialSecurityAndReferenceTables) {
  check({
      {"a survivor scenario and a claim before 64",
       [](Json& p) {
         p["retirement"]["survivorScenario"] = {{"deceasedId", "primary"}, {"deceasedYear", 2040}};
       },
       [](Json& p) {
         p["retirement"]["survivorScenario"] = {{"deceasedId", "primary"}, {"deceasedYear", 2040}};
         // Starting in 2054 puts the claim at 64 for someone born in 1990, one year past the age
         // of 63 that still counts as early. The survivor scenario is unchanged.
         p["income"][0]["startYear"] = 2054;
       },
       "I05_SURVIVOR_WITH_EARLY_SS", "Survivor benefit reflects the higher of two SS claims",
       "You have a survivor scenario configured AND 1 Social Security stream claimed at age 63 or earlier. After "
       "death, the survivor keeps the HIGHER of the two SS benefits — claiming early permanently reduces that survivor "
       "benefit."},
      // Born 1957, full retirement age is 66 and 6 months: a claim at 66 is early.
      {"claiming early while still working",
       [](Json& p) {
         p["individuals"][0]["dateOfBirth"] = "1957-05-01";
         p["income"][0]["ssaClaimAge"] = 66;
         p["income"].push_back(job());
       },
       [](Json& p) {
         p["individuals"][0]["dateOfBirth"] = "1957-05-01";
         // 798 months is 66 years and 6 months, exactly full retirement age for a 1957 birth. A
         // claim made at that age is not early, even with the job still paying.
         p["income"][0]["ssaClaimAgeMonths"] = 798;
         p["income"].push_back(job());
       },
       "I23_SSA_EARNINGS_TEST_CLAWBACK", "Social Security claimed before FRA while still earning wages",
       "Ann claims Social Security at age 66 (before Full Retirement Age of 66 yrs 6 mo) while still earning from: "
       "Job. SSA withholds $1 of benefit for every $2 earned above the annual limit (currently $24,480) — this plan "
       "applies that withholding directly…"},
      {"saved under other tables", [](Json& p) { p["meta"]["refDataFingerprint"] = "v1:older"; }, nullptr,
       "I24_REFDATA_MOVED", "Last saved under different reference tables",
       "The tax, Medicare and Social Security tables in force now are not the ones this plan was last saved under. "
       "Nothing on screen is wrong — the projection recomputes from your inputs every time it opens, so what you are "
       "looking at already uses today's tables. Nothing in this plan is a frozen solver result, so everything on "
       "screen has already been recalculated under the current tables."},
  });
}

// The living-standard key ignores what only changes how screens look and the spending
// policy that stores it, and moves with anything the projection reads.
TEST(InteractionRules, LivingStandardKeyAndItsStaleness) {
  // A null edit gives the base plan. Its key is the reference for the comparisons below and later
  // serves as a fingerprint that is still current.
  const std::string key = livingStandardKey(editedPlan(nullptr));
  // The key is text of fixed width, eight lowercase hexadecimal digits.
  EXPECT_EQ(key.size(), 8u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(livingStandardKey(editedPlan([](Json& p) {
              p["settings"]["uiTheme"] = "dark";
              p["settings"]["collapsedSections"] = {"budget"};
              p["meta"]["planName"] = "Renamed";
              p["retirement"]["spendingPolicy"] = {{"kind", "vpw"}};
            })),
            key);
  EXPECT_NE(livingStandardKey(editedPlan([](Json& p) { p["budget"][0]["amount"] = 601; })), key);

  // Builds an edit that adopts a solved living standard carrying the given fingerprint. The
  // finding depends on whether that fingerprint equals the key computed from the plan as it now
  // stands.
  const auto solved = [&](const std::string& fingerprint) {
    // The fingerprint is captured by copy, so the returned edit does not depend on the argument
    // string still being alive.
    return [fingerprint](Json& p) {
      p["retirement"]["spendingPolicy"] = {{"kind", "consumptionSmoothing"},
                                           {"standardPerAdultYearToday", 40000},
                                           {"solvedFingerprint", fingerprint},
                                           {"solvedAt", "2026-02-01T09:00:00Z"}};
    };
  };
  // Kept in a variable because the pointer found below refers to an element of this vector.
  const auto found = interactionFindings(solved("00000000"));
  const Finding* stale = findCode(found, "I16_LIVING_STANDARD_STALE");
  // Stops the test here if the finding is absent, since the next check reads through the pointer.
  ASSERT_NE(stale, nullptr);
  EXPECT_EQ(stale->message,
            "The plan has changed since the sustainable living standard of $40,000/yr per adult was adopted (solved "
            "2026-02-01). Your projection is still spending that figure, but it's no longer the number the solver "
            "would produce for the plan as it stands — so the projection may be showing a standard your plan can't "
            "actually sustain (or is understating what you could afford).");
  // The key was taken before the policy was written into the plan and still matches afterwards.
  // That works only because the key leaves the spending policy out; otherwise storing a
  // fingerprint would make it stale at once.
  EXPECT_EQ(findCode(interactionFindings(solved(key)), "I16_LIVING_STANDARD_STALE"), nullptr);

  // The adopted standard is the frozen figure a move of the tables names.
  const auto moved = interactionFindings([&](Json& p) {
    // Adopting with the current key keeps the standard itself fresh, so the advice checked below
    // comes from the change of tables and not from a changed plan.
    solved(key)(p);
    p["meta"]["refDataFingerprint"] = "v1:older";
  });
  EXPECT_EQ(findCode(moved, "I24_REFDATA_MOVED")->suggestedAction,
            "Re-solve and re-adopt those figures so they rest on the current tables, then save.");
}

// Ann is born in May 1958: full retirement age 66 and 8 months (SSA Pub. 05-10035), so
// the full-retirement year is 2024 and two thirds. Her claim at 62 and 7 months falls in
// 2020. Ben, the second person, is born in 1960: full retirement age 67.
TEST(InteractionRules, EarningsTestConflictsUseTheOwnersFullRetirementAge) {
  struct Row {
    const char* what;
    PlanEdit edit;
    std::vector<EarningsTestConflict> want;
  };
  // Leaves the Social Security stream at index 0 and puts the job last. The rows rely on both
  // positions, patching the claim through income[0] and the work through income.back().
  const auto earlyClaimAndWork = [](Json& p) {
    p["individuals"][0]["dateOfBirth"] = "1958-05-01";
    p["individuals"].push_back({{"id", "spouse"}, {"name", "Ben"}, {"dateOfBirth", "1960-06-01"}});
    p["income"][0]["ssaClaimAgeMonths"] = 751;  // 62 and 7 months
    p["income"].push_back(job());
  };
  // Applies the shared setup first and then patches the job, since back() is the job only once it
  // has been added. Copies are captured because the edits sit in the table and run after this
  // function's argument is gone.
  const auto withJob = [&](Json extra) {
    return [=](Json& p) {
      earlyClaimAndWork(p);
      p["income"].back().merge_patch(extra);
    };
  };
  // Full retirement age as a fraction of years, 66 and 8 twelfths, the same form in which claim
  // ages are expected. Overlap is judged by year: a job ending in 2020 still meets the 2020 claim,
  // and one starting in 2024 still counts, but 2019 and 2025 fall outside.
  const double annFra = 66 + 8.0 / 12;
  const std::vector<Row> rows = {
      {"a claim before full retirement age while the job pays",
       earlyClaimAndWork,
       {{"Ann", 751.0 / 12, annFra, {"Job"}}}},
      {"work that stops in the claim year still overlaps",
       withJob({{"stopYear", 2020}}),
       {{"Ann", 751.0 / 12, annFra, {"Job"}}}},
      {"work that stops the year before the claim", withJob({{"stopYear", 2019}}), {}},
      {"work starting in the full-retirement year, before the birthday month",
       withJob({{"startYear", 2024}}),
       {{"Ann", 751.0 / 12, annFra, {"Job"}}}},
      {"work starting the year after full retirement age", withJob({{"startYear", 2025}}), {}},
      {"business income counts, an unnamed stream by a placeholder",
       [&](Json& p) {
         earlyClaimAndWork(p);
         // Business income is treated as earned just as employment is. The empty description on
         // the next line checks that the stream is still listed, under a placeholder and not as a
         // blank.
         p["income"].back()["category"] = "business";
         p["income"].back()["description"] = "";
       },
       {{"Ann", 751.0 / 12, annFra, {"(unnamed employment)"}}}},
      {"a pension is not earned income", withJob({{"category", "pension"}}), {}},
      {"a claim at full retirement age",
       [&](Json& p) {
         earlyClaimAndWork(p);
         // The limit itself does not count as early: 66 × 12 + 8 = 800 months is exactly Ann's
         // full retirement age.
         p["income"][0]["ssaClaimAgeMonths"] = 800;  // 66 and 8 months
       },
       {}},
      {"the work belongs to the other person", withJob({{"attributedTo", "spouse"}}), {}},
      // 66 and 10 months is past Ann's full retirement age but before Ben's.
      {"a spouse's claim is measured against the spouse's full retirement age",
       [&](Json& p) {
         earlyClaimAndWork(p);
         // Claim and job both move to Ben, because a conflict needs the same person to claim and
         // to work. At 802 months he is two months short of his 804, though Ann would already be
         // past her 800.
         p["income"][0]["attributedTo"] = "spouse";
         p["income"][0]["ssaClaimAgeMonths"] = 802;
         p["income"].back()["attributedTo"] = "spouse";
       },
       {{"Ben", 802.0 / 12, 67, {"Job"}}}},
      {"Ann's claim at 66 and 10 months is past hers",
       [&](Json& p) {
         earlyClaimAndWork(p);
         // The same 802 months as in the row before, but with Ann as owner, so no conflict may be
         // reported.
         p["income"][0]["ssaClaimAgeMonths"] = 802;
       },
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto got = earningsTestConflicts(editedPlan(row.edit));
    // Guards the indexing below: with unequal lengths the loop could read past the end of the
    // expected list. A failure here ends the whole test, so later rows do not run.
    ASSERT_EQ(got.size(), row.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].individualLabel, row.want[i].individualLabel);
      // The ages are twelfths held as floating point, so they are compared with a tiny tolerance
      // and not for exact equality.
      EXPECT_NEAR(got[i].claimAge, row.want[i].claimAge, 1e-9);
      EXPECT_NEAR(got[i].fraAge, row.want[i].fraAge, 1e-9);
      EXPECT_EQ(got[i].employmentStreams, row.want[i].employmentStreams);
    }
  }
}

// The cliff is read from the year whose income share of the poverty line is highest.
TEST(InteractionRules, AcaCliffOnTheProjection) {
  const auto refData = refdata::bundledRefData();
  // The marketplace subsidy is on without the enhanced rules, which leaves the 400% limit in
  // force.
  const plan::Plan plan = editedPlan([](Json& p) { p["settings"]["acaSubsidy"] = {{"enabled", true}}; });
  engine::SimulationResult r;
  // The result is filled in by hand, so the test fixes the income shares directly and does not
  // depend on what a simulation would produce.
  for (int64_t y : {2026, 2027, 2028}) {
    engine::YearResult yr;
    yr.year = y;
    // The detail is optional and has to exist before the lines below can write into it.
    yr.trace.acaDetail = projection::AcaDetail{};
    r.yearResults.push_back(yr);
  }
  // The share is a ratio, so 4.2 is the 420% in the message. 2028 is over the limit as well at
  // 4.1, but one finding has to name one year, and 2027 has the higher share.
  r.yearResults[1].trace.acaDetail->fplPct = 4.2;
  r.yearResults[1].trace.acaDetail->magi = 65000;
  r.yearResults[2].trace.acaDetail->fplPct = 4.1;
  const auto found =
      runChecklist({plan, r, refData->typed, std::nullopt, 2026, refData->fingerprint(), testing::kToday});
  const Finding* f = findCode(found, "I10_ACA_CLIFF_RISK");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->title, "ACA 400% FPL cliff hit in 2027 (pre-ARP rules)");
  EXPECT_EQ(f->message,
            "In 2027 your projected ACA MAGI is $65,000 — 420% of FPL. Pre-ARP rules cliff at 400%: $1 over and the "
            "subsidy collapses to $0. Could cost $10K+ in lost credit that year.");
  // The same simulated years are reused with only this setting changed, so the finding disappears
  // because enhanced subsidies remove the cliff and not because income fell.
  const plan::Plan enhanced = editedPlan([](Json& p) {
    p["settings"]["acaSubsidy"] = {{"enabled", true}, {"enhancedSubsidies", true}};
  });
  EXPECT_EQ(
      findCode(runChecklist({enhanced, r, refData->typed, std::nullopt, 2026, refData->fingerprint(), testing::kToday}),
               "I10_ACA_CLIFF_RISK"),
      nullptr);
}

// Ann (born 1958-05-01, FRA 66 and 8 months) and Ben (born 1960-06-01, survivor FRA 67).
// Figures from 20 CFR 404.338-404.342 and SSA's survivor-reduction table: a PIA of 2,000
// claimed at 70 carries 40 months of 2/3 % delayed credit; a widower entitled at 60 gets
// 71.5 % of the PIA, under the 82.5 % floor of an early claim.
TEST(InteractionRules, SurvivorBenefitEstimateOfASocialSecurityStream) {
  struct Row {
    const char* what;
    PlanEdit edit;
    std::optional<SurvivorBenefitEstimate> want;
  };
  // 840 months is a claim at 70, 40 months after Ann's full retirement age of 800. 2,000 × (1 + 40
  // × 2/3%) gives about 2,533 a month.
  const auto couple = [](Json& p) {
    p["individuals"][0]["dateOfBirth"] = "1958-05-01";
    p["individuals"].push_back({{"id", "spouse"}, {"name", "Ben"}, {"dateOfBirth", "1960-06-01"}});
    p["income"][0]["ssaPia"] = 2000;
    p["income"][0]["ssaClaimAgeMonths"] = 840;
  };
  // The patch lands on the Social Security stream after the couple is set up. In a JSON merge
  // patch a null removes the key, so the rows that pass null test an absent PIA or claim age and
  // not a stored null.
  const auto coupleWith = [&](Json extra) {
    return [=](Json& p) {
      couple(p);
      p["income"][0].merge_patch(extra);
    };
  };
  // For the claim at 62, 71.5% of 2,000 is 1,430, below the 82.5% figure of 1,650, so the
  // reduction for the survivor's age decides. Ben's own stream is claimed at 804 months, exactly
  // his full retirement age, so Ann keeps the plain 1,000. The remaining rows expect no estimate
  // because an amount, a claim age, a single owner, the Social Security tax treatment or a second
  // person is lacking.
  const std::vector<Row> rows = {
      {"claimed at 70, the survivor past full retirement age keeps the delayed credits", couple,
       SurvivorBenefitEstimate{"Ben", 2533}},
      {"claimed at 62, the survivor entitled at 60", coupleWith({{"ssaClaimAgeMonths", 744}}),
       SurvivorBenefitEstimate{"Ben", 1430}},
      {"the spouse's stream is kept by the first person",
       coupleWith({{"attributedTo", "spouse"}, {"ssaPia", 1000}, {"ssaClaimAgeMonths", 804}}),
       SurvivorBenefitEstimate{"Ann", 1000}},
      {"no PIA", coupleWith({{"ssaPia", nullptr}}), std::nullopt},
      {"a PIA of 0", coupleWith({{"ssaPia", 0}}), std::nullopt},
      {"no claim age", coupleWith({{"ssaClaimAgeMonths", nullptr}}), std::nullopt},
      {"a joint stream", coupleWith({{"attributedTo", "joint"}}), std::nullopt},
      {"not taxed as Social Security", coupleWith({{"taxTreatment", "ordinary"}}), std::nullopt},
      {"a single person",
       [](Json& p) {
         p["income"][0]["ssaPia"] = 2000;
         p["income"][0]["ssaClaimAgeMonths"] = 840;
       },
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Kept in a local because the stream passed on below is a reference into this plan.
    const plan::Plan p = editedPlan(row.edit);
    // std::get throws if the first income is of another kind, so an edit in this table must leave
    // a recurring stream at index 0.
    const auto& entry = std::get<plan::RecurringIncome>(p.income[0].value);
    const auto got = survivorBenefitEstimate(p, entry);
    // Once both sides agree on whether there is an estimate, an empty one means the row is done,
    // and reading the values below is allowed.
    ASSERT_EQ(got.has_value(), row.want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->name, row.want->name);
    // The expected amounts are whole dollars while the result may carry cents, as with 2,533.33
    // against 2,533, so a difference of up to a dollar is accepted.
    EXPECT_NEAR(got->monthly, row.want->monthly, 1.0);
  }
}

}  // namespace
}  // namespace vel::health
