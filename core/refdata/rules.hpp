#pragma once
// The rules of a reference-data bundle that relate one field to another. They run
// on a bundle whose fields already have the right types (the schema parse has
// passed), and each failure is an issue with the path and the exact sentence that
// the reference-data screens show.
#include <string>
#include <vector>

#include "lib/json.hpp"

namespace vel::refdata {

struct RuleIssue {
  std::vector<std::string> path;  // field names from the bundle's root
  std::string message;
};

// Rules of the whole bundle and of every domain record present, in domain order.
std::vector<RuleIssue> crossFieldIssues(const Json& bundle);

// The same rules on one domain record (paths start with the domain key).
std::vector<RuleIssue> domainRuleIssues(const std::string& domain, const Json& record);

// "a.b.c: message; …" for the first three issues, as callers show them.
std::string describeIssues(const std::vector<RuleIssue>& issues);

}  // namespace vel::refdata
