/*
 * Decides which window may call which plug-in command and collects the scopes that limit the call.
 * A hand-written list of capabilities, each tied to one window, is flattened into a table: a
 * command key leads to its grants, and a grant names a window and, if limited, the number of a
 * stored scope. A check looks up the key, keeps the grants of the calling window and returns
 * pointers to their scopes. Paths and addresses are not compared here; that is left to the scope
 * functions.
 */
#include "access/access.hpp"

#include <algorithm>

namespace vel::host {
namespace {

using Keys = std::vector<std::string>;

// Commands that share one scope. Having no scope is different from having one without allow
// entries, which matches nothing. An entry without commands counts only if it has both a scope and
// globalFor; resolve() skips it otherwise.
struct Permission {
  Keys commands;
  std::optional<CommandScope> scope;  // scoped: gets its own id
  std::string globalFor;              // scope entries without commands join this plug-in's global scope
};

// Several capabilities may name the same window, as three do for "main", and their grants add up.
// The id only sets the order in which resolve() works.
struct Capability {
  std::string id;
  std::string window;
  std::vector<Permission> permissions;
};

// Builds keys that are later compared as whole strings: "fs" with "mkdir" gives "plugin:fs|mkdir".
// A misspelt name raises no error here; it just grants a key that the real command does not use.
Keys prefixed(const std::string& area, std::initializer_list<const char*> names) {
  Keys out;
  for (const char* n : names) out.push_back("plugin:" + area + "|" + n);
  return out;
}

// Keeps variables such as "$APPDATA" as written. They are replaced when a PathScopes is built, so
// the table does not depend on the user's folders.
CommandScope pathScope(std::initializer_list<const char*> allow, std::initializer_list<const char*> deny = {}) {
  CommandScope s;
  for (const char* p : allow) s.allow.push_back({ScopeEntry::Kind::Path, p});
  for (const char* p : deny) s.deny.push_back({ScopeEntry::Kind::Path, p});
  return s;
}

CommandScope urlScope(const std::vector<std::string>& allow) {
  CommandScope s;
  for (const std::string& u : allow) s.allow.push_back({ScopeEntry::Kind::Url, u});
  return s;
}

// The window area's query and toggle commands every window holds.
Keys windowQueries() {
  return prefixed("window", {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
                             "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
                             "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
                             "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
                             "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
                             "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
                             "scale_factor",       "scene_identifier",   "theme",           "title"});
}

// None of these grants has a scope. With focus false the set lacks "set_focus", so check_access()
// refuses that command to the window.
std::vector<Permission> popOutSet(bool focus) {
  std::vector<Permission> p{
      {windowQueries(), {}, {}}, {prefixed("window", {"close"}), {}, {}}, {prefixed("window", {"destroy"}), {}, {}}};
  if (focus) p.push_back({prefixed("window", {"set_focus"}), {}, {}});
  p.push_back({prefixed("event", {"listen"}), {}, {}});
  p.push_back({prefixed("event", {"emit_to"}), {}, {}});
  return p;
}

// Hosts of the general HTTP allow-list, each admitted as "https://host/**".
const char* kGeneralHosts[] = {
    "www.irs.gov",         "www.cms.gov",         "www.ssa.gov",       "secure.ssa.gov",
    "www.congress.gov",    "www.law.cornell.edu", "taxfoundation.org", "www.taxadmin.org",
    "aspe.hhs.gov",        "www.medicaid.gov",    "www.genworth.com",  "www.cdc.gov",
    "www.kiplinger.com",   "www.afcpe.org",       "github.com",        "raw.githubusercontent.com",
    "open.er-api.com",     "api.github.com",      "velmoor.app",       "downloads.velmoor.app",
    "api.frankfurter.app",
};
constexpr const char* kCrmVendorHost = "api.crmworkspace.com";

// A command may stand in several permissions of one window. Each adds a grant, so a scoped repeat
// adds one more scope to the decision, while an unscoped repeat such as "message" changes nothing.
std::vector<Capability> capabilities() {
  std::vector<std::string> general;
  for (const char* h : kGeneralHosts) general.push_back(std::string("https://") + h + "/**");
  const CommandScope generalHttp = urlScope(general);
  const CommandScope crmHttp = urlScope({std::string("https://") + kCrmVendorHost + "/**"});
  const CommandScope openers = urlScope({"mailto:*", "https://calendar.google.com/**", "https://outlook.live.com/**",
                                         "https://calendar.yahoo.com/**", "https://www.carescout.com/cost-of-care"});
  // The main window reaches its own folders; everything else it may touch is
  // what the user picked in a dialog (added at run time, not here).
  const CommandScope mainFiles = pathScope({"$APPDATA/**", "$APPLOCALDATA/**"}, {"$APPLOCALDATA/webkit/**"});
  // For remove and rename. $APPLOCALDATA is not in the allow list, so main can write there through
  // mainFiles, but this scope does not let it delete or move anything there.
  const CommandScope mainRemovable = pathScope({"$APPDATA/**"}, {"$APPLOCALDATA/webkit/**"});
  const CommandScope courses = pathScope({"$APPDATA/training-courses", "$APPDATA/training-courses/**"});
  const CommandScope series = pathScope({"$APPDATA/training-series", "$APPDATA/training-series/**"});

  // Makes one permission per command, each with a copy of the scope. resolve() numbers them
  // separately, so each call of this lambda uses up five scope ids.
  auto http = [](const CommandScope& s) {
    std::vector<Permission> p;
    for (const char* c : {"fetch", "fetch_cancel", "fetch_send", "fetch_read_body", "fetch_cancel_body"})
      p.push_back({prefixed("http", {c}), s, {}});
    return p;
  };

  std::vector<Capability> caps;
  caps.push_back({"agency-crm-egress", "main", http(crmHttp)});
  caps.push_back({"agency-openers", "main", {{prefixed("opener", {"open_url"}), openers, {}}}});

  std::vector<Permission> def;
  // The core areas' default sets.
  def.push_back({prefixed("app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
                                  "supports_multiple_windows", "version", "host_version"}),
                 {},
                 {}});
  def.push_back({prefixed("event", {"emit", "emit_to", "listen", "unlisten"}), {}, {}});
  def.push_back({prefixed("image", {"from_bytes", "from_path", "new", "rgba", "size"}), {}, {}});
  def.push_back({prefixed("menu", {"append",
                                   "create_default",
                                   "get",
                                   "insert",
                                   "is_checked",
                                   "is_enabled",
                                   "items",
                                   "new",
                                   "popup",
                                   "prepend",
                                   "remove",
                                   "remove_at",
                                   "set_accelerator",
                                   "set_as_app_menu",
                                   "set_as_help_menu_for_nsapp",
                                   "set_as_window_menu",
                                   "set_as_windows_menu_for_nsapp",
                                   "set_checked",
                                   "set_enabled",
                                   "set_icon",
                                   "set_text",
                                   "text"}),
                 {},
                 {}});
  def.push_back({prefixed("path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
                                   "resolve_directory"}),
                 {},
                 {}});
  def.push_back({prefixed("resources", {"close"}), {}, {}});
  def.push_back({prefixed("tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
                                   "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
                                   "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}),
                 {},
                 {}});
  def.push_back(
      {prefixed("webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}),
       {},
       {}});
  def.push_back({windowQueries(), {}, {}});
  def.push_back({prefixed("webview", {"create_webview_window"}), {}, {}});
  def.push_back({prefixed("window", {"close"}), {}, {}});
  def.push_back({prefixed("window", {"destroy"}), {}, {}});
  def.push_back({prefixed("window", {"set_focus"}), {}, {}});
  def.push_back({prefixed("event", {"listen", "emit_to"}), {}, {}});
  // Dialogs: the default set (message, ask and confirm all use "message"), then open and save again.
  def.push_back({prefixed("dialog", {"message", "open", "save"}), {}, {}});
  def.push_back({prefixed("dialog", {"message"}), {}, {}});
  def.push_back({prefixed("dialog", {"message"}), {}, {}});
  def.push_back({prefixed("dialog", {"open"}), {}, {}});
  def.push_back({prefixed("dialog", {"save"}), {}, {}});
  // Files: the default set reaches only the global scope.
  def.push_back({prefixed("fs", {"exists", "mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
                                 "read_text_file_lines_next"}),
                 {},
                 {}});
  def.push_back({prefixed("fs", {"read_text_file_lines_next"}), {}, {}});
  def.push_back({prefixed("fs", {"write_text_file"}), mainFiles, {}});
  def.push_back({prefixed("fs", {"mkdir"}), mainFiles, {}});
  def.push_back({prefixed("fs", {"write_file", "open", "write"}), mainFiles, {}});
  def.push_back({prefixed("fs", {"remove"}), mainRemovable, {}});
  def.push_back({prefixed("fs", {"rename"}), mainRemovable, {}});
  def.push_back({prefixed("fs", {"read_file"}), mainFiles, {}});
  def.push_back({prefixed("fs", {"read_text_file"}), mainFiles, {}});
  def.push_back({prefixed("fs", {"read_dir"}), mainFiles, {}});
  def.push_back({prefixed("fs", {"stat", "lstat"}), mainFiles, {}});
  def.push_back({prefixed("fs", {"exists"}), mainFiles, {}});
  def.push_back({prefixed("fs", {"create_practice_folder"}), {}, {}});
  // Confined in the command itself to what the user picked (the practice folder).
  def.push_back({prefixed("fs", {"read_folder", "read_folders"}), {}, {}});
  // Main now holds each fetch command twice, here and through "agency-crm-egress". After
  // resolve(), "plugin:http|fetch" carries scopes 1 and 17 for main, and url_admitted() accepts an
  // address that either one allows.
  for (Permission& p : http(generalHttp)) def.push_back(std::move(p));
  def.push_back({prefixed("opener", {"reveal_item_in_dir"}), {}, {}});
  def.push_back({prefixed("window-state", {"filename", "restore_state", "save_window_state"}), {}, {}});
  // The file-system plug-in's global scope.
  Permission global{{},
                    pathScope({"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG", "$APPCONFIG",
                               "$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA", "$APPLOCALDATA/**",
                               "$APPCACHE", "$APPCACHE/**", "$APPLOG", "$APPLOG/**"},
                              {"$APPLOCALDATA/webkit/**"}),
                    "fs"};
  // With no commands, this entry grants nothing itself; resolve() merges its patterns into
  // globalScopes under "fs".
  def.push_back(std::move(global));
  caps.push_back({"default", "main", std::move(def)});

  for (const char* label : {"calculators", "handrail", "help-guide", "notes", "search", "training-diagrams"})
    caps.push_back({label, label, popOutSet(true)});

  std::vector<Permission> editor = popOutSet(true);
  editor.push_back({prefixed("path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
                                      "resolve_directory"}),
                    {},
                    {}});
  for (const char* c : {"read_dir", "read_text_file", "write_text_file"})
    editor.push_back({prefixed("fs", {c}), courses, {}});
  editor.push_back({prefixed("fs", {"write_file", "open", "write"}), courses, {}});
  for (const char* c : {"exists", "remove", "mkdir", "stat"}) editor.push_back({prefixed("fs", {c}), courses, {}});
  // The series folder gets fewer commands than the courses: write_file, open, write and stat are
  // not repeated, so this window's grants for them reach only the courses.
  for (const char* c : {"read_dir", "read_text_file", "write_text_file", "exists", "remove", "mkdir"})
    editor.push_back({prefixed("fs", {c}), series, {}});
  caps.push_back({"training-editor", "training-editor", std::move(editor)});
  caps.push_back({"training-guide", "training-guide", popOutSet(false)});
  return caps;
}

// Commands of one permission share a scope id, and a permission without a scope leaves the id
// empty. Numbers follow the sorted capabilities: "agency-crm-egress" takes 1 to 5,
// "agency-openers" 6, "calculators" none, and "default" starts at 7 with write_text_file.
AccessTable resolve(std::vector<Capability> caps) {
  std::sort(caps.begin(), caps.end(), [](const Capability& a, const Capability& b) { return a.id < b.id; });
  AccessTable table;
  uint64_t nextId = 1;
  for (const Capability& cap : caps)
    for (const Permission& p : cap.permissions) {
      if (p.commands.empty()) {
        if (p.scope && !p.globalFor.empty()) {
          // The plug-in's scope is created at first use, and appending lets several entries add to
          // it.
          CommandScope& g = table.globalScopes[p.globalFor];
          g.allow.insert(g.allow.end(), p.scope->allow.begin(), p.scope->allow.end());
          g.deny.insert(g.deny.end(), p.scope->deny.begin(), p.scope->deny.end());
        }
        continue;
      }
      std::optional<uint64_t> id;
      if (p.scope) {
        id = nextId++;
        table.scopes[*id] = *p.scope;
      }
      for (const std::string& key : p.commands) table.allowed[key].push_back({cap.window, id});
    }
  return table;
}

}  // namespace

