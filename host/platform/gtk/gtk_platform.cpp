// The platform on Linux: GTK3 windows, each holding one WebKitGTK 4.1 web view, all
// sharing one web context whose website data (local storage) lives in the host's
// local-data folder so it persists between runs.
#include <gdk/gdk.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <pthread.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>

#include "platform/platform.hpp"

namespace vel::host::platform {
namespace {

// X11 coordinates are 16-bit; anything outside is clamped before it reaches the
// toolkit so that a hostile saved geometry cannot overflow an int.
int clampCoordinate(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::fmin(std::fmax(std::round(v), -32768.0), 32767.0));
}

int clampExtent(double v) {
  if (!std::isfinite(v)) return 1;
  return static_cast<int>(std::fmin(std::fmax(std::round(v), 1.0), 32767.0));
}

void runQueued(std::function<void()>* work) {
  (*work)();
  delete work;
}

void postMain(std::function<void()> work) {
  auto* heap = new std::function<void()>(std::move(work));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        runQueued(static_cast<std::function<void()>*>(data));
        return G_SOURCE_REMOVE;
      },
      heap, nullptr);
}

class GtkPlatform;

class GtkWindowImpl final : public Window {
public:
  GtkWindowImpl(GtkPlatform& platform, const WindowSpec& spec, WebKitWebContext* context,
                const PlatformSettings& settings);
  ~GtkWindowImpl() override = default;

  const std::string& label() const override { return label_; }
  bool alive() const override { return window_ != nullptr; }

  bool show() override {
    if (!window_) return false;
    adoptView();
    gtk_widget_show(window_);
    return true;
  }
  bool hide() override {
    if (!window_) return false;
    gtk_widget_hide(window_);
    return true;
  }
  bool focus() override {
    if (!window_) return false;
    adoptView();
    gtk_window_present(GTK_WINDOW(window_));
    return true;
  }
  bool close() override {
    if (!window_) return false;
    gtk_window_close(GTK_WINDOW(window_));
    return true;
  }
  bool destroy() override {
    if (!window_) return false;
    gtk_widget_destroy(window_);
    return true;
  }
  bool setPositionLogical(double x, double y) override {
    if (!window_) return false;
    gtk_window_move(GTK_WINDOW(window_), clampCoordinate(x), clampCoordinate(y));
    return true;
  }
  bool setSizeLogical(double width, double height) override {
    if (!window_) return false;
    gtk_window_resize(GTK_WINDOW(window_), clampExtent(width), clampExtent(height));
    return true;
  }

