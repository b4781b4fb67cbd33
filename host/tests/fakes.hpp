#pragma once
// Stand-ins for a window and a reply channel, so commands run without a display.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/platform.hpp"

namespace vel::host::testing {

class FakeWindow : public platform::Window {
public:
  explicit FakeWindow(std::string label, std::string uri = "vel://localhost/index.html")
      : label_(std::move(label)), uri_(std::move(uri)) {}
  const std::string& label() const override { return label_; }
  bool alive() const override { return true; }
  bool show() override { return ++shown, true; }
  bool hide() override { return true; }
  bool focus() override { return ++focused, true; }
  bool close() override {
    ++closed;
    if (!(closeHold && closeHold())) ++destroyed;
    return true;
  }
  bool destroy() override { return ++destroyed, true; }
  bool setPositionLogical(double, double) override { return true; }
  bool setSizeLogical(double, double) override { return true; }
  std::optional<bool> isMaximized() const override { return maximized; }
  std::optional<bool> isFullscreen() const override { return fullscreen; }
  std::optional<bool> isMinimized() const override { return false; }
  std::optional<bool> isVisible() const override { return shown > 0; }
  std::optional<bool> isDecorated() const override { return true; }
  std::optional<bool> isFocused() const override { return focused > 0; }
  std::optional<double> scaleFactor() const override { return scale; }
  std::optional<platform::PhysicalPosition> outerPosition() const override { return position; }
  std::optional<platform::PhysicalSize> innerSize() const override { return size; }
  std::optional<platform::PhysicalSize> outerSize() const override { return size; }
  std::optional<std::string> title() const override { return std::string("Vel"); }
  bool setMaximized(bool) override { return true; }
  bool setFullscreen(bool) override { return true; }
  bool setDecorated(bool) override { return true; }
  std::string pageUri() const override { return uri_; }
  bool runScript(const std::string& s) override {
    scripts.push_back(s);
    return true;
  }
  bool print() override { return ++printed, true; }
  void onEvent(std::function<void(platform::WindowEvent)>) override {}
  void holdCloseWhen(std::function<bool()> hold) override { closeHold = std::move(hold); }

  int shown = 0, focused = 0, closed = 0, destroyed = 0, printed = 0;
  std::function<bool()> closeHold;
  std::optional<bool> maximized = false, fullscreen = false;
  std::optional<double> scale = 1.0;
  std::optional<platform::PhysicalPosition> position = platform::PhysicalPosition{10, 20};
  std::optional<platform::PhysicalSize> size = platform::PhysicalSize{800, 600};
  std::vector<std::string> scripts;

private:
  std::string label_, uri_;
};

// Records the one answer; wait() blocks until it has arrived (for tasks).
class CaptureReply : public platform::Reply {
public:
  void resolve(platform::Json v) override {
    std::lock_guard lock(m_);
    value = std::move(v);
    done_ = true;
    cv_.notify_all();
  }
  void reject(std::string s) override {
    std::lock_guard lock(m_);
    error = std::move(s);
    done_ = true;
    cv_.notify_all();
  }
  bool wait(int seconds = 60) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::seconds(seconds), [&] { return done_; });
  }
  std::optional<platform::Json> value;
  std::optional<std::string> error;

private:
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
};

}  // namespace vel::host::testing
