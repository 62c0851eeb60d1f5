# Two commands set everything up on a fresh Debian 12 machine:
#   make demo   splits a sample document the project makes itself
#   make test   runs every test and ends with CTest's summary
BUILD ?= build
JOBS ?= $(shell nproc)
TEST_TIMEOUT ?= 600
# Further cache settings for the configure step, e.g. -DMORVANTIS_REQUIRE_FIXTURES=ON.
CMAKE_ARGS ?=
# A compiler cache, when one is installed, makes rebuilds of unchanged files free.
CCACHE := $(shell command -v ccache 2>/dev/null)
LAUNCHER := $(if $(CCACHE),-DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE))

# `make sanitize` builds everything with AddressSanitizer, UndefinedBehavior-
# Sanitizer and the leak checker in its own folder and runs every test there.
SANITIZE_BUILD ?= build-sanitize
# Allocation stacks are taken with the slow unwinder, which sees through
# third-party libraries built without frame pointers (glib, libgsf), so a
# suppression of cmake/lsan.supp can name the library function it excuses.
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:fast_unwind_on_malloc=0 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# `make fuzz FUZZER=name SECONDS=n` runs one harness of fuzz/ for a while
# (clang with libFuzzer); new inputs it finds go to $(FUZZ_BUILD)/corpus/name,
# failing inputs to $(FUZZ_BUILD)/findings/name.
FUZZ_BUILD ?= build-fuzz
FUZZER ?= json
SECONDS ?= 60
# A harness's own libFuzzer flags (a larger -max_len, say) sit in
# fuzz/<name>.options.
FUZZ_OPTIONS = $(shell cat $(CURDIR)/fuzz/$(FUZZER).options 2>/dev/null)

.PHONY: all deps configure build test demo clean sanitize fuzz

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest -j $(JOBS) --timeout $(TEST_TIMEOUT) --output-on-failure

# The demo needs what a user runs, not the tests.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target runtime
	@scripts/demo.sh $(BUILD)

sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANTIS_SANITIZE=ON $(LAUNCHER)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest -j $(JOBS) --timeout $(TEST_TIMEOUT) --output-on-failure

fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz: clang++ is not installed (scripts/install-deps.sh adds it)" >&2; exit 1; }
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DMORVANTIS_FUZZ=ON -DMORVANTIS_WERROR=OFF $(LAUNCHER)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_$(FUZZER)
	mkdir -p $(FUZZ_BUILD)/corpus/$(FUZZER) $(FUZZ_BUILD)/findings/$(FUZZER)
	cd $(FUZZ_BUILD) && $(SANITIZE_ENV) bin/fuzz_$(FUZZER) $(FUZZ_OPTIONS) -max_total_time=$(SECONDS) -timeout=120 \
	  -artifact_prefix=findings/$(FUZZER)/ corpus/$(FUZZER) $(CURDIR)/fuzz/corpus/$(FUZZER)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
