# Entry points: `make run` builds the Release engine and starts it,
# `make test` builds everything and runs every test. The other targets
# are the build variants and checks that CI runs (.ci/run).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# WERROR=1 makes every warning an error (CI sets it).
WERROR ?= 0
CMAKE_FLAGS = -DVORPELT_WERROR=$(if $(filter 1,$(WERROR)),ON,OFF)
FORMAT_FILES = git ls-files '*.cpp' '*.h'

# EXE=path: the Release engine, as `make engine` builds it, is copied
# there too (the folder is created); `make EXE=path` builds only that.
# This is how distributed testing pools build from the repository.
EXE ?=
# CXX given on the command line or in the environment picks the compiler
# of the Release build, also in a tree configured before with another
# (tools/pgo_build.sh); gcc gives the profile-guided build, any other the
# plain one.
ifneq ($(filter environment command line,$(origin CXX)),)
COMPILER_ENV = CXX='$(CXX)'
endif

.PHONY: all release release-plain engine run test asan tsan clang debug debug-check format \
	format-check signature soak fuzz deps clean

ifeq ($(EXE),)
all: release
else
all: engine
endif

deps:
	@sh tools/check_deps.sh

# The Release build in build/ is optimised with gcc's profile of a short
# search, taken in build-pgo/ (tools/pgo_build.sh); without gcc, or when
# profiling fails, it is the plain build.
PGO_BUILD = CMAKE_FLAGS='$(CMAKE_FLAGS)' $(COMPILER_ENV) sh tools/pgo_build.sh $(JOBS)
COPY_EXE = $(if $(EXE),mkdir -p '$(dir $(EXE))' && cp build/vorpelt '$(EXE)')

# The engine alone: a newcomer's first build takes seconds, not minutes.
engine: deps
	@$(PGO_BUILD) vorpelt
	$(COPY_EXE)

run: engine
	./build/vorpelt

release: deps
	@$(PGO_BUILD)
	$(COPY_EXE)

# The Release build without a profile, in build-plain/.
release-plain: deps
	cmake -S . -B build-plain -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build build-plain -j $(JOBS)

test: release
	ctest --test-dir build --output-on-failure -j $(JOBS)

# The one-thread signature of the benchmark positions.
signature: release
	./build/tools/bench-signature

# The engine against itself through its UCI binary: fast games with
# 1 and 4-8 threads, pondering, stops and tiny clocks; fails on any fault.
# SOAK_CORES caps the load (a many-thread game takes that many at once).
SOAK_GAMES ?= 1000
SOAK_SEED ?= 1
SOAK_CORES ?= $(JOBS)
SOAK_FLAGS ?=
soak: release
	./build/vorpelt-soak --engine build/vorpelt --games $(SOAK_GAMES) --seed $(SOAK_SEED) \
		--concurrency $(SOAK_CORES) $(SOAK_FLAGS)

# Whole suite under AddressSanitizer + UndefinedBehaviorSanitizer; CXX
# picks the compiler (CI uses clang++ here, so clang builds and runs it all).
asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORPELT_SANITIZE=address $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The suite under ThreadSanitizer; TSAN_TESTS narrows it to a ctest regex.
TSAN_TESTS ?=
tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORPELT_SANITIZE=thread $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS)
	ctest --test-dir build-tsan --output-on-failure -j $(JOBS) $(if $(TSAN_TESTS),-R '$(TSAN_TESTS)')

# The libFuzzer programs (clang, with AddressSanitizer + UBSan), each run
# for FUZZ_SECONDS from its seed corpus in tests/fuzz/corpus.
FUZZ_SECONDS ?= 60
FUZZ_HARNESSES = fen commands book
fuzz: deps
	@sh tools/check_deps.sh clang
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORPELT_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target $(addprefix fuzz-,$(FUZZ_HARNESSES))
	sh tools/run_fuzzers.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_HARNESSES)

# Release build and whole suite with clang.
clang: deps
	@sh tools/check_deps.sh clang
	CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build build-clang -j $(JOBS)
	ctest --test-dir build-clang --output-on-failure -j $(JOBS)

# Assertions on (-O1 -g): make/unmake check the whole position after every
# move, generators their list bounds, make_move that its move is pseudo-legal.
debug: deps
	cmake -S . -B build-debug -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build build-debug -j $(JOBS) --target vorpelt vorpelt-perft bench-signature

# A short perft suite and a short search under the assertions.
debug-check: debug
	./build-debug/vorpelt-perft --epd tests/data/perft-standard.epd --max-nodes 200000
	./build-debug/tools/bench-signature 7

format:
	@sh tools/check_deps.sh clang-format
	$(FORMAT_FILES) | xargs clang-format -i

format-check:
	@sh tools/check_deps.sh clang-format
	$(FORMAT_FILES) | xargs clang-format --dry-run --Werror

clean:
	rm -rf build build-pgo build-plain build-asan build-tsan build-clang build-debug build-fuzz
