# Entry points: `make` builds the Release binaries into build/,
# `make run` starts the engine, `make test` builds and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all release run test asan tsan deps clean

all: release

deps:
	@sh tools/check_deps.sh

release: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS)

run: release
	./build/vorpelt

test: release
	ctest --test-dir build --output-on-failure -j $(JOBS)

# Whole suite under AddressSanitizer + UndefinedBehaviorSanitizer.
asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORPELT_SANITIZE=address
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The suite under ThreadSanitizer; TSAN_TESTS narrows it to a ctest regex.
TSAN_TESTS ?=
tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORPELT_SANITIZE=thread
	cmake --build build-tsan -j $(JOBS)
	ctest --test-dir build-tsan --output-on-failure -j $(JOBS) $(if $(TSAN_TESTS),-R '$(TSAN_TESTS)')

clean:
	rm -rf build build-asan build-tsan
