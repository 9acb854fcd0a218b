#!/usr/bin/env bash
# make install and make uninstall: a build's install rules, stripped, under DESTDIR when it is
# given, and their undoing.
#
#   scripts/install-program.sh install BUILD_DIR PREFIX
#   scripts/install-program.sh uninstall BUILD_DIR
#
# CMake's manifest lists the files an install laid down. The directories it had to create for
# them are recorded beside it, so that an uninstall leaves the tree as the install found it
# and removes no directory that was there before.
set -euo pipefail
action=${1:?install or uninstall} build=${2:?build dir}
files="$build/install_manifest.txt"
created="$build/install_directories.txt"
root=${DESTDIR:-}

case $action in
install)
    prefix=${3:?prefix}
    # A first install into a scratch root names every directory the files go into.
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    DESTDIR="$scratch" cmake --install "$build" --prefix "$prefix" >/dev/null
    {
        [ -f "$created" ] && cat "$created"
        (cd "$scratch" && find . -mindepth 1 -type d | sed 's|^\.||') | while read -r dir; do
            [ -e "$root$dir" ] || echo "$dir"
        done
    } | sort -u >"$created.new"
    cmake --install "$build" --prefix "$prefix" --strip
    mv "$created.new" "$created"
    ;;
uninstall)
    if [ ! -f "$files" ]; then
        echo "Nothing to uninstall: no make install from this tree ($files)."
        exit 0
    fi
    while IFS= read -r file || [ -n "$file" ]; do
        [ -n "$file" ] || continue
        rm -f -- "$root$file"
        echo "-- Removed: $root$file"
    done <"$files"
    # Deepest first; a directory that has gained other files stays.
    if [ -f "$created" ]; then
        sort -r "$created" | while read -r dir; do rmdir -- "$root$dir" 2>/dev/null || true; done
    fi
    rm -f -- "$files" "$created"
    ;;
*)
    echo "usage: $0 install BUILD_DIR PREFIX | uninstall BUILD_DIR" >&2
    exit 2
    ;;
esac