  std::optional<bool> isMaximized() const override {
    if (!window_) return std::nullopt;
    return gtk_window_is_maximized(GTK_WINDOW(window_)) != FALSE;
  }
  std::optional<bool> isFullscreen() const override { return stateFlag(GDK_WINDOW_STATE_FULLSCREEN); }
  std::optional<bool> isMinimized() const override { return stateFlag(GDK_WINDOW_STATE_ICONIFIED); }
  std::optional<bool> isVisible() const override {
    if (!window_) return std::nullopt;
    return gtk_widget_get_visible(window_) != FALSE;
  }
  std::optional<bool> isDecorated() const override {
    if (!window_) return std::nullopt;
    return gtk_window_get_decorated(GTK_WINDOW(window_)) != FALSE;
  }
  std::optional<bool> isFocused() const override {
    if (!window_) return std::nullopt;
    return gtk_window_has_toplevel_focus(GTK_WINDOW(window_)) != FALSE;
  }
  std::optional<double> scaleFactor() const override {
    if (!window_) return std::nullopt;
    return static_cast<double>(gtk_widget_get_scale_factor(window_));
  }
  std::optional<PhysicalPosition> outerPosition() const override {
    if (!window_) return std::nullopt;
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
    int s = gtk_widget_get_scale_factor(window_);
    return PhysicalPosition{x * s, y * s};
  }
  std::optional<PhysicalSize> innerSize() const override {
    if (!window_) return std::nullopt;
    int w = 0, h = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
    int s = gtk_widget_get_scale_factor(window_);
    return PhysicalSize{static_cast<uint32_t>(std::max(0, w * s)), static_cast<uint32_t>(std::max(0, h * s))};
  }
  std::optional<PhysicalSize> outerSize() const override {
    if (!window_) return std::nullopt;
    GdkWindow* gdk = gtk_widget_get_window(window_);
    if (!gdk) return innerSize();
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk, &frame);
    int s = gtk_widget_get_scale_factor(window_);
    return PhysicalSize{static_cast<uint32_t>(std::max(0, frame.width * s)),
                        static_cast<uint32_t>(std::max(0, frame.height * s))};
  }
  std::optional<std::string> title() const override {
    if (!window_) return std::nullopt;
    const char* t = gtk_window_get_title(GTK_WINDOW(window_));
    return std::string(t ? t : "");
  }

  bool setMaximized(bool on) override {
    if (!window_) return false;
    on ? gtk_window_maximize(GTK_WINDOW(window_)) : gtk_window_unmaximize(GTK_WINDOW(window_));
    return true;
  }
  bool setFullscreen(bool on) override {
    if (!window_) return false;
    on ? gtk_window_fullscreen(GTK_WINDOW(window_)) : gtk_window_unfullscreen(GTK_WINDOW(window_));
    return true;
  }
  bool setDecorated(bool on) override {
    if (!window_) return false;
    gtk_window_set_decorated(GTK_WINDOW(window_), on);
    return true;
  }

  std::string pageUri() const override {
    if (!view_) return {};
    const char* uri = webkit_web_view_get_uri(view_);
    return uri ? uri : "";
  }
  bool runScript(const std::string& script) override {
    if (!view_) return false;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    return true;
  }
  bool print() override { return runScript("window.print()"); }

  void onEvent(std::function<void(WindowEvent)> handler) override { handlers_.push_back(std::move(handler)); }
  void holdCloseWhen(std::function<bool()> hold) override { closeHold_ = std::move(hold); }

  WebKitWebView* view() const { return view_; }
  WebKitUserContentManager* contentManager() const { return ucm_; }
  GtkWidget* widget() const { return window_; }

  void emit(WindowEvent e) {
    auto copy = handlers_;  // a handler may add another
    for (auto& h : copy) h(e);
  }

