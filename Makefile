# The two set-up commands are `make run` and `make test`. Each target first installs the
# package groups it needs and nothing more (scripts/packages/<group>.txt, through
# scripts/install-packages.sh, which does nothing when they are all there).
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),-DOUTFLOW_WERROR=ON,)
INSTALL := scripts/install-packages.sh
# Every group there is, for `make deps`.
GROUPS := $(sort $(basename $(notdir $(wildcard scripts/packages/*.txt))))
# The formatter is installed only when there is none.
FORMATTER := command -v clang-format >/dev/null || $(INSTALL) format

.PHONY: deps build run test test-long sanitize bench fuzz fuzz-smoke format format-check clean

deps:
	@$(INSTALL) $(GROUPS)

# build/ without the tests: the program alone, from the build packages alone.
build:
	@$(INSTALL) build
	@cmake --preset default -DBUILD_TESTING=OFF $(WERROR) >/dev/null
	@cmake --build --preset default --target outflow -j $(JOBS)

run: build
	@./build/outflow

# The same build/ with the tests.
test:
	@$(INSTALL) build test
	@cmake --preset default -DBUILD_TESTING=ON $(WERROR) >/dev/null
	@cmake --build --preset default -j $(JOBS)
	@ctest --preset default -j $(JOBS)

# The differential tests against MPFR: 11 tests of 12,500,000 cases each, 1.375 x 10^8 in all.
test-long:
	@$(INSTALL) build test
	@cmake --preset default -DBUILD_TESTING=ON $(WERROR) >/dev/null
	@cmake --build --preset default --target unit_real6 -j $(JOBS)
	@OUTFLOW_DIFFERENTIAL_CASES=12500000 ./build/tests/unit_real6 --gtest_filter='*Differential*'

sanitize:
	@$(INSTALL) build test
	@cmake --preset sanitize $(WERROR) >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)
	@ctest --preset sanitize -j $(JOBS)

bench:
	@$(INSTALL) build test bench
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@./build-bench/bench/outflow_bench

FUZZ_SECONDS ?= 60
fuzz:
	@$(INSTALL) build fuzz
	@cmake --preset fuzz $(WERROR) >/dev/null
	@cmake --build --preset fuzz --target fuzzers -j $(JOBS)
	@scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

fuzz-smoke:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=30

format:
	@$(FORMATTER)
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check:
	@$(FORMATTER)
	@clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf build build-sanitize build-bench build-fuzz
