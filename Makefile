# Thin wrapper over CMake. The two commands of the README:
#   make play   installs what is missing, builds, and opens the game
#   make test   installs what is missing, builds, and runs every test
#   JOBS=N    build parallelism (default: the cores, but no more than one job per 1.5 GB of free memory)
.PHONY: deps configure build build-game play test asan fuzz crash-test bench demo clean web web-test web-bench

# A C++ job of this project takes up to about 1.5 GB; on a loaded machine a job per core ran out of memory.
JOBS ?= $(shell cores=$$(nproc 2>/dev/null || echo 2); \
	mem=$$(awk '/MemAvailable/ {print int($$2 / 1500000)}' /proc/meminfo 2>/dev/null || echo 2); \
	[ "$$mem" -lt 1 ] && mem=1; [ "$$mem" -lt "$$cores" ] && echo $$mem || echo $$cores)

deps:
	bash scripts/install-deps

configure: deps
	cmake --preset default

build: configure
	cmake --build --preset default -j $(JOBS)

# The game and its assets only: the tests, tools and benchmarks are built by `make test` and `make bench`.
build-game: configure
	cmake --build --preset default -j $(JOBS) --target cleave

play: build-game
	bash scripts/play

test: build
	ctest --preset default

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

# The libFuzzer targets of tests/fuzz, built with clang apart from the GCC build (build-fuzz), each run
# for FUZZ_SECONDS (default 60).
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	bash scripts/fuzz

# SIGKILLs around the save of an autoplay run; the stores must stay whole and the next start clean.
crash-test: build-game
	python3 scripts/crash-test

bench: build
	bash scripts/bench

# A throwaway data folder: the demo never touches the player's records.
demo: build
	@data=$$(mktemp -d) && ./build/cleave --headless --seconds 10 --trace --data-dir "$$data"; \
	status=$$?; rm -rf "$$data"; exit $$status

# The browser build (build-web/) and its test in headless Chromium; the libraries it builds for
# WebAssembly are cached in ~/.cache/cleave-web (README: "Play in the browser").
web: build
	JOBS=$(JOBS) bash scripts/web-build

web-test: web
	bash scripts/web-test

# The cut benchmark in WebAssembly under node beside the native one, and their ratio per mesh size.
web-bench: web
	bash scripts/web-bench

clean:
	rm -rf build build-asan build-fuzz build-web
