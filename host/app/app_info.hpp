/*
 * Package metadata as a plain record, held by value in the application context.
 */
#pragma once
#include <string>

namespace vel::host {

struct PackageInfo {
  std::string name;
  std::string version;
  int major, minor, patch;
  std::string authors;
  std::string description;
  std::string packageName;
};

}  // namespace vel::host
