# The two commands that matter: `make play` and `make test`. Both do all the set-up.
JOBS ?= $(shell nproc)
BUILD_TYPE ?= debug

.PHONY: deps configure build play test test-debug test-asan bench soak fuzz fuzz-short fuzz-run shots levels level-scripts web format format-check clean web-deps test-web web-modules serve-web bench-web

deps:
	@scripts/install-deps.sh

build/%/build.ninja: CMakeLists.txt CMakePresets.json | deps
	cmake --preset $*

configure: deps build/$(BUILD_TYPE)/build.ninja

build: configure
	cmake --build --preset $(BUILD_TYPE) -j $(JOBS)

# Only the game, optimised: the tests and benchmarks are not needed to play.
play: deps build/release/build.ninja
	cmake --build --preset release -j $(JOBS) --target heartrun
	./build/release/heartrun $(ARGS)

# The browser test joins `make test` only when the web build is enabled: HEARTRUN_WEB=1.
test: format-check test-debug test-asan fuzz-short $(if $(filter 1,$(HEARTRUN_WEB)),test-web)

test-debug: deps build/debug/build.ninja
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

test-asan: deps build/asan/build.ninja
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps build/release/build.ninja
	cmake --build --preset release -j $(JOBS) --target benchmarks heartrun
	@for b in build/release/bench/*Bench; do echo "== $$b"; $$b || exit 1; done

# Random play across every scene; SOAK_SECONDS shortens it (600 by default), SOAK_SEED varies it.
soak: deps build/release/build.ninja
	cmake --build --preset release -j $(JOBS) --target Soak
	./build/release/bench/Soak

# Each fuzzer from its seeds (the scene fuzzer also from the game's scenes and templates);
# what it finds stays in build/fuzz/corpus. `make test` runs each for FUZZ_SHORT_SECONDS from
# the seeds alone, so its time does not grow with what long runs found.
FUZZ_SECONDS ?= 600
FUZZ_SHORT_SECONDS ?= 5
SceneFuzzer_SEEDS := assets/scenes assets/templates

fuzz: deps build/fuzz/build.ninja
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	@$(MAKE) --no-print-directory fuzz-run FUZZ_RUN_SECONDS=$(FUZZ_SECONDS)

fuzz-short: deps build/fuzz/build.ninja
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	@rm -rf build/fuzz/short
	@$(MAKE) --no-print-directory fuzz-run FUZZ_RUN_SECONDS=$(FUZZ_SHORT_SECONDS) FUZZ_CORPUS=build/fuzz/short

FUZZ_CORPUS ?= build/fuzz/corpus
# An input that takes over 2 s or asks for over 200 MB at once is a finding, like a crash.
FUZZ_LIMITS ?= -timeout=2 -malloc_limit_mb=200
fuzz-run:
	@for f in build/fuzz/fuzz/*Fuzzer; do \
	    name=$$(basename $$f); mkdir -p $(FUZZ_CORPUS)/$$name; \
	    seeds="fuzz/corpus/$$name"; [ $$name = SceneFuzzer ] && seeds="$$seeds $(SceneFuzzer_SEEDS)"; \
	    echo "== $$name for $(FUZZ_RUN_SECONDS) s"; \
	    $$f -max_total_time=$(FUZZ_RUN_SECONDS) $(FUZZ_LIMITS) -print_final_stats=1 $(FUZZ_CORPUS)/$$name $$seeds \
	        2> build/fuzz/$$name.log || { tail -40 build/fuzz/$$name.log; exit 1; }; \
	    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' build/fuzz/$$name.log | sed 's/^/   /'; \
	done

# One picture per scene, rendered offscreen (no X server), with a throw-away save folder.
SHOT_SECONDS ?= 2
shots: build
	@mkdir -p build/shots
	@for n in $$(python3 -c 'import json; print(" ".join(str(s["index"]) for s in json.load(open("assets/scenes/index.json"))["scenes"]))'); do \
	    echo "== scene $$n -> build/shots/scene$$n.png"; \
	    SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ./build/$(BUILD_TYPE)/heartrun --scene $$n --seconds $(SHOT_SECONDS) \
	        --data-dir build/shots/data --screenshot build/shots/scene$$n.png $(ARGS) || exit 1; \
	done

# The difficulty of every level, measured by the solver on the game along its committed line
# and by simulated players of three profiles: tables here, build/levels.json, the players'
# reports and a survival plot per chapter in build/levels/. `make level-scripts` searches every level again first and
# rewrites the solver's scripts in tests/scenario (after a level changes).
levels: deps build/release/build.ninja
	cmake --build --preset release -j $(JOBS) --target heartrun
	HEARTRUN=build/release/heartrun python3 tools/level_report.py --jobs 4

level-scripts: deps build/release/build.ninja
	cmake --build --preset release -j $(JOBS) --target heartrun
	HEARTRUN=build/release/heartrun python3 tools/level_report.py --solve --jobs 4

# The WebAssembly build: build-web/ holds index.html, heartrun.js, .wasm and .data (assets).
# The toolchain's optimiser needs its node modules at -O2.
WEB_BUILD := build-web
WEB_ENV := NODE_PATH=/usr/share/nodejs

web-deps:
	@scripts/install-web-deps.sh

$(WEB_BUILD)/build.ninja: CMakeLists.txt | deps web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DHEARTRUN_TESTS=OFF -DHEARTRUN_BENCH=OFF -DHEARTRUN_MEDIA=OFF

web: deps web-deps $(WEB_BUILD)/build.ninja
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The web folder's npm packages: the server's static file handler and the browser tests' driver.
web-modules:
	cd web && { [ -f node_modules/playwright-core/package.json ] && [ -f node_modules/sirv/package.json ] || npm ci --no-audit --no-fund; }

# Serves the web build as a host should (web/server.mjs): compressed copies, types, caching.
SERVE_HOST ?= 127.0.0.1
SERVE_PORT ?= 8000
serve-web: web web-modules
	node web/server.mjs $(WEB_BUILD) --host $(SERVE_HOST) --port $(SERVE_PORT)

# Plays the web build in headless Chromium (playwright-core from npm, never its own browsers).
test-web: web web-modules
	cd web && HEARTRUN_WEB_BUILD=$(CURDIR)/$(WEB_BUILD) node --test --test-concurrency=1 test/play.test.mjs test/phone.test.mjs test/pause.test.mjs test/delivery.test.mjs

# The first frame of a cold visit over a slow phone line (bench/web/firstFrame.mjs).
bench-web: web web-modules
	HEARTRUN_WEB_BUILD=$(CURDIR)/$(WEB_BUILD) node bench/web/firstFrame.mjs

format:
	git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | xargs clang-format -i

# Fails, listing the files, when any C++ file differs from what `make format` would make of it.
format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror 2>&1 | grep -o '^[^:]*:' | sort -u | sed 's/:$$/: not formatted (run make format)/' | tee /dev/stderr | (! grep -q .)

clean:
	rm -rf build