const AccessTable& access_table() {
  // Built once, on the first call, and kept until the program ends, so scope pointers taken from
  // it stay valid after a check.
  static const AccessTable table = resolve(capabilities());
  return table;
}

// Has to be kept in step with capabilities(): a label listed only here would name a window for
// which check_access() finds no grant.
const std::vector<std::string>& pop_out_labels() {
  static const std::vector<std::string> labels{"calculators", "handrail",          "help-guide",      "notes",
                                               "search",      "training-diagrams", "training-editor", "training-guide"};
  return labels;
}

// Starts from a refusal and changes it only when a grant matches both key and window. A page that
// is not local is refused whatever it asks, and a denied entry for the window beats its allowed
// ones. Allowed with an empty scope list means that no matching grant had a scope.
AccessDecision check_access(const AccessTable& table, const std::string& key, const std::string& window, bool local) {
  AccessDecision d;
  if (!local) return d;
  if (auto it = table.denied.find(key); it != table.denied.end())
    for (const CommandGrant& g : it->second)
      if (g.window == window) return d;
  auto it = table.allowed.find(key);
  if (it == table.allowed.end()) return d;
  // The loop goes on after a match, because stopping at the first grant would lose the scopes of
  // the others.
  for (const CommandGrant& g : it->second) {
    if (g.window != window) continue;
    d.allowed = true;
    // The pointers lead into the table passed in, so the decision must not outlive it. Main holds
    // "exists" both without and with a scope, which gives one pointer.
    if (g.scopeId)
      if (auto s = table.scopes.find(*g.scopeId); s != table.scopes.end()) d.scopes.push_back(&s->second);
  }
  return d;
}

std::string not_allowed_message(const std::string& key) { return "Command " + key + " not allowed by ACL"; }

}  // namespace vel::host