private:
  // A hidden window's page keeps rendering in an off-screen window (a page in an
  // unmapped view never paints, so it could never say it has painted); the view
  // moves into the real window when that is first shown.
  void adoptView() {
    if (!offscreen_ || !view_) return;
    g_object_ref(view_);
    gtk_container_remove(GTK_CONTAINER(offscreen_), GTK_WIDGET(view_));
    gtk_widget_set_size_request(GTK_WIDGET(view_), -1, -1);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_object_unref(view_);
    gtk_widget_destroy(offscreen_);
    offscreen_ = nullptr;
  }

  std::optional<bool> stateFlag(GdkWindowState flag) const {
    if (!window_) return std::nullopt;
    GdkWindow* gdk = gtk_widget_get_window(window_);
    if (!gdk) return false;  // not realised yet: neither fullscreen nor iconified
    return (gdk_window_get_state(gdk) & flag) != 0;
  }

  static gboolean onConfigure(GtkWidget*, GdkEventConfigure* e, gpointer self);
  static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self);
  static void onDestroy(GtkWidget*, gpointer self);
  static gboolean onFocusIn(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean onFocusOut(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
  static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static gboolean onPrintToPdf(WebKitWebView*, WebKitPrintOperation* operation, gpointer self);
  static gboolean onMessage(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer self);

  GtkPlatform& platform_;
  std::string label_;
  std::string schemePrefix_;
  std::string printToPdf_;
  GtkWidget* window_ = nullptr;
  GtkWidget* offscreen_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* ucm_ = nullptr;
  int lastX_ = INT32_MIN, lastY_ = INT32_MIN, lastW_ = -1, lastH_ = -1;
  std::vector<std::function<void(WindowEvent)>> handlers_;
  std::function<bool()> closeHold_;

  friend class GtkPlatform;
};

// Answers one page call. The page's promise takes {ok, value} or {ok, error}, as its
// JSON text: WebKit hands a string across whole, where it serializes an object member
// by member on this thread (tenths of a second for a catalog's few hundred kB), and the
// page parses the text faster than it rebuilds the object.
class GtkReply final : public Reply {
public:
  GtkReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~GtkReply() override {
    if (!answered_.exchange(true)) send(Json{{"ok", false}, {"error", "The host dropped the call."}});
    else release();
  }
  void resolve(Json value) override {
    if (answered_.exchange(true)) return;
    send(Json{{"ok", true}, {"value", std::move(value)}});
  }
  void reject(std::string sentence) override {
    if (answered_.exchange(true)) return;
    send(Json{{"ok", false}, {"error", std::move(sentence)}});
  }

private:
  void send(const Json& envelope) {
    std::string text = envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
    WebKitScriptMessageReply* reply = reply_;
    JSCContext* context = context_;
    reply_ = nullptr;
    context_ = nullptr;
    postMain([reply, context, text] {
      JSCValue* value = jsc_value_new_string(context, text.c_str());
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    });
  }
  void release() {
    if (!reply_) return;
    WebKitScriptMessageReply* reply = reply_;
    JSCContext* context = context_;
    postMain([reply, context] {
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    });
  }
  std::atomic<bool> answered_{false};
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

class GtkPlatform final : public Platform {
public:
  void init(const PlatformSettings& settings) override {
    settings_ = settings;
    if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("cannot open the display");
    delayOptimizingWasmTier();
    std::string base = settings.localDataDir + "/webkit";
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", base.c_str(), "base-cache-directory", (base + "/cache").c_str(), nullptr);
    context_ = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    // The bubblewrap sandbox cannot start as root inside a container; the pages are
    // our own embedded assets, and navigation away from them is refused below.
    webkit_web_context_set_sandbox_enabled(context_, FALSE);
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    for (const std::string& scheme : {settings.scheme, settings.assetScheme}) {
      if (scheme.empty()) continue;
      webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
      webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    }
  }

  void setSchemeHandler(const std::string& scheme, SchemeHandler handler) override {
    auto* entry = new SchemeEntry{this, std::move(handler)};
    schemes_[scheme] = entry;
    webkit_web_context_register_uri_scheme(context_, scheme.c_str(), &GtkPlatform::onSchemeRequest, entry, nullptr);
  }

  void setMessageHandler(MessageHandler handler) override { messageHandler_ = std::move(handler); }

  void setDefaultIcon(const std::vector<uint8_t>& rgba, int width, int height) override {
    if (rgba.size() != static_cast<size_t>(width) * height * 4) return;
    GBytes* bytes = g_bytes_new(rgba.data(), rgba.size());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, width, height, width * 4);
    g_bytes_unref(bytes);
    gtk_window_set_default_icon(pixbuf);
    g_object_unref(pixbuf);
  }

  Window* createWindow(const WindowSpec& spec) override {
    if (findWindow(spec.label)) return nullptr;
    auto window = std::make_unique<GtkWindowImpl>(*this, spec, context_, settings_);
    Window* raw = window.get();
    windows_.push_back(std::move(window));
    return raw;
  }

  Window* findWindow(const std::string& label) override {
    for (auto& w : windows_)
      if (w->alive() && w->label() == label) return w.get();
    return nullptr;
  }

  std::vector<Window*> windows() override {
    std::vector<Window*> out;
    for (auto& w : windows_)
      if (w->alive()) out.push_back(w.get());
    return out;
  }

  int run() override {
    gtk_main();
    return exitStatus_;
  }

  void quit(int status) override {
    exitStatus_ = status;
    gtk_main_quit();
  }

  void postToMain(std::function<void()> work) override { postMain(std::move(work)); }

  void openFileDialog(Window* parent, const FileDialogSpec& spec,
                      std::function<void(std::vector<std::string>)> done) override {
    GtkFileChooserAction action = spec.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(spec.title.c_str(), parentOf(parent), action, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, spec.multiple);
    if (!spec.defaultPath.empty()) gtk_file_chooser_set_current_folder(chooser, spec.defaultPath.c_str());
    addFilters(chooser, spec.filters);
    auto* cb = new std::function<void(GtkNativeDialog*, int)>([done](GtkNativeDialog* d, int response) {
      std::vector<std::string> paths;
      if (response == GTK_RESPONSE_ACCEPT) {
        GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
        for (GSList* f = files; f; f = f->next) {
          paths.emplace_back(static_cast<char*>(f->data));
          g_free(f->data);
        }
        g_slist_free(files);
      }
      done(std::move(paths));
    });
    runNative(GTK_NATIVE_DIALOG(dialog), cb);
  }

  void saveFileDialog(Window* parent, const FileDialogSpec& spec,
                      std::function<void(std::optional<std::string>)> done) override {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(spec.title.c_str(), parentOf(parent),
                                                               GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!spec.defaultPath.empty()) {
      gchar* dir = g_path_get_dirname(spec.defaultPath.c_str());
      gchar* name = g_path_get_basename(spec.defaultPath.c_str());
      if (g_path_is_absolute(spec.defaultPath.c_str())) gtk_file_chooser_set_current_folder(chooser, dir);
      gtk_file_chooser_set_current_name(chooser, name);
      g_free(dir);
      g_free(name);
    }
    addFilters(chooser, spec.filters);
    auto* cb = new std::function<void(GtkNativeDialog*, int)>([done](GtkNativeDialog* d, int response) {
      std::optional<std::string> path;
      if (response == GTK_RESPONSE_ACCEPT) {
        gchar* f = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
        if (f) path = std::string(f);
        g_free(f);
      }
      done(std::move(path));
    });
    runNative(GTK_NATIVE_DIALOG(dialog), cb);
  }

  void messageDialog(Window* parent, const MessageDialogSpec& spec, std::function<void(bool)> done) override {
    GtkMessageType type = spec.kind == "error"       ? GTK_MESSAGE_ERROR
                          : spec.kind == "warning"   ? GTK_MESSAGE_WARNING
                          : spec.cancelLabel.empty() ? GTK_MESSAGE_INFO
                                                     : GTK_MESSAGE_QUESTION;
    GtkWidget* dialog = gtk_message_dialog_new(parentOf(parent), GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s",
                                               spec.title.empty() ? spec.message.c_str() : spec.title.c_str());
    if (!spec.title.empty())
      gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", spec.message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), spec.title.c_str());
    if (!spec.cancelLabel.empty())
      gtk_dialog_add_button(GTK_DIALOG(dialog), spec.cancelLabel.c_str(), GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), spec.okLabel.empty() ? "OK" : spec.okLabel.c_str(), GTK_RESPONSE_OK);
    auto* cb = new std::function<void(bool)>(std::move(done));
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, int response, gpointer data) {
                       auto* fn = static_cast<std::function<void(bool)>*>(data);
                       gtk_widget_destroy(GTK_WIDGET(d));
                       (*fn)(response == GTK_RESPONSE_OK);
                       delete fn;
                     }),
                     cb);
    gtk_widget_show(dialog);
  }

  bool openUri(const std::string& uri, std::string& error) override {
    GError* err = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &err)) return true;
    error = err ? err->message : "no application answered";
    if (err) g_error_free(err);
    return false;
  }

  bool revealInFileManager(const std::string& path) override {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (!uri) return false;
    bool shown = false;
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
      const gchar* uris[] = {uri, nullptr};
      GVariant* result = g_dbus_connection_call_sync(
          bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
          "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
      if (result) {
        shown = true;
        g_variant_unref(result);
      }
      g_object_unref(bus);
    }
    g_free(uri);
    if (shown) return true;
    // No file manager speaks the selection interface: open the folder instead.
    gchar* dir = g_path_get_dirname(path.c_str());
    gchar* dirUri = g_filename_to_uri(dir, nullptr, nullptr);
    bool opened = dirUri && g_app_info_launch_default_for_uri(dirUri, nullptr, nullptr);
    g_free(dirUri);
    g_free(dir);
    return opened;
  }

  // Every window registers a script-message handler with reply under the channel's
  // name; its postMessage answers with the promise the page awaits, of the reply's
  // JSON text (see GtkReply).
  std::string pageTransport(const std::string& messageChannel) const override {
    return "function(m){return window.webkit.messageHandlers." + messageChannel +
           ".postMessage(m).then(function(r){return typeof r==='string'?JSON.parse(r):r;});}";
  }

  Folders folders() const override {
    return Folders{g_get_user_config_dir(), g_get_user_data_dir(), g_get_user_cache_dir(), g_get_home_dir()};
  }

  bool canPositionWindows() const override {
    GdkDisplay* display = gdk_display_get_default();
    return !(display && std::strcmp(G_OBJECT_TYPE_NAME(display), "GdkWaylandDisplay") == 0);
  }

  void windowDestroyed(GtkWindowImpl* window) {
    (void)window;
    if (windows().empty()) quit(exitStatus_);
  }

  GtkWindowImpl* windowForView(WebKitWebView* view) {
    for (auto& w : windows_)
      if (w->view() == view) return w.get();
    return nullptr;
  }

  void deliverMessage(GtkWindowImpl& window, JSCValue* value, WebKitScriptMessageReply* reply) {
    auto answer = std::make_shared<GtkReply>(reply, jsc_value_get_context(value));
    char* text = jsc_value_to_json(value, 0);
    Json message;
    bool ok = false;
    if (text) {
      message = Json::parse(text, nullptr, false);
      ok = !message.is_discarded();
      g_free(text);
    }
    if (!ok || !messageHandler_) {
      answer->reject("The host could not read the call.");
      return;
    }
    messageHandler_(window, message, answer);
  }

