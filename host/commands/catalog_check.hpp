#pragma once
// The core's reading of a pronunciation catalog, for the development build's catalog
// write. It links the core into the program, so only the development build and the
// host's tests carry it (host/CMakeLists.txt).
#include "commands/args.hpp"

namespace vel::host {

// Whether `value` reads as a list of pronunciation entries, by the same rule the page
// uses on the built-in catalog at start-up (the core's parsePronunciationCatalog).
bool pronunciation_catalog_reads(const Json& value);

}  // namespace vel::host
