# The two set-up commands are `make run` and `make test`. Each target first installs the
# package groups it needs and nothing more (scripts/packages/<group>.txt, through
# scripts/install-packages.sh, which does nothing when they are all there).
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),-DOUTFLOW_WERROR=ON,)
INSTALL := scripts/install-packages.sh
# Every group there is, for `make deps`, but npm: that one is installed only when the
# Node.js on the PATH has no npm of its own (scripts/install-node-modules.sh).
GROUPS := $(filter-out npm,$(sort $(basename $(notdir $(wildcard scripts/packages/*.txt)))))
# The formatter and git, which names the files to format, are installed only when one is
# missing (a formatter from elsewhere is kept).
FORMATTER := command -v clang-format >/dev/null && command -v git >/dev/null || $(INSTALL) format
# The C++ sources git knows of; none found (no git checkout) is an error, never an empty list
# that would leave clang-format reading standard input.
CXX_SOURCES = files=$$(git ls-files -- '*.cpp' '*.h') && [ -n "$$files" ] || \
    { echo "$@: could not list the C++ sources with git ls-files (is this a git checkout?)" >&2; \
      exit 1; }

# Where make install puts the program; DESTDIR, when given, is put before it, as packagers do.
PREFIX ?= /usr/local
# The package's Maintainer field, "Name <address>"; empty: the packager's own, as
# scripts/packager-identity.sh finds it.
MAINTAINER ?=

.PHONY: deps build run test test-long sanitize bench bench-long fuzz fuzz-smoke format format-check clean \
        install uninstall package package-test web web-test screenshot windows \
        windows-package windows-test macos macos-package

deps:
	@$(INSTALL) $(GROUPS)

# build/ without the tests: the program alone, from the build packages alone.
build:
	@$(INSTALL) build
	@cmake --preset default -DBUILD_TESTING=OFF $(WERROR) >/dev/null
	@cmake --build --preset default --target outflow -j $(JOBS)

run: build
	@./build/outflow

# The same build/ with the tests, configured alike for make test and make test-long.
define configure_tests
	@$(INSTALL) build test
	@cmake --preset default -DBUILD_TESTING=ON $(WERROR) >/dev/null
endef

test:
	$(configure_tests)
	@cmake --build --preset default -j $(JOBS)
	@ctest --preset default -j $(JOBS)

# build-package/: the Release build of make install and make package, with the flags Debian
# builds its own packages with (hardening included).
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
define build-release
	@$(INSTALL) build packaging
	@cmake --preset package $(WERROR) -DOUTFLOW_MAINTAINER="$(MAINTAINER)" \
	    -DCMAKE_CXX_FLAGS="$$($(BUILDFLAGS) CPPFLAGS) $$($(BUILDFLAGS) CXXFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$($(BUILDFLAGS) LDFLAGS)" >/dev/null
	@cmake --build --preset package -j $(JOBS)
endef

# What the package holds, stripped, under PREFIX; make uninstall takes away what the last
# make install put there (build-package/install_manifest.txt), with the same DESTDIR.
install:
	$(build-release)
	@scripts/install-program.sh install build-package "$(PREFIX)"

uninstall:
	@scripts/install-program.sh uninstall build-package

# The .deb.
package:
	$(build-release)
	@cmake --build --preset package --target package

# The manual page, make install and make uninstall, the .deb, and every make target's
# package group, with the packaging tools; CI runs it after make test.
package-test: package
	@$(INSTALL) package-test
	@ctest --preset package

# The differential tests against MPFR: 11 tests of 12,500,000 cases each, 1.375 x 10^8 in all.
test-long:
	$(configure_tests)
	@cmake --build --preset default --target unit_real6 -j $(JOBS)
	@OUTFLOW_DIFFERENTIAL_CASES=12500000 ./build/tests/unit_real6 --gtest_filter='*Differential*'

sanitize:
	@$(INSTALL) build test
	@cmake --preset sanitize $(WERROR) >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)
	@ctest --preset sanitize -j $(JOBS)

# The bench's binary and what it runs (the program, the probe, the anchors), not the tests:
# one run of each figure, in about a minute and a half. make bench-long adds more repetitions
# and the hundred-pass runs (some eight minutes). With UPDATE=1 either also writes its table to
# docs/performance.md; without it, nothing tracked changes. BENCH_FLAGS go to the bench
# (--only=real6, --raw, --benchmark_filter=...).
BENCH_FLAGS ?=
BENCH_UPDATE = $(if $(UPDATE),--update=$(CURDIR)/docs/performance.md,)
define build-bench
	@$(INSTALL) build test bench
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench --target outflow_bench -j $(JOBS)
endef

bench:
	$(build-bench)
	@./build-bench/bench/outflow_bench $(BENCH_UPDATE) $(BENCH_FLAGS)

bench-long:
	$(build-bench)
	@./build-bench/bench/outflow_bench --long $(BENCH_UPDATE) $(BENCH_FLAGS)

# Ten minutes of every target side by side: at least 10^7 executions of each on a machine of
# a dozen cores or more.
FUZZ_SECONDS ?= 600
fuzz:
	@$(INSTALL) build fuzz
	@cmake --preset fuzz $(WERROR) >/dev/null
	@cmake --build --preset fuzz --target fuzzers -j $(JOBS)
	@scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

fuzz-smoke:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=30

# The page: build-web/outflow.html, the program as WebAssembly with its terminal widget in
# one file, and its tests in headless Chromium and Firefox ESR.
web:
	@$(INSTALL) build web
	@scripts/install-node-modules.sh
	@cmake --preset web $(WERROR) >/dev/null
	@cmake --build --preset web -j $(JOBS)
	@echo "$(CURDIR)/build-web/outflow.html"

web-test: web
	@node --test web/tests/chromium.test.mjs web/tests/firefox.test.mjs

# The README's pictures of the page, on a desktop and on a phone, in build-web/; copied into
# docs/ only when asked, with UPDATE=1, so that no build changes a tracked file.
screenshot: web
	@node web/tests/screenshot.mjs build-web/screenshot.png build-web/screenshot-phone.png
	@[ -z "$(UPDATE)" ] || cp build-web/screenshot.png build-web/screenshot-phone.png docs/

# The Windows console program: build-windows/outflow.exe, one static, stripped 64-bit file,
# cross-compiled with mingw-w64.
windows:
	@$(INSTALL) build windows
	@cmake --preset windows -DBUILD_TESTING=OFF $(WERROR) >/dev/null
	@cmake --build --preset windows --target outflow -j $(JOBS)
	@echo "$(CURDIR)/build-windows/outflow.exe"

# build-windows/outflow-<version>-windows-x86_64.zip (the program, README-windows.txt and the
# licence) and its SHA-256 beside it.
windows-package: windows
	@cmake --build --preset windows --target windows_package
	@echo "$(CURDIR)/$$(ls build-windows/outflow-*-windows-x86_64.zip)"

# The unit tests cross-compiled and run under wine, then the program itself under wine in a
# pseudo-terminal, driven by the end-to-end harness of build/ (scripts/windows-test.sh).
windows-test:
	@$(INSTALL) build test windows
	@cmake --preset windows -DBUILD_TESTING=ON $(WERROR) >/dev/null
	@cmake --build --preset windows -j $(JOBS)
	@cmake --preset default -DBUILD_TESTING=ON $(WERROR) >/dev/null
	@cmake --build --preset default --target outflow windows_e2e_tests -j $(JOBS)
	@scripts/windows-test.sh $(JOBS)

# The macOS program: build-macos/outflow, one file for Macs with Apple silicon and with Intel
# processors, each cross-compiled with Zig's clang in build-macos/<arch>/ with -Werror, then
# joined and checked for what a Mac loads (scripts/macos-universal.sh).
define build_macos_arch
	@cmake --preset macos-$(1) >/dev/null
	@cmake --build --preset macos-$(1) --target outflow -j $(JOBS)
endef

macos:
	@$(INSTALL) build macos
	@scripts/install-node-modules.sh packaging/macos
	$(call build_macos_arch,aarch64)
	$(call build_macos_arch,x86_64)
	@scripts/macos-universal.sh build-macos aarch64 x86_64

# build-macos/outflow-<version>-macos.tar.gz (the program, its manual page, README.md and the
# licence) and its SHA-256 beside it.
macos-package: macos
	@scripts/macos-package.sh build-macos

format:
	@$(FORMATTER)
	@$(CXX_SOURCES); clang-format -i $$files

format-check:
	@$(FORMATTER)
	@$(CXX_SOURCES); clang-format --dry-run -Werror $$files && \
	    echo "format-check: $$(echo "$$files" | wc -l) files as .clang-format has them"

clean:
	@rm -rf build build-sanitize build-bench build-fuzz build-package build-web build-windows \
	    build-macos
