#pragma once
// The main window's placement memory and its show fallback.
#include <chrono>
#include <string>

#include "app/geometry.hpp"
#include "platform/platform.hpp"

namespace vel::host {

inline constexpr std::chrono::milliseconds kSaveQuietPeriod{800};
inline constexpr std::chrono::seconds kShowFallbackDelay{5};

// Restores the main window from `geometryPath`, installs the saving handler and
// starts the show fallback. An empty path means the folder is unknown: nothing is
// restored or saved, the fallback still runs.
void setup_main_window(platform::Platform& platform, const std::string& geometryPath);

// Applies a read placement; where windows cannot place themselves only the size.
void restore_window_geometry(platform::Window& window, const WinGeometry& g, bool canPosition);

// Writes the window's normal placement; silent on every failure. Nothing is
// written while the window is maximized, fullscreen or minimized.
void save_window_geometry(const platform::Window& window, const std::string& path);

// The handler's rule: only resize, move and close requests, and only once the
// quiet period after installation has passed.
bool should_save_on_event(platform::WindowEvent event, std::chrono::steady_clock::duration sinceInstall);

}  // namespace vel::host
