#!/usr/bin/env bash
# Installs the missing Debian packages of the named groups, and does nothing (no apt-get at
# all) when every one is there:
#
#   scripts/install-packages.sh build test
#
# A group is a list, scripts/packages/<group>.txt: one package a line, '#' starts a comment.
# A new group is a new list.
set -euo pipefail
lists=$(cd "$(dirname "$0")" && pwd)/packages

groups() { (cd "$lists" && ls -- *.txt | sed 's/\.txt$//' | paste -sd ' '); }

if [ $# -eq 0 ]; then
    echo "usage: $0 GROUP... (groups: $(groups))" >&2
    exit 2
fi
wanted=()
for group in "$@"; do
    if [ ! -f "$lists/$group.txt" ]; then
        echo "$0: no package group '$group' (groups: $(groups))" >&2
        exit 2
    fi
    mapfile -t -O "${#wanted[@]}" wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' \
        "$lists/$group.txt" | grep -v '^$')
done

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Several builds may share the machine: wait for another apt-get to finish instead of failing.
apt=(apt-get -o DPkg::Lock::Timeout=600)
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo=(sudo)
else
    # Nothing here may wait for a password: say the one command to run, and stop.
    command="apt-get install ${missing[*]}"
    if command -v sudo >/dev/null 2>&1; then
        echo "Missing packages; install them with: sudo $command" >&2
    else
        echo "Missing packages; run as root: $command" >&2
    fi
    echo "then run make again." >&2
    exit 1
fi
install() {
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y "${missing[@]}"
}
# The package lists are fetched only when they do not know a package yet (on a fresh
# machine they are empty).
if ! install; then
    "${sudo[@]}" "${apt[@]}" update -qq
    install
fi
