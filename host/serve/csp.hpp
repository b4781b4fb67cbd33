#pragma once
// The content-security policy every page is served with.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vel::host {

// The configured policy, without hashes or nonces.
std::string base_csp();

// The policy with the script hashes and the page's script nonces added to
// script-src and its style nonces to style-src.
std::string compose_csp(const std::vector<std::string>& scriptHashes, const std::vector<std::string>& scriptNonces,
                        const std::vector<std::string>& styleNonces);

struct NoncedPage {
  std::string html;
  std::vector<std::string> scriptNonces;
  std::vector<std::string> styleNonces;
};

// Replaces every nonce placeholder with a fresh nonce, sorted by the element that
// carries it (style sheets and <link> take style nonces, everything else script).
NoncedPage inject_nonces(std::string_view html, const std::function<std::string()>& makeNonce);

inline constexpr std::string_view kNoncePlaceholder = "__VEL_NONCE__";

}  // namespace vel::host
