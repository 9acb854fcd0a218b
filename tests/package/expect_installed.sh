#!/usr/bin/env bash
# Checks what an install laid out under ROOT/PREFIX: exactly the program, its compressed
# manual page, README.md and LICENSE, and the extra documents named after them.
#   expect_installed.sh ROOT PREFIX SOURCE_DIR MANUAL_PAGE VERSION [EXTRA_DOC...]
# MANUAL_PAGE is the page as built, which the installed one must hold byte for byte.
set -euo pipefail
root=${1:?root} prefix=${2:?prefix} source=${3:?source dir} page=${4:?manual page}
version=${5:?version}
shift 5
base="$root/${prefix#/}"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expected=(bin/outflow share/doc/outflow/LICENSE share/doc/outflow/README.md
          share/man/man1/outflow.1.gz)
for extra in "$@"; do expected+=("share/doc/outflow/$extra"); done
want=$(printf '%s\n' "${expected[@]}" | sort)
have=$(cd "$root" && find . -type f | sed "s|^\./${prefix#/}/||" | sort)
[ "$want" = "$have" ] || fail "files differ from the expected ones:"$'\n'"$(diff <(echo "$want") <(echo "$have"))"

if [ -x "$base/bin/outflow" ]; then
    out=$("$base/bin/outflow" --version) || fail "the installed program's --version failed"
    [ "$out" = "outflow $version" ] || fail "the installed program says '$out'"
else
    fail "bin/outflow is missing or not executable"
fi

man="$base/share/man/man1/outflow.1.gz"
if [ -f "$man" ]; then
    gzip -t "$man" || fail "the manual page is not valid gzip"
    # Debian's gzip -9n: no file name (flag bit 3) and no time stamp (bytes 4-7) in the header.
    header=$(od -An -tx1 -N8 "$man" | tr -d ' \n')
    [ "${header:0:6}" = 1f8b08 ] || fail "not a deflate gzip header: $header"
    [ $((0x${header:6:2} & 8)) -eq 0 ] || fail "the gzip header names a file"
    [ "${header:8:8}" = 00000000 ] || fail "the gzip header has a time stamp: ${header:8:8}"
    # Byte 8 of the header: 2 is the best compression.
    [ "$(od -An -tx1 -j8 -N1 "$man" | tr -d ' ')" = 02 ] || fail "not compressed with -9"
    cmp -s <(gzip -dc "$man") "$page" || fail "the installed manual page differs from $page"
fi

for doc in README.md LICENSE; do
    cmp -s "$base/share/doc/outflow/$doc" "$source/$doc" || fail "share/doc/outflow/$doc differs"
done
if [ -f "$source/LICENSE" ]; then
    grep -q '^MIT License$' "$source/LICENSE" || fail "LICENSE is not the MIT licence"
    grep -q 'Copyright (c) [0-9]* the outflow authors' "$source/LICENSE" ||
        fail "LICENSE does not name the outflow authors"
fi

[ "$failures" -eq 0 ] && echo "installed as expected under $prefix"
exit $((failures > 0))
