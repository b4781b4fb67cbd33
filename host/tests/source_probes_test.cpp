// The source check's probe of the registry's addresses: HEAD or a GET of the first
// 1,024 bytes, to exactly those addresses.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "access/source_probes.hpp"

namespace vel::host {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

TEST(SourceProbes, EveryHttpsAddressOfTheRegistryMayBeProbed) {
  std::ifstream in(std::string(VEL_SOURCE_DIR) + "/core/refdata/data/sources/sources.json");
  const auto registry = nlohmann::json::parse(in);
  size_t https = 0;
  for (const auto& r : registry)
    for (const char* key : {"url", "dataUrl"})
      if (r.contains(key) && r[key].get<std::string>().rfind("https://", 0) == 0) {
        ++https;
        EXPECT_TRUE(source_probe_admitted("HEAD", r[key], {}, false)) << r[key];
        EXPECT_TRUE(source_probe_admitted("GET", r[key], {{"Range", "bytes=0-1023"}}, false)) << r[key];
      }
  EXPECT_GT(https, 150u);
}

TEST(SourceProbes, OnlyTheLightweightProbeOfARegisteredAddressIsAdmitted) {
  const std::string registered = [] {
    std::ifstream in(std::string(VEL_SOURCE_DIR) + "/core/refdata/data/sources/sources.json");
    return nlohmann::json::parse(in)[0]["url"].get<std::string>();
  }();
  EXPECT_TRUE(source_probe_admitted("GET", registered, {{"range", " bytes=0-1023 "}}, false));
  EXPECT_FALSE(source_probe_admitted("GET", registered, {}, false));                           // the whole page
  EXPECT_FALSE(source_probe_admitted("GET", registered, {{"Range", "bytes=0-"}}, false));      // everything
  EXPECT_FALSE(source_probe_admitted("POST", registered, {{"Range", "bytes=0-1023"}}, true));  // sends data
  EXPECT_FALSE(source_probe_admitted("HEAD", registered + "/../other", {}, false));
  EXPECT_FALSE(source_probe_admitted("HEAD", "https://example.com/", {}, false));
}

TEST(SourceProbes, TheRefusalNamesTheHost) {
  EXPECT_EQ(http_refusal_message("https://tax.example.org/a/b.json?x=1"),
            "url not allowed on the configured scope: https://tax.example.org/a/b.json?x=1 (the host "
            "tax.example.org is not on the app's allowed list)");
  EXPECT_NE(http_refusal_message("nonsense").find("the host nonsense"), std::string::npos);
}

}  // namespace
}  // namespace vel::host
