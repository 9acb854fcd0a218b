#!/usr/bin/env bash
# Installs the Debian packages of the given lists (scripts/packages.txt when none is given)
# that are missing; does nothing when all are there. apt waits for the package database
# while another install on the same machine holds it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- "$here/packages.txt"
mapfile -t wanted < <(cat "$@" | grep -v -e '^#' -e '^[[:space:]]*$')
missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

apt=(apt-get -o DPkg::Lock::Timeout=600)
command=("${apt[@]}" install -y "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
    "${apt[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${command[@]}"
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo "${apt[@]}" update -qq
    sudo DEBIAN_FRONTEND=noninteractive "${command[@]}"
else
    echo "Missing build packages; install them with: sudo ${command[*]}" >&2
    exit 1
fi
