#!/usr/bin/env bash
# The package's Maintainer: the one make package is given, else the packager's own from
# Debian's variables, else the local user at this host; the changelog names the same.
#   maintainer_test.sh SOURCE_DIR
set -uo pipefail
source=${1:?source dir}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
login=$(id -un)
clean_env=(env -u DEBFULLNAME -u NAME -u DEBEMAIL -u EMAIL)

# given MAKE-VARIABLE | environment | expected Maintainer
while IFS='|' read -r given environment expected; do
    build="$scratch/build"
    "${clean_env[@]}" $environment cmake -S "$source" -B "$build" -DBUILD_TESTING=OFF \
        -DOUTFLOW_MAINTAINER="$given" >/dev/null || { fail "cmake failed for '$given'"; continue; }
    field=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_MAINTAINER "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
    [ "$field" = "$expected" ] || fail "given '$given' and '$environment': Maintainer '$field', not '$expected'"
    grep -qF -- " -- $expected  " "$build/changelog" || fail "the changelog does not name '$expected'"
    rm -rf "$build"
done <<EOF_TABLE
Jana Nováková <jana@outflow.test>|DEBFULLNAME=Other DEBEMAIL=other@outflow.test|Jana Nováková <jana@outflow.test>
|DEBFULLNAME=Ján_Packager DEBEMAIL=jan@outflow.test|Ján_Packager <jan@outflow.test>
|NAME=Eva EMAIL=eva@outflow.test|Eva <eva@outflow.test>
|HOME=$HOME|$("${clean_env[@]}" "$source/scripts/packager-identity.sh")
EOF_TABLE
# The last default is the login at this host.
grep -q "<$login@[^>]*>\$" <<<"$("${clean_env[@]}" "$source/scripts/packager-identity.sh")" ||
    fail "the local default is not $login@host"

# make package hands MAINTAINER to CMake as it is.
make -n -C "$source" --no-print-directory package MAINTAINER='A B <a@outflow.test>' 2>/dev/null |
    grep -qF -- '-DOUTFLOW_MAINTAINER="A B <a@outflow.test>"' || fail "make package drops MAINTAINER"

[ "$failures" -eq 0 ] && echo "the Maintainer is the given one, else the packager's"
exit $((failures > 0))
