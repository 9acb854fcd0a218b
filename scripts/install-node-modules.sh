#!/usr/bin/env bash
# Installs the node modules of a folder with a lock file exactly as its package-lock.json pins
# them, when they are missing or older than the lock file: the page's (web/, the default) or
# the macOS build's cross-compiler (packaging/macos/):
#
#   scripts/install-node-modules.sh [FOLDER]
#
# No install scripts run: nothing downloads a browser, the tests use Debian's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=${1:-$here/../web}
command -v npm >/dev/null 2>&1 || "$here/install-packages.sh" npm
if [ "$folder/node_modules/.package-lock.json" -nt "$folder/package-lock.json" ]; then
    exit 0
fi
npm ci --prefix "$folder" --ignore-scripts --no-audit --no-fund
