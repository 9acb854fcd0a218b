#!/usr/bin/env bash
# The install rules of a build: `cmake --install` with a prefix, under DESTDIR.
#   install_rules_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=${1:?build dir} source=${2:?source dir} version=${3:?version}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /opt/outflow >/dev/null
"$(dirname "$0")/expect_installed.sh" "$root" /opt/outflow "$source" "$build/outflow.1" "$version"
