#!/usr/bin/env bash
# lintian on the .deb: no error. Its full output, warnings and notes included, is printed.
#   lintian_test.sh BUILD_DIR VERSION SOURCE_DIR MAINTAINER
set -uo pipefail
build=${1:?build dir} version=${2:?version} source=${3:?source dir} maintainer=${4:?maintainer}
shopt -s nullglob
debs=("$build"/outflow_"$version"_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: no single outflow_${version}_*.deb in $build" >&2; exit 1; }
# Every level shown, down to notes, pedantic and experimental tags; only errors fail.
output=$(lintian --display-info --pedantic --display-experimental "${debs[0]}" 2>&1)
status=$?
echo "$output"
errors=$(grep '^E: ' <<<"$output")
# A package built where nobody said who maintains it names the local user at this host
# (root@vm, say), which lintian rightly refuses for a package to hand on; that is the
# packager's to set (MAINTAINER=), not a fault of the package.
local_identity=$(env -u DEBFULLNAME -u NAME -u DEBEMAIL -u EMAIL "$source/scripts/packager-identity.sh")
if [ "$maintainer" = "$local_identity" ]; then
    errors=$(grep -v -E ': (root-in-contact|bogus-mail-host|bogus-mail-host-in-debian-changelog) ' <<<"$errors")
    [ -n "$errors" ] || echo "(the Maintainer is the local default, $maintainer: give MAINTAINER= for a package to hand on)"
fi
if [ -n "$errors" ]; then
    echo "FAIL: lintian reports errors" >&2
    exit 1
fi
# lintian itself failing (not its findings) is a failure too: it exits with 0 when it found
# no error, and with 2 (1 in older releases) when it did.
allowed=0
grep -q '^E: ' <<<"$output" && allowed=2
[ $status -le $allowed ] || { echo "FAIL: lintian exited with $status" >&2; exit 1; }
echo "lintian: no error"
