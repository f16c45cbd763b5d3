# Front door over CMake. `make run` builds an optimised program and starts it; `make test` builds
# and runs every test; `make test-sanitize` does the same with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build of its own.

# The build's own make runs below this one; its directory changes are noise.
MAKEFLAGS += --no-print-directory

BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake
CMAKE_FLAGS ?=

RELEASE_DIR := $(BUILD_DIR)/release
DEBUG_DIR := $(BUILD_DIR)/debug
SANITIZE_DIR := $(BUILD_DIR)/sanitize
RELEASE_TESTS_DIR := $(BUILD_DIR)/release-tests
# A build tree is configured once the generator has written its build file. A configure that
# failed (a package missing) leaves its cache without one, so the tree is configured again, with
# the same message, until it works.
BUILD_FILE := $(if $(filter Ninja%,$(CMAKE_GENERATOR)),build.ninja,Makefile)

.PHONY: all run build test test-release test-sanitize before-after format clean check-tools

all: build

check-tools:
	@command -v $(CMAKE) >/dev/null 2>&1 || { echo "cmake is missing: install it (Debian: sudo apt-get install cmake)" >&2; exit 1; }
	@command -v $${CXX:-c++} >/dev/null 2>&1 || { echo "a C++ compiler is missing: install g++ (Debian: sudo apt-get install g++)" >&2; exit 1; }

$(RELEASE_DIR)/$(BUILD_FILE): | check-tools
	$(CMAKE) -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DGJ_BUILD_TESTS=OFF $(CMAKE_FLAGS)

build: $(RELEASE_DIR)/$(BUILD_FILE)
	$(CMAKE) --build $(RELEASE_DIR) -j $(JOBS) --target gaussjordan

run: build
	@$(RELEASE_DIR)/gaussjordan

$(DEBUG_DIR)/$(BUILD_FILE): | check-tools
	$(CMAKE) -S . -B $(DEBUG_DIR) -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)

test: $(DEBUG_DIR)/$(BUILD_FILE)
	$(CMAKE) --build $(DEBUG_DIR) -j $(JOBS)
	ctest --test-dir $(DEBUG_DIR) --output-on-failure -j $(JOBS)

# The tests against the optimised libraries, as a packager builds them: they link with GMP's C++
# library in every configuration, while the Release program links GMP alone.
$(RELEASE_TESTS_DIR)/$(BUILD_FILE): | check-tools
	$(CMAKE) -S . -B $(RELEASE_TESTS_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

test-release: $(RELEASE_TESTS_DIR)/$(BUILD_FILE)
	$(CMAKE) --build $(RELEASE_TESTS_DIR) -j $(JOBS)
	ctest --test-dir $(RELEASE_TESTS_DIR) --output-on-failure -j $(JOBS)

$(SANITIZE_DIR)/$(BUILD_FILE): | check-tools
	$(CMAKE) -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DGJ_SANITIZE=ON $(CMAKE_FLAGS)

test-sanitize: $(SANITIZE_DIR)/$(BUILD_FILE)
	$(CMAKE) --build $(SANITIZE_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

# The before-and-after harness: the working tree's program against one built from BEFORE.
BEFORE ?= HEAD^
before-after: build
	python3 tests/harness/before_after.py --jobs $(JOBS) $(BEFORE)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR)

-include cmake/install.mk
-include cmake/perf.mk
