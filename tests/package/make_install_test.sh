#!/usr/bin/env bash
# `make install` with DESTDIR, with the default PREFIX (/usr/local) and with one given.
#   make_install_test.sh SOURCE_DIR VERSION
set -euo pipefail
source=${1:?source dir} version=${2:?version}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
status=0
make -s -C "$source" --no-print-directory install DESTDIR="$root/default" >/dev/null
"$(dirname "$0")/expect_installed.sh" "$root/default" /usr/local "$source" \
    "$source/build/outflow.1" "$version" || status=1
make -s -C "$source" --no-print-directory install PREFIX=/usr DESTDIR="$root/usr" >/dev/null
"$(dirname "$0")/expect_installed.sh" "$root/usr" /usr "$source" \
    "$source/build/outflow.1" "$version" || status=1
exit $status
