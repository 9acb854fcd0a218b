# The two set-up commands are `make run` and `make test`; each installs what is missing first.
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),-DOUTFLOW_WERROR=ON,)

.PHONY: deps build run test test-long sanitize bench fuzz fuzz-smoke format format-check clean \
        web-deps web web-test screenshot

deps:
	@scripts/install-packages.sh

build: deps
	@cmake --preset default $(WERROR) >/dev/null
	@cmake --build --preset default -j $(JOBS)

run: build
	@./build/outflow

test: build
	@ctest --preset default -j $(JOBS)

# The differential tests against MPFR with 10^8 cases in all.
test-long: build
	@OUTFLOW_DIFFERENTIAL_CASES=12500000 ./build/tests/unit_real6 --gtest_filter='*Differential*'

sanitize: deps
	@cmake --preset sanitize $(WERROR) >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)
	@ctest --preset sanitize -j $(JOBS)

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@./build-bench/bench/outflow_bench

FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake --preset fuzz $(WERROR) >/dev/null
	@cmake --build --preset fuzz --target fuzzers -j $(JOBS)
	@scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

fuzz-smoke:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=30

# The page: build-web/outflow.html, the program as WebAssembly with its terminal widget in
# one file, and its tests in headless Chromium.
web-deps:
	@scripts/install-packages.sh scripts/packages-web.txt
	@scripts/install-node-modules.sh

web: web-deps
	@cmake --preset web $(WERROR) >/dev/null
	@cmake --build --preset web -j $(JOBS)
	@echo "$(CURDIR)/build-web/outflow.html"

web-test: web
	@node --test --test-reporter=spec web/tests/page.test.mjs

screenshot: web
	@node web/tests/screenshot.mjs docs/screenshot.png

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check: deps
	@clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf build build-sanitize build-bench build-fuzz build-web
