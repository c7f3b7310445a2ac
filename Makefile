# The developer entry points. Every target that builds installs what is missing first.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps build run test test-asan bench fuzz clean web serve

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	@scripts/run-game

# The browser tests (tests/web) run in the same ctest, against build-web/.
test: build web
	@ctest --test-dir build --output-on-failure -j $(JOBS)

# The browser build: the build tree in build-web-tree/, only the served files in build-web/.
# Debian's emscripten runs its tools with the system node, which needs Debian's acorn; the
# host's pkg-config must not hand the host's SDL2 to the cross build.
WEB_ENV = NODE_PATH=/usr/share/nodejs PKG_CONFIG_LIBDIR=/nonexistent
web: deps
	@$(WEB_ENV) emcmake cmake -S web -B build-web-tree -DCMAKE_BUILD_TYPE=MinSizeRel $(WEB_CMAKE_FLAGS) >/dev/null
	@$(WEB_ENV) cmake --build build-web-tree -j $(JOBS)

# The served folder with its gzip and Brotli copies sent as they are (scripts/serve-web).
PORT ?= 8080
BIND ?= 127.0.0.1
serve: web
	@python3 scripts/serve-web --port $(PORT) --bind $(BIND) build-web

test-asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTUMBLO_SANITIZE=ON -DTUMBLO_BENCH=OFF -DTUMBLO_WEB_TESTS=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

bench: build web
	@scripts/run-bench

fuzz: deps
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUMBLO_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@scripts/run-fuzz build-fuzz/bin

clean:
	@rm -rf build build-asan build-fuzz build-web build-web-tree
