#pragma once
// The relay to the practice's CRM server: one checked GET or POST under /v1/vel/.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vel::host {

struct CrmRequest {
  std::string baseUrl;
  std::string token;
  std::string method;
  std::string path;
  std::optional<nlohmann::ordered_json> body;
};

struct CrmReply {
  uint16_t status = 0;
  std::string body;
};

struct CrmOptions {
  long timeoutMs = 30000;                  // one deadline for the whole exchange
  size_t maxBodyBytes = 8u * 1024 * 1024;  // a report, not a download
};

// Raises CommandError with the sentence the user sees when a check or the
// exchange fails; every HTTP status is an answer.
CrmReply crm_fetch(const CrmRequest& request, const CrmOptions& options = {});

}  // namespace vel::host
