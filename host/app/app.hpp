#pragma once
// Start-up: the application context and `run`.
#include <cstdint>
#include <string>
#include <vector>

#include "app/app_info.hpp"
#include "serve/assets.hpp"

namespace vel::host {

// Everything fixed at build time that the host needs to build the application.
struct AppContext {
  const AssetTable* assets = nullptr;
  std::vector<uint8_t> defaultIcon;
  PackageInfo package;
};

AppContext generate_context();

// The per-user folders of the application, from the platform's base folders.
struct AppFolders {
  std::string config;     // configuration and application data (one folder)
  std::string localData;  // website data, cookie store
  std::string cache;
  std::string log;
  std::string home;
};

// Assembles and runs the application; returns the exit status. Start-up failures
// are written to the standard error stream and answered with 101.
int run();

inline constexpr int kStartupFailure = 101;

}  // namespace vel::host
