// The Social Security functions as the interface, the workers and tests call
// them by name. Each wrapper reads its JSON arguments, calls the typed function
// and writes the result; the arithmetic lives in formulas, claim and projection.
#include <cstdio>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "refdata/forgiving.hpp"
#include "refdata/store.hpp"
#include "rules/ssa/claim.hpp"
#include "rules/ssa/formulas.hpp"
#include "rules/ssa/projection.hpp"

namespace vel::ssa {
namespace {

using namespace args;

// The one-member shape that the wrappers returning a single number share. It takes a double, so a
// bool passed here would convert and leave as 1.0 or 0.0; the yes/no wrappers below build their
// object by hand to keep true and false.
Json value(double v) {
  Json out = Json::object();
  out["value"] = v;
  return out;
}

// --- formulas ------------------------------------------------------------------

Json jsFloorToDollar(const Json& a) { return value(floorToDollar(number(a, "x"))); }
Json jsFloorToDime(const Json& a) { return value(floorToDime(number(a, "x"))); }

// The exempt amounts stay in a nested object, so a caller reads earningsTestExempt.underFra rather
// than a flat member.
Json parametersJson(const SsParameters& p) {
  return Json{
      {"year", p.year},
      {"bendFirst", p.bendFirst},
      {"bendSecond", p.bendSecond},
      {"wageBase", p.wageBase},
      {"earningsTestExempt", {{"underFra", p.earningsTestExempt.underFra}, {"fraYear", p.earningsTestExempt.fraYear}}}};
}

// Hands back a reference, either into `a` or to the static empty object, so the result must not be
// used after `a` is gone. The empty object is static because a reference to a local would dangle
// on return. Three wrappers go through here: the parameters, the wage-index series and the
// wage-base projection; the others work from the built-in figures and what the caller passes.
const Json& refDataArg(const Json& a) {
  static const Json empty = Json::object();
  const Json* r = find(a, "refData");
  return r ? *r : empty;
}

// The parameters of `refData` (a bundle's JSON); a figure it lacks is the built-in bundle's.
SsParameters parametersIn(const Json& refData) {
  // Starts from the complete built-in parameters as JSON, so that the patch only has to name what
  // differs.
  Json merged = refdata::toJson(*refdata::bundledRefData()->typed.parameters);
  // A merge patch works member by member inside nested objects, so giving one exempt amount keeps
  // the other built-in one. A null in such a patch deletes the key, which would remove the
  // built-in figure instead of leaving it; that is why the patch goes through withoutNulls first.
  if (const Json* given = find(refData, "parameters")) merged.merge_patch(refdata::withoutNulls(*given));
  return ssParametersFrom(refdata::readForgiving<refdata::SsaParameters>(merged));
}

// The wage-index series of `refData` (a bundle's JSON), else the built-in bundle's.
AwiSeriesAccessor awiIn(const Json& refData) {
  // Unlike the parameters, a given series replaces the built-in one whole: nothing is merged here,
  // so the built-in years do not fill in behind a shorter series.
  if (const Json* given = find(refData, "awiSeries"))
    return awiSeriesFrom(refdata::readForgiving<refdata::AwiSeries>(*given));
  return awiSeriesFrom(*refdata::bundledRefData()->typed.awiSeries);
}

// Built once, on the first call, and kept until the program ends. Passing an empty object sends
// awiIn down its built-in branch. Callers may hold the reference or take its address, as
// piaOptions does.
const AwiSeriesAccessor& builtInAwi() {
  static const AwiSeriesAccessor awi = awiIn(Json::object());
  return awi;
}

// SSA's contribution and benefit base by year, from the built-in tables.
const TaxableMaximumHistory& builtInTaxableMaximum() {
  // The lambda runs once, on first use. If one of its lookups throws, the static stays unset and
  // the next call tries again.
  static const TaxableMaximumHistory history = [] {
    const Json& t = refdata::builtInTables().at("taxableMaximum");
    const int64_t first = t.at("firstYear").get<int64_t>(), last = t.at("lastYear").get<int64_t>();
    std::vector<double> values;
    // Both ends are included and the keys are the years as text: firstYear 2000 and lastYear 2002
    // read "2000", "2001" and "2002" into positions 0, 1 and 2. The position stands for the year,
    // so there must be no gap; `at` throws on a missing year rather than letting later values
    // slide down by one.
    for (int64_t y = first; y <= last; ++y) values.push_back(t.at("byYear").at(std::to_string(y)).get<double>());
    return TaxableMaximumHistory(first, std::move(values));
  }();
  return history;
}

Json jsSsParametersFromRefData(const Json& a) { return parametersJson(parametersIn(refDataArg(a))); }

// {refData, years?} → the accessor's range and growth, with values for the given years.
Json jsAwiSeriesFromRefData(const Json& a) {
  const auto s = awiIn(refDataArg(a));
  Json out{{"earliestYear", s.earliestYear()},
           {"latestYear", s.latestYear()},
           {"defaultFutureGrowthRate", s.defaultFutureGrowthRate()}};
  // The `values` member appears in the result only when `years` was given, so a caller who wants
  // just the range and growth gets three members.
  if (const Json* years = find(a, "years")) {
    Json values = Json::object();
    // Results are keyed by the year as text, because JSON object keys are strings. A year listed
    // twice therefore ends up as one member: [2030, 2030] gives a single "2030".
    for (const auto& y : *years) values[std::to_string(toInteger(y, "years"))] = s.forYear(toInteger(y, "years"));
    out["values"] = values;
  }
  return out;
}

// The fallback growth comes from the built-in series, not from the `series` passed in. A caller
// whose own series has another growth assumption must pass `growth` as well.
Json jsAwiFromSeries(const Json& a) {
  return value(awiFromSeries(object(a, "series"), integer(a, "earliestYear"), integer(a, "latestYear"),
                             integer(a, "year"), numberOr(a, "growth", builtInAwi().defaultFutureGrowthRate())));
}
// Reads the built-in series even if the arguments carry a `refData`; a bundle's own series is
// reached through jsAwiSeriesFromRefData.
Json jsAwiForYear(const Json& a) {
  return value(builtInAwi().forYear(integer(a, "year"), numberOr(a, "growth", builtInAwi().defaultFutureGrowthRate())));
}
Json jsTaxableMaximumForYear(const Json& a) { return value(builtInTaxableMaximum().forYear(integer(a, "year"))); }

// The AWI lookup is the reference data's series (the built-in one without it).
Json jsProjectWageBase(const Json& a) {
  // This accessor is built anew for the call, and the local keeps it alive while projectWageBase
  // uses it.
  const auto awi = awiIn(refDataArg(a));
  return value(projectWageBase(integer(a, "year"), number(a, "baseWageBase"), integer(a, "baseYear"), awi));
}

// `birthDate` is optional: a 1 January birth takes the previous year's schedule.
Json jsFraFromBirthYear(const Json& a) {
  return value(fraFromBirthYear(integer(a, "birthYear"), text(a, "birthDate")));
}
Json jsSurvivorFraFromBirthYear(const Json& a) {
  return value(survivorFraFromBirthYear(integer(a, "birthYear"), text(a, "birthDate")));
}
// `birthYear` is optional: the delayed credit of that birth year.
Json jsSsaBenefitFactor(const Json& a) {
  // A missing birthYear is passed down as 0, so to the typed function an absent year and an
  // explicit 0 look the same. jsMonthlyBenefitAtAge and the deceased's birth year in
  // jsSurvivorBenefitMonthly follow the same convention.
  return value(ssaBenefitFactor(number(a, "claimAge"), number(a, "fra"), optInteger(a, "birthYear").value_or(0)));
}
Json jsMonthlyBenefitAtAge(const Json& a) {
  return value(monthlyBenefitAtAge(number(a, "pia"), number(a, "claimAge"), number(a, "fra"),
                                   optInteger(a, "birthYear").value_or(0)));
}
Json jsSpousalReductionFactor(const Json& a) {
  return value(spousalReductionFactor(number(a, "claimAge"), number(a, "fra")));
}
// The four arguments are plain doubles, so swapping two of them would still compile. The order is
// own PIA, partner's PIA, claim age, then the claimant's own full retirement age.
Json jsSpousalExcessMonthly(const Json& a) {
  return value(
      spousalExcessMonthly(number(a, "ownPia"), number(a, "partnerPia"), number(a, "claimAge"), number(a, "ownFra")));
}
Json jsSurvivorReductionFactor(const Json& a) {
  return value(survivorReductionFactor(number(a, "entitlementAge"), number(a, "survivorFra")));
}
// The braces fill the input struct by position, so this order must follow the order in which its
// fields are declared: the deceased's three figures, the survivor's two, then the deceased's birth
// year.
Json jsSurvivorBenefitMonthly(const Json& a) {
  return value(survivorBenefitMonthly({number(a, "deceasedPia"), number(a, "deceasedClaimAge"),
                                       number(a, "deceasedFra"), number(a, "survivorEntitlementAge"),
                                       number(a, "survivorFra"), optInteger(a, "deceasedBirthYear").value_or(0)}));
}
Json jsClaimYearDelayedCreditShare(const Json& a) {
  return value(claimYearDelayedCreditShare(text(a, "birthDate"), number(a, "claimAge"), integer(a, "year")));
}
// Each bend point falls back on its own. Passing only bendFirst pairs it with the built-in
// bendSecond, so a caller working with another year's formula should pass both.
Json jsPiaFromAime(const Json& a) {
  const SsParameters p = parametersIn(Json::object());
  return value(
      piaFromAime(number(a, "aime"), numberOr(a, "bendFirst", p.bendFirst), numberOr(a, "bendSecond", p.bendSecond)));
}
// Indexing here uses the built-in series; the caller can change only the growth rate.
Json jsWageIndexFactor(const Json& a) {
  return value(wageIndexFactor(builtInAwi(), integer(a, "earningsYear"), integer(a, "birthYear"),
                               numberOr(a, "growth", builtInAwi().defaultFutureGrowthRate())));
}

// The figures not given are the built-in bundle's.
PiaOptions piaOptions(const Json& o) {
  // The parameters are rebuilt for this call, and the three figures are copied out of the local
  // `p`, so nothing in the returned options points back to it.
  const SsParameters p = parametersIn(Json::object());
  PiaOptions opts;
  opts.wageBase = numberOr(o, "wageBase", p.wageBase);
  opts.bendFirst = numberOr(o, "bendFirst", p.bendFirst);
  opts.bendSecond = numberOr(o, "bendSecond", p.bendSecond);
  // The options hold bare pointers. They stay valid after this function returns because both
  // targets are function statics; the address of a local accessor would dangle.
  opts.awi = &builtInAwi();
  opts.taxableMaximum = &builtInTaxableMaximum();
  // Without `indexing` the member keeps its default. Once it is given, startYear and birthYear are
  // read with no fallback, while futureAwiGrowthRate may be left out and then travels on as an
  // empty optional.
  if (const Json* ix = find(o, "indexing")) {
    opts.indexing =
        EarningsIndexing{integer(*ix, "startYear"), integer(*ix, "birthYear"), optNumber(*ix, "futureAwiGrowthRate")};
  }
  return opts;
}

Json estimateJson(const PiaEstimate& e) {
  Json out{{"pia", e.pia}, {"aime", e.aime}, {"cappedEarnings", e.cappedEarnings}, {"countedYears", e.countedYears}};
  // The two year counts are left out when the estimate has none, rather than written as null, so a
  // reader must test for the key. Other wrappers, such as jsBreakEvenAge, write null for a missing
  // figure.
  if (e.totalYears) out["totalYears"] = *e.totalYears;
  if (e.excludedYears) out["excludedYears"] = *e.excludedYears;
  out["wasCapped"] = e.wasCapped;
  return out;
}

// The options are read from the same flat object as the earnings, so wageBase or bendFirst sits
// beside avgAnnualEarnings. jsPiaFromEarningsRecord expects them under `options` instead.
Json jsEstimatePiaFromAverage(const Json& a) {
  return estimateJson(
      estimatePiaFromAverage({number(a, "avgAnnualEarnings"), number(a, "yearsWorked"), piaOptions(a)}));
}

Json jsPiaFromEarningsRecord(const Json& a) {
  std::vector<EarningsPeriod> periods;
  for (const auto& e : list(a, "entries")) periods.push_back({number(e, "years"), number(e, "annualEarnings")});
  const Json* o = find(a, "options");
  // With no `options`, a temporary empty object stands in, which makes piaOptions take the
  // built-in figures. The temporary may die after this statement because piaOptions copies what it
  // reads and keeps no reference to its argument.
  return estimateJson(piaFromEarningsRecord(periods, piaOptions(o ? *o : Json::object())));
}

// --- claim ages -------------------------------------------------------------------

Json jsIsWholeYearAge(const Json& a) { return Json{{"value", isWholeYearAge(number(a, "age"))}}; }
Json jsClaimAgesWithFra(const Json& a) { return Json{{"ages", claimAgesWithFra(number(a, "fra"))}}; }
Json jsFormatClaimAge(const Json& a) { return Json{{"text", formatClaimAge(number(a, "age"))}}; }
Json jsSplitAgeYearsMonths(const Json& a) {
  const auto s = splitAgeYearsMonths(number(a, "age"));
  return Json{{"years", s.years}, {"months", s.months}};
}
Json jsClaimAgeFields(const Json& a) {
  const auto f = claimAgeFields(number(a, "age"));
  return Json{{"ssaClaimAge", f.ssaClaimAge}, {"ssaClaimAgeMonths", f.ssaClaimAgeMonths}};
}
// The result passes through orNull, so `value` can be null instead of a number and callers must
// handle both.
Json jsBreakEvenAge(const Json& a) {
  return Json{{"value", orNull(breakEvenAge(number(a, "pia"), number(a, "earlierAge"), number(a, "laterAge"),
                                            number(a, "fra")))}};
}
Json jsRetroactiveMonthsAvailable(const Json& a) {
  return value(retroactiveMonthsAvailable(number(a, "claimAge"), number(a, "fra")));
}
// The result carries both monthly amounts, the reduced one and the full one, next to the lump sum,
// so a caller can weigh them without a second call.
Json jsRetroactiveLumpSum(const Json& a) {
  const auto r =
      retroactiveLumpSum(number(a, "pia"), number(a, "claimAge"), number(a, "fra"), number(a, "monthsElected"));
  return Json{{"effectiveAge", r.effectiveAge},
              {"reducedMonthly", r.reducedMonthly},
              {"fullMonthly", r.fullMonthly},
              {"lumpSum", r.lumpSum}};
}
// The two break-even columns pass through orNull, so a row keeps its seven keys even where there
// is no such age.
Json jsClaimAgeTable(const Json& a) {
  Json rows = Json::array();
  for (const auto& r : claimAgeTable(number(a, "pia"), number(a, "fra"))) {
    rows.push_back(Json{{"age", r.age},
                        {"isFra", r.isFra},
                        {"monthlyBenefit", r.monthlyBenefit},
                        {"annualBenefit", r.annualBenefit},
                        {"factor", r.factor},
                        {"breakEvenVsFra", orNull(r.breakEvenVsFra)},
                        {"breakEvenVs62", orNull(r.breakEvenVs62)}});
  }
  return Json{{"rows", rows}};
}
Json jsCumulativeBenefits(const Json& a) {
  Json points = Json::array();
  // The fallback 62 for colaFromAge is repeated in jsBestClaimAgeByCumulative. The two must stay
  // equal, or the curve and the recommendation would start from different assumptions when the
  // caller leaves it out.
  for (const auto& p : cumulativeBenefits(number(a, "pia"), number(a, "claimAge"), number(a, "fra"), number(a, "cola"),
                                          number(a, "endAge"), numberOr(a, "colaFromAge", 62))) {
    points.push_back(Json{{"age", p.age}, {"cumulative", p.cumulative}});
  }
  return Json{{"points", points}};
}
Json jsBestClaimAgeByCumulative(const Json& a) {
  const auto best = bestClaimAgeByCumulative(number(a, "pia"), number(a, "fra"), number(a, "cola"), number(a, "endAge"),
                                             numberOr(a, "colaFromAge", 62));
  Json byAge = Json::array();
  // The point's `cumulative` leaves here under the name cumulativeAtEnd, while
  // jsCumulativeBenefits keeps the short name.
  for (const auto& p : best.byAge) byAge.push_back(Json{{"age", p.age}, {"cumulativeAtEnd", p.cumulative}});
  return Json{{"recommendedAge", best.recommendedAge}, {"byAge", byAge}};
}

// Reads one spouse from the nested object under `key`. The claim age is not part of it: it comes
// from the top level as claimAgeA or claimAgeB, so the same person can be tried at several ages.
ClaimPerson person(const Json& a, const char* key) {
  const Json& p = object(a, key);
  return ClaimPerson{integer(p, "birthYear"), number(p, "pia"), number(p, "fra")};
}

// Takes a pointer so that the result of `find` can go straight in: a null pointer means no
// weights. Once the object is there, its five figures are read with no fallback, so a partial set
// is not filled in. They are placed by position and must follow the struct's field order.
std::optional<SurvivorWeights> weights(const Json* w) {
  if (!w) return std::nullopt;
  return SurvivorWeights{number(*w, "pBothAlive"), number(*w, "pADiesFirst"), number(*w, "pBDiesFirst"),
                         number(*w, "conditionalDeathAgeA"), number(*w, "conditionalDeathAgeB")};
}

// currentYear goes down as an optional, so the typed function can tell a missing year from a given
// one, unlike the birth years that are sent as 0.
Json jsBothAliveLifetimeBenefit(const Json& a) {
  return value(bothAliveLifetimeBenefit(person(a, "a"), number(a, "claimAgeA"), person(a, "b"), number(a, "claimAgeB"),
                                        number(a, "cola"), number(a, "endAge"), optInteger(a, "currentYear")));
}

// The match is exact, so "A" or a missing name that reads as other text ends in the error.
// Throwing matters because a silent default would compute the survivor path for the wrong spouse.
DiesFirst diesFirst(const Json& a) {
  const std::string who = text(a, "dies");
  if (who == "a") return DiesFirst::a;
  if (who == "b") return DiesFirst::b;
  throw Error("The spouse who dies first must be \"a\" or \"b\".");
}

Json jsSurvivorPathLifetimeBenefit(const Json& a) {
  const auto t = survivorPathLifetimeBenefit(person(a, "a"), number(a, "claimAgeA"), person(a, "b"),
                                             number(a, "claimAgeB"), number(a, "cola"), number(a, "endAge"),
                                             diesFirst(a), number(a, "deathAge"), optInteger(a, "currentYear"));
  return Json{{"bothAliveTotal", t.bothAliveTotal},
              {"survivorTotal", t.survivorTotal},
              {"total", t.total},
              {"survivorUsedSwitching", t.survivorUsedSwitching}};
}

// The fallback objective "bothAlive" is the same as in jsBuildHouseholdClaimGrid. Keep the two in
// step, so that a single cell and the grid agree when no objective is named.
Json jsHouseholdClaimCell(const Json& a) {
  return value(householdClaimCell(person(a, "a"), number(a, "claimAgeA"), person(a, "b"), number(a, "claimAgeB"),
                                  number(a, "cola"), number(a, "endAge"), text(a, "objective", "bothAlive"),
                                  weights(find(a, "survivorWeights")), optInteger(a, "currentYear")));
}

Json jsStreamClaimAge(const Json& a) {
  const Json& s = object(a, "stream");
  return Json{{"value", orNull(streamClaimAge(optNumber(s, "ssaClaimAge"), optNumber(s, "ssaClaimAgeMonths")))}};
}

// The argument is unused but must stay, since the wrappers share one signature.
Json jsMonthlyClaimAges(const Json&) { return Json{{"ages", monthlyClaimAges()}}; }

Json jsBuildHouseholdClaimGrid(const Json& a) {
  ClaimGridOptions opts;
  // Without `options`, the objective, granularity and weights keep the defaults of
  // ClaimGridOptions itself, not the fallbacks written below, which apply only when the object is
  // present but lacks a member.
  if (const Json* o = find(a, "options")) {
    opts.objective = text(*o, "objective", "bothAlive");
    opts.granularity = text(*o, "granularity", "");
    opts.survivorWeights = weights(find(*o, "survivorWeights"));
  }
  // Read from the top level, beside `a` and `b`, and not from `options`; a currentYear placed
  // inside `options` is not looked at.
  opts.currentYear = optInteger(a, "currentYear");
  const auto g = buildHouseholdClaimGrid(person(a, "a"), person(a, "b"), number(a, "cola"), number(a, "endAge"), opts);
  return Json{{"grid", g.grid},   {"ages", g.ages}, {"bestA", g.bestA},
              {"bestB", g.bestB}, {"max", g.max},   {"min", g.min}};
}

// --- projection rules ---------------------------------------------------------------

Json jsSsReductionFactor(const Json& a) {
  // The `ssReduction` object is required but its members are not, and each falls back separately:
  // {enabled: true, startYear: 2030} keeps the 0.23 reduction. Leaving out `enabled` means false,
  // whatever the other two say.
  const Json& r = object(a, "ssReduction");
  return value(ssReductionFactor(
      {flag(r, "enabled", false), optInteger(r, "startYear").value_or(2034), numberOr(r, "percentReduction", 0.23)},
      integer(a, "year")));
}
// The fallback divisor 2 matches the rule for years before full retirement age, one dollar
// withheld for two above the exempt amount. In the year that age is reached the rule is one for
// three, so the caller must then pass 3.
Json jsEarningsTestWithholding(const Json& a) {
  return value(
      earningsTestWithholding(number(a, "earnings"), number(a, "exempt"), number(a, "cap"), numberOr(a, "divisor", 2)));
}
Json jsDateAtAge(const Json& a) {
  const auto d = dateAtAge(text(a, "birthDate"), number(a, "age"));
  // No date is an ordinary result and is written as null, not raised as an error. The check must
  // come before the fields of `d` are read.
  if (!d) return Json{{"date", nullptr}};
  char buf[32];
  // The month in `d` counts from 0, hence the + 1: year 2029, month 0, day 5 becomes "2029-01-05".
  // The cast matches %lld whatever the width of the year's type, and snprintf cuts off at the
  // buffer's end instead of writing past it.
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", static_cast<long long>(d->year), d->month + 1, d->day);
  return Json{{"date", buf}};
}
Json jsFraYearEarningsShare(const Json& a) {
  return value(fraYearEarningsShare(text(a, "birthDate"), number(a, "fra")));
}
Json jsCalendarYearAtAge(const Json& a) {
  // `value` takes a double, so the year is converted openly; a whole calendar year is held
  // exactly.
  return value(static_cast<double>(calendarYearAtAge(text(a, "birthDate"), integer(a, "birthYear"), number(a, "age"))));
}

// The three bend points are placed by position, lowest name first; none has a fallback, so a
// caller must send the whole set.
FamilyMaximumBend bendOf(const Json& b) { return {number(b, "first"), number(b, "second"), number(b, "third")}; }

// Two shapes for the same result. The same monthlyAmount leaves as `monthlyAmount` in the labelled
// shape and as `amount` in the plain one, so code reading one shape will not find the figure in
// the other.
Json familyJson(const FamilyMaximumResult& r, bool labelled) {
  Json benefits = Json::array();
  for (const auto& b : r.benefits) {
    if (labelled) {
      benefits.push_back(Json{{"id", b.id},
                              {"description", b.description},
                              {"attributedTo", b.attributedTo},
                              {"monthlyAmount", b.monthlyAmount}});
    } else {
      benefits.push_back(Json{{"id", b.id}, {"amount", b.monthlyAmount}});
    }
  }
  return Json{{"benefits", benefits}, {"capApplied", r.capApplied}, {"familyMaximum", r.familyMaximum}};
}

Json jsFamilyMaximum(const Json& a) { return value(familyMaximum(number(a, "pia"), bendOf(object(a, "bend")))); }

Json jsApplyFamilyMaximum(const Json& a) {
  // Auxiliaries are collected in the order given, each with its id, so the caller can match the
  // results by id. One that does not mention exemptFromCap counts as not exempt.
  std::vector<AuxiliaryBenefit> aux;
  for (const auto& x : list(a, "auxiliaries"))
    aux.push_back({text(x, "id"), number(x, "raw"), flag(x, "exemptFromCap", false)});
  return familyJson(
      applyFamilyMaximum(number(a, "eligibilityYearPia"), aux, bendOf(object(a, "bend")), numberOr(a, "colaFactor", 1)),
      false);
}

// benefitOnRecordOf and inSecondarySchoolUntil are read as optionals, so the rules can tell "not
// recorded" from a text that was given. The fields are filled by position and must follow the
// order in ChildInput.
ChildInput childOf(const Json& c) {
  return ChildInput{text(c, "id"),
                    text(c, "name"),
                    text(c, "dateOfBirth"),
                    optText(c, "benefitOnRecordOf"),
                    flag(c, "disabilityBeganBeforeAdulthood", false),
                    optText(c, "inSecondarySchoolUntil")};
}
Json jsIsChildBeneficiary(const Json& a) {
  return Json{{"value", isChildBeneficiary(childOf(object(a, "child")), integer(a, "year"))}};
}
Json jsIsChildInCare(const Json& a) {
  return Json{{"value", isChildInCare(childOf(object(a, "child")), integer(a, "year"))}};
}
// ssaPia stays optional, so a missing PIA reaches the rule as missing and not as 0, whereas a
// missing monthly amount is simply taken as 0.
Json jsLacksRecordedPia(const Json& a) {
  const Json& s = object(a, "stream");
  return Json{{"value", lacksRecordedPia(optNumber(s, "ssaPia"), numberOr(s, "monthlyAmountTodayDollars", 0))}};
}

}  // namespace

// The wrappers sit in an unnamed namespace, so other source files cannot name them directly; these
// lines are what publishes them. The text is the name callers use and must not change without
// them, while the C++ name beside it is free to. A new wrapper needs its own line here.
VEL_EXPORT("floorToDollar", jsFloorToDollar);
VEL_EXPORT("floorToDime", jsFloorToDime);
VEL_EXPORT("ssParametersFromRefData", jsSsParametersFromRefData);
VEL_EXPORT("awiSeriesFromRefData", jsAwiSeriesFromRefData);
VEL_EXPORT("awiFromSeries", jsAwiFromSeries);
VEL_EXPORT("awiForYear", jsAwiForYear);
VEL_EXPORT("taxableMaximumForYear", jsTaxableMaximumForYear);
VEL_EXPORT("projectWageBase", jsProjectWageBase);
VEL_EXPORT("fraFromBirthYear", jsFraFromBirthYear);
VEL_EXPORT("survivorFraFromBirthYear", jsSurvivorFraFromBirthYear);
VEL_EXPORT("ssaBenefitFactor", jsSsaBenefitFactor);
VEL_EXPORT("monthlyBenefitAtAge", jsMonthlyBenefitAtAge);
VEL_EXPORT("spousalReductionFactor", jsSpousalReductionFactor);
VEL_EXPORT("spousalExcessMonthly", jsSpousalExcessMonthly);
VEL_EXPORT("survivorReductionFactor", jsSurvivorReductionFactor);
VEL_EXPORT("survivorBenefitMonthly", jsSurvivorBenefitMonthly);
VEL_EXPORT("claimYearDelayedCreditShare", jsClaimYearDelayedCreditShare);
VEL_EXPORT("piaFromAime", jsPiaFromAime);
VEL_EXPORT("wageIndexFactor", jsWageIndexFactor);
VEL_EXPORT("estimatePiaFromAverage", jsEstimatePiaFromAverage);
VEL_EXPORT("piaFromEarningsRecord", jsPiaFromEarningsRecord);
VEL_EXPORT("isWholeYearAge", jsIsWholeYearAge);
VEL_EXPORT("claimAgesWithFra", jsClaimAgesWithFra);
VEL_EXPORT("formatClaimAge", jsFormatClaimAge);
VEL_EXPORT("splitAgeYearsMonths", jsSplitAgeYearsMonths);
VEL_EXPORT("claimAgeFields", jsClaimAgeFields);
VEL_EXPORT("breakEvenAge", jsBreakEvenAge);
VEL_EXPORT("retroactiveMonthsAvailable", jsRetroactiveMonthsAvailable);
VEL_EXPORT("retroactiveLumpSum", jsRetroactiveLumpSum);
VEL_EXPORT("claimAgeTable", jsClaimAgeTable);
VEL_EXPORT("cumulativeBenefits", jsCumulativeBenefits);
VEL_EXPORT("bestClaimAgeByCumulative", jsBestClaimAgeByCumulative);
VEL_EXPORT("bothAliveLifetimeBenefit", jsBothAliveLifetimeBenefit);
VEL_EXPORT("survivorPathLifetimeBenefit", jsSurvivorPathLifetimeBenefit);
VEL_EXPORT("householdClaimCell", jsHouseholdClaimCell);
VEL_EXPORT("monthlyClaimAges", jsMonthlyClaimAges);
VEL_EXPORT("streamClaimAge", jsStreamClaimAge);
VEL_EXPORT("buildHouseholdClaimGrid", jsBuildHouseholdClaimGrid);
VEL_EXPORT("ssReductionFactor", jsSsReductionFactor);
VEL_EXPORT("earningsTestWithholding", jsEarningsTestWithholding);
VEL_EXPORT("dateAtAge", jsDateAtAge);
VEL_EXPORT("fraYearEarningsShare", jsFraYearEarningsShare);
VEL_EXPORT("calendarYearAtAge", jsCalendarYearAtAge);
VEL_EXPORT("familyMaximum", jsFamilyMaximum);
VEL_EXPORT("applyFamilyMaximum", jsApplyFamilyMaximum);
VEL_EXPORT("isChildBeneficiary", jsIsChildBeneficiary);
VEL_EXPORT("isChildInCare", jsIsChildInCare);
VEL_EXPORT("lacksRecordedPia", jsLacksRecordedPia);

}  // namespace vel::ssa
