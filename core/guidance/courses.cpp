#include "guidance/courses.hpp"

#include <algorithm>
#include <map>

#include "guidance/chars.hpp"
#include "guidance/lesson.hpp"
#include "lib/error.hpp"
#include "schema/runtime.hpp"

namespace vel::guidance {

namespace {

// The length of the UTF-8 character that starts with `lead` (1 for a stray byte).
size_t charLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The file-name stem of a title: lower-cased, runs of other than a-z/0-9 one hyphen,
// hyphens trimmed, cut to 60 characters, `fallback` when nothing is left.
std::string fileStem(std::string_view title, std::string_view fallback) {
  std::string_view text = trim(title);
  std::string out = slugifyTitle(text.empty() ? fallback : text);
  if (out.size() > 60) out.resize(60);
  return out.empty() ? std::string(fallback) : out;
}

std::vector<long long> versionParts(std::string_view v) {
  v = trim(v);
  if (!v.empty() && (v[0] == 'v' || v[0] == 'V')) v = v.substr(1);
  std::vector<long long> parts;
  while (true) {
    const auto dot = v.find('.');
    const auto part = v.substr(0, dot);
    long long n = 0;
    for (size_t i = 0; i < part.size() && isDigit(part[i]) && n < 1'000'000'000'000LL; ++i)
      n = n * 10 + (part[i] - '0');
    parts.push_back(n);
    if (dot == std::string_view::npos) return parts;
    v = v.substr(dot + 1);
  }
}

const std::string* textField(const Json& o, const char* key) {
  const auto it = o.find(key);
  if (it == o.end() || !it->is_string()) return nullptr;
  return &it->get_ref<const std::string&>();
}

}  // namespace

bool isNewerVersion(std::string_view a, std::string_view b) {
  const auto pa = versionParts(a);
  const auto pb = versionParts(b);
  for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const long long x = i < pa.size() ? pa[i] : 0;
    const long long y = i < pb.size() ? pb[i] : 0;
    if (x != y) return x > y;
  }
  return false;
}

std::string customCourseFilename(std::string_view title) { return fileStem(title, "custom-course") + ".md"; }

std::string customSeriesFilename(std::string_view title) { return fileStem(title, "course-series") + ".json"; }

std::string supplementalCourseFilename(std::string_view id, std::string_view version) {
  std::string v;
  for (size_t i = 0; i < version.size();) {
    const char c = version[i];
    const size_t len = charLength(static_cast<unsigned char>(c));
    const bool keep = isAlnum(c) || c == '.' || c == '+' || c == '-';
    if (keep && !(c == '.' && !v.empty() && v.back() == '.')) v += c;
    if (!keep) v += '-';
    i += len;
  }
  const auto first = v.find_first_not_of(".-");
  v = first == std::string::npos ? std::string() : v.substr(first, v.find_last_not_of(".-") - first + 1);
  if (v.empty()) v = "0";
  return fileStem(id, "custom-course") + "@" + v + ".md";
}

std::string supplementalAssetName(std::string_view path) {
  const auto cut = path.find_last_of("/\\");
  const std::string_view last = cut == std::string_view::npos ? path : path.substr(cut + 1);
  std::string out;
  bool pending = false;
  for (char c : last) {
    if (isAlnum(c) || c == '.' || c == '_' || c == '-') {
      if (pending) out += '-';
      pending = false;
      out += c;
    } else {
      pending = true;
    }
  }
  if (pending) out += '-';
  const auto first = out.find_first_not_of(".-");
  out = first == std::string::npos ? std::string() : out.substr(first);
  if (out.size() > 80) out = out.substr(out.size() - 80);
  return out.empty() ? std::string("asset") : out;
}

bool catalogPathIsSafe(std::string_view path) {
  // Segments of letters, digits, ".", "_" and "-" joined by single "/", and no "..":
  // nothing a server or the URL parser could read as another host, a parent folder
  // or an encoded one ("%2e%2e/"), so the path resolves under the package base.
  if (path.empty() || path.find("..") != std::string_view::npos) return false;
  bool segmentStart = true;
  for (char c : path) {
    if (c == '/') {
      if (segmentStart) return false;
      segmentStart = true;
      continue;
    }
    if (!(isAlnum(c) || c == '.' || c == '_' || c == '-')) return false;
    segmentStart = false;
  }
  return !segmentStart;
}