private:
  // JavaScriptCore runs the core's module in its baseline compiler first and recompiles
  // the functions that grow hot with its optimising one. With the default counts that
  // recompiling starts within the window's first projection and competes with it for
  // the processors: on two processors the main window's first frame came 0.4 s later.
  // Forty times the default counts keep the start and the first edits on the baseline
  // code (bench/host/wasm_tiers.sh: on two processors the first projection of a 40-year
  // plan takes 70-90 ms instead of 145, and the first Monte Carlo run of 5,000 paths
  // 1.7-2.0 s instead of 3.4 s), while long runs still reach the optimised code. The
  // answers are the same in either tier. The engine reads its options from the
  // environment of the web processes, which inherit ours; a value the user set is kept.
  static void delayOptimizingWasmTier() {
    for (const char* option : {"JSC_thresholdForOMGOptimizeAfterWarmUp", "JSC_thresholdForOMGOptimizeSoon"})
      g_setenv(option, "2000000", FALSE);
  }

  struct SchemeEntry {
    GtkPlatform* platform;
    SchemeHandler handler;
  };

  static void onSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
    auto* entry = static_cast<SchemeEntry*>(data);
    SchemeRequest req;
    req.uri = webkit_uri_scheme_request_get_uri(request);
    std::string rest = req.uri;
    if (auto colon = rest.find("://"); colon != std::string::npos) {
      rest = rest.substr(colon + 3);
      auto slash = rest.find('/');
      rest = slash == std::string::npos ? std::string("/") : rest.substr(slash);
    }
    if (auto hash = rest.find('#'); hash != std::string::npos) rest.resize(hash);
    if (auto q = rest.find('?'); q != std::string::npos) {
      req.query = rest.substr(q + 1);
      rest.resize(q);
    }
    req.path = rest;
    if (WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request))
      if (GtkWindowImpl* w = entry->platform->windowForView(view)) req.windowLabel = w->label();

    SchemeResponse res = entry->handler(req);
    if (!res.error.empty()) {
      GError* err = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, res.error.c_str());
      webkit_uri_scheme_request_finish_error(request, err);
      g_error_free(err);
      return;
    }
    auto* body = new std::string(std::move(res.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(res.status), nullptr);
    if (!res.contentType.empty()) webkit_uri_scheme_response_set_content_type(response, res.contentType.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (!res.contentType.empty()) soup_message_headers_replace(headers, "Content-Type", res.contentType.c_str());
    soup_message_headers_replace(headers, "Content-Length", std::to_string(g_bytes_get_size(bytes)).c_str());
    for (auto& [k, v] : res.headers) soup_message_headers_replace(headers, k.c_str(), v.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
  }

  static GtkWindow* parentOf(Window* w) {
    auto* impl = dynamic_cast<GtkWindowImpl*>(w);
    return impl && impl->widget() ? GTK_WINDOW(impl->widget()) : nullptr;
  }

  static void addFilters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const FileFilter& f : filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.name.c_str());
      for (const std::string& ext : f.extensions) {
        std::string pattern = ext == "*" ? "*" : "*." + ext;
        gtk_file_filter_add_pattern(filter, pattern.c_str());
      }
      gtk_file_chooser_add_filter(chooser, filter);
    }
  }

  static void runNative(GtkNativeDialog* dialog, std::function<void(GtkNativeDialog*, int)>* cb) {
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, int response, gpointer data) {
                       auto* fn = static_cast<std::function<void(GtkNativeDialog*, int)>*>(data);
                       (*fn)(d, response);
                       delete fn;
                       g_object_unref(d);
                     }),
                     cb);
    gtk_native_dialog_show(dialog);
  }

  PlatformSettings settings_;
  WebKitWebContext* context_ = nullptr;
  std::map<std::string, SchemeEntry*> schemes_;
  MessageHandler messageHandler_;
  std::vector<std::unique_ptr<GtkWindowImpl>> windows_;
  int exitStatus_ = 0;
};

