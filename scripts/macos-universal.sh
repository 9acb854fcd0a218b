#!/usr/bin/env bash
# Joins the macOS program's architectures, BUILD/<arch>/outflow, into one universal file,
# BUILD/outflow, and checks it as a Mac would load it: a universal Mach-O executable with
# every architecture, each linking the system library and libiconv alone, which every macOS
# has (Zig links its C++ run-time into the program itself).
#
#   scripts/macos-universal.sh BUILD ARCH...
set -euo pipefail
build=${1:?build folder}
shift
[ $# -gt 0 ] || { echo "$0: no architecture named" >&2; exit 2; }
# Debian's llvm has llvm-objdump on the PATH, and llvm-lipo beside it under its own version.
tools=$(llvm-config --bindir)
universal=$build/outflow
inputs=()
for arch in "$@"; do
    inputs+=("$build/$arch/outflow")
done
"$tools/llvm-lipo" -create "${inputs[@]}" -output "$universal"

fail() {
    echo "$0: $universal: $*" >&2
    exit 1
}
# The architectures as Mach-O names them: Zig's aarch64 is Apple's arm64.
expected_archs=$(printf '%s\n' "$@" | sed 's/^aarch64$/arm64/' | sort | paste -sd ' ')
found_archs=$("$tools/llvm-lipo" -archs "$universal" | tr -s ' ' '\n' | grep . | sort | paste -sd ' ')
[ "$found_archs" = "$expected_archs" ] ||
    fail "holds the architectures '$found_archs', not '$expected_archs'"
# file breaks its line before each architecture's part, with an escaped newline.
description=$(file -b "$universal" | sed 's/\\012- //g')
case "$description" in
"Mach-O universal binary with $# architectures:"*) ;;
*) fail "file takes it for '$description', not a universal Mach-O of $# architectures" ;;
esac
for arch in $expected_archs; do
    [[ "$description" == *"[$arch:Mach-O 64-bit $arch executable"* ]] ||
        fail "file finds no $arch executable in '$description'"
    # The lines after the first name the libraries, each with its versions.
    libraries=$("$tools/llvm-objdump" --macho --dylibs-used --arch="$arch" "$universal" |
        sed -n 's/^[[:space:]]\{1,\}\([^[:space:]]*\) (.*/\1/p' | sort | paste -sd ' ')
    [ "$libraries" = "/usr/lib/libSystem.B.dylib /usr/lib/libiconv.2.dylib" ] ||
        fail "its $arch code links '$libraries', not libSystem.B.dylib and libiconv.2.dylib alone"
done
# Apple silicon runs no code without a signature: Zig's linker signs its arm64 output ad hoc,
# and llvm-lipo keeps each part as it was. Only its presence is checked here, not its hashes:
# nothing may change the file after the link (a strip would leave the signature wrong).
if [[ " $expected_archs " == *" arm64 "* ]]; then
    "$tools/llvm-objdump" --macho --private-headers --arch=arm64 "$universal" |
        grep -q 'cmd LC_CODE_SIGNATURE$' || fail "its arm64 code has no signature"
fi
sizes=$(for arch in "$@"; do printf '%s %s bytes, ' "$arch" "$(stat -c %s "$build/$arch/outflow")"; done)
echo "$universal: $description"
echo "  ${sizes}universal $(stat -c %s "$universal") bytes; links libSystem.B.dylib and libiconv.2.dylib"
