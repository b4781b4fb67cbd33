#pragma once
// The source check's requests: the page may ask each address of the sources
// registry for its identifying headers, by HEAD or by a GET of the first 1,024 bytes
// (when a server refuses HEAD), and for nothing else. The general allow-list holds
// the hosts the program fetches from; the registry's 160 publications live on many
// more hosts, which this admits only for that lightweight probe.
#include <string>
#include <utility>
#include <vector>

namespace vel::host {

// Whether the request is a probe of a registry address: the exact address, method
// HEAD, or GET with the header "Range: bytes=0-1023" and no body.
bool source_probe_admitted(const std::string& method, const std::string& url,
                           const std::vector<std::pair<std::string, std::string>>& headers, bool hasBody);

// The refusal, naming the host (or the address when it has none).
std::string http_refusal_message(const std::string& url);

}  // namespace vel::host
