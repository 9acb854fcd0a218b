#!/usr/bin/env bash
# The packages that make_targets_test.sh takes as present on every Debian system: by the
# records a package can have (the two priorities apt has had, a required package, an
# important one that a minimal system lacks), then by this machine's own records.
set -uo pipefail
source "$(dirname "$0")/every_system.sh"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cases=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' <<'CASES'
# package    essential  dpkg       archive    on every system
apt          no         required   required   yes   # Debian 12 as released
apt          no         important  required   yes   # Debian 12 with its updates
apt          no         important  -          yes   # the same, no package lists
coreutils    yes        required   required   yes
libc-bin     yes        required   -          yes
e2fsprogs    no         required   required   yes
mawk         no         -          required   yes   # not installed, filed as required
less         no         important  important  no    # the installer adds it, minbase not
g++          no         optional   optional   no
clang-format no         -          -          no
CASES
)
while read -r package essential priority filed expected; do
    [ "$priority" = - ] && priority=
    [ "$filed" = - ] && filed=
    if on_every_system "$package" "$essential" "$priority" "$filed"; then got=yes; else got=no; fi
    [ "$got" = "$expected" ] ||
        fail "$package (essential $essential, dpkg '$priority', archive '$filed'): $got, not $expected"
done <<<"$cases"

# This machine: apt and coreutils are on every system, a compiler and the formatter are not.
for package in apt coreutils; do
    on_every_system_here "$package" || fail "$package is not taken as on every system here"
done
for package in g++ clang-format; do
    on_every_system_here "$package" && fail "$package is taken as on every system here"
done
[ "$failures" -eq 0 ] && echo "every case of what every Debian system has"
exit $((failures > 0))
