# Set-up, build, run and test.  Every target first makes sure the Debian
# packages it needs are installed.
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja
SRC := $(CURDIR)

.PHONY: all deps build build-asan build-fuzz run test test-unit test-asan test-fuzz bench clean

all: build

deps:
	@$(SRC)/tools/install-deps.sh

build: deps
	cmake -S $(SRC) -B $(SRC)/build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(SRC)/build -j $(JOBS)

build-asan: deps
	cmake -S $(SRC) -B $(SRC)/build-asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DPENWICK_SANITIZE=ON
	cmake --build $(SRC)/build-asan -j $(JOBS)

build-fuzz: deps
	CXX=clang++ cmake -S $(SRC) -B $(SRC)/build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENWICK_FUZZ=ON -DPENWICK_TESTS=OFF
	cmake --build $(SRC)/build-fuzz -j $(JOBS) --target fuzzers

# Starts the program in the directory make was called from, where it keeps DATA.DIR.
run: build
	$(SRC)/build/app/penwick

test-unit: build
	ctest --test-dir $(SRC)/build --output-on-failure -j $(JOBS)

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SRC)/build-asan --output-on-failure -j $(JOBS) -LE e2e

test-fuzz: build-fuzz
	ctest --test-dir $(SRC)/build-fuzz --output-on-failure

test: test-unit test-asan test-fuzz

bench: deps
	cmake -S $(SRC) -B $(SRC)/build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DPENWICK_BENCH=ON -DPENWICK_TESTS=OFF
	cmake --build $(SRC)/build-bench -j $(JOBS)
	cmake --build $(SRC)/build-bench --target run-bench

clean:
	rm -rf $(SRC)/build $(SRC)/build-asan $(SRC)/build-fuzz $(SRC)/build-bench
