#!/usr/bin/env bash
# The core in JavaScriptCore with the desktop host's tier option (host/platform/gtk) and
# with the engine's defaults, on all processors and on two: the engine's shell `jsc`
# comes with Debian's libjavascriptcoregtk-4.0-bin (the same engine as WebKitGTK's).
#   bench/host/wasm_tiers.sh
set -u
cd "$(dirname "$0")/../.."
if ! command -v jsc >/dev/null; then
  echo "wasm_tiers: no jsc here (apt-get install libjavascriptcoregtk-4.0-bin); skipped"
  exit 0
fi
# The engine starts one compiler thread fewer than the processors it sees; pinned to
# two, it still sees them all, so the two-processor runs are given the one thread a
# machine of two would have.
host_option=(JSC_thresholdForOMGOptimizeAfterWarmUp=2000000 JSC_thresholdForOMGOptimizeSoon=2000000)
for cpus in "0-$(($(nproc) - 1))" "0,1"; do
  threads=$(($(taskset -c "$cpus" nproc) - 1))
  echo "JavaScriptCore on processors $cpus ($threads compiler threads), the engine's defaults:"
  taskset -c "$cpus" env -u JSC_thresholdForOMGOptimizeAfterWarmUp -u JSC_thresholdForOMGOptimizeSoon \
    JSC_numberOfWasmCompilerThreads="$threads" jsc -m bench/host/wasm_tiers.mjs
  echo "JavaScriptCore on processors $cpus ($threads compiler threads), the host's option:"
  taskset -c "$cpus" env "${host_option[@]}" JSC_numberOfWasmCompilerThreads="$threads" jsc -m bench/host/wasm_tiers.mjs
done
