#pragma once
// Arguments the decision searches share at the boundary: the search context (reference
// data, the plan context's year, the progress reporter) and a run summary given back.
#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "decisions/claim_ages.hpp"
#include "decisions/frame.hpp"
#include "decisions/survivor_cover.hpp"

namespace vel::decisions {

inline SearchContext contextOf(const Json& args) {
  SearchContext ctx;
  ctx.refData = refdata::refDataFromArgs(args);
  ctx.currentYear = ssa::args::integer(args, "currentYear");
  ctx.onProgress = bindings::progressReporter();
  return ctx;
}

inline RunSummary summaryOf(const Json& v) {
  using namespace ssa::args;
  RunSummary s;
  s.totalTax = numberOr(v, "totalTax", 0);
  s.irmaaSurcharge = numberOr(v, "irmaaSurcharge", 0);
  s.acaSubsidy = numberOr(v, "acaSubsidy", 0);
  s.terminalBalance = numberOr(v, "terminalBalance", 0);
  s.peakNetWorth = numberOr(v, "peakNetWorth", 0);
  s.yearsLasted = optInteger(v, "yearsLasted").value_or(0);
  s.moneyLastedFullHorizon = flag(v, "moneyLastedFullHorizon", true);
  return s;
}

// The summary written back, the reader's counterpart.
inline Json summaryJson(const RunSummary& s) {
  return Json{{"totalTax", s.totalTax},
              {"irmaaSurcharge", s.irmaaSurcharge},
              {"acaSubsidy", s.acaSubsidy},
              {"terminalBalance", s.terminalBalance},
              {"peakNetWorth", s.peakNetWorth},
              {"yearsLasted", s.yearsLasted},
              {"moneyLastedFullHorizon", s.moneyLastedFullHorizon}};
}

// A couple's member {streamId, pia, fra, birthYear} under `key`.
inline ClaimMember memberOf(const Json& args, const char* key) {
  using namespace ssa::args;
  const Json& m = object(args, key);
  return ClaimMember{text(m, "streamId"), number(m, "pia"), number(m, "fra"), integer(m, "birthYear")};
}

// An option's living standard {householdYear1Today, floorInfeasible}; none when absent.
inline std::optional<LivingStandard> standardOf(const Json& option) {
  using namespace ssa::args;
  const Json* st = find(option, "standard");
  if (!st) return std::nullopt;
  return LivingStandard{number(*st, "householdYear1Today"), flag(*st, "floorInfeasible", false)};
}

// A need curve as the screens hold it: the person insured, the peak and each point's
// death year, face and whether its search hit the ceiling.
inline CoverNeedCurve needCurveOf(const Json& v) {
  using namespace ssa::args;
  CoverNeedCurve c;
  if (const auto insured = optText(v, "insured")) {
    if (!plan::fromString(*insured, c.insured)) throw Error("The insured \"" + *insured + "\" is not known.");
  }
  c.peakFaceToday = numberOr(v, "peakFaceToday", 0);
  for (const Json& p : list(v, "points")) {
    CoverNeedPoint point;
    point.deathYear = integer(p, "deathYear");
    point.recommendedFaceToday = numberOr(p, "recommendedFaceToday", 0);
    point.shortfallInfeasible = flag(p, "shortfallInfeasible", false);
    c.points.push_back(point);
  }
  return c;
}

}  // namespace vel::decisions
