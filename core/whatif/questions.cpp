// The catalogue as data. Each requirement names one condition on the plan; several
// questions share a condition under their own label. The order of questions is the
// catalogue order; the order of a question's inputs is the order they are shown.
#include "whatif/questions.hpp"

#include <algorithm>
#include <variant>

#include "whatif/answers.hpp"

namespace vel::whatif {

namespace {

using plan::Bucket;

// Names the tests that can be run on a plan. The question table refers to a condition by its
// enumerator, met() turns it into a yes or no, and hrefOf() turns it into a link to the screen
// where the input is entered. A new enumerator therefore needs a case in met(), and one in
// hrefOf() too unless /assets is the right screen. Nothing here depends on the numeric values, so
// the sequence of the enumerators carries no meaning.
enum class Cond {
  individual,
  twoIndividuals,
  sexAndEthnicity,
  childOrEvent,
  budget,
  // "Optional" here is the priority of a budget line. It is unrelated to the optional list of a
  // question, and spending-changes-with-age in fact has this condition as a needed one.
  optionalBudgetLine,
  investment,
  investmentOrIncome,
  twoInvestments,
  contributionSource,
  overflowToRoth,
  employerMatch,
  taxDeferred,
  iraBasis,
  rothAccount,
  employerPlan,
  nuaElection,
  taxableWithBalance,
  hsa,
  annuityAccount,
  expenseRatio,
  glidepath,
  equityGrant,
  cashAccount,
  policy,
  income,
  socialSecurity,
  twoSocialSecurity,
  divorcedSpouse,
  // Met by any plan, even an empty one. The inheritance question uses it as its sole requirement,
  // so that question is ready from the start while still giving the reader a link to follow.
  always,
  medicalPremium,
  home,
  helocOrReverse,
  trackedLoan,
  // Reads the same field as stateSelected, so the two are met or unmet together. They stay
  // separate enumerators so that a question can name the one that suits its wording.
  taxesConfigured,
  stateSelected,
  qcdEnabled,
  ssReduction,
  survivorScenario,
  consumptionSmoothing,
  guardrails,
  ltcScenario,
  bequestGoal,
  lifetimeGift,
  heir,
};

// Stops at the first investment that satisfies the predicate. An empty list gives false, so
// conditions built on this are unmet for a plan without investments. One account has to satisfy
// the whole predicate by itself: a balance on one account and the right bucket on another do not
// add up to a match.
template <class Pred>
bool anyInvestment(const plan::Plan& p, Pred pred) {
  return std::any_of(p.investments.begin(), p.investments.end(), pred);
}

// Returns a count instead of a yes or no because two conditions share it with different
// thresholds, at least 1 and at least 2. It counts streams, not owners. A plan with one salary and
// one Social Security stream gives 1, which meets socialSecurity but not twoSocialSecurity.
int socialSecurityStreams(const plan::Plan& p) {
  int n = 0;
  for (const plan::IncomeStream& s : p.income) {
    // get_if yields null when the stream holds another kind of income, so the null check below
    // must come before the tax treatment is read. Streams of other kinds are skipped, not treated
    // as errors.
    const auto* r = std::get_if<plan::RecurringIncome>(&s.value);
    if (r && r->taxTreatment == plan::TaxTreatment::social_security) ++n;
  }
  return n;
}

// Decides one condition from the plan alone, with no memory of earlier calls, so it gives fresh
// results after the plan is edited. The switch has no default label, which lets a compiler warn
// when an enumerator is added without a case. Many cases test that something was entered, while
// some also demand an amount above zero; that difference matters when a case is copied for a new
// condition.
bool met(Cond c, const plan::Plan& p) {
  switch (c) {
    case Cond::individual: return !p.individuals.empty();
    case Cond::twoIndividuals: return p.individuals.size() >= 2;
    // all_of is true for an empty list, so this condition also holds when nobody has been entered.
    // With two people, both need both fields: one person lacking an ethnicity makes it false. The
    // question that uses it, living-longer, lists it as optional and separately needs an
    // individual, so it cannot make that question ready.
    case Cond::sexAndEthnicity:
      return std::all_of(p.individuals.begin(), p.individuals.end(),
                         [](const plan::Individual& i) { return i.sex.has_value() && i.ethnicity.has_value(); });
    case Cond::childOrEvent: return !p.children.empty() || !p.oneTimeEvents.empty();
    case Cond::budget: return !p.budget.empty();
    case Cond::optionalBudgetLine:
      return std::any_of(p.budget.begin(), p.budget.end(),
                         [](const plan::BudgetLineItem& l) { return l.priority == plan::Priority::Optional; });
    case Cond::investment: return !p.investments.empty();
    // Either list is enough. A plan with a pension stream and no accounts meets this, where the
    // plain investment condition would not.
    case Cond::investmentOrIncome: return !p.investments.empty() || !p.income.empty();
    case Cond::twoInvestments: return p.investments.size() >= 2;
    case Cond::contributionSource:
      return anyInvestment(p, [](const plan::Investment& i) { return i.contributionSource.hasValue(); });
    // Two steps: find an account whose contribution source names an overflow account, then find
    // the account with that id and check that its bucket is a Roth destination. Both have to hold
    // for the same pair, so having a Roth account somewhere in the plan is not enough.
    case Cond::overflowToRoth:
      return anyInvestment(p, [&](const plan::Investment& i) {
        // value() gives a pointer that can be null, so it is tested before the overflow id is read
        // through it.
        const auto* src = i.contributionSource.value();
        if (!src || !src->overflowAccountId) return false;
        // The source stores only the id of the overflow account, so the investments are searched
        // again to learn its bucket. An id that matches no account yields false, the same as
        // having no overflow set.
        return anyInvestment(p, [&](const plan::Investment& d) {
          return d.id == *src->overflowAccountId && answers::isRothDestinationBucket(d.bucket);
        });
      });
    // A match can be given as a flat amount in today's dollars or as a list of tiers, and either
    // one is enough. A flat amount of 0 with a tier list that exists but is empty counts as no
    // match.
    case Cond::employerMatch:
      return anyInvestment(p, [](const plan::Investment& i) {
        const auto* tiers = i.employerMatchTiers.value();
        return i.employerMatchTodayDollars > 0 || (tiers && !tiers->empty());
      });
    case Cond::taxDeferred:
      return anyInvestment(p, [](const plan::Investment& i) { return answers::isTaxDeferredBucket(i.bucket); });
    // hasValue() comes first because the second half dereferences the value. A basis entered as 0
    // leaves the condition unmet, since there are then no nondeductible contributions to speak of.
    case Cond::iraBasis:
      return anyInvestment(p,
                           [](const plan::Investment& i) { return i.iraBasis.hasValue() && *i.iraBasis.value() > 0; });
    case Cond::rothAccount:
      return anyInvestment(p, [](const plan::Investment& i) { return answers::isRothDestinationBucket(i.bucket); });
    // Compares against three named buckets instead of calling one of the bucket helpers from
    // answers. An employer plan kept under a different bucket would have to be added here to
    // count.
    case Cond::employerPlan:
      return anyInvestment(p, [](const plan::Investment& i) {
        return i.bucket == Bucket::_401k || i.bucket == Bucket::_403b || i.bucket == Bucket::tsp;
      });
    // Tests only that an election is present. Its contents are not looked at.
    case Cond::nuaElection: return anyInvestment(p, [](const plan::Investment& i) { return i.nuaElection.hasValue(); });
    // The bucket and the positive balance must belong to the same account. A taxable account at 0
    // does not count, nor does a funded account in another bucket.
    case Cond::taxableWithBalance:
      return anyInvestment(p, [](const plan::Investment& i) { return i.bucket == Bucket::taxable && i.balance > 0; });
    case Cond::hsa: return anyInvestment(p, [](const plan::Investment& i) { return i.bucket == Bucket::hsa; });
    case Cond::annuityAccount:
      return anyInvestment(p, [](const plan::Investment& i) { return i.bucket == Bucket::annuity_cash_value; });
    // An absent ratio and a ratio of 0 are both unmet. The presence check has to stay on the left,
    // because the right side dereferences the optional.
    case Cond::expenseRatio:
      return anyInvestment(p, [](const plan::Investment& i) { return i.expenseRatio && *i.expenseRatio > 0; });
    case Cond::glidepath: return anyInvestment(p, [](const plan::Investment& i) { return i.glidepath.has_value(); });
    case Cond::equityGrant: return !p.equityGrants.empty();
    case Cond::cashAccount: return !p.cashAccounts.empty();
    case Cond::policy: return !p.policies.empty();
    case Cond::income: return !p.income.empty();
    case Cond::socialSecurity: return socialSecurityStreams(p) >= 1;
    case Cond::twoSocialSecurity: return socialSecurityStreams(p) >= 2;
    // Goes through the income streams instead of the individuals, because the divorced-spouse
    // benefit is stored on a recurring income stream. The lambda's null test on r keeps other
    // kinds of income from being dereferenced.
    case Cond::divorcedSpouse:
      return std::any_of(p.income.begin(), p.income.end(), [](const plan::IncomeStream& s) {
        const auto* r = std::get_if<plan::RecurringIncome>(&s.value);
        return r && r->divorcedSpouseBenefit.hasValue();
      });
    case Cond::always: return true;
    // Premiums are held in three lists, one combined and one for each of two individuals. A single
    // entry in any of them is enough.
    case Cond::medicalPremium:
      return !p.medical.combined.empty() || !p.medical.individual1.empty() || !p.medical.individual2.empty();
    case Cond::home: return !p.homes.empty();
    case Cond::helocOrReverse:
      return std::any_of(p.homes.begin(), p.homes.end(),
                         [](const plan::Home& h) { return h.heloc.has_value() || h.reverseMortgage.has_value(); });
    // A loan counts when its balance and its rate are both there on the same home or the same
    // vehicle. A mortgage with a balance but no rate, next to a vehicle loan with a rate but no
    // balance, leaves this unmet. Homes are searched first, and vehicles only if no home matches.
    case Cond::trackedLoan:
      return std::any_of(p.homes.begin(), p.homes.end(),
                         [](const plan::Home& h) {
                           // The mortgage itself is checked first because the two reads after it
                           // go through it. A home owned outright therefore falls through as
                           // false.
                           return h.mortgage && h.mortgage->currentBalance && h.mortgage->interestRate;
                         }) ||
             std::any_of(p.vehicles.begin(), p.vehicles.end(),
                         [](const plan::Vehicle& v) { return v.loanBalance && v.loanInterestRate; });
    // A plan record always carries a filing status (the schema requires one), so the
    // tax settings count as configured once the state is chosen as well.
    case Cond::taxesConfigured: return !p.taxes.state.empty();
    case Cond::stateSelected: return !p.taxes.state.empty();
    // Reads the enabled switch and not whether details were filled in, as ssReduction and
    // bequestGoal do too. Turning the switch off makes the condition unmet even if its settings
    // remain in the plan.
    case Cond::qcdEnabled: return p.retirement.qcd.enabled;
    case Cond::ssReduction: return p.retirement.ssReduction.enabled;
    case Cond::survivorScenario: return p.retirement.survivorScenario.has_value();
    // This and guardrails look at the same variant, which holds one spending policy at a time. At
    // most one of the two can be met, and a plan on another policy meets neither.
    case Cond::consumptionSmoothing:
      return std::holds_alternative<plan::ConsumptionSmoothingSpending>(p.retirement.spendingPolicy.value);
    case Cond::guardrails:
      return std::holds_alternative<plan::GuytonKlingerSpending>(p.retirement.spendingPolicy.value);
    case Cond::ltcScenario: return !p.ltcScenarios.empty();
    case Cond::bequestGoal: return p.retirement.bequestGoal.enabled;
    case Cond::lifetimeGift: return !p.lifetimeGifts.empty();
    case Cond::heir: return !p.heirs.empty();
  }
  // Each enumerator returns inside the switch, so this is reached only by a value outside the
  // enumeration. It also gives the function a return on that path, and an unknown condition counts
  // as unmet.
  return false;
}

// Where each condition's input is entered, as a bare path or a full link.
const char* hrefOf(Cond c) {
  // Related conditions share a screen, so many cases fall through to one return. Bare paths such
  // as /income are given a position on the page later, by withAddAnchor(); the links that already
  // carry a tab or a fragment are complete as they stand.
  switch (c) {
    case Cond::individual:
    case Cond::twoIndividuals:
    case Cond::sexAndEthnicity:
    case Cond::childOrEvent: return "/individuals";
    case Cond::budget:
    case Cond::optionalBudgetLine: return "/budget";
    case Cond::income:
    case Cond::socialSecurity:
    case Cond::twoSocialSecurity:
    case Cond::divorcedSpouse:
    // Grouped with the income conditions because its one use, the inheritance question, is
    // modelled by a stream on the income screen. A second question using this condition would be
    // sent there as well.
    case Cond::always: return "/income";
    case Cond::medicalPremium: return "/medical";
    case Cond::home:
    case Cond::helocOrReverse:
    case Cond::trackedLoan: return "/housing";
    case Cond::taxesConfigured:
    case Cond::stateSelected: return "/taxes";
    // A full link with its own tab and fragment. It is not a key in withAddAnchor(), so it reaches
    // the reader unchanged, whereas plain /taxes would be moved to the filing status field.
    case Cond::qcdEnabled: return "/taxes?tab=adjustments#pa-qcd";
    case Cond::ssReduction: return "/taxes?tab=adjustments#pa-ss-reduction";
    case Cond::survivorScenario: return "/what-if?tab=survivor";
    case Cond::consumptionSmoothing:
    case Cond::guardrails: return "/withdrawal-strategy";
    case Cond::ltcScenario: return "/ltc-funding";
    case Cond::bequestGoal:
    case Cond::lifetimeGift:
    case Cond::heir: return "/estate";
    // Catches the conditions on investments, and also investmentOrIncome, equityGrant, cashAccount
    // and policy. Because of this default a compiler may stay silent about a new condition with no
    // case here, and its link would simply lead to /assets.
    default: return "/assets";
  }
}

// Pairs the test with the words shown for it. The label has no part in the test: met() sees cond
// alone, so rewording a label never changes whether a requirement is met, and two questions with
// one condition get the same result under different labels.
struct Req {
  Cond cond;
  const char* label;
};

// One row of the catalogue. The table fills it by position, so the fields must keep this order or
// the rows must be changed with them. For example, rent-a-room is given as 5, true, one needed
// condition and an empty optional list.
struct Entry {
  // Joins this row to the other tables: answer links, follow-up questions, the answered list and
  // the condition map are matched to it by exact text. Renaming an id here means renaming it there
  // too, since a mismatch drops the extra silently instead of failing. It must also be unique,
  // because conditionsById() keeps one entry per id.
  const char* id;
  const char* label;
  // An index into scenarioGroups(), counted from 0. It has to be 0 to 5, as the lookup there has
  // no bounds check. The rows need not be sorted by it.
  int group;
  // True gives the question partial support in the public list, false gives it full support. It
  // plays no part in readiness.
  bool partial;
  // Each of these must be met for the question to be ready.
  std::vector<Req> needed;
  // These are reported with their status but never hold the question back.
  std::vector<Req> optional;
};

// Labels the catalogue repeats.
constexpr const char* kIndividuals = "Individuals entered";
// Used with Cond::individual, the same condition as kIndividuals. The wording tells the reader
// which detail the question draws on.
constexpr const char* kBirthDates = "Individuals' birth dates entered";
constexpr const char* kTwo = "Two individuals";
constexpr const char* kBudget = "Budget entered";
constexpr const char* kInvestments = "Investments entered";
constexpr const char* kAccount = "At least one investment account";
constexpr const char* kStream = "At least one income stream";
constexpr const char* kSocialSecurity = "A Social Security income stream";
constexpr const char* kTaxDeferred = "A tax-deferred account";
constexpr const char* kHome = "A home entered";
constexpr const char* kPensionStream = "An income stream representing the pension";

// Builds the table on the first call and returns the same object afterwards. Keeping it inside a
// function means it is ready whenever another static asks for it, whatever the order of
// initialization. scenarioQuestions() and conditionsById() both walk this table, which is what
// keeps their requirement lists in step.
const std::vector<Entry>& entries() {
  using C = Cond;
  static const std::vector<Entry> list = {
      // Retirement timing
      {"afford-retire-now",
       "Can I afford to retire now?",
       0,
       false,
       {{C::individual, kIndividuals}, {C::budget, kBudget}, {C::investmentOrIncome, "Investments or income entered"}},
       {}},
      {"how-much-do-i-need",
       "How much do I need before I can retire?",
       0,
       false,
       {{C::budget, kBudget}, {C::investment, kInvestments}},
       {}},
      {"retire-earlier",
       "What happens if I retire earlier?",
       0,
       false,
       {{C::budget, kBudget}, {C::investment, kInvestments}},
       {{C::socialSecurity, "Social Security income (for claim-age interplay)"}}},
      {"retire-later",
       "What happens if I work longer?",
       0,
       false,
       {{C::budget, kBudget}, {C::investment, kInvestments}},
       {}},
      {"semi-retire-part-time", "Can I semi-retire or work part-time?", 0, false, {{C::income, kStream}}, {}},
      {"career-break-sabbatical",
       "Can I take a career break or sabbatical?",
       0,
       true,
       {{C::income, "At least one income stream to pause"}},
       {}},
      {"fi-without-retiring",
       "Can I achieve financial independence without formally retiring?",
       0,
       true,
       {{C::investment, kInvestments}, {C::budget, kBudget}},
       {}},
      {"best-retirement-age",
       "What retirement age gives me the best trade-off?",
       0,
       false,
       {{C::budget, kBudget}, {C::investment, kInvestments}},
       {}},
      {"what-must-change",
       "What must change if I am not on track?",
       0,
       true,
       {{C::budget, kBudget}, {C::investment, kInvestments}},
       {}},
      {"encore-career",
       "Can I take a \"retirement job\" or encore career after I've fully retired?",
       0,
       true,
       {{C::income, kStream}},
       {}},
      {"severance-buyout",
       "What if I take a severance package or early-retirement buyout?",
       0,
       true,
       {{C::income, "A pension to compare against, or a one-time 'lump sum' income stream for a severance"}},
       {}},
      // Saving
      {"how-much-to-save", "How much should I save each month or year?", 1, true, {{C::investment, kAccount}}, {}},
      {"increase-savings-rate",
       "What happens if I increase my savings rate?",
       1,
       false,
       {{C::contributionSource, "At least one investment account with a contribution source"}},
       {}},
      {"next-dollar-account",
       "Which account should receive my next dollar?",
       1,
       true,
       {{C::twoInvestments, "Two or more investment accounts"}},
       {}},
      {"roth-vs-pretax",
       "Should I contribute pre-tax or Roth?",
       1,
       false,
       {{C::contributionSource, "A pre-tax contribution already set up on an account"}},
       {}},
      {"max-employer-match",
       "Should I maximize my employer match first?",
       1,
       false,
       {{C::employerMatch, "An account with an employer match configured"}},
       {}},
      {"catch-up-contributions",
       "Can I make catch-up contributions?",
       1,
       false,
       {{C::contributionSource, "An account with a contribution source"}, {C::individual, kBirthDates}},
       {}},
      {"backdoor-roth",
       "Should I use a backdoor Roth IRA?",
       1,
       false,
       {{C::taxDeferred, "A Traditional/SEP/SIMPLE IRA account"}},
       {{C::iraBasis, "Nondeductible (IRA basis) contributions tracked"}}},
      {"mega-backdoor-roth",
       "Should I use a mega backdoor Roth?",
       1,
       false,
       {{C::contributionSource, "An account with an income-linked contribution"},
        {C::rothAccount, "A Roth 401(k)/403(b)/TSP or Roth IRA to route the overflow into"}},
       {{C::overflowToRoth, "Overflow already routed to a Roth account"}}},
      {"diversify-employer-stock",
       "Should I diversify concentrated employer stock?",
       1,
       true,
       {{C::equityGrant, "An RSU, NSO, or ISO grant entered"}},
       {}},
      {"salary-bonus-changes",
       "What happens if my salary, bonus, or savings rate changes?",
       1,
       false,
       {{C::income, kStream}},
       {}},
      {"gig-income", "What if I have gig work or 1099 self-employment income?", 1, true, {{C::income, kStream}}, {}},
      {"debt-vs-invest",
       "Should I pay off debt or invest extra cash instead?",
       1,
       false,
       {{C::trackedLoan, "A mortgage or vehicle loan with a tracked balance and rate"},
        {C::investment, "An investment account (the alternative use of the cash)"}},
       {}},
      {"fee-drag",
       "How much do investment fees cost me over my lifetime?",
       1,
       false,
       {{C::investment, kAccount}},
       {{C::expenseRatio, "A fund expense ratio already entered on an account"}}},
      {"glidepath-allocation",
       "Should my stock/bond mix shift automatically as I approach retirement?",
       1,
       false,
       {{C::investment, kAccount}},
       {{C::glidepath, "A glidepath already configured on an account"}}},
      // Spending
      {"safe-spending-level",
       "How much can I safely spend each year?",
       2,
       false,
       {{C::budget, kBudget}, {C::investment, kInvestments}},
       {{C::consumptionSmoothing, "Consumption-smoothing spending policy selected"}}},
      {"spending-higher-lower",
       "What happens if retirement spending is higher or lower?",
       2,
       false,
       {{C::budget, kBudget}},
       {}},
      {"spending-changes-with-age",
       "How should spending change as I age?",
       2,
       false,
       {{C::optionalBudgetLine, "Discretionary-priority budget lines (the curve only scales these)"}},
       {}},
      {"major-travel-early", "Can I afford major travel during early retirement?", 2, true, {{C::budget, kBudget}}, {}},
      {"major-one-time-purchase", "Can I afford a major one-time purchase?", 2, false, {{C::budget, kBudget}}, {}},
      {"support-family", "Can I financially support children or grandchildren?", 2, true, {{C::budget, kBudget}}, {}},
      {"college-grad-school",
       "Can I pay for college or graduate school?",
       2,
       true,
       {{C::childOrEvent, "Children entered, or a one-time event to represent the cost"}},
       {}},
      {"wedding-family-event", "Can I pay for a wedding or other family event?", 2, false, {{C::budget, kBudget}}, {}},
      {"inflation-stress-test",
       "What happens if inflation is higher than expected?",
       2,
       false,
       {{C::budget, kBudget}},
       {}},
      {"emergency-fund",
       "How much emergency cash should I keep once retired?",
       2,
       false,
       {{C::cashAccount, "A cash account entered"},
        {C::budget, "Budget entered (drives the monthly-need calculation)"}},
       {}},
      {"rv-timeshare", "Should I buy an RV or timeshare for retirement travel?", 2, true, {{C::budget, kBudget}}, {}},
      {"alimony-child-support",
       "What if alimony or child support continues into my retirement?",
       2,
       true,
       {{C::budget, kBudget}},
       {}},
      {"reduce-spending-bad-markets",
       "What happens if I reduce spending during bad markets?",
       2,
       false,
       {{C::investment, kInvestments}},
       {{C::guardrails, "Guardrails spending policy selected"}}},
      // Social Security & pensions
      {"ss-claiming-timing",
       "When should I claim Social Security?",
       3,
       false,
       {{C::socialSecurity, kSocialSecurity}, {C::individual, kBirthDates}},
       {}},
      {"spousal-ss-coordination",
       "How should spouses coordinate Social Security?",
       3,
       false,
       {{C::twoIndividuals, kTwo}, {C::twoSocialSecurity, "A Social Security stream for each spouse"}},
       {}},
      {"spousal-survivor-benefits",
       "How do spousal or survivor benefits affect the plan?",
       3,
       false,
       {{C::socialSecurity, kSocialSecurity}},
       {{C::survivorScenario, "A survivor scenario configured"},
        {C::divorcedSpouse, "Divorced-spouse benefit already configured"}}},
      {"ss-benefit-cut",
       "What if Social Security benefits are reduced in the future?",
       3,
       false,
       {{C::socialSecurity, kSocialSecurity}},
       {{C::ssReduction, "Benefit-reduction stress test already configured"}}},
      {"pension-lump-sum-vs-annuity",
       "Should I take a pension as a lump sum or monthly annuity?",
       3,
       false,
       {{C::income, kPensionStream}},
       {}},
      {"pension-survivor-option",
       "Which pension survivor option should we choose?",
       3,
       false,
       {{C::income, kPensionStream}, {C::twoIndividuals, kTwo}},
       {}},
      {"annuity-purchase",
       "Should I purchase an annuity or other guaranteed income?",
       3,
       false,
       {{C::investment, "Investments entered (to compare against)"},
        {C::budget, "Budget entered (to size the essentials it would cover)"}},
       {{C::annuityAccount, "An annuity account already modeled"}}},
      {"delay-ss-spend-investments",
       "Should I delay Social Security and spend investments first?",
       3,
       false,
       {{C::socialSecurity, kSocialSecurity}, {C::investment, kInvestments}},
       {}},
      // Taxes & withdrawal
      {"withdrawal-order",
       "Which accounts should I withdraw from first?",
       4,
       false,
       {{C::investment, kInvestments}},
       {}},
      {"roth-conversions",
       "Should I make Roth conversions?",
       4,
       false,
       {{C::taxDeferred, kTaxDeferred}, {C::rothAccount, "A Roth account (the conversion destination)"}},
       {}},
      {"how-much-to-convert",
       "How much should I convert each year?",
       4,
       false,
       {{C::taxDeferred, kTaxDeferred}, {C::rothAccount, "A Roth account"}},
       {}},
      {"convert-before-ss-rmd",
       "Should I convert before Social Security and RMDs begin?",
       4,
       false,
       {{C::taxDeferred, kTaxDeferred}},
       {{C::socialSecurity, kSocialSecurity}}},
      {"rmd-effects",
       "How will required minimum distributions affect me?",
       4,
       false,
       {{C::taxDeferred, kTaxDeferred}, {C::individual, kBirthDates}},
       {}},
      {"retire-before-59-5",
       "Can I retire before 59½ without penalties?",
       4,
       false,
       {{C::investment, kInvestments}, {C::individual, kBirthDates}},
       {}},
      {"capital-gains-harvest",
       "Should I realize capital gains this year?",
       4,
       true,
       {{C::taxableWithBalance, "A taxable account with a balance"}},
       {}},
      {"qcd",
       "Should I use qualified charitable distributions?",
       4,
       false,
       {{C::taxDeferred, kTaxDeferred}},
       {{C::qcdEnabled, "QCD already enabled in the plan"}}},
      {"future-tax-law",
       "What happens if federal tax law changes?",
       4,
       false,
       {{C::taxesConfigured, "Taxes configured"}},
       {}},
      {"relocate-state",
       "What happens if I move to a different state?",
       4,
       false,
       {{C::stateSelected, "A state selected"}},
       {}},
      {"niit",
       "Will I owe the Net Investment Income Tax (NIIT) surtax?",
       4,
       false,
       {{C::investment, kInvestments}, {C::taxesConfigured, "Taxes configured"}},
       {}},
      {"hsa-stealth-ira",
       "Should I use my HSA as a \"stealth IRA\" — pay medical costs now, reimburse myself tax-free later?",
       4,
       true,
       {{C::hsa, "An HSA account entered"}},
       {}},
      {"nua-employer-stock",
       "Can I use Net Unrealized Appreciation (NUA) on company stock in my 401(k)?",
       4,
       false,
       {{C::employerPlan, "A 401(k)/403(b)/TSP account"}},
       {{C::nuaElection, "An NUA election already configured"}}},
      // Health, longevity & legacy
      {"living-longer",
       "Will the plan survive if I live substantially longer than expected?",
       5,
       false,
       {{C::individual, kBirthDates}},
       {{C::sexAndEthnicity, "Sex + ethnicity entered (for the CDC life-expectancy lookup)"}}},
      {"spouse-dies-early", "What if one spouse dies early?", 5, false, {{C::twoIndividuals, kTwo}}, {}},
      {"healthcare-exceeds-assumptions",
       "What if healthcare expenses exceed assumptions?",
       5,
       false,
       {{C::medicalPremium, "Medical premiums entered"}},
       {}},
      {"ltc-needed",
       "What if one or both spouses require long-term care?",
       5,
       true,
       {{C::individual, kIndividuals}},
       {{C::ltcScenario, "An LTC scenario already configured"}}},
      {"lose-employer-coverage",
       "What if I lose employer health coverage before Medicare?",
       5,
       false,
       {{C::individual, kBirthDates}},
       {}},
      {"medicare-irmaa",
       "What about Medicare and IRMAA costs?",
       5,
       false,
       {{C::individual, kBirthDates}, {C::investment, "Investments entered (drives IRMAA-triggering income)"}},
       {}},
      // These four stand here in the catalogue order; they list under their own groups.
      {"basic-standard-of-living",
       "Am I above a basic standard of living for where I live?",
       2,
       false,
       {{C::budget, kBudget}, {C::income, "Income entered"}, {C::stateSelected, "A state selected"}},
       {}},
      {"odds-money-lasts",
       "What are the odds my money lasts?",
       0,
       false,
       {{C::investment, kInvestments}, {C::budget, kBudget}},
       {}},
      {"forced-early-retirement",
       "What if I'm forced to retire earlier than planned?",
       0,
       false,
       {{C::individual, kIndividuals}, {C::investmentOrIncome, "Investments or income entered"}},
       {}},
      {"income-gap-then-back",
       "What if I lost my income for a year or two and then got it back?",
       0,
       false,
       {{C::individual, kIndividuals}, {C::income, "Income entered"}},
       {}},
      {"severe-market-decline",
       "What if there's a severe early-retirement market decline?",
       5,
       false,
       {{C::investment, kInvestments}},
       {}},
      {"lower-returns",
       "What if long-term investment returns are lower?",
       5,
       false,
       {{C::investment, kInvestments}},
       {}},
      {"job-loss-disability",
       "What if I experience job loss or disability?",
       5,
       false,
       {{C::income, "At least one income stream to interrupt"}},
       {}},
      {"sell-downsize-stay", "Should I sell, downsize, or remain in the home?", 5, false, {{C::home, kHome}}, {}},
      {"second-home", "Can I buy a second home?", 5, false, {{C::home, kHome}}, {}},
      {"rent-a-room", "Should I rent out a room in my home?", 5, true, {{C::home, kHome}}, {}},
      {"reverse-mortgage-heloc",
       "Should I get a HELOC or reverse mortgage to fund retirement or long-term care?",
       5,
       false,
       {{C::home, kHome}},
       {{C::helocOrReverse, "A HELOC or reverse mortgage already configured"}}},
      {"inheritance",
       "What if I receive (or don't receive) an inheritance?",
       5,
       false,
       {{C::always, "Income screen reachable (a one-time 'lump sum' stream models this)"}},
       {}},
      {"minimum-estate",
       "Can I leave a minimum estate?",
       5,
       false,
       {{C::investment, kInvestments}},
       {{C::bequestGoal, "A bequest goal already set"}}},
      {"lifetime-gifts-charitable",
       "Can I make lifetime gifts or charitable bequests?",
       5,
       false,
       {{C::investment, kInvestments}},
       {{C::bequestGoal, "A bequest goal already set (charitable bequests only)"},
        {C::lifetimeGift, "A lifetime gift already configured"}}},
      {"diversify-heir-bequests",
       "Can I leave different amounts to different heirs?",
       5,
       false,
       {{C::heir, "At least one heir added"}},
       {}},
      {"insurance-cash-value-surrender",
       "Should I cash in an insurance policy's cash value?",
       5,
       false,
       {{C::policy, "A cash-value insurance policy entered"},
        {C::investment, "Investments entered (where the proceeds would go)"}},
       {}},
  };
  return list;
}

// One link target with the questions it serves. A path appears in several rows when the wording
// must differ: /income is listed once for part-time work and again for a lump-sum inheritance.
struct Href {
  const char* to;
  const char* label;
  // Ids from the catalogue. An id with no matching question is ignored, and an id placed in two
  // rows would end up with the link of the later one.
  std::vector<const char*> ids;
};

// These links are used as written and do not pass through withAddAnchor(). A row that should land
// on a particular control must spell out the fragment itself, as the /budget#budget-add-expense
// rows do.
const std::vector<Href>& answerHrefs() {
  static const std::vector<Href> list = {
      {"/retirement-timing",
       "Open the Retirement Timing scanner",
       {"retire-earlier", "retire-later", "best-retirement-age"}},
      {"/income", "Open Income to model part-time work", {"semi-retire-part-time"}},
      {"/income", "Open Income to model an income pause", {"career-break-sabbatical", "job-loss-disability"}},
      {"/income", "Open Income to add retirement job income", {"encore-career"}},
      {"/income", "Open Income to model self-employment income", {"gig-income"}},
      {"/income", "Open Income to model a lump-sum inheritance", {"inheritance"}},
      {"/this-year", "Open This Year's action plan", {"what-must-change"}},
      {"/lump-sum-vs-pension",
       "Open Lump Sum vs. Pension — compare a buyout against keeping the pension",
       {"severance-buyout"}},
      {"/lump-sum-vs-pension", "Open the Lump-Sum vs. Pension comparison", {"pension-lump-sum-vs-annuity"}},
      {"/on-track", "Open Am I On Track?", {"how-much-to-save"}},
      {"/contributions",
       "Open Contribution Decisions",
       {"increase-savings-rate", "catch-up-contributions", "salary-bonus-changes"}},
      {"/contributions", "Open Contributions — Roth or pre-tax? re-runs your plan at five splits", {"roth-vs-pretax"}},
      {"/debt-vs-invest", "Open the Debt Paydown vs. Investing tool", {"debt-vs-invest"}},
      {"/living-standard", "Open Living Standard", {"safe-spending-level"}},
      {"/budget", "Open Budget spending shape", {"spending-changes-with-age"}},
      {"/budget#budget-add-expense", "Open Budget to add a travel cost", {"major-travel-early"}},
      {"/budget#budget-add-expense", "Open Budget to add a one-time purchase", {"major-one-time-purchase"}},
      {"/budget#budget-add-expense", "Open Budget to add the event cost", {"wedding-family-event"}},
      {"/individuals?tab=dependents", "Open Dependent Support", {"support-family"}},
      {"/withdrawal-strategy", "Open Withdrawal Strategy guardrails", {"reduce-spending-bad-markets"}},
      {"/withdrawal-strategy", "Open the Withdrawal Strategy screen", {"withdrawal-order"}},
      {"/ss-optimizer",
       "Open the Social Security Claim-Age Optimizer",
       {"ss-claiming-timing", "delay-ss-spend-investments"}},
      {"/ss-optimizer", "Open the Household Claim-Age Grid", {"spousal-ss-coordination"}},
      {"/lifetime-income", "Open the Lifetime Income Lab", {"annuity-purchase"}},
      {"/roth-conversion",
       "Open the Roth Conversion Optimizer",
       {"roth-conversions", "how-much-to-convert", "convert-before-ss-rmd"}},
      {"/assets", "Open Assets to review the HSA account", {"hsa-stealth-ira"}},
      {"/assets", "Open Assets to review NUA settings", {"nua-employer-stock"}},
      {"/housing", "Open Housing to model another home", {"second-home"}},
      {"/insurance-surrender",
       "Open the Insurance Cash-Value Surrender comparison",
       {"insurance-cash-value-surrender"}},
      {"/what-if?tab=levers", "Open What-If levers", {"spending-higher-lower", "lower-returns"}},
      {"/what-if?tab=inflationDecade", "Open Inflation Decade stress test", {"inflation-stress-test"}},
      {"/what-if?tab=trustFund", "Open the trust-fund shortfall stress test", {"ss-benefit-cut"}},
      {"/what-if?tab=relocate", "Compare all 50 states", {"relocate-state"}},
      {"/what-if?tab=longevity", "Open Longevity stress test", {"living-longer"}},
      {"/what-if?tab=survivor", "Open the Survivor Stress Test", {"spouse-dies-early"}},
      {"/what-if?tab=affordability", "Open the basic cost-of-living check", {"basic-standard-of-living"}},
      {"/what-if?tab=monteCarlo", "Open Monte Carlo", {"odds-money-lasts"}},
      {"/what-if?tab=earlyRetirement", "Open the forced-retirement stress test", {"forced-early-retirement"}},
      {"/what-if?tab=incomeShock", "Open the income-shock stress test", {"income-gap-then-back"}},
      {"/what-if?tab=historical", "Open Historical backtest", {"severe-market-decline"}},
  };
  return list;
}

// Builds one prompt with its choices in the order given. An empty option list is accepted and
// produces a question with no choices, which the state picker relies on.
FollowUpQuestion followUpQuestion(const char* id, const char* prompt,
                                  std::vector<std::pair<const char*, const char*>> options) {
  FollowUpQuestion q;
  q.id = id;
  q.prompt = prompt;
  // In each pair the first string is the value and the second is the text shown, as in "2500" and
  // "$2,500 a year". Swapping them would still compile, since both are plain strings.
  for (const auto& [value, label] : options) q.options.push_back({value, label});
  return q;
}

// Matches the id by exact text and returns the prompts in the order they should be asked;
// alimony-child-support, for instance, gets the amount first and the number of years second. An id
// without prompts gives an empty list. The function is called only for ids in answeredIds(), so a
// prompt added here for another question never shows up until its id is added there as well.
std::vector<FollowUpQuestion> followUpQuestionsOf(std::string_view id) {
  if (id == "afford-retire-now")
    return {followUpQuestion("spendingIfEarly", "If you retired now, would spending stay as budgeted?",
                             {{"same", "Same as budgeted"}, {"trim", "Trim the Discretionary spending"}})};
  if (id == "how-much-do-i-need")
    return {followUpQuestion("coverWhat", "Should the number cover essentials only, or the whole budget?",
                             {{"total", "The whole budget"}, {"essentials", "Essentials spending only"}})};
  if (id == "healthcare-exceeds-assumptions")
    return {followUpQuestion("healthBump", "How much faster than assumed should healthcare costs rise?",
                             {{"2", "2% a year higher"}, {"4", "4% a year higher"}, {"6", "6% a year higher"}})};
  if (id == "future-tax-law")
    return {
        // The values are percentage points added to a rate, not a relative change. With "3", a 22%
        // bracket is meant to become 25%, as the label says.
        followUpQuestion("rateBump", "How much higher should every federal ordinary bracket be?",
                         {{"2", "2 percentage points"}, {"3", "3 percentage points"}, {"5", "5 percentage points"}})};
  if (id == "rent-a-room")
    return {followUpQuestion("roomRent", "Roughly how much rent per month?",
                             {{"500", "$500 a month"}, {"800", "$800 a month"}, {"1200", "$1,200 a month"}})};
  if (id == "rv-timeshare")
    return {followUpQuestion("carryingCost", "Roughly what would it cost to keep each year?",
                             {{"2500", "$2,500 a year"}, {"6000", "$6,000 a year"}, {"12000", "$12,000 a year"}})};
  if (id == "alimony-child-support")
    return {followUpQuestion("supportAmount", "How much is the monthly obligation?",
                             {{"500", "$500 a month"}, {"1500", "$1,500 a month"}, {"3000", "$3,000 a month"}}),
            followUpQuestion("supportYears", "How many more years does it run?",
                             {{"3", "3 years"}, {"10", "10 years"}, {"20", "20 years"}})};
  if (id == "next-dollar-account")
    return {followUpQuestion(
                "retirementTaxOutlook",
                "Do you expect your tax rate in retirement to be higher, about the same, or lower than today?",
                {{"higher", "Higher"}, {"same", "About the same"}, {"lower", "Lower"}, {"not-sure", "Not sure"}}),
            followUpQuestion("hsaEligible",
                             "Are you currently eligible to contribute to an HSA (enrolled in a qualifying "
                             "high-deductible health plan)?",
                             {{"yes", "Yes"}, {"no", "No"}, {"not-sure", "Not sure"}})};
  if (id == "backdoor-roth")
    return {followUpQuestion(
        "untrackedIraBalances",
        "Do you have Traditional/SEP/SIMPLE IRA balances at another institution that aren't entered in this plan?",
        {{"no", "No — everything's entered here"}, {"yes", "Yes"}, {"not-sure", "Not sure"}})};
  // The options are the fifty states and DC, the list the page keeps for every state
  // picker (value the code, label the name); the page fills them in.
  if (id == "relocate-state") return {followUpQuestion("candidateState", "Which state are you considering?", {})};
  return {};
}

// The 33 questions answered on the spot from the plan.
const std::vector<std::string_view>& answeredIds() {
  // Used only for membership tests, so the order has no effect. Being listed gives a question a
  // follow-up record even when followUpQuestionsOf() has no prompts for it, and answerPattern()
  // depends on that to tell an explainer from the fallback. The views point at string literals,
  // which live as long as the program.
  static const std::vector<std::string_view> ids = {"afford-retire-now",
                                                    "how-much-do-i-need",
                                                    "fi-without-retiring",
                                                    "healthcare-exceeds-assumptions",
                                                    "future-tax-law",
                                                    "rent-a-room",
                                                    "rv-timeshare",
                                                    "alimony-child-support",
                                                    "relocate-state",
                                                    "sell-downsize-stay",
                                                    "reverse-mortgage-heloc",
                                                    "fee-drag",
                                                    "medicare-irmaa",
                                                    "niit",
                                                    "rmd-effects",
                                                    "next-dollar-account",
                                                    "backdoor-roth",
                                                    "mega-backdoor-roth",
                                                    "max-employer-match",
                                                    "emergency-fund",
                                                    "lose-employer-coverage",
                                                    "qcd",
                                                    "pension-survivor-option",
                                                    "diversify-employer-stock",
                                                    "capital-gains-harvest",
                                                    "retire-before-59-5",
                                                    "ss-benefit-cut",
                                                    "spousal-survivor-benefits",
                                                    "college-grad-school",
                                                    "ltc-needed",
                                                    "minimum-estate",
                                                    "lifetime-gifts-charitable",
                                                    "diversify-heir-bequests"};
  return ids;
}

// Turns a table row into its public form. The condition is not carried over, only the label and
// the link worked out from it, which is why questionReadiness() has to fetch the conditions again
// through conditionsById().
QuestionRequirement requirementOf(const Req& r) {
  QuestionRequirement q;
  q.label = r.label;
  // For Cond::budget, hrefOf() gives /budget and the anchor step turns it into
  // /budget#budget-add-expense. For Cond::heir it gives /estate, which has no anchor and stays as
  // it is.
  q.href = withAddAnchor(hrefOf(r.cond));
  return q;
}

// The conditions of one question, in the same order as its two requirement lists. Position is the
// only tie between them, so an entry left out here would pair later labels with the wrong tests.
struct Conds {
  std::vector<Cond> needed, optional;
};

// Lets readiness be worked out from a public question, which holds labels and links but no
// conditions. It is built once from the same table as the questions.
const std::map<std::string, Conds, std::less<>>& conditionsById() {
  static const std::map<std::string, Conds, std::less<>> map = [] {
    std::map<std::string, Conds, std::less<>> m;
    for (const Entry& e : entries()) {
      Conds c;
      for (const Req& r : e.needed) c.needed.push_back(r.cond);
      for (const Req& r : e.optional) c.optional.push_back(r.cond);
      // Assignment overwrites, so a repeated id would keep the conditions of its last row, while
      // findQuestion() would return the first one.
      m[e.id] = c;
    }
    return m;
  }();
  return map;
}

}  // namespace

// The positions are what the group numbers in the table refer to: 0 is "Retirement timing" and 5
// is "Health, longevity & legacy". Adding a name at the end leaves the existing rows as they are,
// but inserting or reordering moves questions into other groups unless their numbers change too.
const std::vector<std::string>& scenarioGroups() {
  static const std::vector<std::string> groups = {"Retirement timing",  "Saving",
                                                  "Spending",           "Social Security & pensions",
                                                  "Taxes & withdrawal", "Health, longevity & legacy"};
  return groups;
}

// Adds the position of the control to use on the page, for a fixed set of bare paths. The whole
// string has to match, so a link with a tab, a query or a fragment comes back unchanged. Results
// are not keys themselves, so applying it twice gives the same result as applying it once.
std::string withAddAnchor(const std::string& href) {
  static const std::map<std::string, std::string, std::less<>> anchors = {
      {"/individuals", "/individuals#individuals-add-person"},
      {"/income", "/income#income-add-income"},
      {"/assets", "/assets#assets-add-account"},
      {"/budget", "/budget#budget-add-expense"},
      {"/medical", "/medical#medical-add-premium"},
      {"/housing", "/housing#housing-add-home"},
      {"/taxes", "/taxes#pa-filing-status"}};
  const auto it = anchors.find(href);
  // A path without an anchor is not an error. The input is returned as a copy, so the result does
  // not depend on the caller's string staying alive.
  return it == anchors.end() ? href : it->second;
}

// Joins the tables into the public catalogue on the first call. The list is constant afterwards
// and keeps the order of entries(), so references and pointers into it stay valid. The helpers
// used while building must not call back into this function, because re-entering a static while it
// is being initialized is undefined.
const std::vector<ScenarioQuestion>& scenarioQuestions() {
  static const std::vector<ScenarioQuestion> list = [] {
    std::vector<ScenarioQuestion> out;
    const std::vector<std::string_view>& answered = answeredIds();
    for (const Entry& e : entries()) {
      ScenarioQuestion q;
      q.id = e.id;
      q.label = e.label;
      // For example, group 2 gives "Spending". The name is stored in the question, so readers of
      // the public list never see the number.
      q.groupLabel = scenarioGroups()[static_cast<size_t>(e.group)];
      q.support = e.partial ? QuestionSupport::partial : QuestionSupport::full;
      for (const Req& r : e.needed) q.requires_.push_back(requirementOf(r));
      for (const Req& r : e.optional) q.optional.push_back(requirementOf(r));
      // The record is set for each answered question, with or without prompts. fee-drag gets one
      // with an empty list, afford-retire-now gets one with a single prompt, and a question
      // outside the list, such as retire-later, keeps no record at all.
      if (std::find(answered.begin(), answered.end(), q.id) != answered.end())
        q.followUp = QuestionFollowUp{followUpQuestionsOf(q.id)};
      // Searches the link rows for this id and does not stop at a match, so the last matching row
      // would win. A question found in none of them is left without an answer link.
      for (const Href& h : answerHrefs())
        for (const char* id : h.ids)
          if (q.id == id) q.answerHref = QuestionLink{h.to, h.label};
      // The lesson ids are set here by hand because the table has no column for them. A question
      // can have a lesson as well as a link: reduce-spending-bad-markets has both, and
      // answerPattern() gives the lesson precedence.
      if (q.id == "glidepath-allocation") q.walkthroughLessonId = "glidepath-allocation-walkthrough";
      if (q.id == "reduce-spending-bad-markets") q.walkthroughLessonId = "guardrails-walkthrough";
      // The question is complete by this point and is not read again, so its strings and lists can
      // be moved instead of copied.
      out.push_back(std::move(q));
    }
    return out;
  }();
  return list;
}

// A linear search for the exact id, returning null when nothing matches, so callers must check. A
// non-null result points into the constant list from scenarioQuestions() and must not be deleted.
const ScenarioQuestion* findQuestion(std::string_view id) {
  for (const ScenarioQuestion& q : scenarioQuestions())
    if (q.id == id) return &q;
  return nullptr;
}

// Checks a question against a plan by pairing its requirements with their conditions, position by
// position. Take mega-backdoor-roth on a plan with a contribution source but no Roth account: the
// first requirement is met and the second is not, so ready is false. The overflow requirement is
// reported unmet too, but being optional it has no say.
QuestionReadiness questionReadiness(const ScenarioQuestion& question, const plan::Plan& plan) {
  QuestionReadiness out;
  // Starts true and can only be turned off by an unmet needed requirement. A question with none to
  // check therefore counts as ready.
  out.ready = true;
  const auto it = conditionsById().find(question.id);
  // Stands in when the id is unknown. It has to be a named local, because conds is a reference and
  // must have something to refer to until the function ends.
  const Conds none;
  // An unknown id leads to empty condition lists, so neither loop runs and the result is ready
  // with no statuses. Callers that need to tell this case apart should look the id up with
  // findQuestion() first.
  const Conds& conds = it == conditionsById().end() ? none : it->second;
  // The label and link come from the question and the verdict comes from the condition, so a
  // caller can show the whole row without going back to the catalogue.
  const auto status = [&](const QuestionRequirement& r, Cond c) {
    RequirementStatus s;
    s.label = r.label;
    s.href = r.href;
    s.met = met(c, plan);
    return s;
  };
  // Both lengths are checked so that a question whose list differs from the catalogue's cannot
  // cause a read past the end. Requirements beyond the shorter list get no status.
  for (size_t i = 0; i < question.requires_.size() && i < conds.needed.size(); ++i) {
    out.requires_.push_back(status(question.requires_[i], conds.needed[i]));
    // The status is stored before the flag is updated and the loop does not stop at a failure, so
    // the reader sees everything that is still needed, not just the first gap.
    out.ready = out.ready && out.requires_.back().met;
  }
  // The same pairing as above, but without touching ready.
  for (size_t i = 0; i < question.optional.size() && i < conds.optional.size(); ++i)
    out.optional.push_back(status(question.optional[i], conds.optional[i]));
  return out;
}

// Picks the badge for a question. The tests run from most to least specific and the first that
// fits wins, so their order decides the result for questions with several features. relocate-state
// has both a link and a prompt and is shown as a dedicated tool, not as guided questions.
AnswerPatternInfo answerPattern(const ScenarioQuestion& q) {
  if (q.walkthroughLessonId) return {AnswerPatternKind::how_to, "🎓", "How-to walkthrough"};
  if (q.answerHref) return {AnswerPatternKind::tool, "🛠", "Dedicated tool"};
  // Needs at least one prompt, not merely a follow-up record. backdoor-roth has one and stops
  // here, while niit has a record with no prompts and goes on to the next test.
  if (q.followUp && !q.followUp->questions.empty()) return {AnswerPatternKind::guided, "💬", "Guided questions"};
  // Has to come after the guided test, because on its own it would also accept the questions that
  // have prompts.
  if (q.followUp) return {AnswerPatternKind::explainer, "📋", "Explainer"};
  // The fallback for a question with no lesson, no link and no follow-up record.
  return {AnswerPatternKind::odds, "📊", "Odds of success"};
}

}  // namespace vel::whatif
