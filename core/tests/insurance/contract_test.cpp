// The annuity contract panel's core: the contract built from a quote or an estimate,
// the accounts that can fund it, the premium that closes the gap, the decision's
// sensitivity cases and the purchase sweep with its knee.
#include <gtest/gtest.h>

#include "insurance/annuity_decision.hpp"
#include "insurance/contract.hpp"
#include "plan/examples.hpp"
#include "refdata/store.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::insurance {
namespace {

// Small plans go through priceContract, and the contracts it returns then feed the purchase sweep
// and the sensitivity cases. The helpers retiree, inputs and pricing build one baseline, and the
// tests edit copies of it, so a failed row points at its own edits. contractFrom joins the two
// halves by pricing a contract on an example plan. The year is pinned to 2026 throughout, because
// ages, and the rates looked up by age, would otherwise move with the clock.
constexpr int64_t kYear = 2026;

// The id doubles as the description and the owner is fixed to the primary person, so a test can
// compare funding ids with the names it passed in.
Json account(const char* id, const char* bucket, double balance) {
  return {{"id", id}, {"description", id}, {"bucket", bucket}, {"balance", balance}, {"ownedBy", "primary"}};
}

// Pat, a man of 70 in 2026, with an IRA and a brokerage account.
plan::Plan retiree(Json extra = Json::object()) {
  // A birth date of 1 January 1956 makes Pat 70 in 2026. The expected incomes below rest on the
  // rate at that age, so moving this date changes them.
  Json part = {{"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1956-01-01"}, {"sex", "male"}}}},
               {"investments", {account("ira", "traditional-ira", 300000), account("brk", "taxable", 200000)}},
               {"retirement", {{"horizonYears", 20}}}};
  // A merge patch joins objects key by key but replaces arrays whole. Passing investments
  // therefore drops both default accounts, while passing horizonYears overwrites that one number
  // and keeps the rest.
  part.merge_patch(extra);
  return support::planRecord(part);
}

// Only the start year is set, so the tests lean on the defaults of ContractInputs: an estimate,
// life only, with a premium of 250,000. Changing a default there shifts the expected incomes here.
ContractInputs inputs() {
  ContractInputs in;
  in.startYear = kYear;
  return in;
}

// The gap fields stay at their defaults. The gap target test fills in either the yearly path or
// the monthly figure on its own copy.
ContractPricingArgs pricing() {
  ContractPricingArgs a;
  a.currentYear = kYear;
  a.qlacPremiumLimit = 210000;
  return a;
}

// The match is on the whole message, so rewording an issue in the pricing code means rewording it
// here too. A check that an issue is absent would otherwise pass for the wrong reason.
bool hasIssue(const PricedContract& p, const std::string& message) {
  for (const ContractIssue& i : p.issues)
    if (i.message == message) return true;
  return false;
}

const std::string kNoIncome = "Enter the monthly income the contract pays.";

