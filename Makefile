# The two set-up commands are `make run` and `make test`; each installs what is missing first.
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),-DOUTFLOW_WERROR=ON,)

# Where make install puts the program; DESTDIR, when given, is put before it, as packagers do.
PREFIX ?= /usr/local

.PHONY: deps build run test test-long sanitize bench fuzz fuzz-smoke format format-check clean \
        install package package-test

deps:
	@scripts/install-packages.sh

build: deps
	@cmake --preset default $(WERROR) >/dev/null
	@cmake --build --preset default -j $(JOBS)

run: build
	@./build/outflow

test: build
	@ctest --preset default -j $(JOBS)

install: build
	@DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# The .deb, built with the flags Debian builds its own packages with (hardening included).
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: deps
	@scripts/install-packages.sh packaging
	@cmake --preset package $(WERROR) \
	    -DCMAKE_CXX_FLAGS="$$($(BUILDFLAGS) CPPFLAGS) $$($(BUILDFLAGS) CXXFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$($(BUILDFLAGS) LDFLAGS)" >/dev/null
	@cmake --build --preset package -j $(JOBS)
	@cmake --build --preset package --target package

# The manual page, make install and the .deb, with the packaging tools; CI runs it after
# make test.
package-test: package
	@ctest --preset package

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

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check: deps
	@clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf build build-sanitize build-bench build-fuzz build-package
