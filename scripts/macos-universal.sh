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
found_archs=$("$tools/llvm-lipo" -archs "$universal" | tr -s ' ' '\n' | grep . | sort |
    paste -sd ' ')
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
# Apple silicon runs no code without a valid signature: Zig's linker signs its arm64 output ad
# hoc, and llvm-lipo must keep that part byte for byte. The signature's code directory holds
# the SHA-256 of each page of the file up to the signature; each is checked against the part
# as it is in the universal file, so that a change after the link that does not sign again
# fails here rather than on a Mac, where the program would be killed as it starts.
be32() { echo $((16#$(od -An -tx1 -j "$2" -N4 "$1" | tr -d ' \n'))); }
byte() { echo $((16#$(od -An -tx1 -j "$2" -N1 "$1" | tr -d ' \n'))); }
signature_matches() {
    local file=$1 blob count directory="" index
    blob=$("$tools/llvm-objdump" --macho --private-headers "$file" |
        awk '/cmd LC_CODE_SIGNATURE$/ { found = 1 } found && $1 == "dataoff" { print $2; exit }')
    [ -n "$blob" ] && [ "$(be32 "$file" "$blob")" -eq $((0xfade0cc0)) ] || return 1
    count=$(be32 "$file" $((blob + 8)))
    for ((index = 0; index < count; index++)); do
        # The blob of type 0 is the code directory.
        [ "$(be32 "$file" $((blob + 12 + 8 * index)))" -eq 0 ] &&
            directory=$((blob + $(be32 "$file" $((blob + 16 + 8 * index)))))
    done
    [ -n "$directory" ] && [ "$(be32 "$file" "$directory")" -eq $((0xfade0c02)) ] || return 1
    local hashes slots limit page start length expected actual
    hashes=$((directory + $(be32 "$file" $((directory + 16)))))
    slots=$(be32 "$file" $((directory + 28)))
    limit=$(be32 "$file" $((directory + 32)))
    page=$((1 << $(byte "$file" $((directory + 39)))))
    # SHA-256 hashes (type 2, 32 bytes), over everything before the signature.
    [ "$(byte "$file" $((directory + 36)))" -eq 32 ] &&
        [ "$(byte "$file" $((directory + 37)))" -eq 2 ] &&
        [ "$limit" -eq "$blob" ] && [ $((slots * page)) -ge "$limit" ] || return 1
    for ((index = 0; index < slots; index++)); do
        start=$((index * page))
        length=$((limit - start < page ? limit - start : page))
        actual=$(tail -c +$((start + 1)) "$file" | head -c "$length" | sha256sum | cut -d ' ' -f 1)
        expected=$(od -An -tx1 -v -j $((hashes + 32 * index)) -N32 "$file" | tr -d ' \n')
        [ "$actual" = "$expected" ] || return 1
    done
}
if [[ " $expected_archs " == *" arm64 "* ]]; then
    part=$build/outflow-arm64
    "$tools/llvm-lipo" "$universal" -thin arm64 -output "$part"
    signature_matches "$part" || fail "its arm64 code has no signature whose hashes match it"
    rm -f "$part"
fi
sizes=""
for arch in "$@"; do
    sizes+="$arch $(stat -c %s "$build/$arch/outflow") bytes, "
done
echo "$universal: $description"
echo "  ${sizes}universal $(stat -c %s "$universal") bytes;" \
    "links libSystem.B.dylib and libiconv.2.dylib alone"
