// The client intake's readings at the boundary (core/practice/schema/intake.yaml).
#include "practice/intake.hpp"
#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "refdata/store.hpp"

namespace vel::practice {
namespace {

using namespace vel::ssa::args;

// A first reading given back: only its band counts for the fit.
IntakeReading readingOf(const Json& args, const char* key) {
  IntakeReading r;
  if (!fromString(text(object(args, key), "band"), r.band))
    throw Error(std::string("The value of ") + key + ".band is not one of the intake bands.");
  return r;
}

Json answersOf(const Json& args) {
  const Json* a = find(args, "answers");
  return a && a->is_object() ? *a : Json::object();
}

Json conversionRoomReadingJson(const Json& args) {
  std::vector<std::string> codes;
  for (const Json& c : list(args, "codes"))
    if (c.is_string()) codes.push_back(c.get<std::string>());
  return toJson(conversionRoomReading(codes, flag(args, "hasProjection", false)));
}

Json rothFitReadingJson(const Json& args) { return toJson(rothFitReading(answersOf(args), readingOf(args, "room"))); }

Json locationReadingJson(const Json& args) { return toJson(locationReading(planRecord(args))); }

Json locationFitReadingJson(const Json& args) {
  return toJson(locationFitReading(answersOf(args), readingOf(args, "location")));
}

Json contributionReadingJson(const Json& args) {
  return toJson(contributionReading(planRecord(args), refdata::refDataFromArgs(args)->typed.federal));
}

Json contributionFitReadingJson(const Json& args) {
  return toJson(contributionFitReading(answersOf(args), readingOf(args, "contribution")));
}

}  // namespace

VEL_EXPORT("conversionRoomReading", conversionRoomReadingJson);
VEL_EXPORT("rothFitReading", rothFitReadingJson);
VEL_EXPORT("locationReading", locationReadingJson);
VEL_EXPORT("locationFitReading", locationFitReadingJson);
VEL_EXPORT("contributionReading", contributionReadingJson);
VEL_EXPORT("contributionFitReading", contributionFitReadingJson);

}  // namespace vel::practice
