#!/usr/bin/env bash
# Every program a make target calls comes from that target's package groups (the groups its
# recipe, or a script it runs, hands to scripts/install-packages.sh) or from a package every
# Debian system has (essential or required). The table below names, for each target, what it
# calls, directly or through CMake, its scripts and its tests: a command, or a file it needs.
# Checked: every target of the Makefile has rows; every command at the head of a recipe line
# of `make -n TARGET` is in its rows; every row's package is in reach; and where the command
# or file is on this machine, that package is what holds it.
#   make_targets_test.sh SOURCE_DIR
set -uo pipefail
source=${1:?source dir}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

table=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' <<'TABLE'
# target      command or file                                      package
deps          apt-get                                              apt
build         make                                                 make
build         cmake                                                cmake
build         g++                                                  g++
run           cmake                                                cmake
run           g++                                                  g++
test          cmake                                                cmake
test          ctest                                                cmake
test          g++                                                  g++
test          pkg-config                                           pkg-config
test          /usr/include/gtest/gtest.h                           libgtest-dev
test          /usr/include/vterm.h                                 libvterm-dev
test          /usr/include/mpfr.h                                  libmpfr-dev
test          localedef                                            libc-bin
test          /usr/share/i18n/locales/sk_SK                        locales
test-long     cmake                                                cmake
test-long     g++                                                  g++
test-long     /usr/include/mpfr.h                                  libmpfr-dev
sanitize      cmake                                                cmake
sanitize      ctest                                                cmake
sanitize      g++                                                  g++
sanitize      /usr/include/gtest/gtest.h                           libgtest-dev
bench         cmake                                                cmake
bench         g++                                                  g++
bench         /usr/include/benchmark/benchmark.h                   libbenchmark-dev
bench         /usr/include/mpfr.h                                  libmpfr-dev
bench         /usr/include/boost/multiprecision/cpp_bin_float.hpp  libboost-dev
bench         gcc                                                  gcc
bench         valgrind                                             valgrind
bench         ldd                                                  libc-bin
bench-long    cmake                                                cmake
bench-long    g++                                                  g++
bench-long    /usr/include/benchmark/benchmark.h                   libbenchmark-dev
bench-long    /usr/include/mpfr.h                                  libmpfr-dev
bench-long    /usr/include/boost/multiprecision/cpp_bin_float.hpp  libboost-dev
bench-long    gcc                                                  gcc
bench-long    ldd                                                  libc-bin
bench-long    valgrind                                             valgrind
fuzz          cmake                                                cmake
fuzz          clang++                                              clang
fuzz          pkg-config                                           pkg-config
fuzz          /usr/include/vterm.h                                 libvterm-dev
fuzz-smoke    make                                                 make
fuzz-smoke    cmake                                                cmake
fuzz-smoke    clang++                                              clang
format        clang-format                                         clang-format
format        git                                                  git
format-check  clang-format                                         clang-format
format-check  git                                                  git
format-check  wc                                                   coreutils
install       cmake                                                cmake
install       g++                                                  g++
install       dpkg-buildflags                                      dpkg-dev
install       strip                                                binutils
install       gzip                                                 gzip
uninstall     rm                                                   coreutils
uninstall     rmdir                                                coreutils
package       cmake                                                cmake
package       g++                                                  g++
package       dpkg-buildflags                                      dpkg-dev
package       dpkg-shlibdeps                                       dpkg-dev
package       file                                                 file
package       strip                                                binutils
package-test  cmake                                                cmake
package-test  ctest                                                cmake
package-test  dpkg-buildflags                                      dpkg-dev
package-test  mandoc                                               mandoc
package-test  groff                                                groff-base
package-test  man                                                  man-db
package-test  lintian                                              lintian
package-test  dpkg-deb                                             dpkg
package-test  dpkg-parsechangelog                                  dpkg-dev
package-test  readelf                                              binutils
package-test  make                                                 make
web           emcc                                                 emscripten
web           cmake                                                cmake
web           node                                                 nodejs
web           npm                                                  npm
web-test      cmake                                                cmake
web-test      emcc                                                 emscripten
web-test      node                                                 nodejs
web-test      chromium                                             chromium
web-test      firefox-esr                                          firefox-esr
web-test      /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf  fonts-dejavu-core
screenshot    cmake                                                cmake
screenshot    emcc                                                 emscripten
screenshot    node                                                 nodejs
screenshot    chromium                                             chromium
screenshot    cp                                                   coreutils
windows       cmake                                                cmake
windows       x86_64-w64-mingw32-g++-posix                         g++-mingw-w64-x86-64-posix
windows-package cmake                                              cmake
windows-package x86_64-w64-mingw32-g++-posix                       g++-mingw-w64-x86-64-posix
windows-package zip                                                zip
windows-package sha256sum                                          coreutils
windows-package touch                                              coreutils
windows-package ls                                                 coreutils
windows-test  cmake                                                cmake
windows-test  ctest                                                cmake
windows-test  g++                                                  g++
windows-test  x86_64-w64-mingw32-g++-posix                         g++-mingw-w64-x86-64-posix
windows-test  x86_64-w64-mingw32-gcc-posix                         gcc-mingw-w64-x86-64-posix
windows-test  /usr/src/googletest/CMakeLists.txt                   googletest
windows-test  /usr/include/vterm.h                                 libvterm-dev
windows-test  wine                                                 wine
windows-test  wineboot                                             wine
windows-test  wineserver                                           wine
windows-test  /usr/lib/wine/wine64                                 wine64
macos         cmake                                                cmake
macos         node                                                 nodejs
macos         npm                                                  npm
macos         llvm-config                                          llvm
macos         llvm-objdump                                         llvm
macos         file                                                 file
macos         stat                                                 coreutils
macos-package cmake                                                cmake
macos-package node                                                 nodejs
macos-package llvm-config                                          llvm
macos-package file                                                 file
macos-package tar                                                  tar
macos-package gzip                                                 gzip
macos-package sha256sum                                            coreutils
macos-package install                                              coreutils
clean         rm                                                   coreutils
TABLE
)

