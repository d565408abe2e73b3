# Set-up, build, run, install and test.  Every target first makes sure the
# Debian packages it needs are installed (tools/install-deps.sh).
#   make run        build and install the program for this user, then start it
#                   on the data in $(PENWICK_DATA)
#   make install    install into $(DESTDIR)$(PREFIX); make uninstall removes it
#   make test       every test; make bench the benchmarks
#   make deb        the Debian package penwick_VERSION_ARCH.deb, from a clean copy
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja
# The checkout, wherever make is called from (make -C path/to/checkout run).
SRC := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))

# The development and test trees treat warnings as errors (WERROR= to
# build them without); the trees for running and installing never do.
WERROR ?= -DPENWICK_WERROR=ON

PREFIX ?= /usr/local
DESTDIR ?=
# make run installs for the user who runs it and keeps the data outside the
# checkout, so that cleaning the checkout can never touch it.
RUN_PREFIX ?= $(HOME)/.local
XDG_DATA_HOME ?= $(HOME)/.local/share
PENWICK_DATA ?= $(XDG_DATA_HOME)/penwick

.PHONY: format all deps deps-run build build-run build-asan build-fuzz run install uninstall \
        test test-unit test-asan test-fuzz test-deb deb deps-deb bench clean

all: build

deps:
	@$(SRC)/tools/install-deps.sh test

deps-run:
	@$(SRC)/tools/install-deps.sh run

deps-deb:
	@$(SRC)/tools/install-deps.sh deb

build: deps
	cmake -S $(SRC) -B $(SRC)/build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR)
	cmake --build $(SRC)/build -j $(JOBS)

# Only what running needs: the program, the checker and the help file.
build-run: deps-run
	cmake -S $(SRC) -B $(SRC)/build-run $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENWICK_TESTS=OFF
	cmake --build $(SRC)/build-run -j $(JOBS) --target penwick penwick-check

build-asan: deps
	cmake -S $(SRC) -B $(SRC)/build-asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DPENWICK_SANITIZE=ON $(WERROR)
	cmake --build $(SRC)/build-asan -j $(JOBS)

build-fuzz: deps
	CXX=clang++ cmake -S $(SRC) -B $(SRC)/build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENWICK_FUZZ=ON -DPENWICK_TESTS=OFF $(WERROR)
	cmake --build $(SRC)/build-fuzz -j $(JOBS) --target fuzzers

# Installs into $(RUN_PREFIX) and starts the installed program on the data
# directory $(PENWICK_DATA), made on first use.
run: build-run
	cmake --install $(SRC)/build-run --prefix $(RUN_PREFIX)
	mkdir -p "$(PENWICK_DATA)"
	$(RUN_PREFIX)/bin/penwick --data-dir "$(PENWICK_DATA)"

install: build-run
	DESTDIR="$(DESTDIR)" cmake --install $(SRC)/build-run --prefix $(PREFIX)

# Removes what install put there (never a data set).
uninstall:
	rm -f "$(DESTDIR)$(PREFIX)/bin/penwick" "$(DESTDIR)$(PREFIX)/bin/penwick-check" \
	      "$(DESTDIR)$(PREFIX)/share/penwick/HELP.NDX" \
	      "$(DESTDIR)$(PREFIX)/share/man/man1/penwick.1" "$(DESTDIR)$(PREFIX)/share/man/man1/penwick-check.1" \
	      "$(DESTDIR)$(PREFIX)/share/bash-completion/completions/penwick"
	-rmdir "$(DESTDIR)$(PREFIX)/share/penwick" 2>/dev/null

test-unit: build
	ctest --test-dir $(SRC)/build --output-on-failure -j $(JOBS)

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SRC)/build-asan --output-on-failure -j $(JOBS) -LE e2e

test-fuzz: build-fuzz
	ctest --test-dir $(SRC)/build-fuzz --output-on-failure

# The package built once, checked with lintian, installed into a scratch
# root, run there and removed (tools/deb-test.sh; the data set it checks
# is made by the test tree's generator).
deb: deps-deb
	JOBS=$(JOBS) $(SRC)/tools/make-deb.sh

test-deb: deb build
	$(SRC)/tools/deb-test.sh $(SRC) $(SRC)/build

test: test-unit test-asan test-fuzz test-deb

bench:
	@$(SRC)/tools/install-deps.sh bench
	cmake -S $(SRC) -B $(SRC)/build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DPENWICK_BENCH=ON -DPENWICK_TESTS=OFF
	cmake --build $(SRC)/build-bench -j $(JOBS)
	cmake --build $(SRC)/build-bench --target run-bench

clean:
	rm -rf $(SRC)/build $(SRC)/build-run $(SRC)/build-asan $(SRC)/build-fuzz $(SRC)/build-bench $(SRC)/build-deb
	rm -f $(SRC)/penwick_*.deb

# Formats every C++ source with the repository's .clang-format (needs the
# Debian package clang-format).
format:
	cd $(SRC) && git ls-files '*.cpp' '*.h' | xargs clang-format -i
