# SPDX-License-Identifier: GPL-3.0-or-later
# Drives CMake: every target first installs what is missing, then builds.
BUILD   ?= build
CMAKE_FLAGS ?=
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELQUA_WERROR=ON $(CMAKE_FLAGS)
# The instrumented builds keep folders of their own beside the release build.
SANITIZE_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzzer runs: the renderer, then the export's path rules.
FUZZ_RENDER_SECONDS ?= 600
FUZZ_PATH_SECONDS ?= 60

.PHONY: all deps configure build run test test-sanitize fuzz bench install clean

all: build

deps:
	scripts/install-deps.sh

configure: deps
	@test -f $(BUILD)/build.ninja || $(CONFIGURE)

build: configure
	cmake --build $(BUILD)

run: build
	$(BUILD)/app/velqua-signature

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure --timeout 600

# The whole suite under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@test -f $(SANITIZE_BUILD)/build.ninja || cmake -S . -B $(SANITIZE_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELQUA_SANITIZE=ON -DVELQUA_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_BUILD)
	tests/sanitizers/run-tests.sh $(SANITIZE_BUILD)

# libFuzzer needs clang; Debian's Qt is built with g++ but shares its ABI.
fuzz: deps
	@test -f $(FUZZ_BUILD)/build.ninja || CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) \
	  -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELQUA_FUZZ=ON -DVELQUA_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) --target velqua_fuzz_render_text velqua_fuzz_export_path
	tests/fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_RENDER_SECONDS) $(FUZZ_PATH_SECONDS)

bench: build
	bench/run-bench.sh $(BUILD)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
