# SPDX-License-Identifier: GPL-3.0-or-later
# Drives CMake: every target first installs what is missing, then builds.
BUILD   ?= build
CMAKE_FLAGS ?=
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELQUA_WERROR=ON $(CMAKE_FLAGS)

.PHONY: all deps configure build run test bench install clean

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

bench: build
	bench/run-bench.sh $(BUILD)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
