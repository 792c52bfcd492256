# The three commands of the README. Each installs what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# Clones in other folders share the compiler cache.
export CCACHE_NOHASHDIR := 1

.PHONY: deps configure build program run test bench clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The program alone: the tests and benchmarks are built by `make test` and `make bench`.
program: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target corvanta

run: program
	@bash scripts/run $(BUILD_DIR)/corvanta $(ARGS)

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@bash scripts/bench $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR)
