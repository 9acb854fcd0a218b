#!/usr/bin/env bash
# make install under DESTDIR, with the default PREFIX (/usr/local) and with one given: the
# package's files, its program stripped and hardened; then make uninstall, which must leave
# the staging root empty.
#   make_install_test.sh SOURCE_DIR VERSION
set -euo pipefail
source=${1:?source dir} version=${2:?version}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
make_quietly() { make -s -C "$source" --no-print-directory "$@" >/dev/null; }

for prefix in /usr/local /usr; do
    stage="$root/stage${prefix//\//-}"
    mkdir "$stage"
    make_quietly install PREFIX="$prefix" DESTDIR="$stage"
    "$(dirname "$0")/expect_installed.sh" "$stage" "$prefix" "$source" \
        "$source/build-package/outflow.1" "$version" || failures=$((failures + 1))
    program="$stage$prefix/bin/outflow"
    if [ -f "$program" ]; then
        readelf -S "$program" | grep -q '\.symtab' && fail "$prefix/bin/outflow is not stripped"
        # Debian's hardening=+all links with -z now; a plain build does not.
        readelf -d "$program" | grep -q 'BIND_NOW' || fail "$prefix/bin/outflow lacks -z now"
    fi
    make_quietly uninstall DESTDIR="$stage"
    left=$(cd "$stage" && find . -mindepth 1)
    [ -z "$left" ] || fail "make uninstall left under $prefix:"$'\n'"$left"
done

# A directory that was there before the install stays after the uninstall.
mkdir -p "$root/kept/usr/local/bin"
make_quietly install DESTDIR="$root/kept"
make_quietly uninstall DESTDIR="$root/kept"
left=$(cd "$root/kept" && find . -mindepth 1 | sort | paste -sd ' ')
[ "$left" = "./usr ./usr/local ./usr/local/bin" ] || fail "make uninstall left or took: $left"

[ "$failures" -eq 0 ] && echo "make install and make uninstall as expected"
exit $((failures > 0))
