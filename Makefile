# Two commands a newcomer needs (both install what is missing first):
#   make run    build everything and start Vel
#   make test   build everything and run every test
# Other targets: build, wasm, ui, native, bench, lint, clean.

SHELL := /bin/bash
JOBS ?= $(shell nproc)
NATIVE := build/native
WASM := build/wasm
export NODE_PATH := /usr/share/nodejs
# The development switch, one setting for the host and the page: make build VEL_DEV_BUILD=1.
VEL_DEV_BUILD ?= 0
export VEL_DEV_BUILD
DEV_SWITCH := $(if $(filter 1 ON on,$(VEL_DEV_BUILD)),ON,OFF)
# Configures the native tree when it is new or was configured with the other switch.
CONFIGURE_NATIVE = @grep -qx 'VEL_DEV_BUILD:BOOL=$(DEV_SWITCH)' $(NATIVE)/CMakeCache.txt 2>/dev/null || \
  cmake -S . -B $(NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEL_DEV_BUILD=$(DEV_SWITCH) >/dev/null
# emcc runs its clang through ccache too, when ccache is there.
export EM_COMPILER_WRAPPER ?= $(shell command -v ccache)
# A Node.js that scripts/setup.sh installed because the system one is too old.
export PATH := $(CURDIR)/build/node/node_modules/.bin:$(PATH)

.PHONY: run test setup build wasm ui native bench clean lint test-native test-ui test-browser test-host test-sanitize

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display is set, so Vel cannot open its window: run it under a virtual display with 'xvfb-run -a $(NATIVE)/host/vel'."; \
	  exit 1; \
	fi
	$(NATIVE)/host/vel

setup:
	@scripts/setup.sh

build: setup wasm ui native

wasm:
	@[ -f $(WASM)/build.ninja ] || emcmake cmake -S . -B $(WASM) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	ninja -C $(WASM) -j $(JOBS)
	@mkdir -p src/core/wasm
	@cp -u $(WASM)/core/velcore.mjs $(WASM)/core/velcore.wasm src/core/wasm/

ui: wasm
	python3 core/schema/generate.py --ts src/core/generated
	$(CONFIGURE_NATIVE)
	ninja -C $(NATIVE) -j $(JOBS) velcore_tests
	python3 scripts/validation_evidence.py $(NATIVE)/core/velcore_tests src/core/generated/validation-evidence.json
	npm run build --silent

native: ui
	$(CONFIGURE_NATIVE)
	ninja -C $(NATIVE) -j $(JOBS)

# The tests in front, with the sanitizer build and tests and lint beside them at low
# priority (scripts/test-all.sh says why).
test: build
	MAKE=$(MAKE) scripts/test-all.sh

# Build warnings, C++ layout and naming, TypeScript lint and layout (scripts/lint.sh).
lint:
	JOBS=$(JOBS) scripts/lint.sh

test-native:
	cd $(NATIVE) && ctest --output-on-failure -j $(JOBS)

test-ui:
	python3 core/schema/generate.py --ts src/core/generated
	@[ -f src/core/generated/validation-evidence.json ] || python3 scripts/validation_evidence.py $(NATIVE)/core/velcore_tests src/core/generated/validation-evidence.json
	npx vitest run

test-browser:
	node tests/e2e/run-browser.mjs

test-host:
	@if [ -x tests/e2e/host-smoke.sh ]; then tests/e2e/host-smoke.sh $(NATIVE)/host/vel; fi

# The last step of `make test`: the core and host tests again under AddressSanitizer
# and UndefinedBehaviorSanitizer (Debian's clang, which also checks float-to-integer
# conversions), then the plan loader's libFuzzer target for FUZZ_SECONDS over the
# corpus kept in core/fuzz/corpus/plan_load. What the fuzzer finds goes to a scratch
# folder in the build tree; a crash stops the target with the input that caused it.
SANITIZE := build/sanitize
FUZZ_SECONDS ?= 60
# Leaks and use after return are reported; the first finding ends the run.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
test-sanitize:
	@[ -f $(SANITIZE)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(SANITIZE) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
	  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DVEL_SANITIZE=ON -DVEL_FUZZ=ON >/dev/null
	ninja -C $(SANITIZE) -j $(JOBS) velcore_tests vel_host_tests fuzz_plan_load
	cd $(SANITIZE) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)
	@rm -rf $(SANITIZE)/fuzz-finds && mkdir -p $(SANITIZE)/fuzz-finds
	$(SANITIZER_ENV) $(SANITIZE)/core/fuzz_plan_load $(SANITIZE)/fuzz-finds core/fuzz/corpus/plan_load \
	  -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
	  -artifact_prefix=$(SANITIZE)/fuzz-

bench: build
	@# From the build tree: the benches find their plans beside their sources through
	@# __FILE__, which a cached compile may give relative to the build tree.
	@cd $(NATIVE) && for b in bench/bench_*; do ./$$b --benchmark_min_time=0.2; done
	ninja -C $(WASM) bench_wasm_projection
	node --no-experimental-fetch $(WASM)/bench/wasm/bench_wasm_projection.cjs bench/plans/couple-40-years.json
	node --no-liftoff bench/wasm/run.mjs
	node bench/browser/simulate.mjs
	node bench/browser/monte_carlo.mjs
	node bench/browser/startup.mjs
	node bench/browser/keystroke.mjs
	node bench/browser/engine_year.mjs
	node bench/browser/overview_year.mjs
	node bench/browser/lever_slider.mjs
	node bench/browser/whatif_drag.mjs
	node bench/browser/claim_check.mjs
	node bench/browser/brochure.mjs
	node bench/browser/full_report.mjs
	node bench/browser/sweep.mjs
	node bench/practice/velsweep.mjs
	npx vitest bench --run bench/practice/catalog.bench.ts bench/practice/workflow.bench.ts
	node bench/browser/search.mjs
	node bench/browser/pbkdf2.mjs
	bench/host/wasm_tiers.sh
	bench/host/startup.sh $(NATIVE)/host/vel
	bench/host/catalog.sh $(NATIVE)/host/vel

clean:
	rm -rf build dist src/core/wasm
