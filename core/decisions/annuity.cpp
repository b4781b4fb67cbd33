#include "decisions/annuity.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "lib/calendar.hpp"
#include "lib/dmath.hpp"
#include "lib/schedule.hpp"
#include "lib/text.hpp"
#include "projection/compile.hpp"
#include "refdata/annuity_multiples.hpp"
#include "refdata/lookups.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/benefits/rmd.hpp"

namespace vel::decisions {

namespace {

// Monthly income per $100,000 of premium for a single-premium immediate annuity bought
// at each published age, by form (life only, 10 and 20 years certain, joint 100 %).
constexpr std::array<int, 5> kRateAges = {60, 65, 70, 75, 80};
constexpr double kMaleRates[5][4] = {
    {530, 518, 495, 482}, {625, 608, 573, 536}, {750, 724, 669, 620}, {920, 877, 786, 725}, {1150, 1060, 916, 848}};
constexpr double kFemaleRates[5][4] = {
    {503, 492, 473, 455}, {590, 576, 548, 510}, {703, 681, 637, 591}, {859, 822, 747, 692}, {1080, 1001, 877, 814}};

double rateAt(size_t row, AnnuityForm form, std::optional<plan::Sex> sex) {
  const auto f = static_cast<size_t>(form);
  if (!sex) return (kMaleRates[row][f] + kFemaleRates[row][f]) / 2;
  return *sex == plan::Sex::male ? kMaleRates[row][f] : kFemaleRates[row][f];
}

const plan::Individual* personById(const plan::Plan& plan, plan::IndividualId id) {
  for (const plan::Individual& p : plan.individuals)
    if (p.id == id) return &p;
  return nullptr;
}

// The primary person (the first individual when none is marked primary).
const plan::Individual* primaryOf(const plan::Plan& plan) {
  if (const auto* p = personById(plan, plan::IndividualId::primary)) return p;
  return plan.individuals.empty() ? nullptr : &plan.individuals.front();
}

const plan::Individual* ownerOf(const plan::Plan& plan, plan::OwnerId owner) {
  if (owner == plan::OwnerId::spouse) return personById(plan, plan::IndividualId::spouse);
  return primaryOf(plan);
}

const plan::Individual* otherOf(const plan::Plan& plan, const plan::Individual* owner) {
  for (const plan::Individual& p : plan.individuals)
    if (&p != owner) return &p;
  return nullptr;
}

int64_t birthYearOf(const plan::Individual& p) { return engine::yearOfDate(p.dateOfBirth).value_or(0); }

const plan::Investment* accountById(const plan::Plan& plan, const std::string& id) {
  for (const plan::Investment& inv : plan.investments)
    if (inv.id == id) return &inv;
  return nullptr;
}

std::optional<engine::Bucket> engineBucket(plan::Bucket b) {
  return engine::bucketFromId(std::string(plan::toString(b)));
}

double colaOf(const std::optional<double>& cola) { return cola && *cola > 0 ? *cola : 0; }

double grown(double amount, double rate, int64_t years) {
  return rate == 0 ? amount : amount * dmath::pow(1 + rate, static_cast<double>(years));
}

std::string joinedAges() {
  std::string out;
  for (int a : kRateAges) out += (out.empty() ? "" : ", ") + std::to_string(a);
  return out;
}

}  // namespace

std::string_view annuityFormId(AnnuityForm f) {
  switch (f) {
    case AnnuityForm::lifeOnly: return "life-only";
    case AnnuityForm::life10Certain: return "life-10-certain";
    case AnnuityForm::life20Certain: return "life-20-certain";
    case AnnuityForm::joint100: break;
  }
  return "joint-100";
}

std::string_view annuityFormLabel(AnnuityForm f) {
  switch (f) {
    case AnnuityForm::lifeOnly: return "Life only";
    case AnnuityForm::life10Certain: return "Life with 10-year period certain";
    case AnnuityForm::life20Certain: return "Life with 20-year period certain";
    case AnnuityForm::joint100: break;
  }
  return "Joint life, 100% to survivor";
}

std::optional<AnnuityForm> annuityFormFromId(std::string_view id) {
  for (AnnuityForm f :
       {AnnuityForm::lifeOnly, AnnuityForm::life10Certain, AnnuityForm::life20Certain, AnnuityForm::joint100})
    if (annuityFormId(f) == id) return f;
  return std::nullopt;
}

const AnnuityRateSource& annuityRateSource() {
  static const AnnuityRateSource source{
      "Annuity.org", "https://www.annuity.org/annuities/how-much-does-a-100000-annuity-pay-per-month/", "2026-04"};
  return source;
}

PayoutEstimate estimateAnnuityPayout(double premium, double age, std::optional<plan::Sex> sex, AnnuityForm form,
                                     std::optional<double> colaRate) {
  PayoutEstimate out;
  const auto a = static_cast<int64_t>(roundHalfUp(age));
  out.ageClamped = a < kRateAges.front() || a > kRateAges.back();
  const std::string ageText = std::to_string(a);
  if (out.ageClamped) {
    out.caveats.push_back("Published rates cover ages 60-80. Age " + ageText +
                          " is outside that range, so the nearest published age was used rather than projecting "
                          "beyond the data — annuity pricing doesn't extend in a straight line. Treat this as a floor "
                          "on the uncertainty, not a rate.");
  } else if (std::find(kRateAges.begin(), kRateAges.end(), a) == kRateAges.end()) {
    out.caveats.push_back("Rates are published every five years (" + joinedAges() + "); age " + ageText +
                          " is interpolated between the two nearest.");
  }
  if (!sex)
    out.caveats.push_back(
        "Sex isn't set on this person, so the male/female average was used. Annuity pricing does differ by sex (women "
        "are priced for longer lives and receive less per dollar), so setting it on the Individuals screen will "
        "sharpen this.");
  if (form == AnnuityForm::joint100)
    out.caveats.push_back(
        "The published joint-life rate assumes two people of the same age and 100% continuation to the survivor. A "
        "real joint quote prices both actual ages and whatever survivor percentage you choose.");
  double rate = 0;
  if (a <= kRateAges.front()) {
    rate = rateAt(0, form, sex);
  } else if (a >= kRateAges.back()) {
    rate = rateAt(kRateAges.size() - 1, form, sex);
  } else {
    size_t hi = 1;
    while (kRateAges[hi] < a) ++hi;
    const double lo = rateAt(hi - 1, form, sex), up = rateAt(hi, form, sex);
    rate = lo + (up - lo) * static_cast<double>(a - kRateAges[hi - 1]) / (kRateAges[hi] - kRateAges[hi - 1]);
  }
  if (colaOf(colaRate) > 0) {
    out.caveats.push_back(
        "A payout with a cost-of-living adjustment can't be estimated here: the published rates are for level "
        "payments, and no sourced figure says how much a given COLA rate lowers the starting payment. Enter a real "
        "quote for the COLA contract instead.");
    out.colaNotPriced = true;
    return out;
  }
  const AnnuityRateSource& src = annuityRateSource();
  out.caveats.push_back("Illustrative rates from " + src.name + ", priced " + src.pricedMonth +
                        ". Annuity payouts move with interest rates — get a real quote before deciding anything, and "
                        "enter it above so this tool uses yours instead.");
  out.monthlyPer100k = rate;
  out.monthlyIncome = premium / 100000 * rate;
  return out;
}

std::optional<PremiumForIncome> premiumForMonthlyIncome(double monthlyIncome, double age, std::optional<plan::Sex> sex,
                                                        AnnuityForm form, std::optional<double> colaRate) {
  PremiumForIncome out;
  out.estimate = estimateAnnuityPayout(100000, age, sex, form, colaRate);
  if (!(out.estimate.monthlyPer100k > 0)) return std::nullopt;
  out.premium = monthlyIncome / out.estimate.monthlyPer100k * 100000;
  out.estimate = estimateAnnuityPayout(out.premium, age, sex, form, colaRate);
  return out;
}

bool annuityRatesStale(std::string_view date) {
  const auto year = engine::yearOfDate(date);
  if (!year || date.size() < 7) return false;
  const int month = (date[5] - '0') * 10 + (date[6] - '0');
  const std::string_view priced = annuityRateSource().pricedMonth;
  const int pricedYear = engine::yearOfDate(std::string(priced) + "-01").value_or(0);
  const int pricedMonth = (priced[5] - '0') * 10 + (priced[6] - '0');
  return (*year - pricedYear) * 12 + (month - pricedMonth) >= 12;
}

std::optional<IncomeGap> largestIncomeGap(const std::vector<IncomeGapRow>& rows, int64_t startYear,
                                          std::optional<double> colaRate) {
  const double cola = colaOf(colaRate);
  std::optional<IncomeGap> best;
  for (const IncomeGapRow& r : rows) {
    if (r.year < startYear) continue;
    const double gap = r.gapAnnualNet / grown(1, cola, r.year - startYear);
    if (gap > 0 && (!best || gap / 12 > best->monthly)) best = IncomeGap{gap / 12, r.year};
  }
  return best;
}

bool canFundPurchase(const plan::Investment& account, AnnuityTaxQualification q) {
  if (q == AnnuityTaxQualification::nonqualified) return account.bucket == plan::Bucket::taxable;
  const auto b = engineBucket(account.bucket);
  return b && engine::isPreTaxDeferredBucket(*b);
}

double fundingCapitalGain(const plan::Investment& account, double premium) {
  if (account.bucket != plan::Bucket::taxable || !account.costBasis || !(account.balance > 0)) return 0;
  return std::min(premium, premium * std::max(0.0, account.balance - *account.costBasis) / account.balance);
}

std::vector<PurchaseIssue> validatePurchase(const plan::Plan& plan, const AnnuityPurchase& purchase,
                                            int64_t currentYear, double qlacPremiumLimit) {
  using Q = AnnuityTaxQualification;
  std::vector<PurchaseIssue> issues;
  const plan::Investment* account = accountById(plan, purchase.fundingAccountId);
  if (!account) {
    issues.push_back({"fundingAccountId", "Pick an account to fund the premium from."});
  } else {
    if (!canFundPurchase(*account, purchase.taxQualification))
      issues.push_back(
          {"fundingAccountId",
           purchase.taxQualification == Q::nonqualified
               ? "A nonqualified annuity must be funded from a taxable account so the selected sale and its gain can "
                 "be modeled."
               : "A qualified annuity or QLAC is bought inside a pre-tax account (Traditional IRA, 401(k), and "
                 "similar) — that's what makes it a transfer rather than a taxable withdrawal, and what lets a QLAC "
                 "shrink your RMD base. Pick a pre-tax account, or switch the tax treatment to nonqualified."});
    if (purchase.premium > account->balance)
      issues.push_back({"premium", "The premium can't exceed the funding account's balance."});
  }
  if (!(purchase.premium > 0)) issues.push_back({"premium", "Enter a premium above zero."});
  if (!(purchase.monthlyIncome > 0)) issues.push_back({"monthlyIncome", "Enter the monthly income the contract pays."});
  if (purchase.startYear < currentYear) issues.push_back({"startYear", "Income can't start before this year."});
  if (!(purchase.survivorPercent >= 0 && purchase.survivorPercent <= 1))
    issues.push_back({"survivorPercent", "Survivor continuation must be between 0% and 100%."});
  if (purchase.ownedBy == plan::OwnerId::joint && plan.individuals.size() < 2)
    issues.push_back({"ownedBy", "A joint-life contract needs two people on the plan."});
  if (purchase.taxQualification == Q::qualified && account) {
    const plan::Individual* owner = account->ownedBy == plan::OwnerId::spouse
                                        ? personById(plan, plan::IndividualId::spouse)
                                        : personById(plan, plan::IndividualId::primary);
    if (!owner && !plan.individuals.empty()) owner = &plan.individuals.front();
    if (owner) {
      const int64_t rmdYear = birthYearOf(*owner) + benefits::rmdStartAgeForBirthDate(owner->dateOfBirth);
      if (purchase.startYear > rmdYear) {
        const std::string name = owner->name.empty() ? "The owner" : owner->name;
        const std::string year = std::to_string(rmdYear);
        issues.push_back({"startYear", name + "'s required minimum distributions begin in " + year +
                                           ". A qualified annuity that is not a QLAC stays in the RMD calculation "
                                           "until income starts, which this comparison can't represent. Start income "
                                           "by " +
                                           year + ", or model it as a QLAC."});
      }
    }
  }
  if (purchase.taxQualification == Q::qlac) {
    if (purchase.ownedBy == plan::OwnerId::joint) {
      issues.push_back({"ownedBy", "A QLAC is owned by one person, not jointly."});
    } else if (const plan::Individual* owner = ownerOf(plan, purchase.ownedBy)) {
      const int64_t age = purchase.startYear - birthYearOf(*owner);
      if (age > 85)
        issues.push_back({"startYear", "A QLAC's income must begin by age 85; this contract starts at " +
                                           std::to_string(age) + "."});
      const double held = owner->qlacExcludedAmount ? *owner->qlacExcludedAmount.value() : 0;
      if (held + purchase.premium > qlacPremiumLimit)
        issues.push_back({"premium", "This purchase would exceed the $" + groupedFixed(qlacPremiumLimit, 0) +
                                         " total QLAC premium limit for " + owner->name + "."});
    }
  }
  return issues;
}

int64_t ageAtNearestBirthday(std::string_view dateOfBirth, int64_t year) {
  const auto born = engine::yearOfDate(dateOfBirth);
  if (!born || dateOfBirth.size() < 10) return year - born.value_or(0);
  std::string monthDay(dateOfBirth.substr(4, 6));  // "-MM-DD"
  const std::string jan1 = std::to_string(year) + "-01-01";
  if (monthDay == "-01-01") return year - *born;
  auto birthday = [&](int64_t y) {
    std::string d = std::to_string(y) + monthDay;
    // A 29 February birthday falls on 1 March in other years.
    if (monthDay == "-02-29" && !engine::daysBetweenDates(d, d)) d = std::to_string(y) + "-03-01";
    return d;
  };
  const int64_t completed = year - 1 - *born;
  const auto sinceLast = engine::daysBetweenDates(birthday(year - 1), jan1);
  const auto toNext = engine::daysBetweenDates(jan1, birthday(year));
  return completed + (sinceLast && toNext && *toNext < *sinceLast ? 1 : 0);
}

AnnuityExclusion annuityExclusion(const plan::Plan& plan, const AnnuityPurchase& purchase, const SearchContext& ctx) {
  AnnuityExclusion out;
  const plan::Individual* owner = ownerOf(plan, purchase.ownedBy);
  const plan::Individual* other = otherOf(plan, owner);
  const double u = std::clamp(purchase.survivorPercent, 0.0, 1.0);
  const double p = purchase.monthlyIncome * 12;
  std::optional<double> expected;
  if (owner) {
    const auto age = static_cast<double>(ageAtNearestBirthday(owner->dateOfBirth, purchase.startYear));
    const double otherAge =
        other ? static_cast<double>(ageAtNearestBirthday(other->dateOfBirth, purchase.startYear)) : 0;
    const auto v = refdata::singleLifeMultiple(age);
    const auto vi = other ? refdata::jointLastSurvivorMultiple(age, otherAge) : std::nullopt;
    const auto via = other ? refdata::jointLifeOnlyMultiple(age, otherAge) : std::nullopt;
    if (purchase.ownedBy == plan::OwnerId::joint && other) {
      if (vi && u == 1) expected = p * *vi;
      else if (vi && via) expected = u * p * *vi + (1 - u) * p * *via;
    } else if (other && u > 0) {
      if (v && vi) expected = p * *v + u * p * (*vi - *v);
    } else if (v) {
      expected = p * *v;
    }
  }
  out.irsTable = expected.has_value();
  if (!expected) {
    // Without a table value: the owner's remaining life expectancy (the first person's
    // for a joint contract).
    const plan::Individual* life = purchase.ownedBy == plan::OwnerId::joint
                                       ? (plan.individuals.empty() ? nullptr : &plan.individuals.front())
                                       : owner;
    double years = 20;
    if (life) {
      const auto age = static_cast<double>(purchase.startYear - birthYearOf(*life));
      std::optional<refdata::LifeExpectancy> le;
      if (ctx.refData)
        le = refdata::lookupLifeExpectancy(ctx.refData->typed.lifeExpectancy, age, static_cast<double>(ctx.currentYear),
                                           lifeTableSex(*life), lifeTableEthnicity(*life));
      years = std::max(1.0, le ? le->remainingYears : 90 - age);
    }
    expected = p * years;
  }
  out.expectedReturn = *expected;
  const double x = out.expectedReturn > 0 ? std::min(1.0, purchase.premium / out.expectedReturn) : 0;
  out.taxableFraction = std::max(0.0, 1 - x);
  out.colaNotInExpectedReturn = colaOf(purchase.colaRate) > 0;

  // The premium is recovered tax-free at x of each payment until it is paid back.
  const auto& scenario = plan.retirement.survivorScenario;
  const plan::IndividualId streamPerson =
      purchase.ownedBy == plan::OwnerId::spouse ? plan::IndividualId::spouse : plan::IndividualId::primary;
  const bool personDies = scenario && purchase.ownedBy != plan::OwnerId::joint && scenario->deceasedId == streamPerson;
  double remaining = purchase.premium;
  const int64_t last = plan.retirement.startYear + plan.retirement.horizonYears;
  for (int64_t year = purchase.startYear; year <= last; ++year) {
    double payment = grown(p, colaOf(purchase.colaRate), year - purchase.startYear);
    if (personDies && year >= scenario->deceasedYear) payment *= u;
    if (payment > 0 && x * payment >= remaining - 1e-9) {
      out.boundaryYear = year;
      out.boundaryTaxableFraction = std::max(0.0, 1 - remaining / payment);
      break;
    }
    remaining -= x * payment;
  }
  return out;
}

std::vector<plan::RecurringIncome> purchaseStreams(const plan::Plan& plan, const AnnuityPurchase& purchase,
                                                   const std::optional<AnnuityExclusion>& exclusion,
                                                   int64_t currentYear) {
  const double cola = colaOf(purchase.colaRate);
  plan::RecurringIncome s;
  s.id = "guaranteed-income-purchase";
  s.description = purchase.insurer ? "Annuity — " + *purchase.insurer : "Annuity (illustrative quote)";
  s.attributedTo = purchase.ownedBy;
  if (purchase.ownedBy == plan::OwnerId::joint) {
    const auto& scenario = plan.retirement.survivorScenario;
    s.attributedTo =
        scenario && scenario->deceasedId == plan::IndividualId::spouse ? plan::OwnerId::spouse : plan::OwnerId::primary;
  }
  s.monthlyAmountTodayDollars =
      purchase.monthlyIncome / grown(1, cola, std::max<int64_t>(0, purchase.startYear - currentYear));
  s.startYear = purchase.startYear;
  s.stopYear = std::nullopt;
  if (cola > 0) s.escalation.value = plan::FixedEscalation{"fixed", cola};
  else s.escalation.value = plan::NoEscalation{};
  s.taxTreatment = plan::TaxTreatment::ordinary;
  s.survivorBenefitPercent = purchase.survivorPercent;
  s.category = plan::IncomeCategory::annuity;
  s.frequency = plan::Frequency::monthly;
  if (!exclusion) return {s};
  if (!exclusion->boundaryYear) {
    s.taxablePercent = exclusion->taxableFraction;
    return {s};
  }
  const int64_t b = *exclusion->boundaryYear;
  std::vector<plan::RecurringIncome> out;
  if (b > purchase.startYear) {
    plan::RecurringIncome before = s;
    before.stopYear = b - 1;
    before.taxablePercent = exclusion->taxableFraction;
    out.push_back(before);
  }
  plan::RecurringIncome recovery = s;
  recovery.id += "-recovery-year";
  recovery.startYear = b;
  recovery.stopYear = b;
  recovery.taxablePercent = exclusion->boundaryTaxableFraction;
  out.push_back(recovery);
  plan::RecurringIncome after = s;
  after.id += "-fully-taxable";
  after.startYear = b + 1;
  after.taxablePercent = 1;
  out.push_back(after);
  return out;
}

namespace {

double liquidOf(const plan::Plan& plan) {
  double total = 0;
  for (const plan::CashAccount& c : plan.cashAccounts) total += c.balance;
  for (const plan::Investment& i : plan.investments) total += i.balance;
  return total;
}

std::optional<AnnuityTradeoff> tradeoffOf(const plan::Plan& plan, const AnnuityPurchase& purchase,
                                          const engine::SimulationResult& base, const engine::SimulationResult& bought,
                                          const SearchContext& ctx) {
  const engine::EnginePlan compiled = engine::compilePlan(plan);
  const int64_t first = engine::firstSimulatedYear(compiled, ctx.currentYear);
  auto deflator = [&](int64_t year) {
    return engine::inflationFactorToYear(compiled.inflation, compiled.startYear, year, first);
  };
  const bool spouseOwned = purchase.ownedBy == plan::OwnerId::spouse;
  const double p = purchase.monthlyIncome * 12, cola = colaOf(purchase.colaRate);
  // The last guaranteed year (before the start without a period certain).
  const int64_t lastCertain = purchase.startYear + purchase.periodCertainYears.value_or(0) - 1;
  std::vector<EstateAtAge> rows;
  for (const engine::YearResult& y : bought.yearResults) {
    const engine::YearResult* b = nullptr;
    for (const engine::YearResult& x : base.yearResults)
      if (x.year == y.year) b = &x;
    if (!b) continue;
    const std::optional<int64_t> age = spouseOwned ? y.ages.spouse : std::optional<int64_t>(y.ages.primary);
    if (!age) continue;
    EstateAtAge row;
    row.age = *age;
    row.year = y.year;
    row.baselineAssets = b->endingTotalInvestments / deflator(y.year);
    row.annuityAssets = y.endingTotalInvestments / deflator(y.year);
    for (int64_t k = std::max(y.year + 1, purchase.startYear); k <= lastCertain; ++k)
      row.remainingCertainPayments += grown(p, cola, k - purchase.startYear) / deflator(k);
    row.delta = row.annuityAssets + row.remainingCertainPayments - row.baselineAssets;
    rows.push_back(row);
  }
  if (rows.empty()) return std::nullopt;
  rows.back().isFinalYear = true;
  AnnuityTradeoff t;
  std::vector<const EstateAtAge*> judged;
  for (const EstateAtAge& r : rows)
    if (r.year >= purchase.startYear || r.delta != 0) judged.push_back(&r);
  if (judged.empty())
    for (const EstateAtAge& r : rows) judged.push_back(&r);
  t.neverBehind = true;
  for (size_t i = 0; i < judged.size(); ++i) {
    const EstateAtAge& r = *judged[i];
    if (r.delta < 0) {
      t.neverBehind = false;
      if (!t.deepestShortfall || r.delta < t.deepestShortfall->amount) t.deepestShortfall = AgeAmount{r.age, r.delta};
    }
    if (!t.breakEvenAge && r.delta >= 0) {
      t.breakEvenAge = r.age;
      t.staysAheadAfterBreakEven = std::all_of(judged.begin() + static_cast<std::ptrdiff_t>(i) + 1, judged.end(),
                                               [](const EstateAtAge* x) { return x->delta >= 0; });
    }
  }
  t.lastProjectedAge = rows.back().age;
  std::vector<int64_t> ages = {75, 85, 95};
  if (std::find(ages.begin(), ages.end(), t.lastProjectedAge) == ages.end()) ages.push_back(t.lastProjectedAge);
  for (int64_t a : ages)
    for (const EstateAtAge& r : rows)
      if (r.age == a) {
        t.estateAtAges.push_back(r);
        break;
      }
  t.payoutRate = purchase.premium > 0 ? p / purchase.premium : 0;
  return t;
}

}  // namespace

std::optional<AnnuityComparison> compareGuaranteedIncomePurchase(const plan::Plan& plan,
                                                                 const AnnuityPurchase& purchase,
                                                                 const SearchContext& ctx) {
  double limit = benefits::kDefaultQlacPremiumLimit;
  if (ctx.refData && ctx.refData->typed.federal.qlacPremiumLimit) limit = *ctx.refData->typed.federal.qlacPremiumLimit;
  if (!validatePurchase(plan, purchase, ctx.currentYear, limit).empty()) return std::nullopt;
  const bool nonqualified = purchase.taxQualification == AnnuityTaxQualification::nonqualified;
  SearchProgress progress(ctx, 2);
  AnnuityComparison out;
  if (nonqualified) out.exclusion = annuityExclusion(plan, purchase, ctx);
  out.streams = purchaseStreams(plan, purchase, out.exclusion, ctx.currentYear);
  out.baselinePlan = plan;
  const engine::SimulationResult base = projectCandidate(plan, ctx, progress);
  out.premiumChargedYear = base.yearResults.empty() ? purchase.startYear : base.yearResults.front().year;

  plan::Plan bought = plan;
  plan::Investment* account = nullptr;
  for (plan::Investment& inv : bought.investments)
    if (inv.id == purchase.fundingAccountId) account = &inv;
  const double gain = nonqualified ? fundingCapitalGain(*account, purchase.premium) : 0;
  account->balance -= purchase.premium;
  if (nonqualified && account->costBasis)
    account->costBasis = std::max(0.0, *account->costBasis - (purchase.premium - gain));
  if (gain > 0) {
    plan::LumpSumIncome g;
    g.id = "guaranteed-income-funding-gain";
    g.description = "Tax-only capital gain from annuity purchase (no cash received)";
    g.attributedTo = purchase.ownedBy;
    g.year = out.premiumChargedYear;
    g.amountTodayDollars = gain;
    g.cashFlowAmountTodayDollars = 0;
    g.taxTreatment = plan::TaxTreatment::long_term_capital_gain;
    bought.income.push_back(plan::IncomeStream{g});
  }
  for (const plan::RecurringIncome& s : out.streams) bought.income.push_back(plan::IncomeStream{s});
  const engine::SimulationResult withAnnuity = projectCandidate(bought, ctx, progress);
  out.annuityPlan = std::move(bought);
  out.baseline = summarize(base);
  out.withAnnuity = summarize(withAnnuity);
  out.liquidBaseline = liquidOf(out.baselinePlan);
  out.liquidWithAnnuity = liquidOf(out.annuityPlan);
  out.tradeoff = tradeoffOf(plan, purchase, base, withAnnuity, ctx);
  return out;
}

}  // namespace vel::decisions