GtkWindowImpl::GtkWindowImpl(GtkPlatform& platform, const WindowSpec& spec, WebKitWebContext* context,
                             const PlatformSettings& settings)
    : platform_(platform), label_(spec.label), schemePrefix_(settings.scheme + "://"),
      printToPdf_(settings.printToPdf) {
  ucm_ = webkit_user_content_manager_new();
  for (const std::string& script : settings.documentStartScripts) {
    WebKitUserScript* us = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm_, us);
    webkit_user_script_unref(us);
  }
  // One handler per window, so every call arrives knowing which window made it.
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm_, settings.messageChannel.c_str(),
                                                                         nullptr);
  std::string signal = "script-message-with-reply-received::" + settings.messageChannel;
  g_signal_connect(ucm_, signal.c_str(), G_CALLBACK(&GtkWindowImpl::onMessage), this);

  view_ = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", ucm_, nullptr));
  g_object_unref(ucm_);  // the view holds it
  WebKitSettings* ws = webkit_web_view_get_settings(view_);
  // Software rendering: no GPU is promised (virtual displays, remote sessions).
  webkit_settings_set_hardware_acceleration_policy(ws, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_developer_extras(ws, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(ws, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(ws, TRUE);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), spec.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), clampExtent(spec.width), clampExtent(spec.height));
  gtk_window_set_resizable(GTK_WINDOW(window_), spec.resizable);
  gtk_window_set_decorated(GTK_WINDOW(window_), spec.decorations);
  if (spec.x && spec.y) gtk_window_move(GTK_WINDOW(window_), clampCoordinate(*spec.x), clampCoordinate(*spec.y));
  gtk_widget_show(GTK_WIDGET(view_));
  if (spec.visible) {
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  } else {
    offscreen_ = gtk_offscreen_window_new();
    gtk_window_set_default_size(GTK_WINDOW(offscreen_), clampExtent(spec.width), clampExtent(spec.height));
    gtk_widget_set_size_request(GTK_WIDGET(view_), clampExtent(spec.width), clampExtent(spec.height));
    gtk_container_add(GTK_CONTAINER(offscreen_), GTK_WIDGET(view_));
    gtk_widget_show(offscreen_);
  }

  g_signal_connect(window_, "configure-event", G_CALLBACK(&GtkWindowImpl::onConfigure), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkWindowImpl::onDelete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(&GtkWindowImpl::onDestroy), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(&GtkWindowImpl::onFocusIn), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(&GtkWindowImpl::onFocusOut), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&GtkWindowImpl::onDecidePolicy), this);
  g_signal_connect(view_, "create", G_CALLBACK(&GtkWindowImpl::onCreate), this);
  if (!printToPdf_.empty()) g_signal_connect(view_, "print", G_CALLBACK(&GtkWindowImpl::onPrintToPdf), this);

  webkit_web_view_load_uri(view_, spec.url.c_str());
  if (spec.visible) gtk_widget_show(window_);
  else gtk_widget_realize(window_);  // exists on the display, unmapped, from creation on
}

