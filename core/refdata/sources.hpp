#pragma once
// The sources registry: the publications the reference data and the rules cite, kept
// as data/sources/sources.json and embedded in the core. Every record is checked
// before the page receives the registry; a registry with any problem hands out no
// records, so that no screen cites a damaged one.
#include <string>
#include <vector>

#include "lib/json.hpp"
#include "refdata/sources.gen.hpp"

namespace vel::refdata {

// The problems of a registry value, one sentence each ("Source irs-pub-590b: url must
// be an address."); an empty list when it is sound.
std::vector<std::string> sourceRegistryProblems(const Json& records);

// The registry a value makes: its records when it has no problem, else no records and
// the problems.
SourceRegistry checkedSourceRegistry(const Json& records);

// The built-in registry, checked once.
const SourceRegistry& builtInSourceRegistry();

}  // namespace vel::refdata
