/*
 * Carries the main window's placement from one run to the next and sees that the window gets
 * shown. Set-up applies the saved placement first and installs the event handler after it, so the
 * quiet period is counted from the end of the restore. Saving divides by the scale factor because
 * restoring uses the logical setters.
 */
#include "app/setup.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "storage/atomic_file.hpp"

namespace vel::host {

namespace fs = std::filesystem;

void restore_window_geometry(platform::Window& window, const WinGeometry& g, bool canPosition) {
  if (canPosition) window.setPositionLogical(g.x, g.y);
  window.setSizeLogical(g.width, g.height);
}

bool should_save_on_event(platform::WindowEvent event, std::chrono::steady_clock::duration sinceInstall) {
  using platform::WindowEvent;
  if (event != WindowEvent::Resized && event != WindowEvent::Moved && event != WindowEvent::CloseRequested)
    return false;
  return sinceInstall >= kSaveQuietPeriod;
}

void save_window_geometry(const platform::Window& window, const std::string& path) {
  // A state that cannot be queried counts as normal, here and in the next two tests.
  if (window.isMaximized().value_or(false)) return;
  if (window.isFullscreen().value_or(false)) return;
  // A minimized window's placement is not where the user left it.
  if (window.isMinimized().value_or(false)) return;
  auto scale = window.scaleFactor();
  // Written as a negated comparison so that NaN is refused along with zero and negative factors
  // before the divisions.
  if (!scale || !(*scale > 0)) return;
  auto size = window.innerSize();
  auto pos = window.outerPosition();
  if (!size || !pos) return;
  // At a scale of 1.5, a size of 1200 by 900 is stored as 800 by 600.
  WinGeometry g{pos->x / *scale, pos->y / *scale, size->width / *scale, size->height / *scale};
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  // The placement is a convenience: when it cannot be saved the last one stays.
  std::error_code failed = write_file_atomically(path, serialize_win_geometry(g));
  (void)failed;
}

void setup_main_window(platform::Platform& platform, const std::string& geometryPath) {
  platform::Window* main = platform.findWindow("main");
  if (main && !geometryPath.empty()) {
    std::ifstream in(geometryPath, std::ios::binary);
    if (in) {
      std::ostringstream bytes;
      bytes << in.rdbuf();
      if (auto g = parse_win_geometry(bytes.str())) restore_window_geometry(*main, *g, platform.canPositionWindows());
    }
    auto installed = std::chrono::steady_clock::now();
    // The path is copied because the handler outlives this call; the window is held by pointer and
    // must exist whenever the handler runs.
    main->onEvent([main, geometryPath, installed](platform::WindowEvent e) {
      if (should_save_on_event(e, std::chrono::steady_clock::now() - installed))
        save_window_geometry(*main, geometryPath);
    });
  }
  if (platform.findWindow("main")) {
    // Whatever the page does, the main window is visible after a few seconds.
    platform::Platform* p = &platform;
    platform::startDetached([p] {
      std::this_thread::sleep_for(kShowFallbackDelay);
      p->postToMain([p] {
        // Looked up again on the main thread, since the window may have gone during the wait.
        if (platform::Window* w = p->findWindow("main")) {
          w->show();
          w->focus();
        }
      });
    });
  }
}

}  // namespace vel::host
