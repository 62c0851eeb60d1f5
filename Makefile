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

.PHONY: all deps configure build test demo clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest -j $(JOBS) --timeout $(TEST_TIMEOUT) --output-on-failure

demo: build
	@scripts/demo.sh $(BUILD)

clean:
	rm -rf $(BUILD)
