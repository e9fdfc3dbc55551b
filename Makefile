# Every target first makes sure the Debian packages it needs are there, then
# builds into build/. `make run` needs no test tools; `make test` and `make bench`
# add them to the same build.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CONFIGURE = cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 120
PREFIX ?= /usr/local

.PHONY: build run run-dictedit test format-check check-sanitize fuzz bench install package clean

build:
	./scripts/install-deps.sh run
	$(CONFIGURE) -DBUILD_TESTING=OFF -DLEXIRO_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./scripts/run-gui.sh $(BUILD_DIR)/bin/lochelper

run-dictedit: build
	./scripts/run-gui.sh $(BUILD_DIR)/bin/dictedit

test:
	./scripts/install-deps.sh test
	$(CONFIGURE) -DBUILD_TESTING=ON -DLEXIRO_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen XDG_STATE_HOME=$(abspath $(BUILD_DIR))/test-state \
		ctest --output-on-failure -j $(JOBS)

# Every C++ source as .clang-format lays it out; CI fails on a difference.
format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# into a build directory of its own; any finding fails the run.
check-sanitize:
	./scripts/install-deps.sh test
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
		-DLEXIRO_BENCH=OFF -DLEXIRO_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1 \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/leak-suppressions.txt \
		ctest --output-on-failure -j $(JOBS)

# The glossary readers and the check under libFuzzer, FUZZ_SECONDS each.
fuzz:
	./scripts/install-deps.sh fuzz
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
		-DLEXIRO_BENCH=OFF -DLEXIRO_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target import_fuzzer check_fuzzer
	./scripts/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

bench:
	./scripts/install-deps.sh bench
	$(CONFIGURE) -DBUILD_TESTING=OFF -DLEXIRO_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	./bench/run-all.sh $(BUILD_DIR)

# The programs, their data, desktop entries, icons and man page under PREFIX.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# A Debian package of the same tree under /usr, in $(BUILD_DIR).
# The package as Debian expects it: lintian finds no error or warning in it.
package: build
	./scripts/install-deps.sh package
	cd $(BUILD_DIR) && cpack -G DEB
	lintian --fail-on error,warning $(BUILD_DIR)/lexiro_*.deb

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
