# Benchmarks and fuzzing, included from the top-level Makefile.
#   make bench [BENCH_ARGS='--benchmark_filter=Real6']
#       an optimised build in $(BUILD_DIR)/bench; runs the benchmark program of each layer, which
#       prints its table, then one line per anchor with the ratio of ours to it and the target
#   make fuzz [FUZZ_SECONDS=60] [FUZZ_TARGETS='text_to_number data_file rows_file session exact_solve trust_bound steps']
#       a clang build with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in
#       $(BUILD_DIR)/fuzz; runs each target for FUZZ_SECONDS on a scratch copy of its seed corpus
#       (in $(BUILD_DIR)/fuzz/fuzz-work) and fails when one finds a crash
#   make fuzz-ci
#       the same for FUZZ_CI_SECONDS (30) per target, as .ci/run does

BENCH_DIR := $(BUILD_DIR)/bench
FUZZ_DIR := $(BUILD_DIR)/fuzz
BENCH_ARGS ?=
FUZZ_SECONDS ?= 60
FUZZ_CI_SECONDS ?= 30
FUZZ_TARGETS ?= text_to_number data_file rows_file session exact_solve trust_bound steps
FUZZ_CXX ?= clang++

.PHONY: bench fuzz fuzz-ci check-fuzz-tools

$(BENCH_DIR)/$(BUILD_FILE): | check-tools
	$(CMAKE) -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DGJ_BUILD_BENCH=ON -DGJ_BUILD_TESTS=OFF $(CMAKE_FLAGS)

BENCH_PROGRAMS := gj_bench_numeric gj_bench_solver gj_bench_data gj_bench_app

bench: $(BENCH_DIR)/$(BUILD_FILE)
	$(CMAKE) --build $(BENCH_DIR) -j $(JOBS) --target gj_bench
	@for program in $(BENCH_PROGRAMS); do \
	  echo "== $$program"; $(BENCH_DIR)/bench/$$program $(BENCH_ARGS) || exit 1; \
	done

# A fuzz target needs clang and the libFuzzer runtime; a one-line target, linked, shows both.
check-fuzz-tools: | check-tools
	@command -v $(FUZZ_CXX) >/dev/null 2>&1 || { echo "$(FUZZ_CXX) is missing: install clang (Debian: sudo apt-get install clang)" >&2; exit 1; }
	@mkdir -p $(FUZZ_DIR)
	@printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
	  | $(FUZZ_CXX) -x c++ -fsanitize=fuzzer,address,undefined -o $(FUZZ_DIR)/runtime-probe - 2>/dev/null \
	  || { echo "the libFuzzer runtime is missing: install it (Debian: sudo apt-get install libclang-rt-14-dev, which comes with clang)" >&2; exit 1; }
	@rm -f $(FUZZ_DIR)/runtime-probe

$(FUZZ_DIR)/$(BUILD_FILE): | check-fuzz-tools
	CXX=$(FUZZ_CXX) $(CMAKE) -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGJ_BUILD_FUZZ=ON -DGJ_BUILD_TESTS=OFF $(CMAKE_FLAGS)

# The tree is configured again first: a target added since its last configure is not yet a rule of
# its build file, and a build of it by name would fail before the build noticed the change.
fuzz: check-fuzz-tools $(FUZZ_DIR)/$(BUILD_FILE)
	$(CMAKE) $(FUZZ_DIR) > /dev/null
	$(CMAKE) --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)
	sh fuzz/run_fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-ci:
	$(MAKE) fuzz FUZZ_SECONDS=$(FUZZ_CI_SECONDS)
