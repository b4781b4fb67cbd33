#!/usr/bin/env bash
# Checks the sources against the project's settings; run by `make test` and `make lint`.
#   - no warning kept from the last native or wasm build (cmake/record-warnings.sh)
#   - C++ layout: clang-format (.clang-format) over the tracked C++ sources
#   - C++ naming and a few fault checks: clang-tidy (.clang-tidy) over core/ and host/
#   - TypeScript: eslint (eslint.config.js) and prettier (.prettierrc.json) over src/ and tests/
# Needs a configured and built native tree (make native) for clang-tidy's compile commands.
# Prints what it found and exits non-zero if anything drifted.
set -uo pipefail
cd "$(dirname "$0")/.."

NATIVE=${NATIVE:-build/native}
WASM=${WASM:-build/wasm}
JOBS=${JOBS:-$(nproc)}
CLANG_FORMAT=${CLANG_FORMAT:-clang-format-14}
CLANG_TIDY=${CLANG_TIDY:-clang-tidy-14}
failed=()

step() { printf '== %s\n' "$1"; }

step "compiler warnings"
mapfile -t warned < <(find "$NATIVE" "$WASM" -name '*.warnings' 2>/dev/null | sort)
if ((${#warned[@]})); then
  for w in "${warned[@]}"; do grep -h "warning:" "$w"; done | sort -u
  echo "${#warned[@]} object file(s) compiled with warnings (listed above); fix them and rebuild."
  failed+=("warnings")
fi

# Tracked C++ sources; generated code lives in the build tree and is not tracked.
mapfile -t cxx < <(git ls-files -- 'core/*.cpp' 'core/*.hpp' 'core/*.h' 'host/*.cpp' 'host/*.hpp' 'host/*.h' \
  'bench/*.cpp' 'bench/*.hpp' 'bench/*.h')

step "clang-format"
if ! printf '%s\0' "${cxx[@]}" | xargs -0 -P "$JOBS" -n 16 "$CLANG_FORMAT" --dry-run --Werror; then
  echo "Run: git ls-files '*.cpp' '*.hpp' '*.h' | xargs $CLANG_FORMAT -i"
  failed+=("clang-format")
fi

step "clang-tidy"
if [ ! -f "$NATIVE/compile_commands.json" ]; then
  echo "$NATIVE/compile_commands.json is missing: run 'make native' first."
  failed+=("clang-tidy")
else
  # The library and host sources (tests and fuzz targets follow gtest's and libFuzzer's
  # names); the wasm entry point is not in the native build's compile commands. The
  # build compiles most sources in batches (unity builds), so clang-tidy reads each
  # batch once, as the compiler does: the sources it includes are checked as headers.
  mapfile -t tidy < <(printf '%s\n' "${cxx[@]}" | grep -E '\.cpp$' |
    grep -v -E '^(core/tests|core/fuzz|host/tests|bench)/|^core/bindings/wasm_main\.cpp$' |
    python3 scripts/tidy_units.py "$NATIVE/compile_commands.json")
  log=$(mktemp)
  if ! printf '%s\0' "${tidy[@]}" | xargs -0 -P "$JOBS" -n 4 "$CLANG_TIDY" -p "$NATIVE" --quiet >"$log" 2>&1; then
    grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^[0-9]+ warnings? treated as errors?$' "$log"
    failed+=("clang-tidy")
  fi
  rm -f "$log"
fi

step "eslint"
npx --no-install eslint src tests || failed+=("eslint")

step "prettier"
npx --no-install prettier --check --log-level warn src tests || failed+=("prettier")

if ((${#failed[@]})); then
  echo "lint: failed: ${failed[*]}"
  exit 1
fi
echo "lint: clean"
