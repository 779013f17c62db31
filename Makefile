# The two commands of the README: `make run` and `make test`.

BUILD       ?= build
BUILD_ASAN  ?= build-asan
BUILD_FUZZ  ?= build-fuzz
BUILD_BENCH ?= build-bench
# A build tree outside the source tree, for the install tests.
# Outside the source tree, and one per source tree: a build directory
# remembers the sources it was made for.
BUILD_OUT_OF_TREE ?= $(or $(TMPDIR),/tmp)/nerovix-viewer-out-of-tree-$(shell printf '%s' '$(CURDIR)' | cksum | cut -d' ' -f1)
JOBS        ?= $(shell nproc)
PREFIX      ?= /usr/local
FUZZ_SECONDS ?= 30

CMAKE_FLAGS = -G Ninja -Wno-dev

.PHONY: run test deps build build-asan build-fuzz check-layers test-unit test-asan test-fuzz test-install-out-of-tree bench install package clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(BUILD_ASAN) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DNEROVIX_SANITIZE=ON
	cmake --build $(BUILD_ASAN) -j $(JOBS)

build-fuzz: deps
	cmake -S . -B $(BUILD_FUZZ) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DNEROVIX_GUI=OFF -DNEROVIX_FUZZ=ON \
	  -DNEROVIX_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(BUILD_FUZZ) -j $(JOBS)

run: build
	@scripts/run-demo $(BUILD)

# `make install PREFIX=~/.local`, or `sudo make install` for /usr/local.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, $(BUILD)/nerovix-viewer_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

check-layers:
	scripts/check-layers

test-unit: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS) -LE no-sanitizer

test-fuzz: build-fuzz
	ctest --test-dir $(BUILD_FUZZ) --output-on-failure -j $(JOBS)

# The install tests once more with the build tree outside the source tree
# (cmake -B /tmp/x), where no prefix of the source tree covers the build
# tree: nothing installed may name either.
test-install-out-of-tree: deps
	cmake -S . -B $(BUILD_OUT_OF_TREE) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_OUT_OF_TREE) -j $(JOBS) --target nerovix-viewer properties
	for suite in installed_tree installed_windows debian_package; do \
	  NEROVIX_SOURCE_DIR=$(CURDIR) NEROVIX_BINARY_DIR=$(BUILD_OUT_OF_TREE) \
	    /usr/bin/python3 tests/install/$${suite}_test.py || exit 1; \
	done

test: check-layers test-unit test-asan test-fuzz test-install-out-of-tree

bench: deps
	cmake -S . -B $(BUILD_BENCH) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DNEROVIX_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	scripts/run-benchmarks $(BUILD_BENCH)
	scripts/bench-view-run $(BUILD_BENCH)
	scripts/bench-meshes $(BUILD_BENCH)
	scripts/bench-picture $(BUILD_BENCH)
	scripts/bench-exports $(BUILD_BENCH)
	scripts/bench-explore $(BUILD_BENCH)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_BENCH) $(BUILD_OUT_OF_TREE)