bool installedCourseFilenameIsSafe(std::string_view name) {
  if (name.size() < 4 || name.size() > 255 || name.substr(name.size() - 3) != ".md") return false;
  if (name[0] == '.') return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || c == '%' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

std::optional<std::string> catalogAssetKind(std::string_view path) {
  for (const char* kind : {"images", "audio"}) {
    const std::string folder = std::string("assets/") + kind + "/";
    for (size_t at = path.find(folder); at != std::string_view::npos; at = path.find(folder, at + 1))
      if (at == 0 || path[at - 1] == '/') return std::string(kind);
  }
  return std::nullopt;
}

std::vector<SupplementalInstall> readSupplementalInstalls(const Json& value) {
  std::vector<SupplementalInstall> out;
  if (!value.is_array()) return out;
  for (const auto& e : value) {
    if (!e.is_object()) continue;
    const auto* id = textField(e, "id");
    const auto* version = textField(e, "courseVersion");
    const auto* sha = textField(e, "sha256");
    const auto* at = textField(e, "installedAt");
    const auto* file = textField(e, "filename");
    if (!id || !version || !sha || !at || !file || !installedCourseFilenameIsSafe(*file)) continue;
    out.push_back(SupplementalInstall{*id, *version, *sha, *at, *file});
  }
  return out;
}

std::vector<SupplementalInstall> latestCourseInstalls(const std::vector<SupplementalInstall>& installs) {
  std::map<std::string, SupplementalInstall> latest;
  for (const auto& e : installs) {
    auto it = latest.find(e.id);
    if (it == latest.end()) {
      latest.emplace(e.id, e);
      continue;
    }
    const auto& kept = it->second;
    const bool newer = isNewerVersion(e.courseVersion, kept.courseVersion);
    const bool same = !newer && !isNewerVersion(kept.courseVersion, e.courseVersion);
    if (newer || (same && e.installedAt >= kept.installedAt)) it->second = e;
  }
  std::vector<SupplementalInstall> out;
  for (auto& [id, e] : latest) out.push_back(e);
  return out;
}

CourseInstallState courseInstallState(const CatalogCourse& course, const SupplementalInstall* installed,
                                      std::string_view appVersion) {
  CourseInstallState s;
  if (isNewerVersion(course.minAppVersion, appVersion)) {
    s.state = CourseInstallStateKind::requires_newer_app;
    s.minAppVersion = course.minAppVersion;
  } else if (installed != nullptr) {
    s.state = isNewerVersion(course.courseVersion, installed->courseVersion) ? CourseInstallStateKind::update_available
                                                                             : CourseInstallStateKind::installed;
    s.installedVersion = installed->courseVersion;
  } else {
    s.state = CourseInstallStateKind::install;
  }
  return s;
}

// A bare asset path is {path, sha256: null}; audiences come from `products` when
// absent, repeats removed, and both audiences when neither key is there.
bool prepareCatalogEntry(const Json& in, Json& out, schema::Context&) {
  if (!in.is_object()) return false;
  out = in;
  const auto assets = in.find("assets");
  if (assets != in.end() && assets->is_array()) {
    Json list = Json::array();
    for (const auto& a : *assets) {
      if (a.is_string()) list.push_back(Json{{"path", a}, {"sha256", nullptr}});
      else list.push_back(a);
    }
    out["assets"] = list;
  }
  auto audiences = in.find("audiences");
  if (audiences == in.end()) audiences = in.find("products");
  if (audiences == in.end()) {
    out["audiences"] = Json::array({"agency", "consumer"});
  } else if (audiences->is_array()) {
    Json unique = Json::array();
    for (const auto& a : *audiences)
      if (std::find(unique.begin(), unique.end(), a) == unique.end()) unique.push_back(a);
    out["audiences"] = unique;
  } else {
    out["audiences"] = *audiences;
  }
  return true;
}

CourseCatalog parseCourseCatalog(const Json& value) {
  const auto version = value.is_object() ? value.find("schemaVersion") : Json::const_iterator{};
  if (!value.is_object() || version == value.end() || !version->is_number() || version->get<double>() != 1.0 ||
      !value.contains("courses") || !value.at("courses").is_array())
    throw Error("Supplemental course catalog is not in a supported format.");
  CourseCatalog catalog;
  for (const auto& c : value.at("courses")) {
    schema::Context ctx;
    CatalogCourse course;
    if (!parseCatalogCourse(c, course, ctx) || !ctx.issues.empty())
      throw Error("Supplemental course catalog has an invalid course entry.");
    catalog.courses.push_back(std::move(course));
  }
  const auto series = value.find("series");
  if (series != value.end()) {
    if (!series->is_array()) throw Error("Supplemental course catalog has an invalid series list.");
    for (const auto& s : *series) {
      schema::Context ctx;
      CatalogSeries entry;
      if (!parseCatalogSeries(s, entry, ctx) || !ctx.issues.empty())
        throw Error("Supplemental course catalog has an invalid series entry.");
      catalog.series.push_back(std::move(entry));
    }
  }
  return catalog;
}

}  // namespace vel::guidance
