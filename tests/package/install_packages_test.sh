#!/usr/bin/env bash
# scripts/install-packages.sh on a machine of stand-ins: dpkg-query, apt-cache, apt-config,
# apt-get, id and sudo that read and record files of a scratch folder, so that each case sets
# what is installed, what the package lists offer, how old they are and who runs it, and
# checks which apt-get calls were made, what was said and the status. Then the same script
# where there is no apt-get at all, the tools found or not.
#   install_packages_test.sh SOURCE_DIR
set -uo pipefail
source=${1:?source dir}
script=$source/scripts/install-packages.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

fakes=$scratch/fakes
mkdir -p "$fakes"
stub() { printf '#!/usr/bin/env bash\n%s\n' "$2" >"$fakes/$1" && chmod +x "$fakes/$1"; }
# state/installed and state/offered: "package version" lines.
stub dpkg-query 'package=${!#}
grep -q "^$package " "$STATE/installed" && printf installed || exit 1'
stub apt-cache 'shift
for package in "$@"; do
    installed=$(awk -v p="$package" '\''$1 == p { print $2 }'\'' "$STATE/installed")
    offered=$(awk -v p="$package" '\''$1 == p { print $2 }'\'' "$STATE/offered")
    [ -n "$offered" ] || continue
    printf "%s:\n  Installed: %s\n  Candidate: %s\n" "$package" "${installed:-(none)}" "$offered"
done'
stub apt-config 'echo "apt_lists='\''$STATE/lists'\''"
echo "source_list='\''$STATE/sources.list'\''"
echo "source_parts='\''$STATE/sources.list.d'\''"'
stub apt-get 'args="$*"
echo "apt-get ${args/-o DPkg::Lock::Timeout=600 /}" >>"$STATE/calls"
case " $* " in
    *" update "*) touch "$STATE/lists/partial" ;;
    *" install "*) [ ! -e "$STATE/install-fails" ] || exit 100 ;;
esac'
stub id 'echo "$UID_SEEN"'
stub sudo 'exit 1'

# One case: the lists' age ("fresh", "old" or "behind" the sources), who runs it, what is
# installed and offered, the groups asked for, and "fails" where an install fails.
run_case() {
    local name=$1 lists=$2 uid=$3 installed=$4 offered=$5 groups=$6 fails=${7:-}
    export STATE=$scratch/$name UID_SEEN=$uid
    mkdir -p "$STATE/lists/partial" "$STATE/sources.list.d" "$STATE/packages"
    tr ',' '\n' <<<"$installed" >"$STATE/installed"
    tr ',' '\n' <<<"$offered" >"$STATE/offered"
    : >"$STATE/calls"
    touch "$STATE/sources.list"
    case $lists in
        fresh) touch -d '1 hour ago' "$STATE/sources.list" ;;
        old) touch -d '2 days ago' "$STATE/lists/partial" "$STATE/sources.list" ;;
        behind) touch -d '1 hour ago' "$STATE/lists/partial" ;;
    esac
    rm -f "$STATE/install-fails"
    [ -z "$fails" ] || touch "$STATE/install-fails"
    # The project's scripts with groups of this test's own.
    mkdir -p "$STATE/scripts/packages"
    cp "$script" "$STATE/scripts/"
    printf 'tool\n' >"$STATE/scripts/packages/one.txt"
    printf '# a comment\nbrowser\nlibthing-dev\n' >"$STATE/scripts/packages/two.txt"
    output=$(PATH=$fakes:$PATH "$STATE/scripts/install-packages.sh" $groups 2>&1)
    status=$?
    calls=$(cat "$STATE/calls")
}
expect() {
    local name=$1 want_status=$2 want_calls=$3 want_said=${4:-}
    [ "$status" = "$want_status" ] || fail "$name: status $status, not $want_status ($output)"
    [ "$calls" = "$want_calls" ] ||
        fail "$name: apt-get calls"$'\n'"$calls"$'\n'"not"$'\n'"$want_calls"
    [ -z "$want_said" ] || grep -qF -- "$want_said" <<<"$output" ||
        fail "$name: does not say '$want_said': $output"
}

