# Two commands set everything up on a fresh Debian 12 machine:
#   make demo   splits a sample document the project makes itself
#   make test   runs every test and ends with CTest's summary
BUILD ?= build
JOBS ?= $(shell nproc)
TEST_TIMEOUT ?= 600

.PHONY: all deps configure build test demo clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest -j $(JOBS) --timeout $(TEST_TIMEOUT) --output-on-failure

demo: build
	@scripts/demo.sh $(BUILD)

clean:
	rm -rf $(BUILD)
