#pragma once
// The desktop platform as the host sees it: windows with a web page each, a custom
// scheme the pages are served from, one script-message channel per window with a
// reply, dialogs, the desktop's opener, and the event loop. Only the files under
// host/platform/ know which toolkit stands behind it (GTK3 and WebKitGTK on Linux),
// so another toolkit can sit beside it without touching the host's logic.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vel::host::platform {

using Json = nlohmann::ordered_json;

struct PhysicalPosition {
  int32_t x = 0;
  int32_t y = 0;
};

struct PhysicalSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

enum class WindowEvent { Resized, Moved, CloseRequested, Destroyed, Focused, Unfocused, ScaleChanged, Other };

// What a window is created with. Sizes are logical pixels.
struct WindowSpec {
  std::string label;
  std::string title;
  std::string url;  // absolute address on the host's own scheme
  double width = 800;
  double height = 600;
  bool visible = false;
  bool resizable = true;
  bool decorations = true;
  std::optional<double> x;
  std::optional<double> y;
};

// One top-level window and its page. Every method is called on the main thread.
// A method answering false failed (the window is gone or the toolkit refused).
class Window {
public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  virtual bool alive() const = 0;

  virtual bool show() = 0;
  virtual bool hide() = 0;
  virtual bool focus() = 0;
  // Asks the window to close, as the user's close button does: a close hold may keep it open.
  virtual bool close() = 0;
  // Removes the window at once, past any close hold.
  virtual bool destroy() = 0;
  virtual bool setPositionLogical(double x, double y) = 0;
  virtual bool setSizeLogical(double width, double height) = 0;

  virtual std::optional<bool> isMaximized() const = 0;
  virtual std::optional<bool> isFullscreen() const = 0;
  virtual std::optional<bool> isMinimized() const = 0;
  virtual std::optional<bool> isVisible() const = 0;
  virtual std::optional<bool> isDecorated() const = 0;
  virtual std::optional<bool> isFocused() const = 0;
  virtual std::optional<double> scaleFactor() const = 0;
  virtual std::optional<PhysicalPosition> outerPosition() const = 0;
  virtual std::optional<PhysicalSize> innerSize() const = 0;
  virtual std::optional<PhysicalSize> outerSize() const = 0;
  virtual std::optional<std::string> title() const = 0;

  virtual bool setMaximized(bool on) = 0;
  virtual bool setFullscreen(bool on) = 0;
  virtual bool setDecorated(bool on) = 0;

  // The page's address as the web view reports it now.
  virtual std::string pageUri() const = 0;
  // Runs a script in the page; the result is not awaited.
  virtual bool runScript(const std::string& script) = 0;
  // Prints the page: the web view's print dialog opens (or, with
  // PlatformSettings::printToPdf, the page goes to that file).
  virtual bool print() = 0;

  // Receives every event of this window (on the main thread).
  virtual void onEvent(std::function<void(WindowEvent)> handler) = 0;
  // Asked on every close request, after the CloseRequested event: answering true keeps
  // the window open (whoever holds it then destroys it when done).
  virtual void holdCloseWhen(std::function<bool()> hold) = 0;
};

// The answer channel of one page call. Safe to use from any thread exactly once;
// the platform carries the answer to the page on the main thread.
class Reply {
public:
  virtual ~Reply() = default;
  virtual void resolve(Json value) = 0;
  virtual void reject(std::string sentence) = 0;
};

struct SchemeRequest {
  std::string uri;
  std::string path;         // percent-encoded, without query or fragment
  std::string query;        // without "?"
  std::string windowLabel;  // empty when the request comes from no known window
};

struct SchemeResponse {
  int status = 200;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string error;  // set: the request fails with this text and no content
};

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct FileDialogSpec {
  std::string title;
  std::string defaultPath;
  std::vector<FileFilter> filters;
  bool directory = false;
  bool multiple = false;
};

struct MessageDialogSpec {
  std::string title;
  std::string message;
  std::string kind;  // "info", "warning", "error"
  std::string okLabel;
  std::string cancelLabel;  // empty: a message with one button
};

struct Folders {
  std::string config;  // the user's configuration base (XDG config home)
  std::string data;    // the user's data base (XDG data home)
  std::string cache;
  std::string home;
};

using MessageHandler = std::function<void(Window& caller, const Json& message, std::shared_ptr<Reply> reply)>;
using SchemeHandler = std::function<SchemeResponse(const SchemeRequest&)>;

struct PlatformSettings {
  std::string scheme;                             // the scheme every page is served from
  std::string assetScheme;                        // the scheme of custom course media
  std::string localDataDir;                       // website data (local storage) lives below it
  std::string messageChannel;                     // name of the script-message handler in the page
  std::vector<std::string> documentStartScripts;  // injected into every page
  // Set (an absolute path): a page's print goes straight to this PDF file through the
  // toolkit's print-to-file printer, without the print dialog. The desktop tests use
  // it to check what reaches the paper; otherwise printing opens the dialog.
  std::string printToPdf;
};

class Platform {
public:
  virtual ~Platform() = default;

  // Set up the toolkit and the one web context every window shares.
  virtual void init(const PlatformSettings& settings) = 0;
  virtual void setSchemeHandler(const std::string& scheme, SchemeHandler handler) = 0;
  virtual void setMessageHandler(MessageHandler handler) = 0;
  virtual void setDefaultIcon(const std::vector<uint8_t>& rgba, int width, int height) = 0;
  // How a page's script reaches the host on this platform: a script function
  // expression, `function(message) {…}`, that sends one call on the named channel
  // and answers a promise of {ok: true, value} or {ok: false, error}. The host's
  // own document-start scripts call the host through it.
  virtual std::string pageTransport(const std::string& messageChannel) const = 0;

  virtual Window* createWindow(const WindowSpec& spec) = 0;
  virtual Window* findWindow(const std::string& label) = 0;
  virtual std::vector<Window*> windows() = 0;

  // Runs the event loop until the last window is gone or quit() is called.
  virtual int run() = 0;
  virtual void quit(int status) = 0;
  // Queues work for the main thread; callable from any thread.
  virtual void postToMain(std::function<void()> work) = 0;

  // Dialogs answer through the callback on the main thread; an empty list or
  // nullopt means cancelled.
  virtual void openFileDialog(Window* parent, const FileDialogSpec& spec,
                              std::function<void(std::vector<std::string>)> done) = 0;
  virtual void saveFileDialog(Window* parent, const FileDialogSpec& spec,
                              std::function<void(std::optional<std::string>)> done) = 0;
  virtual void messageDialog(Window* parent, const MessageDialogSpec& spec, std::function<void(bool)> done) = 0;

  // The desktop's default handler for an address; false when none accepted it.
  virtual bool openUri(const std::string& uri, std::string& error) = 0;
  // Shows a file selected in the desktop's file manager; false when no file
  // manager answered.
  virtual bool revealInFileManager(const std::string& path) = 0;

  virtual Folders folders() const = 0;
  // False on a display server where windows cannot place themselves (Wayland).
  virtual bool canPositionWindows() const = 0;
};

std::unique_ptr<Platform> createPlatform();

// Runs `work` on a new thread with the given stack size and waits for it. Returns
// false (with the system's reason) when the thread cannot be created.
bool runOnThreadWithStack(size_t stackBytes, const std::function<void()>& work, std::string& error);

// Starts a detached thread.
bool startDetached(std::function<void()> work);

}  // namespace vel::host::platform
