# Thin wrapper over CMake. The two commands of the README:
#   make play   installs what is missing, builds, and opens the game
#   make test   installs what is missing, builds, and runs every test
.PHONY: deps build play test asan bench demo clean web web-test

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

deps:
	bash scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

play: build
	bash scripts/play

test: build
	ctest --preset default

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

bench: build
	bash scripts/bench

demo: build
	./build/cleave --headless --seconds 10 --trace

# The browser build (build-web/) and its test in headless Chromium; the libraries it builds for
# WebAssembly are cached in ~/.cache/cleave-web (README: "Play in the browser").
web: build
	JOBS=$(JOBS) bash scripts/web-build

web-test: web
	bash scripts/web-test

clean:
	rm -rf build build-asan build-web
