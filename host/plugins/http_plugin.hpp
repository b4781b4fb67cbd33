#pragma once
// The HTTP plug-in's exchange: one request to an admitted address over libcurl,
// with TLS verified against the system store, proxies from the environment and a
// cookie store shared by every request.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vel::host {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool hasBody = false;
  long timeoutMs = 0;  // 0: none
};

struct HttpResponse {
  long status = 0;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Raises CommandError on a transport failure. Redirects are not followed: a
// redirect could leave the allow-list, so the page gets the 3xx answer.
HttpResponse http_exchange(const HttpRequest& request, const std::string& cookieFile);

}  // namespace vel::host
