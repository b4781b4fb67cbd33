#pragma once
// The HTTP plug-in's exchange: one request to an admitted address over libcurl,
// with TLS verified against the system store, proxies from the environment and a
// cookie store shared by every request.
#include <cstddef>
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
  long timeoutMs = 0;  // 0: the default deadline below
};

// The fetch's caps, as the CRM relay has them: one deadline for the whole exchange
// (the page's own when it gives one) and a largest reply.
struct HttpLimits {
  long defaultTimeoutMs = 30000;
  size_t maxBodyBytes = 8u * 1024 * 1024;
};

struct HttpResponse {
  long status = 0;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Raises CommandError on a transport failure. Redirects are not followed: a
// redirect could leave the allow-list, so the page gets the 3xx answer.
// A reply over the cap or past the deadline is a failure, not a partial answer.
HttpResponse http_exchange(const HttpRequest& request, const std::string& cookieFile, const HttpLimits& limits = {});

}  // namespace vel::host
