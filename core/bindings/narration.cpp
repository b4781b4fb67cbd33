// Course-step narration at the boundary: the pronunciation catalog, the text checks,
// the source hash and the rounds of splitting a long text by token counts.
#include "guidance/narration.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "schema/runtime.hpp"

namespace vel::guidance {

namespace {

const std::string& narrationTextArg(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_string()) throw Error(std::string("The argument ") + key + " must be a text.");
  return it->get_ref<const std::string&>();
}

// A list of PronunciationEntry, or none when any entry does not read.
std::optional<std::vector<PronunciationEntry>> readPronunciationCatalog(const Json& value) {
  if (!value.is_array()) return std::nullopt;
  std::vector<PronunciationEntry> out;
  for (const auto& row : value) {
    schema::Context ctx;
    PronunciationEntry entry;
    if (!parsePronunciationEntry(row, entry, ctx) || !ctx.issues.empty()) return std::nullopt;
    out.push_back(std::move(entry));
  }
  return out;
}

std::vector<PronunciationEntry> catalogArg(const Json& args) {
  const auto it = args.find("catalog");
  auto catalog = it == args.end() ? std::nullopt : readPronunciationCatalog(*it);
  if (!catalog) throw Error("The argument catalog must be a list of pronunciation entries.");
  return std::move(*catalog);
}

// {"value"} → the catalog, or null when it is not a list of entries
Json parsePronunciationCatalogExport(const Json& args) {
  const auto it = args.find("value");
  const auto catalog = it == args.end() ? std::nullopt : readPronunciationCatalog(*it);
  if (!catalog) return nullptr;
  Json out = Json::array();
  for (const auto& e : *catalog) out.push_back(toJson(e));
  return out;
}

Json applyPronunciationsExport(const Json& args) {
  return applyPronunciations(narrationTextArg(args, "text"), catalogArg(args));
}

Json findMissingPronunciationsExport(const Json& args) {
  return findMissingPronunciations(narrationTextArg(args, "text"), catalogArg(args));
}

Json narrationSourceHashExport(const Json& args) {
  return narrationSourceHash(narrationTextArg(args, "text"), narrationTextArg(args, "voice"),
                             narrationTextArg(args, "instructions"));
}

Json checkNarrationTextExport(const Json& args) {
  const auto refusal = checkNarrationText(narrationTextArg(args, "text"), narrationTextArg(args, "groupSeparator"));
  return refusal ? Json(*refusal) : Json(nullptr);
}

// A token count: a whole number no larger than any text could need.
long long tokenCountValue(const Json& v, const char* what) {
  if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1'000'000'000)
    throw Error(std::string("The argument ") + what + " must be a whole number of tokens from 0.");
  return v.get<long long>();
}

Json narrationTokenBudgetExport(const Json& args) {
  const auto it = args.find("instructionTokens");
  if (it == args.end() || it->is_null()) return narrationTokenBudget(std::nullopt);
  return narrationTokenBudget(tokenCountValue(*it, "instructionTokens"));
}

// {"text", "instructions", "counts": {text: tokens}} → NarrationSplit
Json splitNarrationTextExport(const Json& args) {
  std::map<std::string, long long, std::less<>> counts;
  const auto it = args.find("counts");
  if (it != args.end() && !it->is_null()) {
    if (!it->is_object()) throw Error("The argument counts must be an object of token counts.");
    for (const auto& [text, n] : it->items()) counts.emplace(text, tokenCountValue(n, "counts"));
  }
  return toJson(splitNarrationText(narrationTextArg(args, "text"), narrationTextArg(args, "instructions"), counts));
}

}  // namespace

VEL_EXPORT("parsePronunciationCatalog", parsePronunciationCatalogExport);
VEL_EXPORT("applyPronunciations", applyPronunciationsExport);
VEL_EXPORT("findMissingPronunciations", findMissingPronunciationsExport);
VEL_EXPORT("narrationSourceHash", narrationSourceHashExport);
VEL_EXPORT("checkNarrationText", checkNarrationTextExport);
VEL_EXPORT("narrationTokenBudget", narrationTokenBudgetExport);
VEL_EXPORT("splitNarrationText", splitNarrationTextExport);

}  // namespace vel::guidance