cd "$source" || exit 1
targets=$(sed -n '/^\.PHONY:/,/^$/p' Makefile | sed 's/^\.PHONY://; s/\\//' | tr -s ' \n' '\n' |
    grep -v '^$' | sort -u)
[ -n "$targets" ] || fail "no targets found in the Makefile's .PHONY"

everywhere() {
    local flags
    flags=$(dpkg-query -W -f='${Essential} ${Priority}' "$1" 2>/dev/null) || return 1
    [[ "$flags" == yes* || "$flags" == *required ]]
}
# The packages that hold a file, or a command on the PATH (under either of its names where
# /bin is /usr/bin).
owners() {
    local path=$1
    [[ "$path" == /* ]] || path=$(command -v "$path") || return 0
    [ -e "$path" ] || return 0
    dpkg-query -S "$path" "${path/#\/usr\//\/}" 2>/dev/null | sed 's/:.*//; s/, /\n/g' | sort -u
}
# A package, and what it depends on directly: a transitional package's file is its
# successor's (pkg-config's is pkgconf's).
package_and_depends() {
    echo "$1"
    dpkg-query -W -f='${Depends}' "$1" 2>/dev/null | tr ',|' '\n\n' | sed 's/^ *//; s/[ :].*//'
}
# Shell words that are no program to install; paths are the project's own programs.
builtins=' echo command exit [ test true false cd } '

for target in $targets; do
    rows=$(awk -v t="$target" '$1 == t { print $2, $3 }' <<<"$table")
    if [ -z "$rows" ]; then
        fail "make $target is not in the table"
        continue
    fi
    recipe=$(make -n --no-print-directory "$target" 2>/dev/null | grep -v '^make' |
        sed -e ':a' -e '/\\$/N; s/\\\n//; ta')
    installs='install-packages\.sh[" ]*[a-z -]*'
    groups=$(grep -o "$installs" <<<"$recipe" | sed 's/^[^ ]* *//')
    for script in $(grep -o 'scripts/[a-z-]*\.sh' <<<"$recipe" | sort -u); do
        [ "$script" = scripts/install-packages.sh ] && continue
        groups+=" $(sed 's/#.*//' "$script" | grep -o "$installs" | sed 's/^[^ ]* *//')"
    done
    groups=$(tr -s ' \n' '\n\n' <<<"$groups" | grep -v '^$' | sort -u | paste -sd ' ')
    reach=$(for group in $groups; do
        sed -e 's/#.*//' -e 's/[[:space:]]//g' "scripts/packages/$group.txt" 2>/dev/null
    done | grep -v '^$' | sort -u)

    heads=$(sed -E 's/\$\(|&&|\|\||[;|]/\n/g' <<<"$recipe" |
        sed -E 's/^[[:space:]{]*//; s/^([A-Za-z_]+=[^ ]* +)*//; s/[[:space:]].*//' |
        grep -v -e '^$' -e '/' -e '=' | sort -u)
    for head in $heads; do
        [[ "$builtins" == *" $head "* ]] && continue
        awk '{ print $1 }' <<<"$rows" | grep -qxF -- "$head" ||
            fail "make $target calls $head, which its rows do not name"
    done

    while read -r what package; do
        if ! grep -qxF -- "$package" <<<"$reach" && ! everywhere "$package"; then
            fail "make $target needs $package ($what), which none of its groups ($groups) installs"
        fi
        # Only an installed package tells what it holds: a target that installs a package
        # only when its command is missing (npm) may find it elsewhere.
        [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ] ||
            continue
        held=$(owners "$what")
        if [ -n "$held" ] && ! grep -qxF -f <(package_and_depends "$package") <<<"$held"; then
            fail "make $target: $what comes from $(paste -sd ' ' <<<"$held"), not $package"
        fi
    done <<<"$rows"
done
[ "$failures" -eq 0 ] && echo "every make target's programs come from its package groups"
exit $((failures > 0))
