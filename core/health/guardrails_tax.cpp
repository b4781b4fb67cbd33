// Guardrail rules on taxes, Medicare and accounts: early claiming and early access,
// the tax-deferred and Roth shares, required distributions, Roth conversions against
// Medicare surcharges, unused bracket room, the survivor's tax jump, and account
// set-ups that cost money (fees, missing cost basis, health-savings accounts,
// employer stock, non-governmental 457(b) plans).
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "health/estate_figures.hpp"
#include "health/finding_text.hpp"
#include "health/plan_quantities.hpp"
#include "health/plan_text.hpp"
#include "health/rules.hpp"
#include "lib/text.hpp"
#include "projection/compile_household.hpp"
#include "rules/benefits/irmaa.hpp"
#include "rules/household/contributions.hpp"
#include "rules/household/equity_comp.hpp"
#include "rules/household/survivors.hpp"
#include "rules/ssa/claim.hpp"
#include "rules/ssa/formulas.hpp"
#include "rules/tax/federal.hpp"
#include "rules/tax/gains.hpp"

namespace vel::health {
namespace {

using engine::YearResult;

// Money that is not counted inside the room searches below.
constexpr double kMinimumRoom = 5000;
// Dollars on either side of a surcharge tier's lower bound that still count as close. G46 looks up
// to this far below the next bound and G47 up to this far above the current one, so a change here
// moves both rules.
constexpr double kCliffWindow = 5000;
// Dollars kept free below the next tier bound when conversion room is worked out, so that a
// conversion filling the whole suggested room still lands short of the surcharge.
constexpr double kIrmaaSafetyMargin = 1000;
// The rate whose bracket top limits the conversion room. The G48 texts spell out 22% by hand, so a
// new value here needs those strings changed as well.
constexpr double kHeadroomBracket = 0.22;

// Converts by number, not by name: the plan's enum and the tax enum must list their filing
// statuses in the same order. A status inserted in one of them alone would still compile and would
// pick another status's brackets.
tax::FilingStatus taxFiling(const plan::Plan& p) {
  return static_cast<tax::FilingStatus>(static_cast<int>(p.taxes.filingStatus));
}
// The same conversion by number for the Medicare tier lookup, with the same condition that both
// enums stay in step.
benefits::FilingStatus irmaaFiling(const plan::Plan& p) {
  return static_cast<benefits::FilingStatus>(static_cast<int>(p.taxes.filingStatus));
}

// Adds up the balances whose bucket belongs to one tax class. The array is indexed by the numeric
// value of engine::Bucket, so the result depends on the year results being filled in that same
// order, and kBucketCount may not exceed the array's 16 slots.
double bucketSum(const std::array<double, 16>& byBucket, engine::TaxClass taxClass) {
  double sum = 0;
  for (int b = 0; b < engine::kBucketCount; ++b)
    if (engine::taxClassOf(static_cast<engine::Bucket>(b)) == taxClass) sum += byBucket[static_cast<std::size_t>(b)];
  return sum;
}

// ---- Medicare surcharge tiers -------------------------------------------------------

double tierLowerBound(const refdata::IrmaaTier& t, plan::FilingStatus status) {
  // The joint column applies to married couples filing jointly alone; every other status reads the
  // individual column.
  return status == plan::FilingStatus::MarriedFilingJointly ? t.jointMagiMin : t.individualMagiMin;
}

// A tier's yearly surcharge over the first tier of the list.
double tierSurcharge(const refdata::IrmaaTier& t, const std::vector<refdata::IrmaaTier>& tiers) {
  // Monthly amounts become yearly ones. Part B is counted as the excess over the first tier's
  // premium, while the Part D figure is already a surcharge and is taken whole. With a first-tier
  // premium of 200, a tier at 280 and a Part D surcharge of 14, the result is 80 * 12 + 14 * 12 =
  // 1,128 per person. The list must not be empty, because front() is read; tierPlace rejects an
  // empty list before callers get here.
  return std::max(0.0, t.partBPremiumMonthly - tiers.front().partBPremiumMonthly) * 12 + t.partDSurchargeMonthly * 12;
}

int64_t enrolledIn(const plan::Plan& p, int64_t year) {
  int64_t n = 0;
  for (const plan::Individual& person : p.individuals) {
    const auto age = ageIn(person, year);
    if (age && *age >= 65) ++n;
  }
  return n;
}

// The premium year's tiers and where a year's MAGI falls in them.
struct TierPlace {
  // The tiers as projected for the premium year, not for the year in which the income was earned.
  std::vector<refdata::IrmaaTier> tiers;
  // Position in the list, not the tier number. Neighbouring tiers are reached with at + 1 and at -
  // 1, so callers check the ends of the list first.
  std::size_t at = 0;
};

// Projects the tiers to the premium year and finds the one the MAGI falls in. Returns nothing when
// there are no tiers, which lets callers index the list without a further check for emptiness.
std::optional<TierPlace> tierPlace(const SimRuleContext& c, int64_t premiumYear, double magi) {
  TierPlace place{benefits::projectIrmaaTiers(c.refData.irmaa, premiumYear), 0};
  if (place.tiers.empty()) return std::nullopt;
  const refdata::IrmaaTier current = benefits::irmaaTierFor(magi, irmaaFiling(c.plan), place.tiers);
  // The lookup hands back a tier, not its position, so the position is recovered by matching tier
  // numbers. Without a match it stays 0, the first tier.
  for (std::size_t i = 0; i < place.tiers.size(); ++i)
    if (place.tiers[i].tier == current.tier) place.at = i;
  return place;
}

// Both callers skip years with nobody enrolled, so zero never reaches this text. Two enrolled
// people give "all 2 enrolled household members".
std::string enrolledText(int64_t enrolled) {
  return enrolled == 1 ? std::string("this household member")
                       : "all " + std::to_string(enrolled) + " enrolled household members";
}

// Gives "2030" for a single year and "2030–2035" for a span. The span shows just the first and
// last year; the years between need not all qualify, which is why the findings print the number of
// years beside it.
std::string yearsText(int64_t first, int64_t last) {
  return first == last ? std::to_string(first) : std::to_string(first) + "–" + std::to_string(last);
}

}  // namespace

// ---- Social Security and early access ------------------------------------------

std::optional<Finding> socialSecurityClaimedEarly(const PlanRuleContext& c) {
  // Each stream is held against its own person's full retirement age (66 and 2 to 10
  // months for 1955–1959 births, 67 from 1960).
  std::set<double> ages, fras;
  // Counts streams, while the sets above keep distinct ages in ascending order. Two people who
  // both claim at 62 make two streams but one entry in the list.
  long long streams = 0;
  for (const plan::IncomeStream& s : c.plan.income) {
    const auto* r = recurring(s);
    if (!r || r->taxTreatment != plan::TaxTreatment::social_security) continue;
    // The claim age may be stored as years, months or both, and each part may be absent. The parts
    // are passed on as optionals so that the helper decides; a stream for which it finds no claim
    // age is skipped rather than assumed to be early.
    const auto age = ssa::streamClaimAge(
        r->ssaClaimAge ? std::optional<double>(static_cast<double>(*r->ssaClaimAge)) : std::nullopt,
        r->ssaClaimAgeMonths ? std::optional<double>(static_cast<double>(*r->ssaClaimAgeMonths)) : std::nullopt);
    if (!age) continue;
    const plan::Individual* person = streamPerson(c.plan, r->attributedTo);
    const auto born = person ? birthYearOf(person->dateOfBirth) : std::nullopt;
    // Falls back to 67 when the stream has no known person or the birth date gives no year. The
    // person pointer is read only when a birth year was found, which implies that the person
    // exists.
    const double fra = born ? ssa::fraFromBirthYear(*born, person->dateOfBirth) : 67;
    // Ages with months are fractions such as 66 + 10/12, so the small tolerance keeps a claim
    // exactly at full retirement age from counting as early through rounding.
    if (!(*age < fra - 1e-9)) continue;
    ++streams;
    ages.insert(*age);
    fras.insert(fra);
  }
  if (streams == 0) return std::nullopt;
  std::vector<std::string> ageTexts, fraTexts;
  for (double a : ages) ageTexts.push_back(ssa::formatClaimAge(a));
  for (double f : fras) fraTexts.push_back(ssa::formatClaimAge(f));
  const std::string list = joinTexts(ageTexts, ", ");
  Finding f = makeFinding(
      "G05_SS_CLAIMED_EARLY", FindingSeverity::info, "Social Security claimed before Full Retirement Age",
      "SS claim age" + std::string(plural(streams, " is ", "s are ")) + list + " (FRA is " +
          joinTexts(fraTexts, " and ") + "). Each year of early claiming reduces lifetime benefit by ~6.7%.");
  f.question = "You are planning to start Social Security at " + list +
               ", which locks in a smaller monthly check for the rest of your life. Have you compared that against "
               "waiting?";
  f.suggestedAction = "Compare lifetime benefit at FRA vs current claim age before locking this in.";
  f.location = "income";
  return f;
}

// Warns when the youngest person is below 60 at the start of retirement and at least one account
// carries the 10% tax. It looks at the accounts held, not at projected withdrawals, so it reports
// a possibility and not a charge.
std::optional<Finding> earlyWithdrawalPenalty(const PlanRuleContext& c) {
  std::optional<int64_t> youngest;
  for (const plan::Individual& person : c.plan.individuals) {
    const auto age = ageIn(person, c.plan.retirement.startYear);
    // People without a usable age are ignored. If nobody has one, youngest stays empty and the
    // rule says nothing.
    if (age && (!youngest || *age < *youngest)) youngest = age;
  }
  // Ages are whole years, so 59½ can't be tested directly. Someone who is 59 in the start year may
  // still be under the limit for part of it and counts as under; 60 is the first age that is
  // clearly past it.
  if (!youngest || *youngest >= 60) return std::nullopt;
  // Every account the profiles subject to the 10 % additional tax, not only IRAs and 401(k)s.
  const bool deferred = std::any_of(c.plan.investments.begin(), c.plan.investments.end(), [](const auto& inv) {
    // The decision comes from the engine's account profile instead of a list of buckets here, so a
    // new account type is covered once its profile states its penalty.
    return engine::accountProfile(engineBucket(inv.bucket)).earlyPenalty == engine::EarlyPenalty::pct10Under59_5;
  });
  if (!deferred) return std::nullopt;
  Finding f = makeFinding(
      "G11_EARLY_WITHDRAWAL_PENALTY", FindingSeverity::warning, "Possible 10% early-withdrawal penalty",
      "At least one individual is under 59½ at retirement (age " + std::to_string(*youngest) +
          ") and the plan has tax-deferred accounts. Withdrawals before 59½ typically incur a 10% penalty, and the "
          "projection charges it on them (except where an account's Rule of 55 separation or SEPP schedule "
          "applies).");
  f.suggestedAction = "Plan to withdraw from taxable/Roth before 59½, or use Rule 72(t) / SEPP.";
  f.location = "investments";
  return f;
}

// Needs both an active conversion strategy and a person young enough for the five-year clock to
// matter. The finding is information only and puts no figure on the cost.
std::optional<Finding> rothLadderClockNotModeled(const PlanRuleContext& c) {
  if (c.plan.retirement.rothConversion.strategy == plan::RothConversionStrategy::none) return std::nullopt;
  const bool young = std::any_of(c.plan.individuals.begin(), c.plan.individuals.end(), [&](const auto& person) {
    const auto age = ageIn(person, c.plan.retirement.startYear);
    // In whole years, 59 is the last age at which someone can still be under 59½, so it is
    // included. This is the same cut as the one in earlyWithdrawalPenalty, written from the other
    // side.
    return age && *age <= 59;
  });
  if (!young) return std::nullopt;
  Finding f = makeFinding(
      "G32_ROTH_LADDER_CLOCK_NOT_MODELED", FindingSeverity::info,
      "A Roth-conversion ladder's 5-year clock isn't computed",
      "This plan has an active Roth conversion strategy and someone under 59½ in the projection's start year. Real "
      "IRS rules: converted Roth principal is only penalty-free to withdraw once 5 years have passed since that "
      "specific conversion (or once you turn 59½), even though the conversion itself was already taxed. This plan "
      "doesn't track which year's conversion a withdrawal comes from, so it can't compute this — it's a heads-up, not "
      "a bill.");
  f.suggestedAction =
      "If you plan to draw on converted Roth funds before 59½, keep each conversion year's 5-year clock in mind "
      "yourself, or talk to a tax professional.";
  f.location = "rothConversion";
  return f;
}

// ---- tax-deferred share, Roth share and required distributions ---------------------

std::optional<Finding> allTaxDeferred(const PlanRuleContext& c) {
  // Both sums use the balances entered in the plan, not projected ones, so the finding describes
  // the household as it stands today.
  double total = 0, deferred = 0;
  for (const plan::Investment& inv : c.plan.investments) {
    total += inv.balance;
    if (taxClassOf(inv.bucket) == engine::TaxClass::ordinaryDeferred) deferred += inv.balance;
  }
  // The zero test comes first because it protects the division. The limit is strict: 960,000 of
  // 1,000,000 is 96% and is reported, while a share of exactly 95% is not.
  if (total == 0 || !(deferred / total > 0.95)) return std::nullopt;
  const std::string share = toFixed(deferred / total * 100, 0);
  Finding f =
      makeFinding("G10_ALL_TAX_DEFERRED", FindingSeverity::warning, "Almost all assets are in tax-deferred accounts",
                  share +
                      "% of investments are in tax-deferred accounts (Traditional IRA, 401(k) and the like). "
                      "RMDs will force large taxable withdrawals starting at age 73, potentially pushing income "
                      "into IRMAA tiers.");
  f.question = share +
               "% of your savings sits in accounts you have not paid tax on yet. Have you seen what that does to your "
               "tax bill once withdrawals are forced?";
  f.suggestedAction = "Consider Roth conversions before RMD age (under Settings → Roth Conversion).";
  f.location = "investments";
  return f;
}

// Reads the final projected year, so it judges where the plan ends up and not today's mix. With
// 40,000 in Roth accounts out of 500,000 the share is 8%, below the 10% limit.
std::optional<Finding> lowRothShare(const SimRuleContext& c) {
  if (c.result.yearResults.empty()) return std::nullopt;
  const YearResult& last = c.result.yearResults.back();
  // A plan that runs out of money has no share to speak of, and the division below would have a
  // zero divisor. Such a plan gets no finding here.
  if (!(last.endingTotalInvestments > 0)) return std::nullopt;
  const double share = bucketSum(last.endingBalances, engine::TaxClass::roth) / last.endingTotalInvestments;
  if (!(share < 0.1)) return std::nullopt;
  Finding f = makeFinding("G09_LOW_ROTH_SHARE", FindingSeverity::info,
                          "Roth balance is only " + toFixed(share * 100, 0) + "% of investments at end",
                          "Tax-diversification is limited. Heirs and survivors will face fully-taxable distributions "
                          "from most of the portfolio.");
  f.suggestedAction = "Roth conversions during low-bracket years can lift this share.";
  f.location = "retirement.rothConversion";
  return f;
}

// Reports the first projected year with a required distribution and stops there. This relies on
// the year results being in calendar order.
std::optional<Finding> futureRmdForecast(const SimRuleContext& c) {
  for (const YearResult& y : c.result.yearResults) {
    // A floor of a dollar or less is treated as no distribution at all, so that a trivial
    // remainder isn't announced as the first one.
    if (!(y.rmdFloor > 1)) continue;
    // The brackets have to be projected to the distribution year before the rate is looked up.
    // Setting that year's income against the base-year tables could name a different bracket.
    const tax::FederalTaxData federal = tax::projectFederalTables(c.refData.federal, static_cast<double>(y.year));
    const std::string bracket = toFixed(tax::marginalRate(y.taxableIncome, federal, taxFiling(c.plan)) * 100, 0);
    const std::string rmd = dollars(y.rmdFloor), year = std::to_string(y.year);
    Finding f = makeFinding("G24_FUTURE_RMD_FORECAST", FindingSeverity::info,
                            "First required distribution: ~" + rmd + " in " + year,
                            "Based on the current projection, your first Required Minimum Distribution is ~" + rmd +
                                " in " + year + ", landing in the " + bracket +
                                "% federal bracket that year. RMDs only grow from there as tax-deferred balances "
                                "continue compounding.");
    f.question = "From " + year + " the government makes you withdraw about " + rmd +
                 " a year whether you need it or not. Have you seen what that does to your taxes?";
    f.suggestedAction =
        "Compare Roth conversion strategies (Withdrawal Strategy → Roth Conversion) before this year to shrink the "
        "balance RMDs are calculated from.";
    f.location = "retirement";
    f.year = y.year;
    return f;
  }
  return std::nullopt;
}

// ---- Roth conversions and Medicare surcharges -----------------------------------------

std::optional<Finding> rothConversionTriggersIrmaa(const SimRuleContext& c) {
  // Without a conversion strategy there is nothing to advise on, so the yearly results aren't
  // searched.
  if (c.plan.retirement.rothConversion.strategy == plan::RothConversionStrategy::none) return std::nullopt;
  for (const YearResult& y : c.result.yearResults) {
    // A missing tier number is read as tier 1, which the next test treats as carrying no
    // surcharge. Missing data therefore never raises this warning.
    const int64_t tier = y.irmaa.tier.value_or(1);
    // The conversion, the Medicare charge and a tier above the first must all appear in the same
    // year's record. The first such year is reported and later ones are not mentioned.
    if (!(y.rothConversionAmount > 0) || !y.irmaa.applies || tier <= 1) continue;
    const std::string year = std::to_string(y.year), amount = dollars(y.rothConversionAmount);
    Finding f = makeFinding(
        "G07_ROTH_CONVERSION_TRIGGERS_IRMAA", FindingSeverity::warning, "Roth conversion year falls in an IRMAA tier",
        "In " + year + ", a Roth conversion of " + amount + " contributes to MAGI that triggers IRMAA tier " +
            std::to_string(tier) + ". The Medicare surcharge partially offsets the conversion's tax benefit.");
    f.question = "Your " + year + " Roth conversion of " + amount +
                 " is part of what makes Medicare charge you more two years later. Have you counted that cost against "
                 "what the conversion saves you?";
    f.suggestedAction =
        "Consider a lower target bracket for Roth conversions, or front-load conversions before Medicare age (65).";
    f.location = "retirement.rothConversion";
    f.year = y.year;
    return f;
  }
  return std::nullopt;
}

// Looks for the first year whose income ends just below the next surcharge tier. Income of one
// year sets the premium of a later one, so the tiers and the people enrolled are taken from the
// premium year while the MAGI comes from the income year.
std::optional<Finding> irmaaCliffProximity(const SimRuleContext& c) {
  const int64_t lookback = c.refData.irmaa.magiLookbackYears;
  for (const YearResult& y : c.result.yearResults) {
    const int64_t premiumYear = y.year + lookback;
    // With a lookback of two years, income in 2030 is set against the household of 2032. A person
    // who is 63 in 2030 is therefore counted, since the premium falls due at 65.
    const int64_t enrolled = enrolledIn(c.plan, premiumYear);
    if (enrolled == 0) continue;
    const auto place = tierPlace(c, premiumYear, y.magi);
    // In the top tier there is no higher bound to come close to, and at + 1 would read past the
    // end of the list.
    if (!place || place->at + 1 >= place->tiers.size()) continue;
    const refdata::IrmaaTier& current = place->tiers[place->at];
    const refdata::IrmaaTier& next = place->tiers[place->at + 1];
    const double gap = tierLowerBound(next, c.plan.taxes.filingStatus) - y.magi;
    // The gap has to be above zero and no larger than the window. A MAGI 3,000 below the bound
    // qualifies; one 6,000 below does not.
    if (!(gap > 0 && gap <= kCliffWindow)) continue;
    // The extra cost is the step between two neighbouring tiers, not the whole surcharge, and it
    // is paid by each enrolled person. If the tiers cost 1,128 and 2,832 a year, crossing the
    // bound costs 1,704 per person, or 3,408 for two.
    const double cost =
        (tierSurcharge(next, place->tiers) - tierSurcharge(current, place->tiers)) * static_cast<double>(enrolled);
    // Drops a bound where the projected tables show no price step, because crossing it would cost
    // nothing.
    if (!(cost > 0)) continue;
    const std::string year = std::to_string(y.year), g = dollars(gap), k = dollars(cost);
    Finding f = makeFinding(
        "G46_IRMAA_CLIFF_PROXIMITY", FindingSeverity::warning, year + " MAGI is close to the next IRMAA tier",
        "In " + year + ", MAGI is only " + g + " under the next IRMAA tier boundary. Because Medicare premiums use a " +
            std::to_string(lookback) +
            "-year lookback, a small income bump this year — an extra Roth-conversion dollar, a slightly larger "
            "withdrawal, an unharvested gain — would push " +
            std::to_string(premiumYear) + "'s Medicare premium into Tier " + std::to_string(next.tier) +
            ", costing roughly " + k + "/yr more across " + enrolledText(enrolled) + ".");
    f.question = "Your " + year + " income sits only " + g +
                 " below the point where Medicare starts charging you more, and it is that year's income that decides "
                 "it. A little extra would cost about " +
                 k + " a year. Have you seen how little room there is?";
    f.suggestedAction =
        "If there's flexibility in this year's income — a Roth conversion amount, the timing of a withdrawal, how many "
        "gains get harvested — consider staying under this threshold.";
    f.location = "taxes";
    f.year = y.year;
    return f;
  }
  return std::nullopt;
}

// The mirror image of irmaaCliffProximity: it finds the first year whose income sits just inside a
// surcharge tier, where a small cut would move the later premium one tier down. It uses the same
// lookback and the same window.
std::optional<Finding> irmaaCliffTrimOpportunity(const SimRuleContext& c) {
  const int64_t lookback = c.refData.irmaa.magiLookbackYears;
  for (const YearResult& y : c.result.yearResults) {
    const int64_t premiumYear = y.year + lookback;
    const int64_t enrolled = enrolledIn(c.plan, premiumYear);
    if (enrolled == 0) continue;
    const auto place = tierPlace(c, premiumYear, y.magi);
    // The first entry has nothing below it, so this check must come before at - 1 is read.
    if (!place || place->at == 0) continue;
    const refdata::IrmaaTier& current = place->tiers[place->at];
    // The check above guards the list position; this one goes by the tier number, so a tier
    // numbered 1 is never described as one to get out of, wherever it stands in the list.
    if (current.tier <= 1) continue;
    const refdata::IrmaaTier& lower = place->tiers[place->at - 1];
    const double excess = y.magi - tierLowerBound(current, c.plan.taxes.filingStatus);
    // Zero is included here, unlike in G46, so a MAGI exactly on its tier's lower bound is handled
    // by this rule.
    if (!(excess >= 0 && excess <= kCliffWindow)) continue;
    // Measured against the tier directly below, which is as far as a trim within the window is
    // assumed to reach.
    const double saving =
        (tierSurcharge(current, place->tiers) - tierSurcharge(lower, place->tiers)) * static_cast<double>(enrolled);
    if (!(saving > 0)) continue;
    const std::string year = std::to_string(y.year), e = dollars(excess), tier = std::to_string(current.tier);
    Finding f = makeFinding(
        "G47_IRMAA_CLIFF_TRIM_OPPORTUNITY", FindingSeverity::opportunity,
        year + " MAGI is only just inside IRMAA Tier " + tier,
        "In " + year + ", MAGI is just " + e + " above the Tier " + tier +
            " threshold. Because Medicare premiums use a " + std::to_string(lookback) +
            "-year lookback, trimming that much this year — a smaller Roth conversion, deferring part of a withdrawal, "
            "harvesting fewer gains — would drop " +
            std::to_string(premiumYear) + "'s Medicare premium to Tier " + std::to_string(lower.tier) +
            ", saving roughly " + dollars(saving) + "/yr across " + enrolledText(enrolled) + ".");
    f.question = "Your " + year + " income lands just " + e +
                 " over the line where Medicare starts charging you more. Have you looked at what a small change this "
                 "year would save you?";
    f.suggestedAction =
        "Check whether this year's income has room to trim — even a modest reduction in a Roth conversion or "
        "withdrawal amount could avoid the surcharge entirely.";
    f.location = "taxes";
    f.year = y.year;
    return f;
  }
  return std::nullopt;
}

// Works out how much could be converted in each year before required distributions begin, then
// reduces that to one yearly amount that the balance can sustain. Each year's room is the smallest
// of three limits: the bracket top, the next Medicare bound and the tax-deferred balance.
std::optional<Finding> rothConversionHeadroom(const SimRuleContext& c) {
  const int64_t lookback = c.refData.irmaa.magiLookbackYears;
  struct Kept {
    int64_t year;
    // Convertible is that year's tax-deferred ending balance. It is kept beside the room because
    // the first kept year's balance later limits the total over all years.
    double room, convertible;
  };
  std::vector<Kept> kept;
  // One table set is reused and refilled on each pass. The projection call must therefore run
  // before the bracket lookup, or the lookup would read the previous year's brackets.
  tax::FederalTaxData federal;
  for (const YearResult& y : c.result.yearResults) {
    // Leaves out years before retirement, years that already carry a required distribution and
    // years without taxable income.
    if (y.year < c.plan.retirement.startYear || y.rmdFloor != 0 || !(y.taxableIncome > 0)) continue;
    tax::projectFederalTables(c.refData.federal, static_cast<double>(y.year), 0.03, federal);
    const double bracketRoom = tax::bracketTopForRate(kHeadroomBracket, taxFiling(c.plan), federal) - y.taxableIncome;
    // Infinity means that Medicare sets no limit, as when nobody is enrolled in the premium year
    // or the income is already in the top tier. The minimum taken below then falls to the other
    // two limits without a special case.
    double irmaaRoom = std::numeric_limits<double>::infinity();
    if (enrolledIn(c.plan, y.year + lookback) > 0) {
      const auto place = tierPlace(c, y.year + lookback, y.magi);
      if (place && place->at + 1 < place->tiers.size())
        irmaaRoom =
            tierLowerBound(place->tiers[place->at + 1], c.plan.taxes.filingStatus) - y.magi - kIrmaaSafetyMargin;
    }
    const double convertible = bucketSum(y.endingBalances, engine::TaxClass::ordinaryDeferred);
    // With a bracket room of 40,000, a next tier bound 18,000 away and a balance of 300,000, the
    // Medicare limit is 18,000 - 1,000 = 17,000 and decides the result. Income already past a
    // limit makes that limit negative, and the outer maximum turns it into zero.
    const double room = std::max(0.0, std::min({bracketRoom, irmaaRoom, convertible}));
    if (room >= kMinimumRoom) kept.push_back({y.year, room, convertible});
  }
  if (kept.empty()) return std::nullopt;
  double sum = 0;
  for (const Kept& k : kept) sum += k.room;
  const auto count = static_cast<long long>(kept.size());
  // The yearly balances don't reflect the suggested conversions, so the same money would otherwise
  // be counted again in each year. Rooms of 30,000, 40,000 and 50,000 average 40,000, but a first
  // balance of 90,000 spread over three years allows 30,000, and the lower figure is used.
  const double yearly =
      std::min(sum / static_cast<double>(count), kept.front().convertible / static_cast<double>(count));
  // Tested again because spreading the balance can bring the amount below the minimum even though
  // each kept year passed alone: 40,000 over ten years is 4,000 a year.
  if (yearly < kMinimumRoom) return std::nullopt;
  const std::string years = yearsText(kept.front().year, kept.back().year), room = dollars(yearly);
  Finding f = makeFinding(
      "G48_ROTH_CONVERSION_HEADROOM", FindingSeverity::opportunity, "Unused Roth-conversion room in " + years,
      "In " + years + " (" + std::to_string(count) + " year" + std::string(plural(count, "", "s")) +
          "), taxable income leaves roughly " + room +
          "/yr of unused room up to the top of the 22% federal bracket, without pushing into a Medicare IRMAA tier. "
          "Converting Traditional/401(k) balances into that room now pays tax at today's rate instead of waiting for "
          "RMDs, which are typically taxed at 22%+ once they start.");
  f.question = "In " + years + " you have room to move about " + room +
               " a year into a Roth account and pay 22% tax on it now, rather than leaving it to be taxed when "
               "withdrawals are forced later. Have you looked at how those two paths compare over your whole "
               "retirement?";
  f.suggestedAction =
      "Open Roth Conversion and compare the \"Fill federal bracket\" strategy at 22% against your current setup — the "
      "optimizer shows the real lifetime-tax tradeoff for your own plan.";
  f.location = "rothConversion";
  f.year = kept.front().year;
  return f;
}

// Finds retirement years in which taxable income ends well below the top of the 0% capital-gains
// bracket and reports the average room. The finding appears even when the plan has no taxable
// account; only the suggested action changes then.
std::optional<Finding> capitalGainsZeroBracketHeadroom(const SimRuleContext& c) {
  std::vector<std::pair<int64_t, double>> kept;
  tax::FederalTaxData federal;
  for (const YearResult& y : c.result.yearResults) {
    // Unlike the conversion rule, this one keeps years without taxable income, as well as years
    // with required distributions, because neither rules out realizing gains.
    if (y.year < c.plan.retirement.startYear) continue;
    tax::projectFederalTables(c.refData.federal, static_cast<double>(y.year), 0.03, federal);
    // If the 0% bracket ends at 98,000, an income of 60,000 leaves 38,000 of room. An income of
    // 95,000 leaves 3,000 and the year is dropped; an income above the top gives zero instead of a
    // negative room.
    const double room = std::max(0.0, tax::zeroRateLtcgTop(taxFiling(c.plan), federal) - y.taxableIncome);
    if (room >= kMinimumRoom) kept.emplace_back(y.year, room);
  }
  if (kept.empty()) return std::nullopt;
  double sum = 0;
  for (const auto& k : kept) sum += k.second;
  const auto count = static_cast<long long>(kept.size());
  const std::string years = yearsText(kept.front().first, kept.back().first);
  const bool taxable = std::any_of(c.plan.investments.begin(), c.plan.investments.end(),
                                   [](const auto& inv) { return inv.bucket == plan::Bucket::taxable; });
  Finding f = makeFinding(
      "G49_CAPGAINS_ZERO_BRACKET_HEADROOM", FindingSeverity::opportunity, "Unused 0% capital-gains room in " + years,
      "In " + years + " (" + std::to_string(count) + " year" + std::string(plural(count, "", "s")) +
          "), taxable income leaves roughly " + dollars(sum / static_cast<double>(count)) +
          "/yr of room in the federal 0% long-term-capital-gains bracket. Long-term gains realized inside that room "
          "owe no federal tax at all — a free step-up in cost basis.");
  f.question = "You have room to sell investments at a 0% federal tax rate in " + years +
               ". Have you looked at what that could save you?";
  // The order matters: without a taxable account neither harvesting message would make sense, so
  // that case is settled before the harvesting setting is looked at.
  if (!taxable)
    f.suggestedAction =
        "This room only helps with a taxable brokerage account holding unrealized gains — none exists on this plan "
        "yet.";
  else if (c.plan.retirement.gainsHarvesting.enabled)
    f.suggestedAction =
        "Gains Harvesting (Taxes screen) is already on, but this room is going unused — most likely there isn't "
        "enough unrealized gain left in your taxable accounts to harvest into it. If a taxable account's cost basis on "
        "Assets looks too high, double-check it; an inflated cost basis understates real unrealized gain.";
  else
    f.suggestedAction =
        "Turn on Gains Harvesting (Taxes screen) to capture this automatically each year — it realizes just enough "
        "long-term gain to fill the room, tax-free, stepping up cost basis for later.";
  f.location = "taxes";
  f.year = kept.front().first;
  return f;
}

// Compares the last full joint year with the first full year of the survivor, and reports either a
// clear rise in the effective tax rate or a move to a higher Medicare tier. It needs a modeled
// death in the plan.
std::optional<Finding> widowsPenalty(const SimRuleContext& c) {
  const auto& scenario = c.plan.retirement.survivorScenario;
  if (!scenario) return std::nullopt;
  const int64_t death = scenario->deceasedYear;
  // These point into the year results and stay null when the projection doesn't cover that year,
  // for instance when death falls in the first or last projected year. The death year itself is
  // never compared.
  const YearResult *joint = nullptr, *survivor = nullptr;
  for (const YearResult& y : c.result.yearResults) {
    if (y.year == death - 1) joint = &y;
    if (y.year == death + 1) survivor = &y;
  }
  // Both taxable incomes must be above zero because they are the divisors of the two rates below.
  if (!joint || !survivor || !(joint->taxableIncome > 0) || !(survivor->taxableIncome > 0)) return std::nullopt;
  // Total tax over taxable income, an effective rate and not a bracket. Tax of 18,000 on 120,000
  // is 15% and 22,000 on 100,000 is 22%, a jump of 7 points.
  const double a = joint->tax.total / joint->taxableIncome, b = survivor->tax.total / survivor->taxableIncome;
  const double jump = b - a;
  // Empty means that Medicare charges don't apply in that year, which differs from tier 1. A rise
  // is recognized only when they apply in both years, so first becoming subject to them isn't
  // taken for a jump.
  const auto tierOf = [](const YearResult& y) {
    return y.irmaa.applies ? std::optional<int64_t>(y.irmaa.tier.value_or(1)) : std::nullopt;
  };
  const auto t1 = tierOf(*joint), t2 = tierOf(*survivor);
  const bool tierRise = t1 && t2 && *t2 > *t1;
  // Either sign is enough on its own: a rate jump of at least five points or a higher tier. The
  // rule stays silent only when both are missing.
  if (jump < 0.05 && !tierRise) return std::nullopt;
  // Neutral wording that stays in place if no individual matches, so the texts below read properly
  // either way.
  std::string deceased = "the deceased", survivorName = "the survivor";
  for (const plan::Individual& person : c.plan.individuals)
    if (person.id == scenario->deceasedId) deceased = person.name;
  for (const plan::Individual& person : c.plan.individuals)
    if (person.id != scenario->deceasedId) {
      // The first person other than the deceased is taken as the survivor, in the order in which
      // the plan lists them.
      survivorName = person.name;
      break;
    }
  // When the tier rise alone brought the finding about, the rate may have risen a little or even
  // fallen, so the text says "moves" instead of "rises".
  const std::string rates = survivorName + "'s effective tax rate " + (jump >= 0.05 ? "rises" : "moves") + " from " +
                            percent(a, 1) + "% to " + percent(b, 1) + "%";
  const std::string tiers =
      tierRise ? ", and Medicare surcharges move from tier " + std::to_string(*t1) + " to tier " + std::to_string(*t2)
               : std::string();
  Finding f = makeFinding(
      "G43_WIDOWS_PENALTY", FindingSeverity::warning,
      survivorName + " faces a tax jump the year after " + deceased + "'s modeled death",
      "Filing status drops from Married Filing Jointly to Single the year after " + deceased + "'s modeled passing (" +
          std::to_string(death) +
          ") — roughly halving the standard deduction and every bracket's width — while household income barely "
          "falls (Social Security steps up to the higher of the two benefits, and the full RMD schedule continues). " +
          rates + tiers + ". Sometimes called the \"survivor's tax trap.\"");
  f.suggestedAction =
      "Consider Roth conversions or capital-gains harvesting in the joint years while brackets are still wide — it's "
      "cheaper to pay tax at the couple's rate than at the survivor's.";
  f.location = "rothConversion";
  f.year = death + 1;
  return f;
}

// ---- account set-up -------------------------------------------------------------------

std::optional<Finding> taxableMissingCostBasis(const PlanRuleContext& c) {
  // Points at entries of the plan's own list, which outlives this call, so no account is copied.
  std::vector<const plan::Investment*> missing;
  double total = 0;
  for (const plan::Investment& inv : c.plan.investments)
    if (inv.bucket == plan::Bucket::taxable && !inv.costBasis && inv.balance > 10000) {
      // An account gets here when no basis was entered at all. The test is for a missing value, so
      // a basis entered as zero counts as an answer. Balances of 10,000 or less are passed over as
      // too small to matter.
      missing.push_back(&inv);
      total += inv.balance;
    }
  if (missing.empty()) return std::nullopt;
  const auto count = static_cast<long long>(missing.size());
  std::vector<std::string> names;
  // At most three accounts are named and the rest are counted. Five accounts give three names
  // followed by " and 2 more".
  for (std::size_t i = 0; i < missing.size() && i < 3; ++i)
    names.push_back(inQuotes(missing[i]->description.empty() ? missing[i]->id : missing[i]->description));
  const std::string more = count > 3 ? " and " + std::to_string(count - 3) + " more" : std::string();
  const std::string t = dollars(total), n = std::to_string(count);
  Finding f = makeFinding(
      "G19_TAXABLE_MISSING_COST_BASIS", FindingSeverity::warning,
      n + " taxable account" + std::string(plural(count, "", "s")) + " missing cost basis",
      joinTexts(names, ", ") + more + " " + std::string(plural(count, "has", "have")) +
          " no cost basis entered (combined balance " + t +
          "). The engine assumes 100% basis recovery — every withdrawal looks tax-free, which understates lifetime "
          "capital-gains tax (often by tens of thousands of dollars on a multi-decade plan).");
  f.question = "Your plan doesn't know what you originally paid for " +
               (count == 1 ? std::string("one of your investment accounts") : n + " of your investment accounts") +
               " (" + t + std::string(plural(count, "", " in total")) +
               "), so it is treating every dollar you take out of " + std::string(plural(count, "it", "them")) +
               " as tax-free. Have you seen how much tax that could be hiding?";
  f.suggestedAction =
      "Open Assets and enter the cost basis (original purchase price + reinvested dividends) for each taxable "
      "account. Set it to the current balance only if you're knowingly modeling a stepped-up inheritance.";
  f.location = "investments";
  // Set by no other rule in this group: it marks the finding as resting on an unanswered input and
  // not on a choice the user has made.
  f.unansweredArea = "cost-basis";
  return f;
}

// Adds the balance-weighted fund cost to the advisory fee and sorts the sum into two levels. Above
// 0.75% gives the elevated finding and above 1.5% the high one; a value exactly on a limit falls
// on the lower side.
std::optional<Finding> expenseRatio(const PlanRuleContext& c) {
  double balance = 0, weighted = 0;
  for (const plan::Investment& inv : c.plan.investments)
    if (inv.balance > 0) {
      balance += inv.balance;
      // Weighting by balance lets a large holding count for more. 300,000 at 0.5% and 100,000 at
      // 0.1% cost 1,600 on 400,000, which is 0.4%. An account without an entered ratio counts as
      // free, which lowers the average.
      weighted += inv.balance * inv.expenseRatio.value_or(0);
    }
  // Only positive balances were added, so zero here means that there was nothing to weight, and
  // the division below would fail.
  if (balance == 0) return std::nullopt;
  // The advisory fee is added at its full rate, as though it were charged on the whole portfolio.
  // A fund cost of 0.4% and a fee of 0.5% blend to 0.9%, which is elevated but not high.
  const double fund = weighted / balance, advisory = c.plan.retirement.advisoryFeeRate.value_or(0);
  const double blended = fund + advisory;
  if (blended <= 0.0075) return std::nullopt;
  const std::string fee = percent(blended, 2);
  // The breakdown is shown only with an advisory fee. Without one the blended figure equals the
  // fund figure, and the split would repeat it.
  const std::string detail = advisory > 0 ? " (" + percent(fund, 2) + "% weighted fund expense ratio + " +
                                                percent(advisory, 2) + "% advisory/AUM fee)"
                                          : std::string();
  Finding f = blended > 0.015
                  ? makeFinding("G23_EXPENSE_RATIO_HIGH", FindingSeverity::warning,
                                "Investment fees are eating a significant share of returns",
                                "The portfolio's blended annual fee is " + fee + "%" + detail +
                                    " — high enough to meaningfully drag down long-run growth. Over decades, a 1-1.5 "
                                    "point difference in fees compounds into a large gap in terminal balance.")
                  : makeFinding("G23_EXPENSE_RATIO_ELEVATED", FindingSeverity::warning,
                                "Investment fees are above typical low-cost levels",
                                "The portfolio's blended annual fee is " + fee + "%" + detail +
                                    " — above the ~0.03-0.20% typical of low-cost index funds. Worth reviewing whether "
                                    "the funds' costs are justified.");
  f.suggestedAction = blended > 0.015 ? "Review fund expense ratios on Assets and any advisory/AUM fee on Settings → "
                                        "Plan model. Low-cost index funds are typically 0.03-0.20%."
                                      : "Review fund expense ratios on Assets and any advisory/AUM fee on Settings → "
                                        "Plan model.";
  f.location = "investments";
  return f;
}

// Looks for vesting tranches of incentive stock options whose gain on exercise is large, and names
// the largest. Each tranche is judged alone, so several smaller ones in the same year are not
// added together.
std::optional<Finding> isoAmtExposure(const PlanRuleContext& c) {
  bool anyIso = false;
  for (const plan::EquityGrant& g : c.plan.equityGrants)
    anyIso = anyIso || std::holds_alternative<plan::IsoGrant>(g.value);
  // A cheap test on the plan's own grants, made first so that the equity plan is compiled only
  // when there is an ISO to examine.
  if (!anyIso) return std::nullopt;
  const engine::EquityPlan equity = engine::compileEquityPlan(c.plan);
  long long counted = 0;
  double largest = 0;
  int64_t largestYear = 0;
  for (const engine::EquityGrantPlan& grant : equity.grants) {
    if (grant.kind != "iso") continue;
    for (const engine::VestingTrancheTerms& t : grant.vestingSchedule) {
      // Uses the share price projected for the year in which the tranche vests. 1,000 shares at 90
      // with a strike price of 20 give 70,000, above the 50,000 limit. A price below the strike
      // price counts as zero gain, not as a loss.
      const double spread =
          t.sharesVesting * std::max(0.0, engine::grantFmvPerShare(grant, t.vestYear, equity) - grant.strikePrice);
      if (!(spread > 50000)) continue;
      ++counted;
      // A strict comparison, so of two equal spreads the one met first keeps its year.
      if (spread > largest) {
        largest = spread;
        largestYear = t.vestYear;
      }
    }
  }
  if (counted == 0) return std::nullopt;
  // The largest tranche is described in full and therefore taken off the count. Three counted
  // tranches read as the named one "and 2 other exercises".
  const long long others = counted - 1;
  const std::string year = std::to_string(largestYear);
  Finding f = makeFinding(
      "G26_ISO_AMT_EXPOSURE", FindingSeverity::warning, "An ISO exercise may trigger Alternative Minimum Tax",
      "A projected ISO exercise in " + year + " has a spread (fair market value minus strike price) of ~" +
          dollars(largest) +
          (others >= 1
               ? " (and " + std::to_string(others) + " other exercise" + std::string(plural(others, "", "s")) + ")"
               : std::string()) +
          ". The alternative minimum tax it causes is in " + year + "'s federal tax.");
  f.suggestedAction =
      "Talk to a tax professional before a large ISO exercise, especially in a year with otherwise-high "
      "income.";
  f.location = "investments";
  return f;
}

// Reports the first year in which withdrawals from the health-savings account roughly match
// medical spending while the plan also holds money elsewhere. The match is the only evidence used;
// the projection isn't asked what the withdrawal paid for.
std::optional<Finding> hsaSpentInsteadOfInvested(const SimRuleContext& c) {
  bool hsa = false, other = false;
  for (const plan::Investment& inv : c.plan.investments) {
    // The health-savings account only has to exist, but another account must have a balance,
    // because the advice is to pay from there instead. These are the plan's entered balances, not
    // those of the year reported.
    if (inv.bucket == plan::Bucket::hsa) hsa = true;
    else if (inv.balance > 0) other = true;
  }
  if (!hsa || !other) return std::nullopt;
  for (const YearResult& y : c.result.yearResults) {
    // Years with Medicare charges are left out, so the advice is confined to the years before
    // them.
    if (y.irmaa.applies) continue;
    const double drawn = y.withdrawalsByBucket[static_cast<std::size_t>(engine::index(engine::Bucket::hsa))];
    // Budgeted medical costs and the pre-Medicare out-of-pocket amount are separate figures and
    // have to be added to get the year's spending.
    const double medical = y.trace.budgetDetail.medical + y.preMedicareOopAnnual;
    // Leaves out withdrawals below 1,000. The second test also protects the division that follows.
    if (drawn < 1000 || !(medical > 0)) continue;
    const double ratio = drawn / medical;
    // From half to one and a half times the spending counts as a match. 6,000 drawn against 5,000
    // spent gives 1.2 and is reported; 12,000 gives 2.4 and points to some other use.
    if (ratio < 0.5 || ratio > 1.5) continue;
    const std::string year = std::to_string(y.year);
    Finding f = makeFinding(
        "G50_HSA_SPENT_INSTEAD_OF_INVESTED", FindingSeverity::opportunity,
        "HSA is funding current medical costs in " + year,
        "In " + year + ", " + dollars(drawn) +
            " was withdrawn from the HSA — close to that year's actual medical spend — while other accounts still hold "
            "a balance. A more tax-efficient play, if cash flow allows: pay medical costs out of pocket from a taxable "
            "or cash account instead, and let the HSA balance compound untouched. Qualified medical expenses can be "
            "reimbursed from the HSA at any later date — even decades later — as long as receipts are kept, so nothing "
            "is lost by waiting; only the compounding is gained.");
    f.suggestedAction =
        "If there's room in a taxable or cash account, consider covering this year's medical costs from there and "
        "leaving the HSA invested.";
    f.location = "assets";
    f.year = y.year;
    return f;
  }
  return std::nullopt;
}

std::optional<Finding> hsaContributionPastMedicareAge(const PlanRuleContext& c) {
  // Compiled at the first health-savings account that needs it and then kept for the others, so
  // plans without one don't pay for the work.
  std::optional<engine::ContributionPlan> contributions;
  for (const plan::Investment& inv : c.plan.investments) {
    if (inv.bucket != plan::Bucket::hsa || !(inv.annualContribution > 0 || inv.contributionSource.value())) continue;
    if (!contributions) contributions = engine::compileContributionPlan(c.plan);
    // The stop year is the first year without a contribution, so the last one made is the year
    // before. A stop year of 2034 means that ages are checked in 2033.
    const int64_t last = engine::contributionStopYear(*contributions, engine::compileContributionAccount(inv)) - 1;
    for (std::size_t i = 0; i < c.plan.individuals.size(); ++i) {
      const plan::Individual& person = c.plan.individuals[i];
      // The primary person is the first individual in the plan and the spouse the second, so the
      // order of that list carries meaning. A joint account belongs to everyone, and the first
      // owner found to be 65 or older is the one named.
      const bool owns = inv.ownedBy == plan::OwnerId::joint || (inv.ownedBy == plan::OwnerId::primary && i == 0) ||
                        (inv.ownedBy == plan::OwnerId::spouse && i == 1);
      const auto age = ageIn(person, last);
      // Age 65 in the last contribution year is enough. Whether the person has really enrolled
      // isn't known here, which is why the text speaks of typical enrollment age.
      if (!owns || !age || *age < 65) continue;
      Finding f = makeFinding(
          "G51_HSA_CONTRIBUTION_PAST_MEDICARE_AGE", FindingSeverity::warning,
          inQuotes(inv.description) + " is modeled contributing past Medicare age",
          person.name + " is " + std::to_string(*age) + " in " + std::to_string(last) +
              ", this account's last currently-modeled contribution year — already at or past typical Medicare "
              "enrollment age (65). By law, HSA contributions must stop entirely once actually enrolled in any part of "
              "Medicare (not just eligible), regardless of whether the account continues to grow and pay out tax-free. "
              "Continuing to contribute after enrollment is an excess contribution that triggers a 6% excise tax.");
      f.suggestedAction =
          "Set this account's contribution to stop the year Medicare enrollment actually begins — check the exact "
          "enrollment month, since the real rule prorates by month, not by calendar year.";
      f.location = "assets";
      return f;
    }
  }
  return std::nullopt;
}

std::optional<Finding> hsaNotMaxed(const PlanRuleContext& c) {
  const auto& limits = c.refData.federal.hsaContributionLimits;
  // The limits are optional in the reference data. Without them there is nothing to measure
  // against, so the rule stays silent instead of taking the limit as zero.
  if (!limits) return std::nullopt;
  // The kind of coverage isn't read from the plan; a household of two or more is taken to have the
  // family limit.
  const bool family = c.plan.individuals.size() >= 2;
  for (const plan::Investment& inv : c.plan.investments) {
    if (inv.bucket != plan::Bucket::hsa || !inv.hdhpEligible) continue;
    // Declared inside the loop so that one account's owner can't bring the catch-up amount to the
    // next account.
    std::optional<int64_t> oldest;
    const auto consider = [&](const plan::Individual& person) {
      const auto age = ageIn(person, c.plan.retirement.startYear);
      if (age && (!oldest || *age > *oldest)) oldest = age;
    };
    const plan::Individual* owner = nullptr;
    // Stays null for a joint account, and also when no person is found for the owner. In both
    // cases everyone in the household is considered, and the oldest decides on the catch-up.
    if (inv.ownedBy != plan::OwnerId::joint) owner = streamPerson(c.plan, inv.ownedBy);
    if (owner) consider(*owner);
    else
      for (const plan::Individual& person : c.plan.individuals) consider(person);
    // Needs someone aged 55 or over in the retirement start year. An unknown age gives no
    // catch-up, which keeps the limit on the low side.
    const double catchUp = oldest && *oldest >= 55 ? limits->catchUp55 : 0;
    const double limit = (family ? limits->family : limits->selfOnly) + catchUp;
    // With a family limit of 8,000, a catch-up of 1,000 and a contribution of 6,000, the room is
    // 3,000. Room of 500 or less isn't worth a finding, and contributions above the limit make it
    // negative and are skipped too.
    const double room = limit - inv.annualContribution;
    if (!(room > 500)) continue;
    const std::string d = inQuotes(inv.description), contribution = dollars(inv.annualContribution), r = dollars(room);
    Finding f = makeFinding("G52_HSA_NOT_MAXED", FindingSeverity::opportunity, d + " isn't maxing the HSA contribution",
                            d + " is set to contribute " + contribution + "/yr, but the IRS " +
                                (family ? "family" : "self-only") + " HSA limit is " + dollars(limit) + "/yr" +
                                (catchUp > 0 ? " (including the age-55+ catch-up)" : "") + " — about " + r +
                                "/yr of room left. HSA contributions are the only triple-tax-advantaged account this "
                                "app models: deductible going in, tax-free growth, tax-free out for qualified medical "
                                "costs.");
    f.question = "You are putting " + contribution + " a year into your health savings account and could put in " + r +
                 " more — and that door closes for good when you go on Medicare. Have you looked at what the "
                 "difference would be worth to you?";
    f.suggestedAction =
        "If cash flow allows, raise the annual contribution toward the IRS limit while still "
        "HDHP-eligible — this window closes at Medicare enrollment.";
    f.location = "assets";
    return f;
  }
  return std::nullopt;
}

// Applies only to plans with a modeled death. It adds up the unrealized gains that death would
// reset and explains what selling earlier would give up; it changes no figure in the projection.
std::optional<Finding> stepUpBasisDisclosure(const PlanRuleContext& c) {
  if (!c.plan.retirement.survivorScenario) return std::nullopt;
  double gain = 0;
  std::vector<const plan::Investment*> holding;
  for (const plan::Investment& inv : c.plan.investments)
    if (inv.bucket == plan::Bucket::taxable && inv.costBasis && inv.balance - *inv.costBasis > 10000) {
      // The 10,000 limit is applied to each account and not to the sum. An account worth 250,000
      // with a basis of 180,000 adds 70,000, while one with a gain of 8,000 is left out of both
      // the total and the count.
      gain += inv.balance - *inv.costBasis;
      holding.push_back(&inv);
    }
  if (holding.empty()) return std::nullopt;
  const std::string opening = holding.size() == 1 ? inQuotes(holding.front()->description) + " holds"
                                                  : std::to_string(holding.size()) + " taxable accounts hold";
  // The state alters the explanation only. The gain quoted is the full amount in either case and
  // is not halved outside community property states.
  const std::string community =
      engine::isCommunityPropertyState(c.plan.taxes.state)
          ? "and because " + c.plan.taxes.state +
                " is a community property state, this applies to BOTH spouses' shares of community property, not just "
                "the half actually owned by whoever dies"
          : std::string("for the deceased's own half of the asset (the survivor's own half keeps its original basis)");
  const std::string g = dollars(gain);
  Finding f = makeFinding(
      "G53_STEP_UP_BASIS_DISCLOSURE", FindingSeverity::info,
      "Death resets cost basis — a free reason to hold rather than harvest now",
      opening + " about " + g +
          " of unrealized gain. Under IRC §1014, a decedent's assets get their cost basis reset to fair market value "
          "at "
          "death — those gains are erased, not taxed, " +
          community +
          ". This plan's simulation already applies that step-up automatically at the modeled death year, so the "
          "survivor's projected tax reflects it — this note is about the decision it changes, not a correction to the "
          "numbers.");
  f.question = "Your investment accounts hold about " + g +
               " of growth you have never paid tax on. If it passes to your heirs rather than being sold first, that "
               "tax disappears entirely. Have you weighed that against selling now?";
  f.suggestedAction =
      "Realizing this gain now (harvesting or a manual sale) forfeits a step-up that would otherwise erase it for free "
      "at death — worth weighing against holding, especially the closer the modeled death year is.";
  f.location = "assets";
  return f;
}

// Compares the value of all equity grants with everything investable and warns from 15% upward. A
// plan that also has a current salary gets an additional sentence about both depending on the same
// employer.
std::optional<Finding> equityCompConcentration(const PlanRuleContext& c) {
  if (c.plan.equityGrants.empty()) return std::nullopt;
  double equity = 0;
  for (const plan::EquityGrant& g : c.plan.equityGrants) equity += equityGrantValue(g);
  if (!(equity > 0)) return std::nullopt;
  // Starts from the grants so that they count in the whole as well as in the part. Grants of
  // 200,000 beside 800,000 in accounts are 20%, not 25%.
  double total = equity;
  for (const plan::Investment& inv : c.plan.investments) total += inv.balance;
  if (!(total > 0)) return std::nullopt;
  const double share = equity / total;
  if (share < 0.15) return std::nullopt;
  // Can be empty if no year can be read from today's date. A salary with a stop year is then not
  // counted as current, while one without a stop year still is.
  const auto todayYear = yearOfToday(c.today);
  const bool salary = std::any_of(c.plan.income.begin(), c.plan.income.end(), [&](const plan::IncomeStream& s) {
    const auto* r = recurring(s);
    return r && r->category == plan::IncomeCategory::employment && r->monthlyAmountTodayDollars > 0 &&
           (!r->stopYear || (todayYear && *r->stopYear >= *todayYear));
  });
  const auto count = static_cast<long long>(c.plan.equityGrants.size());
  const std::string pct = toFixed(share * 100, 0);
  Finding f = makeFinding(
      "G54_EQUITY_COMP_CONCENTRATION", FindingSeverity::warning,
      "Equity comp is " + pct + "% of total investable assets",
      dollars(equity) + " across " + std::to_string(count) + " equity grant" + std::string(plural(count, "", "s")) +
          " makes up " + pct + "% of " + dollars(total) +
          " in total investable assets — a real single-employer concentration. RSU/NSO/ISO value depends entirely on "
          "one company's stock; a downturn or a bad year at that one employer would hit this portion of the "
          "household's wealth much harder than a diversified account would." +
          (salary ? " Employment income on this plan comes from a salary too — so a bad year at that one company would "
                    "reach the portfolio and the paycheck at the same time, which spreading the rest of the portfolio "
                    "does nothing to soften."
                  : ""));
  f.suggestedAction =
      "As shares vest, consider selling and diversifying rather than holding indefinitely — most financial planners "
      "suggest keeping any single stock (including employer stock) under 10-20% of total investable assets.";
  f.location = "assets";
  return f;
}

// Collects the marked 457(b) accounts into one finding, with their names and combined balance. No
// minimum balance applies, because the risks described don't depend on the size.
std::optional<Finding> nonGovernmental457b(const PlanRuleContext& c) {
  std::vector<std::string> names;
  double total = 0;
  for (const plan::Investment& inv : c.plan.investments)
    if (inv.nonGovernmental457b.value_or(false) &&
        (inv.bucket == plan::Bucket::_457b || inv.bucket == plan::Bucket::roth_457b)) {
      names.push_back(inv.description);
      total += inv.balance;
    }
  if (names.empty()) return std::nullopt;
  Finding f = makeFinding(
      "G56_NON_GOVERNMENTAL_457B", FindingSeverity::info,
      "Non-governmental 457(b) carries risks this projection doesn't model",
      joinTexts(names, ", ") + " (" + dollars(total) +
          ") is a 457(b) at a tax-exempt employer. The tax treatment is the same as the governmental kind, so the "
          "projection's numbers are right on that front — but two things it cannot model apply here. The balance "
          "remains the employer's asset and is exposed to their creditors, unlike every other account in this plan. "
          "And distributions usually follow an election made around separation, so it may not be possible to leave it "
          "invested until 73 the way this projection assumes. It also cannot be rolled into an IRA — only into another "
          "non-governmental 457(b).");
  f.question =
      "Your 457(b) is still legally your employer's money until it's paid out. Have you considered what "
      "happens if they run into trouble?";
  f.suggestedAction =
      "Check your plan document for the distribution election, and treat this balance as less certain "
      "than the rest.";
  f.location = "assets";
  return f;
}

}  // namespace vel::health
