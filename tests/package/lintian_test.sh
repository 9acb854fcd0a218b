#!/usr/bin/env bash
# lintian on the .deb: no error. Its full output, warnings and notes included, is printed.
#   lintian_test.sh BUILD_DIR VERSION
set -uo pipefail
build=${1:?build dir} version=${2:?version}
shopt -s nullglob
debs=("$build"/outflow_"$version"_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: no single outflow_${version}_*.deb in $build" >&2; exit 1; }
# Every level shown, down to notes, pedantic and experimental tags; only errors fail.
output=$(lintian --display-info --pedantic --display-experimental "${debs[0]}" 2>&1)
status=$?
echo "$output"
if grep -q '^E: ' <<<"$output"; then
    echo "FAIL: lintian reports errors" >&2
    exit 1
fi
# lintian itself failing (not its findings) is a failure too: 1 is "errors found" only.
[ $status -le 1 ] || { echo "FAIL: lintian exited with $status" >&2; exit 1; }
echo "lintian: no error"
