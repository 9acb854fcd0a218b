#!/usr/bin/env bash
# Builds the locales the end-to-end tests run the program in (sk_SK.CP1250, ru_RU.KOI8-R)
# into a directory of their own, which the tests name in LOCPATH: nothing is installed on the
# system, and a system without these locales runs the tests all the same. The sources and
# character maps come with the `locales` package.
set -euo pipefail
dir=${1:?directory for the locales}
mkdir -p "$dir"
build_locale() {
    local source=$1 charmap=$2
    local name="$source.$charmap"
    [ -f "$dir/$name/LC_CTYPE" ] && return 0
    if ! localedef -i "$source" -f "$charmap" "$dir/$name"; then
        echo "make-test-locales: localedef could not build $name (is the locales package there?)" >&2
        exit 1
    fi
}
build_locale sk_SK CP1250
build_locale ru_RU KOI8-R
touch "$dir/built"