gboolean GtkWindowImpl::onConfigure(GtkWidget*, GdkEventConfigure* e, gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  bool moved = e->x != w->lastX_ || e->y != w->lastY_;
  bool resized = e->width != w->lastW_ || e->height != w->lastH_;
  w->lastX_ = e->x;
  w->lastY_ = e->y;
  w->lastW_ = e->width;
  w->lastH_ = e->height;
  if (resized) w->emit(WindowEvent::Resized);
  if (moved) w->emit(WindowEvent::Moved);
  return FALSE;
}

gboolean GtkWindowImpl::onDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  w->emit(WindowEvent::CloseRequested);
  // Held: the window stays until its holder destroys it; otherwise the close goes ahead.
  return w->closeHold_ && w->closeHold_() ? TRUE : FALSE;
}

void GtkWindowImpl::onDestroy(GtkWidget*, gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  w->emit(WindowEvent::Destroyed);
  w->window_ = nullptr;
  w->view_ = nullptr;
  w->platform_.windowDestroyed(w);
}

gboolean GtkWindowImpl::onFocusIn(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkWindowImpl*>(self)->emit(WindowEvent::Focused);
  return FALSE;
}

gboolean GtkWindowImpl::onFocusOut(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkWindowImpl*>(self)->emit(WindowEvent::Unfocused);
  return FALSE;
}

