#!/usr/bin/env bash
# The macOS package: BUILD/outflow-<version>-macos.tar.gz, a folder of that name holding the
# universal program (scripts/macos-universal.sh), its manual page, README.md and LICENSE, and
# its SHA-256 beside it. Files go in with one fixed time, owner and order, so that the same
# tree always gives the same bytes.
#
#   scripts/macos-package.sh BUILD
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?build folder}
# Each architecture's build has the version and the manual page; they are the same in all.
one_arch=$build/aarch64
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$one_arch/CMakeCache.txt")
[ -n "$version" ] || { echo "$0: no version in $one_arch/CMakeCache.txt" >&2; exit 1; }
name=outflow-$version-macos
staging=$build/package-files
rm -rf "$staging"
mkdir -p "$staging/$name"
install -m 755 "$build/outflow" "$staging/$name/outflow"
install -m 644 "$one_arch/outflow.1" "$staging/$name/outflow.1"
install -m 644 "$source_dir/README.md" "$source_dir/LICENSE" "$staging/$name/"
archive=$build/$name.tar.gz
tar -C "$staging" --sort=name --format=ustar --owner=0 --group=0 --numeric-owner \
    --mtime=2000-01-01T00:00:00Z -cf - "$name" | gzip -9n >"$archive"
(cd "$build" && sha256sum "$name.tar.gz" >"$name.tar.gz.sha256")
echo "$(cd "$build" && pwd)/$name.tar.gz ($(stat -c %s "$archive") bytes)"