TEST(ContractPricing, EstimateAndQuoteModes) {
  struct Case {
    const char* name;
    // Each edit is a plain function pointer, so the lambdas in the table cannot capture anything.
    // They can still use kYear because it is a constant at namespace scope.
    void (*edit)(ContractInputs&);
    double monthly;
    bool colaNotPriced, deferralNotPriced;
  };
  // 750 a month per 100,000 for a man of 70, life only (the published rates).
  const Case cases[] = {
      {"estimate, income this year", [](ContractInputs&) {}, 1875, false, false},
      {"estimate, COLA of 0 is level", [](ContractInputs& in) { in.colaRate = 0.0; }, 1875, false, false},
      {"estimate, 10 years certain", [](ContractInputs& in) { in.form = ContractPayoutForm::life_10_certain; }, 1810,
       false, false},
      {"estimate, any COLA prices nothing", [](ContractInputs& in) { in.colaRate = 0.02; }, 0, true, false},
      // The immediate rate at 80 (1,150) would pay 2,875 for income deferred ten years.
      {"estimate, deferred start prices nothing", [](ContractInputs& in) { in.startYear = kYear + 10; }, 0, false,
       true},
      {"quote, deferred start takes the quote",
       [](ContractInputs& in) {
         // A quote brings its own income, so the ten-year deferral that stops an estimate raises
         // no flag here.
         in.mode = ContractSourceMode::quote;
         in.startYear = kYear + 10;
         in.quotedMonthlyIncome = 2400;
       },
       2400, false, false},
      {"quote with a COLA takes the quote",
       [](ContractInputs& in) {
         // This is the same 2% that leaves an estimate unpriced. With a quote the 1,500 is taken
         // as entered and colaNotPriced stays false.
         in.mode = ContractSourceMode::quote;
         in.colaRate = 0.02;
         in.quotedMonthlyIncome = 1500;
       },
       1500, false, false},
      {"quote left blank", [](ContractInputs& in) { in.mode = ContractSourceMode::quote; }, 0, false, false},
  };
  const plan::Plan plan = retiree({{"retirement", {{"horizonYears", 30}}}});
  for (const Case& c : cases) {
    // Fresh inputs for each row keep one case's edit from leaking into the next.
    ContractInputs in = inputs();
    c.edit(in);
    const PricedContract p = priceContract(plan, in, pricing());
    // The default premium gives 250,000 / 100,000 × 750 = 1,875 a month. Ten years certain pays
    // less, 1,810, which is 724 per 100,000.
    EXPECT_NEAR(p.contract.monthlyIncome, c.monthly, 1e-9) << c.name;
    EXPECT_EQ(p.colaNotPriced, c.colaNotPriced) << c.name;
    EXPECT_EQ(p.deferralNotPriced, c.deferralNotPriced) << c.name;
    // The missing-income issue appears exactly when the income is zero, whether the cause is an
    // unpriced COLA, a deferred start or a blank quote.
    EXPECT_EQ(hasIssue(p, kNoIncome), c.monthly == 0) << c.name;
  }

  ContractInputs quote = inputs();
  quote.mode = ContractSourceMode::quote;
  quote.quotedMonthlyIncome = 1500;
  const PricedContract unnamed = priceContract(plan, quote, pricing());
  // A quote without an insurer or a date is still priced, and its provenance gets readable
  // placeholder words instead of blanks.
  EXPECT_EQ(unnamed.contract.provenance.insurer, "unnamed insurer");
  EXPECT_EQ(unnamed.contract.provenance.quotedOn, "undated");
  quote.insurer = "Mutual of Somewhere";
  quote.quotedOn = "2026-11-02";
  const PricedContract named = priceContract(plan, quote, pricing());
  EXPECT_EQ(named.contract.provenance.insurer, "Mutual of Somewhere");
  EXPECT_EQ(named.contract.provenance.quotedOn, "2026-11-02");
  EXPECT_TRUE(named.issues.empty());
  // An estimate has no insurer at all, not even the placeholder, which keeps it distinct from an
  // unnamed quote.
  EXPECT_FALSE(priceContract(plan, inputs(), pricing()).contract.provenance.insurer);
}

TEST(ContractPricing, FormsSetOwnerSurvivorAndCertainPeriod) {
  struct Case {
    ContractPayoutForm form;
    ContractLife life;
    ContractOwner owner;
    double survivor;
    std::optional<int64_t> certain;
  };
  // Two rows ask for the spouse on a plan with one person. Life only keeps the spouse as owner,
  // while the joint form makes the owner joint whatever life was chosen. The survivor share is a
  // fraction, so 1 means the full income continues.
  const Case cases[] = {
      {ContractPayoutForm::life_only, ContractLife::spouse, ContractOwner::spouse, 0, std::nullopt},
      {ContractPayoutForm::life_10_certain, ContractLife::primary, ContractOwner::primary, 0, 10},
      {ContractPayoutForm::life_20_certain, ContractLife::primary, ContractOwner::primary, 0, 20},
      {ContractPayoutForm::joint_100, ContractLife::spouse, ContractOwner::joint, 1, std::nullopt},
  };
  const plan::Plan single = retiree();
  for (const Case& c : cases) {
    ContractInputs in = inputs();
    in.form = c.form;
    in.whoseLife = c.life;
    const PricedContract p = priceContract(single, in, pricing());
    EXPECT_EQ(p.contract.ownedBy, c.owner);
    EXPECT_EQ(p.contract.survivorPercent, c.survivor);
    // A form without a guarantee has no value here, which is different from a guarantee of zero
    // years.
    EXPECT_EQ(p.contract.periodCertainYears, c.certain);
    EXPECT_EQ(hasIssue(p, "A joint-life contract needs two people on the plan."), c.owner == ContractOwner::joint);
    // A choice matching nobody prices the first person's life.
    EXPECT_EQ(p.annuitantAge, 70);
  }
}

