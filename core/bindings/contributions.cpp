// Contributions and holdings at the boundary: the contribution room findings, the Roth
// or pre-tax ladder of one deferral and the asset-location arrangements. Records are
// written through their generated writers (core/health/schema/contribution_room.yaml,
// core/decisions/schema/contributions.yaml).
#include "bindings/args.hpp"
#include "bindings/decision_args.hpp"
#include "bindings/registry.hpp"
#include "decisions/asset_location.hpp"
#include "decisions/contribution_ladder.hpp"
#include "health/contribution_room.hpp"

namespace vel::decisions {
namespace {

using namespace vel::ssa::args;

// Turns the caller's word into the framing that rothSplitPlanJson and rothLadderJson both need. A
// word that fromString does not know raises, so neither call runs on a framing nobody chose.
ContributionFraming framingOf(const Json& args) {
  ContributionFraming f{};
  if (!fromString(text(args, "framing"), f))
    throw Error("The value of framing is not one of equalContribution, equalAfterTaxCost.");
  return f;
}

Json contributionRoomFindingsJson(const Json& args) {
  // Only the federal part of the reference data is passed on. What refDataFromArgs returns lives
  // until the end of this statement, so the read, the search and the writing belong in one
  // expression.
  return health::toJson(
      health::contributionRoomFindings(planRecord(args), refdata::refDataFromArgs(args)->typed.federal));
}

Json matchCapturedFractionJson(const Json& args) {
  std::vector<plan::EmployerMatchTier> tiers;
  for (const Json& t : list(args, "tiers")) {
    // Each tier gets its own context, so a report lists the issues of the tier that failed. The
    // first bad tier stops the call.
    schema::Context ctx;
    plan::EmployerMatchTier tier;
    if (!plan::parseEmployerMatchTier(t, tier, ctx)) throw Error(recordIssuesReport("tiers", ctx.issues));
    tiers.push_back(tier);
  }
  return health::matchCapturedFraction(tiers, number(args, "deferral"));
}

Json rothLadderAccountsJson(const Json& args) {
  Json out = Json::array();
  for (const LadderAccount& a : rothLadderAccounts(planRecord(args))) out.push_back(toJson(a));
  return out;
}

Json rothSplitPlanJson(const Json& args) {
  // Takes no search context, so it needs neither reference data nor a year. marginalRate falls
  // back to kLadderMarginalRate.
  return plan::toJson(rothSplitPlan(planRecord(args), text(args, "accountId"), number(args, "rothFraction"),
                                    framingOf(args), numberOr(args, "marginalRate", kLadderMarginalRate)));
}

// Unlike the split plan above, the ladder takes the full search context, so the caller must also
// send the reference data and currentYear.
Json rothLadderJson(const Json& args) {
  return toJson(rothLadder(planRecord(args), text(args, "accountId"), framingOf(args), contextOf(args)));
}

Json locationHoldingsJson(const Json& args) { return toJson(locationHoldings(planRecord(args))); }

Json locationCandidatesJson(const Json& args) {
  Json out = Json::array();
  for (const LocationCandidate& c : locationCandidates(planRecord(args))) out.push_back(toJson(c));
  return out;
}

Json compareAssetLocationsJson(const Json& args) {
  return toJson(compareAssetLocations(planRecord(args), contextOf(args)));
}

}  // namespace

VEL_EXPORT("contributionRoomFindings", contributionRoomFindingsJson);
VEL_EXPORT("matchCapturedFraction", matchCapturedFractionJson);
VEL_EXPORT("rothLadderAccounts", rothLadderAccountsJson);
VEL_EXPORT("rothSplitPlan", rothSplitPlanJson);
VEL_EXPORT("rothLadder", rothLadderJson);
VEL_EXPORT("locationHoldings", locationHoldingsJson);
VEL_EXPORT("locationCandidates", locationCandidatesJson);
VEL_EXPORT("compareAssetLocations", compareAssetLocationsJson);

}  // namespace vel::decisions
