#include "bindings/kept_projection.hpp"

#include <array>
#include <mutex>
#include <string>

#include "bindings/args.hpp"

namespace vel::engine {
namespace {

// The text of the arguments the projection reads; `trace` is left out because the kept
// run is always traced.
std::string keptProjectionKey(const Json& args) {
  Json key = Json::object();
  for (const char* name : {"plan", "options", "refData"})
    if (auto it = args.find(name); it != args.end()) key[name] = *it;
  if (auto it = key.find("options"); it != key.end() && it->is_object()) it->erase("trace");
  return toJsonText(key);
}

// The last two projections asked for, the newest first: the overview shows a scenario's
// year beside the plan's own, and asks for both on every move.
struct KeptProjectionSlot {
  std::mutex lock;
  std::array<std::pair<std::string, std::shared_ptr<const KeptProjection>>, 2> kept;
};

KeptProjectionSlot& keptProjectionSlot() {
  static KeptProjectionSlot slot;
  return slot;
}

}  // namespace

std::shared_ptr<const KeptProjection> keptPageProjection(const Json& args) {
  std::string key = keptProjectionKey(args);
  KeptProjectionSlot& slot = keptProjectionSlot();
  {
    std::lock_guard<std::mutex> hold(slot.lock);
    for (size_t i = 0; i < slot.kept.size(); ++i)
      if (slot.kept[i].second && slot.kept[i].first == key) {
        if (i) std::swap(slot.kept[0], slot.kept[i]);
        return slot.kept[0].second;
      }
  }
  auto made = std::make_shared<KeptProjection>();
  preparePageProjection(args, made->call);
  made->call.options.trace = true;
  made->call.options.traceYear.reset();
  made->record = ssa::args::planRecord(args);
  made->result = simulate(made->call.plan, made->call.options);
  std::shared_ptr<const KeptProjection> kept = std::move(made);
  std::lock_guard<std::mutex> hold(slot.lock);
  slot.kept[1] = std::move(slot.kept[0]);
  slot.kept[0] = {std::move(key), kept};
  return kept;
}

}  // namespace vel::engine
