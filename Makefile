# SPDX-License-Identifier: GPL-3.0-or-later
# Drives CMake: every target first sets up what is missing (scripts/install-deps.sh;
# VELQUA_NO_INSTALL=1 installs nothing), then builds. The configure settings are
# the presets in CMakePresets.json; CMAKE_FLAGS adds to them.
BUILD   ?= build
CMAKE_FLAGS ?=
# The instrumented builds keep folders of their own beside the release build.
SANITIZE_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
# The tests of threads drawing from one catalogue, the only ones built under ThreadSanitizer.
TSAN_TESTS ?= CatalogueTest CommandLineTest ServerTest ServerTrafficTest
# Tests of time limits under load, which the instrumentation's slowness alone would fail.
TSAN_SKIPPED ?= ServerLoad
FUZZ_BUILD ?= build-fuzz
# 1: make test also checks the sources' format (make format-check); 0 skips it.
FORMAT_CHECK ?= 1
# Seconds each fuzzer runs: the renderer, the export's path rules, the service's request reading.
FUZZ_RENDER_SECONDS ?= 600
FUZZ_PATH_SECONDS ?= 60
FUZZ_REQUEST_SECONDS ?= 600

# The recipes read the flags from the environment, where no quoting can change them.
export CMAKE_FLAGS

.PHONY: all deps configure build run serve test format-check test-sanitize test-tsan fuzz bench \
        package install translations clean bench-scale image

all: build

deps:
	scripts/install-deps.sh

# $(call configure,FOLDER,PRESET): configures FOLDER from PRESET and CMAKE_FLAGS, from
# scratch when it has never been configured or was configured with other flags, so a
# flag taken away is gone too. The flags are kept in FOLDER/.cmake-flags.
define configure
	@if [ ! -f $(1)/build.ninja ] || \
	    [ "$$(cat $(1)/.cmake-flags 2>/dev/null)" != "$$CMAKE_FLAGS" ]; then \
	  echo "cmake --fresh --preset $(2) -B $(1) $$CMAKE_FLAGS"; \
	  cmake --fresh --preset $(2) -B $(1) $(CMAKE_FLAGS) && \
	  printf '%s\n' "$$CMAKE_FLAGS" > $(1)/.cmake-flags; \
	fi
endef

configure: deps
	$(call configure,$(BUILD),release)

build: configure
	cmake --build $(BUILD)

run: build
	$(BUILD)/app/velqua-signature

# The render service alone, with its defaults; SERVE_FLAGS adds options.
SERVE_FLAGS ?=
serve: configure
	cmake --build $(BUILD) --target velqua-server
	$(BUILD)/server/velqua-server $(SERVE_FLAGS)

# One CTest job per core: every test keeps its files, settings and display to itself.
JOBS ?= $(shell nproc)

test: $(if $(filter 1,$(FORMAT_CHECK)),format-check) build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure --timeout 600 -j$(JOBS)

# The C++ sources against .clang-format, with clang-format 14.
format-check: deps
	scripts/check-format.sh

# The whole suite under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer,
# then the threaded tests under ThreadSanitizer.
test-sanitize: deps test-tsan
	$(call configure,$(SANITIZE_BUILD),sanitize)
	cmake --build $(SANITIZE_BUILD)
	tests/sanitizers/run-tests.sh $(SANITIZE_BUILD) $(JOBS)

# Only the targets of the threaded tests: the batch, the service's workers and
# the catalogue they share.
test-tsan: deps
	$(call configure,$(TSAN_BUILD),tsan)
	cmake --build $(TSAN_BUILD) --target $(TSAN_TESTS)
	tests/sanitizers/run-tests.sh $(TSAN_BUILD) $(JOBS) "^($(shell echo $(TSAN_TESTS) | tr ' ' '|'))\\." \
	  "$(TSAN_SKIPPED)"

# libFuzzer needs clang; Debian's Qt is built with g++ but shares its ABI.
fuzz: deps
	$(call configure,$(FUZZ_BUILD),fuzz)
	cmake --build $(FUZZ_BUILD) --target velqua_fuzz_render_text velqua_fuzz_export_path \
	  velqua_fuzz_request
	tests/fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_RENDER_SECONDS) $(FUZZ_PATH_SECONDS) \
	  $(FUZZ_REQUEST_SECONDS)

bench: build
	bench/run-bench.sh $(BUILD)

# Copies of velqua-server behind HAProxy (deploy/haproxy/haproxy.cfg) on the
# loopback address: throughput of one copy and of two, a copy killed and a
# rolling restart under load, the caches, memory per worker (a few minutes).
SCALE_SECONDS ?= 10
bench-scale: configure
	cmake --build $(BUILD) --target velqua-server
	bench/scale/run-scale.sh $(BUILD) $(SCALE_SECONDS)

# The Debian package, velqua-signature_<version>_<arch>.deb, in the build folder.
package: build
	cd $(BUILD) && cpack

# The render service's container image velqua-server:<version> (podman), from
# Debian 12 and the package (deploy/image/build-image.sh says what is in it),
# then its root file system run without a container: /healthz and a picture.
image: package
	scripts/install-deps.sh image
	deploy/image/build-image.sh $(BUILD)
	deploy/image/try-rootfs.sh $(BUILD)

install: build
	cmake --install $(BUILD)

# Brings res/translations up to date with the texts in the sources (lupdate);
# new texts come out unfinished, for a translator to fill in.
translations: configure
	cmake --build $(BUILD) --target update_translations

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
