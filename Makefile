# The three commands of the README. Each installs what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# Clones in other folders share the compiler cache.
export CCACHE_NOHASHDIR := 1

.PHONY: deps configure build program run test bench sanitize valgrind clean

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

# The whole suite once more in a tree of its own, built with AddressSanitizer
# and UndefinedBehaviorSanitizer: any report fails its test. Not part of CI
# (it takes several times as long). Leaks are not looked for: Qt keeps
# process-wide objects until exit.
SANITIZE_DIR ?= build-sanitize
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		"-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE_FLAGS)" >/dev/null
	@$(SANITIZE_ENV) cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 900

# The test programs that show windows, run whole under valgrind's memcheck
# with their tests' environments: any report or failed test fails. Not part
# of CI (it takes tens of minutes). VALGRIND_PROGRAMS chooses others; JOBS
# runs go at once.
VALGRIND_PROGRAMS ?= test_windows test_views_incidents test_views_center
valgrind: build
	@bash scripts/install-deps valgrind
	@VALGRIND_JOBS=$(JOBS) bash scripts/valgrind $(BUILD_DIR) $(VALGRIND_PROGRAMS)

clean:
	@rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
