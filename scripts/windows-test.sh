#!/usr/bin/env bash
# The tests of make windows-test, once both builds are there: the cross-compiled unit tests
# under wine (ctest --preset windows), then build-windows/outflow.exe under wine in a
# pseudo-terminal (build/tests/windows_e2e_tests). Wine runs in a prefix of its own under
# build-windows/, made on first use, with one server for the whole run, and that server alone
# is stopped at the end.
#   scripts/windows-test.sh [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-4}
export WINEPREFIX=$root/build-windows/wine-prefix
export WINEDEBUG=-all
# No window of wine's own: its console programs run on the terminal they were started from.
unset DISPLAY WAYLAND_DISPLAY

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "windows-test: making the wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
# Nor a display driver: Debian 13's wine would try Wayland's even with no display named, and
# where XDG_RUNTIME_DIR is not set (under su -, say) the Wayland library prints an error onto
# the terminal under test. The prefix's own setting, made once.
if ! grep -qF '"Graphics"="null"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    wineserver -w
fi
# Nor a crash dialog: with no display to show it on, wine's debugger would wait on it for ever
# after a crash that nothing handles, which one test makes on purpose; the debugger then writes
# its backtrace and the process ends.
if ! grep -qF '"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg" 2>/dev/null; then
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wineserver -w
fi
# wineserver -k stops the server of $WINEPREFIX, and no other. A server already running there
# (a run that was interrupted) serves this one too.
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p 2>/dev/null || true
# The first program wine starts in a prefix also starts the prefix's own services; several
# first programs at once can hang there, so one that does nothing goes first, alone.
wine cmd /c exit 0 || true

cd "$root"
ctest --preset windows -j "$jobs"
OUTFLOW_WINDOWS_BUILD=$root/build-windows "$root/build/tests/windows_e2e_tests"
