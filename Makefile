# The two commands of the README:
#   make run   installs what is missing, builds the program only, and starts the game on data/
#   make test  installs what is missing, builds, and runs the whole suite
# make test-sanitize runs the same suite built with ASan and UBSan.
# make fuzz builds the fuzz harnesses with clang (libFuzzer, ASan, UBSan) and runs
# each for FUZZ_SECONDS, FUZZ_JOBS at a time (FUZZERS: only those named).
# make soak plays the sample game in a loop (SOAK_MINUTES, an hour by default).
# make lint checks the formatting (.clang-format) and runs clang-tidy (.clang-tidy).

# One compile job per core, but no more than the memory holds (a luabind-heavy
# unit under the sanitizers takes about 1 GB).
JOBS  ?= $(shell awk -v n=$$(nproc) '/MemTotal/ {m = int($$2 / 1200000); if (m < 1) m = 1; print (m < n ? m : n)}' /proc/meminfo)
BUILD ?= build
ASAN_BUILD ?= build-asan
CTEST_ARGS ?= --output-on-failure -j $(JOBS) --timeout 300
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
FUZZERS ?=
SOAK_MINUTES ?= 60

.PHONY: all deps configure build run test test-sanitize fuzz soak bench format lint clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone: the tests and benchmarks are built by make test and make bench.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target velmora
	"$(BUILD)/velmora"

test: build
	scripts/headless ctest --test-dir $(BUILD) $(CTEST_ARGS)

test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	scripts/headless ctest --test-dir $(ASAN_BUILD) $(CTEST_ARGS)

fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZERS)

soak: build
	python3 tests/app/play/play_test.py $(BUILD)/velmora . --soak $(SOAK_MINUTES)

bench: build
	scripts/headless sh -c 'for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done'

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

lint: configure
	scripts/check-format
	scripts/check-tidy $(BUILD) $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
