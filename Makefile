# The two commands that matter: `make play` and `make test`. Both do all the set-up.
JOBS ?= $(shell nproc)
BUILD_TYPE ?= debug

.PHONY: deps configure build play test test-debug test-asan bench fuzz shots web format clean

deps:
	@scripts/install-deps.sh

build/%/build.ninja: CMakeLists.txt CMakePresets.json | deps
	cmake --preset $*

configure: deps build/$(BUILD_TYPE)/build.ninja

build: configure
	cmake --build --preset $(BUILD_TYPE) -j $(JOBS)

play: build
	./build/$(BUILD_TYPE)/heartrun $(ARGS)

test: test-debug test-asan

test-debug: deps build/debug/build.ninja
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

test-asan: deps build/asan/build.ninja
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps build/release/build.ninja
	cmake --build --preset release -j $(JOBS) --target benchmarks heartrun
	@for b in build/release/bench/*Bench; do echo "== $$b"; $$b || exit 1; done

fuzz: deps build/fuzz/build.ninja
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	@for f in build/fuzz/fuzz/*Fuzzer; do \
	    name=$$(basename $$f); mkdir -p build/fuzz/corpus/$$name; \
	    echo "== $$name for 60 s"; \
	    $$f -max_total_time=60 -print_final_stats=1 build/fuzz/corpus/$$name fuzz/corpus/$$name || exit 1; \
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

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
