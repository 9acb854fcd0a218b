#!/usr/bin/env bash
# Installs the packages of one list that are missing; does nothing when all are there.
# Without an argument the list is packages.txt, what building and testing need; with one,
# packages-NAME.txt beside it (packages-packaging.txt: building and checking the .deb).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list="$here/packages${1:+-$1}.txt"
mapfile -t wanted < <(grep -v -e '^#' -e '^[[:space:]]*$' "$list")
missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

command="apt-get -o DPkg::Lock::Timeout=600 install -y ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive $command
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
    sudo DEBIAN_FRONTEND=noninteractive $command
else
    echo "Missing build packages; install them with: sudo $command" >&2
    exit 1
fi
