/*
 * Answers by running the core's parser; a null result or a thrown exception means no.
 */
#include "commands/catalog_check.hpp"

#include <exception>
#include "bindings/registry.hpp"

namespace vel::host {

bool pronunciation_catalog_reads(const Json& value) {
  try {
    return !bindings::callValue("parsePronunciationCatalog", Json{{"value", value}}).is_null();
  } catch (const std::exception&) { return false; }
}

}  // namespace vel::host
