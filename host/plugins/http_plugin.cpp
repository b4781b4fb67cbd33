/*
 * Performs one HTTPS request on a fresh libcurl handle and returns the reply, or throws
 * CommandError. Request headers are checked first, the two callbacks fill the response while the
 * transfer runs, and errors are raised only once the handle and header list are released. The
 * calling thread blocks until the reply or the deadline; concurrent exchanges share the cookie
 * file and its mutex.
 */
#include "plugins/http_plugin.hpp"

#include <curl/curl.h>

#include <mutex>

#include "commands/args.hpp"

namespace vel::host {
namespace {

std::mutex gCookieMutex;  // one cookie store file, one writer at a time

struct HttpPluginBodySink {
  std::string* data;
  size_t cap;
  bool overflow = false;
};

// Taking fewer bytes than offered ends the transfer once the reply passes the cap.
size_t httpPluginOnBody(char* ptr, size_t size, size_t n, void* user) {
  auto* sink = static_cast<HttpPluginBodySink*>(user);
  const size_t len = size * n;
  // With a cap of 10 and 8 bytes held, a block of 4 makes 12 and is refused whole; the flag lets
  // http_exchange tell this from other write errors.
  if (sink->data->size() + len > sink->cap) {
    sink->overflow = true;
    return 0;
  }
  sink->data->append(ptr, len);
  return len;
}

// libcurl passes one header line per call, line end included, so the value is trimmed at both
// ends: " text/html\r\n" has b = 1 and e = 9, giving 9 characters. A line without a colon, such as
// the blank one that ends the headers, adds nothing.
size_t onHeader(char* ptr, size_t size, size_t n, void* user) {
  auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(user);
  std::string line(ptr, size * n);
  if (line.rfind("HTTP/", 0) == 0) headers->clear();  // a new response (after 100 Continue)
  auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string value = line.substr(colon + 1);
    auto b = value.find_first_not_of(" \t");
    auto e = value.find_last_not_of(" \t\r\n");
    headers->emplace_back(line.substr(0, colon), b == std::string::npos ? "" : value.substr(b, e - b + 1));
  }
  return size * n;
}

// The explicit length 3 keeps the NUL in the searched set; a CR or LF in a value would start
// another header line.
bool headerSafe(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

}  // namespace

HttpResponse http_exchange(const HttpRequest& request, const std::string& cookieFile, const HttpLimits& limits) {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)ready;
  CURL* h = curl_easy_init();
  if (!h) throw CommandError("The HTTP client could not be set up.");
  HttpResponse res;
  curl_slist* headers = nullptr;
  char errbuf[CURL_ERROR_SIZE] = {};
  for (const auto& [k, v] : request.headers) {
    if (!headerSafe(k) || !headerSafe(v) || k.empty() || k.find(':') != std::string::npos) {
      curl_slist_free_all(headers);
      curl_easy_cleanup(h);
      throw CommandError("The request header " + k + " cannot be sent.");
    }
    headers = curl_slist_append(headers, (k + ": " + v).c_str());
  }
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &httpPluginOnBody);
  HttpPluginBodySink sink{&res.body, limits.maxBodyBytes};
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &res.headers);
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  // CUSTOMREQUEST changes only the method word, so without NOBODY a HEAD request would wait for a
  // body that never comes.
  if (request.method == "HEAD") curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  if (request.hasBody) {
    // libcurl keeps this pointer without copying, so request.body must stay unchanged until the
    // transfer ends; the explicit size lets it hold NUL bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, request.timeoutMs > 0 ? request.timeoutMs : limits.defaultTimeoutMs);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  CURLcode rc;
  {
    std::lock_guard lock(gCookieMutex);
    if (!cookieFile.empty()) {
      curl_easy_setopt(h, CURLOPT_COOKIEFILE, cookieFile.c_str());
      curl_easy_setopt(h, CURLOPT_COOKIEJAR, cookieFile.c_str());
    }
  }
  rc = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &res.status);
  char* effective = nullptr;
  curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
  // The effective address belongs to the handle, so it is copied before the cleanup.
  res.url = effective ? effective : request.url;
  {
    // The jar is written when the handle is cleaned up.
    std::lock_guard lock(gCookieMutex);
    curl_easy_cleanup(h);
  }
  curl_slist_free_all(headers);
  // Tested before rc, because a refused block also fails the transfer, with a generic write error
  // that would hide the cap.
  if (sink.overflow)
    throw CommandError("error sending request: the response is larger than " + std::to_string(limits.maxBodyBytes) +
                       " bytes");
  if (rc != CURLE_OK)
    throw CommandError(std::string("error sending request: ") + (*errbuf ? errbuf : curl_easy_strerror(rc)));
  return res;
}

}  // namespace vel::host