TEST(ContractPricing, FundingAccountsFollowTheTaxTreatment) {
  const plan::Plan taxableOnly = retiree({{"investments", {account("brk", "taxable", 200000)}}});
  ContractInputs in = inputs();
  PricedContract p = priceContract(taxableOnly, in, pricing());
  // This flag looks across tax treatments, while the eligible list covers only the chosen one. A
  // brokerage account cannot fund the default treatment, so the flag is true although the list is
  // empty.
  EXPECT_TRUE(p.anyAccountCanFund);
  EXPECT_TRUE(p.eligibleAccountIds.empty());
  EXPECT_EQ(p.contract.fundingAccountId, "");
  EXPECT_TRUE(hasIssue(p, "Pick an account to fund the premium from."));
  in.taxQualification = ContractTaxQualification::nonqualified;
  // 150,000 fits within the brokerage account's 200,000, which the default 250,000 would not. The
  // block ends by expecting no issues at all.
  in.premium = 150000;
  p = priceContract(taxableOnly, in, pricing());
  EXPECT_EQ(p.eligibleAccountIds, std::vector<std::string>{"brk"});
  EXPECT_EQ(p.contract.fundingAccountId, "brk");
  EXPECT_TRUE(p.issues.empty());

  // The last choice stays while it can fund the treatment, else the first eligible one.
  const plan::Plan twoIras = retiree(
      {{"investments", {account("ira", "traditional-ira", 300000), account("ira2", "traditional-ira", 300000)}}});
  ContractInputs pick = inputs();
  // The second account is chosen on purpose: getting it back shows that the choice was kept, not
  // that the first eligible account was taken.
  pick.fundingAccountId = "ira2";
  EXPECT_EQ(priceContract(twoIras, pick, pricing()).contract.fundingAccountId, "ira2");
  pick.fundingAccountId = "gone";
  EXPECT_EQ(priceContract(twoIras, pick, pricing()).contract.fundingAccountId, "ira");

  const plan::Plan rothOnly = retiree({{"investments", {account("roth", "roth-ira", 200000)}}});
  EXPECT_FALSE(priceContract(rothOnly, inputs(), pricing()).anyAccountCanFund);
}

TEST(ContractPricing, GapTargetPricesAnImmediateStartOnly) {
  const plan::Plan plan = retiree();
  ContractPricingArgs a = pricing();
  // The largest gap sits in the middle year, so taking the first or last row would fail. 22,500 /
  // 12 = 1,875 a month, and at 750 per 100,000 that needs a premium of 250,000.
  a.gapPath = std::vector<decisions::IncomeGapRow>{{2026, 12000}, {2027, 22500}, {2028, 18000}};
  const PricedContract withPath = priceContract(plan, inputs(), a);
  ASSERT_TRUE(withPath.gapTarget);
  EXPECT_NEAR(withPath.gapTarget->monthly, 1875, 1e-9);
  EXPECT_EQ(withPath.gapTarget->bindingYear, 2027);
  EXPECT_NEAR(withPath.gapTarget->premium, 250000, 1e-6);

  ContractPricingArgs headline = pricing();
  // A single monthly figure has no years behind it, so the target carries no binding year. 750 a
  // month costs exactly 100,000.
  headline.gapMonthly = 750;
  const PricedContract first = priceContract(plan, inputs(), headline);
  ASSERT_TRUE(first.gapTarget);
  EXPECT_FALSE(first.gapTarget->bindingYear);
  EXPECT_NEAR(first.gapTarget->premium, 100000, 1e-6);

  ContractInputs later = inputs();
  // A deferred start, like the COLA below, has no estimated rate, so there is nothing to turn the
  // gap into a premium with.
  later.startYear = kYear + 5;
  EXPECT_FALSE(priceContract(plan, later, a).gapTarget);
  ContractInputs cola = inputs();
  cola.colaRate = 0.03;
  EXPECT_FALSE(priceContract(plan, cola, a).gapTarget);
  // With no gap to close the target is absent, not a premium of zero.
  headline.gapMonthly = 0;
  EXPECT_FALSE(priceContract(plan, inputs(), headline).gapTarget);
}

