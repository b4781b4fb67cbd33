#include "storage/plan_file.hpp"

#include "lib/content_hash.hpp"
#include "lib/error.hpp"

namespace vel::storage {

namespace {

bool isStemChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

// Well-formed UTF-8 without NUL: what a text file written by any editor holds.
bool looksLikeText(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0) return false;
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    // Over-long forms and surrogates are not text either.
    if (n == 2 && c < 0xC2) return false;
    if (n == 3) {
      const auto d = static_cast<unsigned char>(s[i + 1]);
      if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0)) return false;
    }
    if (n == 4) {
      const auto d = static_cast<unsigned char>(s[i + 1]);
      if ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90) || c > 0xF4) return false;
    }
    i += n;
  }
  return true;
}

const Json* member(const Json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

}  // namespace

std::string normPath(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string folderOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string baseNameOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string safeFileStem(std::string_view name, std::string_view fallback) {
  const std::string trimmed = plan::jsTrim(std::string(name));
  if (trimmed.empty()) return std::string(fallback);
  std::string replaced;
  // A multi-byte character is a run of bytes outside the set, so it becomes one "-"
  // just as its UTF-16 units would.
  for (char c : trimmed) {
    if (isStemChar(c)) replaced += c;
    else if (replaced.empty() || replaced.back() != '-') replaced += '-';
  }
  const auto first = replaced.find_first_not_of('-');
  if (first == std::string::npos) return std::string(fallback);
  const auto last = replaced.find_last_not_of('-');
  std::string stem = replaced.substr(first, last - first + 1).substr(0, 60);
  return stem.empty() ? std::string(fallback) : stem;
}

std::string hashText(std::string_view utf8) { return contentHash(utf8); }

std::string planContentHash(const Json& plan) { return contentHash(toJsonText(plan)); }

Json stampPlan(Json plan, const std::optional<std::string>& refDataFingerprint) {
  if (!plan.is_object()) return plan;
  Json& meta = plan["meta"];
  if (!meta.is_object()) return plan;
  meta["refDataFingerprint"] = refDataFingerprint ? Json(*refDataFingerprint) : Json(nullptr);
  meta["lastSavedByAppVersion"] = std::string(kAppVersion);
  return plan;
}

PlanFileText buildPlanFileText(const Json& plan, const std::string& exportedAt,
                               const std::optional<std::string>& refDataFingerprint, bool stamp) {
  Json file = Json::object();
  file["format"] = std::string(kPlanFileFormat);
  file["formatVersion"] = std::string(kPlanFileFormatVersion);
  file["exportedAt"] = exportedAt;
  file["plan"] = stamp ? stampPlan(plan, refDataFingerprint) : plan;
  std::string name;
  if (const Json* meta = member(plan, "meta"))
    if (const Json* planName = member(*meta, "planName"); planName && planName->is_string())
      name = planName->get<std::string>();
  return {toJsonText(file, 2), safeFileStem(name) + std::string(kPlanFileExtension)};
}

PlanFileRoot readPlanFileRoot(std::string_view text) {
  if (text.size() > kMaxPlanFileBytes)
    throw Error("File is too large to be a plan file (over " + std::to_string(kMaxPlanFileBytes / (1024 * 1024)) +
                " MB).");
  if (!looksLikeText(text)) throw Error("File is not a text file, so it cannot be a plan file.");
  PlanFileRoot out;
  try {
    out.root = parseJsonText(text);
  } catch (const Error& e) { throw Error(std::string("File is not valid JSON. ") + e.what()); }
  const Json& root = out.root;
  if (!root.is_object()) throw Error("File does not contain a JSON object at the root.");

  const Json* format = member(root, "format");
  if (format && format->is_string() && format->get<std::string>() == kPlanFileFormat) {
    const Json* version = member(root, "formatVersion");
    // A number here is not a version this program wrote; saying "missing" would send
    // the reader looking for a field that is there.
    if (version && version->is_number())
      throw Error("File formatVersion is a number, not text: a plan file writes it as \"1\", in quotes.");
    if (!version || !version->is_string()) throw Error("File missing formatVersion field.");
    const std::string v = version->get<std::string>();
    if (v != kPlanFileFormatVersion)
      out.warnings.push_back("File format version " + v + " differs from current (" +
                             std::string(kPlanFileFormatVersion) + "). Attempting to load anyway.");
    out.wrapped = true;
    if (const Json* at = member(root, "exportedAt"); at && at->is_string()) out.exportedAt = at->get<std::string>();
  } else if (const Json* meta = member(root, "meta"); meta && meta->is_object()) {
    out.warnings.emplace_back("File doesn't include the velplan wrapper; loading the bare plan object directly.");
  } else {
    throw Error("Unrecognized file format. Expected an .velplan.json file from this app.");
  }
  return out;
}

const Json& PlanFileRoot::plan() const {
  static const Json kNoPlan;
  if (!wrapped) return root;
  const Json* p = member(root, "plan");
  return p ? *p : kNoPlan;
}

ParsedPlanFile parsePlanFile(std::string_view text, const plan::LoadOptions& options) {
  PlanFileRoot file = readPlanFileRoot(text);
  ParsedPlanFile out;
  out.exportedAt = std::move(file.exportedAt);
  out.warnings = std::move(file.warnings);
  plan::LoadOptions load = options;
  load.reportGeneratedIds = true;
  plan::LoadedPlan loaded = plan::loadPlan(file.plan(), load);
  out.plan = std::move(loaded.plan);
  for (auto& w : loaded.warnings) out.warnings.push_back(std::move(w));
  return out;
}

bool hasEncryptionBlock(const Json& value) {
  const Json* block = member(value, "encryption");
  return block && block->is_object();
}

std::optional<EncryptionHeader> readEncryptionHeader(const Json& value) {
  if (!hasEncryptionBlock(value)) return std::nullopt;
  schema::Context ctx;
  EncryptionHeader header;
  if (!parseEncryptionHeader(value.at("encryption"), header, ctx)) return std::nullopt;
  return header;
}

PlanFileInspection inspectPlanFile(std::string_view text) {
  Json root;
  try {
    root = parseJsonText(text);
  } catch (const Error&) { return {}; }
  if (!hasEncryptionBlock(root)) return {PlanFileKind::plaintext, std::nullopt};
  auto header = readEncryptionHeader(root);
  if (!header) return {};
  return {PlanFileKind::encrypted, std::move(header)};
}

std::optional<std::string> renamePlanInText(std::string_view text, const std::string& newName) {
  Json root;
  try {
    root = parseJsonText(text);
  } catch (const Error&) { return std::nullopt; }
  if (!root.is_object()) return std::nullopt;
  if (hasEncryptionBlock(root)) {
    root["encryption"]["planName"] = newName;
  } else if (const Json* format = member(root, "format");
             format && format->is_string() && format->get<std::string>() == kPlanFileFormat) {
    const Json* p = member(root, "plan");
    if (!p || !member(*p, "meta") || !p->at("meta").is_object()) return std::nullopt;
    root["plan"]["meta"]["planName"] = newName;
  } else {
    const Json* meta = member(root, "meta");
    if (!meta || !meta->is_object()) return std::nullopt;
    root["meta"]["planName"] = newName;
  }
  return toJsonText(root, 2);
}

RenameTarget renameTargetFor(std::string_view path, std::string_view newName) {
  const std::string normal = normPath(path);
  RenameTarget out;
  out.fileName = safeFileStem(newName) + std::string(kPlanFileExtension);
  const auto slash = normal.rfind('/');
  out.path = slash == std::string::npos ? out.fileName : normal.substr(0, slash + 1) + out.fileName;
  return out;
}

std::string copyPathFor(std::string_view path, std::string_view now) {
  if (!schema::isIsoTimestamp(std::string(now)))
    throw Error("The time of a plan copy must be an ISO timestamp in UTC.");
  std::string stamp = std::string(now.substr(0, 10)) + "_" + std::string(now.substr(11, 2)) + "-" +
                      std::string(now.substr(14, 2)) + "-" + std::string(now.substr(17, 2));
  std::string base = normPath(path);
  if (base.ends_with(kPlanFileExtension)) base.resize(base.size() - kPlanFileExtension.size());
  return base + "_" + stamp + std::string(kPlanFileExtension);
}

}  // namespace vel::storage