gboolean GtkWindowImpl::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A window only ever shows our own pages (and documents the page made itself,
    // such as a blob: report in a frame); outside addresses go to the opener.
    bool own = uri && (std::strncmp(uri, w->schemePrefix_.c_str(), w->schemePrefix_.size()) == 0 ||
                       std::strncmp(uri, "blob:", 5) == 0 || std::strcmp(uri, "about:blank") == 0);
    if (!own) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

GtkWidget* GtkWindowImpl::onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// The page's print, sent to a PDF file by GTK's "Print to File" printer on US letter
// paper, with no dialog. Returning TRUE keeps the web view from opening its own.
gboolean GtkWindowImpl::onPrintToPdf(WebKitWebView*, WebKitPrintOperation* operation, gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  gchar* uri = g_filename_to_uri(w->printToPdf_.c_str(), nullptr, nullptr);
  if (!uri) {
    std::fprintf(stderr, "[vel] print: %s is not a file path\n", w->printToPdf_.c_str());
    return TRUE;
  }
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  GtkPaperSize* letter = gtk_paper_size_new(GTK_PAPER_NAME_LETTER);
  GtkPageSetup* setup = gtk_page_setup_new();
  gtk_page_setup_set_paper_size_and_default_margins(setup, letter);
  gtk_paper_size_free(letter);
  webkit_print_operation_set_print_settings(operation, settings);
  webkit_print_operation_set_page_setup(operation, setup);
  g_object_unref(settings);
  g_object_unref(setup);
  g_signal_connect(operation, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer) {
                     std::fprintf(stderr, "[vel] print failed: %s\n", error ? error->message : "no reason given");
                   }),
                   nullptr);
  g_signal_connect(operation, "finished",
                   G_CALLBACK(+[](WebKitPrintOperation*, gpointer) { std::fprintf(stderr, "[vel] print finished\n"); }),
                   nullptr);
  webkit_print_operation_print(operation);
  return TRUE;
}

gboolean GtkWindowImpl::onMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  if (!w->window_) return FALSE;
  w->platform_.deliverMessage(*w, value, reply);
  return TRUE;
}

}  // namespace

std::unique_ptr<Platform> createPlatform() { return std::make_unique<GtkPlatform>(); }

}  // namespace vel::host::platform