SweepPoint point(double premium, double coverage) {
  SweepPoint p;
  p.premium = premium;
  p.minCoverage = coverage;
  return p;
}

std::vector<SweepPoint> sizes(const std::vector<double>& coverage) {
  // The last size is 50,000 above the one before, twice the usual step, so gains have to be
  // compared per dollar and not per point. Coverage may hold at most seven values, because each
  // one indexes this array.
  const double premiums[] = {25000, 50000, 75000, 100000, 125000, 150000, 200000};
  std::vector<SweepPoint> out;
  for (size_t i = 0; i < coverage.size(); ++i) out.push_back(point(premiums[i], coverage[i]));
  return out;
}

TEST(PurchaseSweep, KneeOfThePoints) {
  struct Case {
    const char* name;
    std::vector<SweepPoint> points;
    bool alreadyCovered;
    std::optional<double> knee;
  };
  const Case cases[] = {
      // Steps of 0.30, 0.30, 0.20, 0.05, 0.02 per 25,000 and 0.02 per 50,000: the last
      // step at or above a third of the best (0.10) ends at 100,000.
      {"the worked knee", sizes({0.10, 0.40, 0.70, 0.90, 0.95, 0.97, 0.99}), false, 100000},
      {"still climbing at the largest size", sizes({0.10, 0.20, 0.30, 0.40, 0.50, 0.60, 0.80}), false, std::nullopt},
      {"already covered", sizes({1, 1, 1, 1, 1, 1, 1}), true, std::nullopt},
      {"flat coverage", sizes({0.5, 0.5, 0.5, 0.5}), false, std::nullopt},
      {"two points", sizes({0.1, 0.6}), false, std::nullopt},
      {"a step of exactly a third counts", sizes({0.0, 0.3, 0.4, 0.41}), false, 75000},
  };
  // In the climbing case the last gain of 0.20 over 50,000 equals 0.10 per 25,000, as good as the
  // best step, so no knee is reported. In the final case the steps are 0.30, 0.10 and 0.01: 0.10
  // just meets a third of 0.30, which puts the knee at 75,000.
  for (const Case& c : cases) EXPECT_EQ(purchaseKnee(c.points, c.alreadyCovered), c.knee) << c.name;
}

decisions::SearchContext context() { return decisions::SearchContext{refdata::bundledRefData(), kYear, nullptr}; }

plan::Plan example(const char* id) { return plan::buildExamplePlan(id, "2026-05-01T09:30:00.000Z"); }

// The issues found in pricing are dropped here, so a caller that depends on a priced income has to
// check for it.
GuaranteedIncomeContract contractFrom(const plan::Plan& plan, double premium, const char* account) {
  ContractInputs in = inputs();
  in.premium = premium;
  in.fundingAccountId = account;
  return priceContract(plan, in, pricing()).contract;
}

TEST(PurchaseSweep, SizesAboveTheBalanceAreSkipped) {
  const plan::Plan plan = example("pension-couple");  // its 401(k) holds 380,000
  const GuaranteedIncomeContract c = contractFrom(plan, 200000, "k1");
  ASSERT_GT(c.monthlyIncome, 0);
  // The third argument is income per dollar of premium. The sweep multiplies it by each size,
  // which is why income must scale in a straight line below.
  const auto sweep = sweepPurchaseSizes(plan, c, c.monthlyIncome / c.premium, context());
  ASSERT_TRUE(sweep);
  std::vector<double> premiums;
  for (const SweepPoint& p : sweep->points) premiums.push_back(p.premium);
  EXPECT_EQ(premiums, (std::vector<double>{50000, 100000, 150000, 200000, 250000, 300000}));  // not 400,000
  // Coverage may level off as the premium grows, so equal neighbours pass. Liquid money must fall
  // at every step, because each larger premium takes more out of the account.
  for (size_t i = 1; i < sweep->points.size(); ++i) {
    EXPECT_GE(sweep->points[i].minCoverage, sweep->points[i - 1].minCoverage);
    EXPECT_LT(sweep->points[i].liquidAfter, sweep->points[i - 1].liquidAfter);
    EXPECT_NEAR(sweep->points[i].monthlyIncome, sweep->points[i].premium * c.monthlyIncome / c.premium, 1e-6);
  }
  EXPECT_FALSE(sweepPurchaseSizes(plan, c, 0, context()));
  GuaranteedIncomeContract none = c;
  // The rate passed with this contract is positive, so the zero premium alone must be what stops
  // the sweep.
  none.premium = 0;
  EXPECT_FALSE(sweepPurchaseSizes(plan, none, 0.007, context()));
}

