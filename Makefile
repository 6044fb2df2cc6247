# Two entry points for a fresh Debian 12 machine: `make run` and `make test`. Each builds only
# what it runs: `make run` the program, the member-file reader and the supplied database;
# `make test` the tests and what they start; `make bench` the benchmarks; `make crash` the crash
# test and its writer. `make build` builds all.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps configure build run test bench crash format clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target varnel
	@if [ -z "$${DISPLAY:-}" ] && [ -z "$${WAYLAND_DISPLAY:-}" ]; then \
		echo "make run: no display found (DISPLAY and WAYLAND_DISPLAY are unset)."; \
		echo "Start the program from a desktop session, or under a virtual display:"; \
		echo "    xvfb-run -a make run"; \
		exit 1; \
	fi
	@$(BUILD)/src/app/varnel

test: configure
	@cmake --build $(BUILD) -j $(JOBS) --target varnel_tests
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every benchmark runs; the target fails when any of them failed (or none was built).
bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target varnel_benchmarks
	@status=0; ran=0; \
	for b in $(BUILD)/bench/bench_*; do \
		[ -f "$$b" ] && [ -x "$$b" ] || continue; \
		ran=1; \
		"$$b" || { echo "make bench: $$b failed (exit $$?)"; status=1; }; \
	done; \
	[ $$ran = 1 ] || { echo "make bench: no benchmark built in $(BUILD)/bench"; status=1; }; \
	exit $$status

# The crash test of the team database at length: 300 rounds of each case, where `make test` runs
# a few dozen.
crash: configure
	@cmake --build $(BUILD) -j $(JOBS) --target test_core varnel-crash-writer
	@VARNEL_CRASH_ROUNDS=300 $(BUILD)/tests/test_core --gtest_filter='CrashTest.*'

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
