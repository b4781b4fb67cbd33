// The claim workroom at the boundary: the household claim-age grid and its readings,
// the every-month search, the full-plan ranking of the grid's pairs, the year-by-year
// table and the longevity check. Records are written through their generated writers
// (core/decisions/schema/claim_room.yaml).
#include "decisions/claim_room.hpp"
#include "bindings/args.hpp"
#include "bindings/decision_args.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "projection/compile_helpers.hpp"

namespace vel::decisions {
namespace {

using namespace vel::ssa::args;

// Reads the optional settings that the grid, monthly-pair and ranking calls share. endAge and
// survivorWeight stay empty when the caller leaves them out, so the search sees "not given" and
// not a zero.
HouseholdClaimSettings settingsOf(const Json& args) {
  HouseholdClaimSettings s;
  s.endAge = optNumber(args, "endAge");
  s.survivorWeight = optNumber(args, "survivorWeight");
  if (const auto name = optText(args, "objective")) {
    ClaimObjective o{};
    // An unknown name raises here; otherwise a misspelt objective would quietly run the search
    // with none set.
    if (!fromString(*name, o)) throw Error("The claim objective \"" + *name + "\" is not known.");
    s.objective = o;
  }
  return s;
}

// A null answer means that householdClaimView gave no view for this plan; it is not an error.
Json householdClaimViewJson(const Json& args) {
  SearchContext ctx = contextOf(args);
  // contextOf installs the progress reporter, so it is cleared after the context is built. The two
  // other household calls below keep theirs.
  ctx.onProgress = nullptr;
  const auto view = householdClaimView(planRecord(args), ctx, settingsOf(args));
  return view ? toJson(*view) : Json(nullptr);
}

Json householdMonthlyPairJson(const Json& args) {
  return toJson(householdMonthlyPair(planRecord(args), contextOf(args), settingsOf(args)));
}

Json rankHouseholdClaimPairsJson(const Json& args) {
  return toJson(rankHouseholdClaimPairs(planRecord(args), contextOf(args), settingsOf(args)));
}

// Takes bare numbers and no plan. ageToday falls back to 62 when it is absent.
Json claimAgeDetailRowsJson(const Json& args) {
  Json out = Json::array();
  for (const ClaimDetailRow& r :
       claimAgeDetailRows(number(args, "pia"), number(args, "fra"), number(args, "cola"), number(args, "endAge"),
                          number(args, "selectedAge"), numberOr(args, "ageToday", 62)))
    out.push_back(toJson(r));
  return out;
}

Json claimTableEarningsTestsJson(const Json& args) {
  Json out = Json::array();
  for (const ClaimTableEarningsTest& r :
       claimTableEarningsTests(planRecord(args), text(args, "streamId"), integer(args, "currentYear")))
    out.push_back(toJson(r));
  return out;
}

// Both plans are read from the same args, under "current" and "candidate", and judged with one
// context, so they share reference data and year.
Json longevityConfidenceJson(const Json& args) {
  return toJson(longevityConfidence(planRecord(args, "current"), planRecord(args, "candidate"), contextOf(args)));
}

// Builds the rate table from the plan's COLA setting and reads it at year offset 0.
Json socialSecurityColaNowJson(const Json& args) {
  return Json(engine::rateForYearOffset(engine::rateTableOf(planRecord(args).retirement.socialSecurityCola), 0));
}

}  // namespace

VEL_EXPORT("householdClaimView", householdClaimViewJson);
VEL_EXPORT("householdMonthlyPair", householdMonthlyPairJson);
VEL_EXPORT("rankHouseholdClaimPairs", rankHouseholdClaimPairsJson);
VEL_EXPORT("claimAgeDetailRows", claimAgeDetailRowsJson);
VEL_EXPORT("claimTableEarningsTests", claimTableEarningsTestsJson);
VEL_EXPORT("longevityConfidence", longevityConfidenceJson);
VEL_EXPORT("socialSecurityColaNow", socialSecurityColaNowJson);

}  // namespace vel::decisions