// Row order is kept, so the expectations below pin the order of the cases as well as their
// presence.
std::vector<std::string> rowIds(const SensitivityResult& r) {
  std::vector<std::string> out;
  for (const SensitivityRow& row : r.rows) out.emplace_back(toString(row.id));
  return out;
}

TEST(AnnuitySensitivity, CasesThatApplyToThePlan) {
  const auto objective = health::ClientObjective::income_certainty;
  const plan::Plan couple = example("pension-couple");
  const auto both = annuitySensitivity(couple, contractFrom(couple, 150000, "k1"), objective, context());
  ASSERT_TRUE(both);
  EXPECT_EQ(rowIds(*both), (std::vector<std::string>{"inflation-high", "payout-worse", "payout-better", "life-short",
                                                     "life-long", "survivor-first-death"}));
  for (const SensitivityRow& r : both->rows) EXPECT_EQ(r.holds, r.category == both->baselineCategory) << r.label;
  // Each row that changes the decision category has one reversal, and rows that hold have none.
  EXPECT_EQ(both->reversals.size(),
            static_cast<size_t>(
                std::count_if(both->rows.begin(), both->rows.end(), [](const SensitivityRow& r) { return !r.holds; })));

  // A plan that already has a survivor scenario is not given a second death.
  const plan::Plan scenario = example("survivor-scenario-couple");
  const auto five = annuitySensitivity(scenario, contractFrom(scenario, 100000, "k1"), objective, context());
  ASSERT_TRUE(five);
  EXPECT_EQ(five->rows.size(), 5u);
  EXPECT_EQ(rowIds(*five).back(), "life-long");

  // An invalid contract gives no result at all.
  GuaranteedIncomeContract tooBig = contractFrom(couple, 150000, "k1");
  // The premium is raised after pricing, past the 380,000 in the account, so the analysis itself
  // has to reject the contract.
  tooBig.premium = 900000;
  EXPECT_FALSE(annuitySensitivity(couple, tooBig, objective, context()));
  EXPECT_FALSE(decisionCategoryFor(couple, tooBig, objective, context()));
}

TEST(AnnuitySensitivity, LongerLifeStopsAtTheHorizonLimit) {
  struct Case {
    int64_t horizon;
    bool hasRow;
    std::optional<std::string> note;
  };
  // The case adds ten years and stops at 60. From 35 it reaches 45 in full, from 55 only five
  // years are left, and from 60 none are, so the row is dropped.
  const Case cases[] = {
      {35, true, std::nullopt},
      {55, true, "Only 5 years longer here: a plan can run at most 60 years."},
      {60, false, std::nullopt},
  };
  for (const Case& c : cases) {
    plan::Plan plan = example("pension-couple");
    plan.retirement.horizonYears = c.horizon;
    const auto r = annuitySensitivity(plan, contractFrom(plan, 150000, "k1"), health::ClientObjective::income_certainty,
                                      context());
    ASSERT_TRUE(r) << c.horizon;
    const auto ids = rowIds(*r);
    const auto at = std::find(ids.begin(), ids.end(), "life-long");
    // This has to stop the test on failure, because the lines below use the position found to
    // index the rows.
    ASSERT_EQ(at != ids.end(), c.hasRow) << c.horizon;
    if (c.hasRow) {
      EXPECT_EQ(r->rows[static_cast<size_t>(at - ids.begin())].note, c.note) << c.horizon;
      EXPECT_TRUE(r->notes.empty());
    } else {
      // A shortened case explains itself on its own row. A dropped case has no row to carry the
      // reason, so it goes to the result's notes.
      ASSERT_EQ(r->notes.size(), 1u);
      EXPECT_EQ(r->notes[0],
                "“Life 10 years longer” is left out: this plan already runs 60 years, the longest horizon a plan can "
                "hold.");
    }
  }
}

}  // namespace
}  // namespace vel::insurance
