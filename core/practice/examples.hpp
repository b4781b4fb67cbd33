#pragma once
// The demo practice: 23 fictional households in _Vel/training, each an ordinary client
// folder with a client.json and the built-in example plan that shows one planning
// situation, and the rules that recognise demo paths.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"

namespace vel::practice {

inline constexpr std::string_view kExampleNamePrefix = "DEMO — ";

struct ExampleClient {
  std::string folder;
  std::vector<std::string> planIds;  // built-in example plans
  std::string teaches;
  std::optional<int> nextReviewInDays;  // negative: overdue
  std::optional<std::string> primaryAgent;
  std::optional<std::string> note;
  std::vector<std::string> agenda;
  struct Pin {
    std::string text;
    std::string audience;
  };
  std::vector<Pin> pins;
};
const std::vector<ExampleClient>& exampleClients();

// client.json of an example client, keys in their fixed order; review dates are days
// from `nowMs` written as the UTC date of that moment.
Json exampleClientRecord(const ExampleClient& client, double nowMs);

std::string exampleClientsRoot(std::string_view workspace);
bool isExampleWorkspace(std::string_view path);
std::string agencyRootOfExampleWorkspace(std::string_view path);
std::string markExampleName(std::string_view name);
// Whether `path` lies in (or is) the demo practice of `folder` (a practice folder or a
// demo practice folder itself).
bool isExampleClientPath(std::string_view folder, std::string_view path);

}  // namespace vel::practice
