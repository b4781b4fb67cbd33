/*
 * Admits small probe requests to registered addresses and words the refusal for others. The
 * address must equal a table entry character for character, the request must have no body, and a
 * GET must also limit itself to the first 1,024 bytes.
 */
#include "access/source_probes.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "source_probes.gen.hpp"

namespace vel::host {
namespace {

bool equalsIgnoringCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

bool source_probe_admitted(const std::string& method, const std::string& url,
                           const std::vector<std::pair<std::string, std::string>>& headers, bool hasBody) {
  const bool registered = std::any_of(std::begin(kSourceProbeAddresses), std::end(kSourceProbeAddresses),
                                      [&](const char* a) { return url == a; });
  if (!registered || hasBody) return false;
  if (method == "HEAD") return true;
  if (method != "GET") return false;
  // One matching header is enough. Its name may be in any case and blanks around the value are
  // ignored, but "bytes=0-2047" does not match.
  for (const auto& [name, value] : headers)
    if (equalsIgnoringCase(name, "range") && trimmed(value) == "bytes=0-1023") return true;
  return false;
}

std::string http_refusal_message(const std::string& url) {
  const size_t scheme = url.find("://");
  std::string host;
  if (scheme != std::string::npos) {
    const size_t start = scheme + 3;
    host = url.substr(start, url.find_first_of("/?#", start) - start);
  }
  return "url not allowed on the configured scope: " + url + " (the host " + (host.empty() ? url : host) +
         " is not on the app's allowed list)";
}

}  // namespace vel::host
