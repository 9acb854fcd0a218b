#!/usr/bin/env bash
# Installs the page's node modules exactly as web/package-lock.json pins them, when they are
# missing or older than the lock file. No install scripts run: nothing downloads a browser,
# the tests use Debian's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web="$here/../web"
command -v npm >/dev/null 2>&1 || "$here/install-packages.sh" npm
if [ "$web/node_modules/.package-lock.json" -nt "$web/package-lock.json" ]; then
    exit 0
fi
npm ci --prefix "$web" --ignore-scripts --no-audit --no-fund