all="tool 1.0,browser 140,libthing-dev 2"
run_case current fresh 0 "$all" "$all" "one two"
expect current 0 ""
run_case current-old-lists old 0 "$all" "$all" "one two"
expect current-old-lists 0 ""
run_case missing fresh 0 "tool 1.0" "$all" "one two"
expect missing 0 "apt-get install -y browser libthing-dev"
run_case missing-old-lists old 0 "" "$all" "one"
expect missing-old-lists 0 "apt-get update -qq"$'\n'"apt-get install -y tool"
run_case missing-behind-sources behind 0 "" "$all" "one"
expect missing-behind-sources 0 "apt-get update -qq"$'\n'"apt-get install -y tool"
run_case outdated fresh 0 "$all" "tool 1.0,browser 153,libthing-dev 2" "one two"
expect outdated 0 "apt-get install -y browser"
# An older version is kept when the lists know of no newer one, and a newer installed one
# is no upgrade.
run_case newer-installed fresh 0 "tool 1.1,browser 153,libthing-dev 2" "$all" "one two"
expect newer-installed 0 ""
run_case outdated-offline fresh 0 "$all" "tool 1.0,browser 153,libthing-dev 2" "two" fails
expect outdated-offline 0 "apt-get install -y browser"$'\n'"apt-get update -qq"$'\n'"apt-get install -y browser" \
    "Could not upgrade browser"
run_case missing-offline fresh 0 "tool 1.0" "$all" "two" fails
[ "$status" != 0 ] || fail "missing-offline: a failed install of missing packages passed"
run_case not-root fresh 1000 "tool 1.0" "$all" "one two"
expect not-root 1 "" "sudo sh -c 'apt-get install browser libthing-dev'"
run_case not-root-old-lists old 1000 "" "$all" "one"
expect not-root-old-lists 1 "" "sudo sh -c 'apt-get update && apt-get install tool'"
run_case not-root-outdated fresh 1000 "$all" "tool 1.0,browser 153,libthing-dev 2" "two"
expect not-root-outdated 0 "" "Newer versions of browser"
run_case wrong-group fresh 0 "$all" "$all" "one three"
expect wrong-group 2 "" "no package group 'three'"

# No apt-get and no dpkg: the tools are looked for as commands, and a libX-dev as the
# pkg-config module X. A PATH of the basic tools alone, the others added as a case needs.
bare=$scratch/bare
mkdir -p "$bare"
for tool in bash env sed grep awk cat ls paste dirname mkdir; do
    ln -s "$(command -v "$tool")" "$bare/$tool"
done
bare_case() {
    local name=$1
    shift
    rm -f "$bare/tool" "$bare/browser" "$bare/pkg-config"
    for present in "$@"; do
        printf '#!/bin/sh\n[ "$1" != --exists ] || [ "$2" = thing ]\n' >"$bare/$present"
        chmod +x "$bare/$present"
    done
    output=$(PATH=$bare "$scratch/current/scripts/install-packages.sh" one two 2>&1)
    status=$?
}
bare_case everything tool browser pkg-config
[ "$status" = 0 ] && [ -z "$output" ] ||
    fail "no apt-get, every tool there: status $status, said '$output'"
bare_case no-library tool browser
[ "$status" = 1 ] || fail "no apt-get, a library not found: status $status"
grep -qF 'not found: libthing-dev' <<<"$output" ||
    fail "no apt-get: does not name the library not found: $output"
grep -qF 'brew install' <<<"$output" || fail "no apt-get: no Homebrew command: $output"
bare_case no-tool browser pkg-config
grep -qF 'not found: tool' <<<"$output" && [ "$status" = 1 ] ||
    fail "no apt-get, a command not found: status $status, said '$output'"

[ "$failures" -eq 0 ] && echo "the package step installs, upgrades, refreshes and stops as it should"
exit $((failures > 0))
