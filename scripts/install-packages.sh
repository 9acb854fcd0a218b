#!/usr/bin/env bash
# Installs the Debian packages of the named groups that are missing, or older than the
# version the package lists offer, and does nothing (no apt-get at all) when every one is
# there and current:
#
#   scripts/install-packages.sh build test
#
# A group is a list, scripts/packages/<group>.txt: one package a line, '#' starts a comment.
# A second word on a line is what shows the package is there on a system without dpkg (a
# command or a pkg-config module); without one, a command of the package's name, or for
# libX-dev the module X. A new group is a new list.
#
# Statuses: 0 when the packages are there (or were installed); 1 when some are missing and
# cannot be installed from here (the message says the command to run); 2 for a wrong group.
set -euo pipefail
lists=$(cd "$(dirname "$0")" && pwd)/packages

groups() { (cd "$lists" && ls -- *.txt | sed 's/\.txt$//' | paste -sd ' ' -); }

if [ $# -eq 0 ]; then
    echo "usage: $0 GROUP... (groups: $(groups))" >&2
    exit 2
fi
wanted=()
probes=()
for group in "$@"; do
    if [ ! -f "$lists/$group.txt" ]; then
        echo "$0: no package group '$group' (groups: $(groups))" >&2
        exit 2
    fi
    while read -r package probe _; do
        wanted+=("$package")
        probes+=("${probe:-}")
    done < <(sed -e 's/#.*//' "$lists/$group.txt" | grep -v '^[[:space:]]*$')
done

# Without dpkg and apt-get (macOS, or another system) the Debian packages cannot be checked
# or installed: look for what they provide instead, and go on when it is all there; else say
# what to install, and stop.
without_apt() {
    local i package probe not_found=()
    for i in "${!wanted[@]}"; do
        package=${wanted[i]}
        probe=${probes[i]}
        if [ -z "$probe" ]; then
            probe=$package
            [[ "$package" =~ ^lib(.+)-dev$ ]] && probe=${BASH_REMATCH[1]}
        fi
        command -v "$probe" >/dev/null 2>&1 && continue
        command -v pkg-config >/dev/null 2>&1 && pkg-config --exists "$probe" 2>/dev/null &&
            continue
        not_found+=("$package")
    done
    [ ${#not_found[@]} -eq 0 ] && return 0
    echo "There is no apt-get here, and what these Debian packages provide was not found:" \
        "${not_found[*]} (groups: $*)." >&2
    echo "Install the same with this system's package manager; on macOS, for make build," \
        "make run and make test: brew install cmake pkgconf googletest libvterm mpfr" >&2
    echo "then run make again." >&2
    return 1
}
if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    without_apt "$@"
    exit
fi

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done

# The installed packages of which the lists offer a newer version: the page's tests need the
# browsers' current versions, not those of the first install.
outdated() {
    LC_ALL=C apt-cache policy "${wanted[@]}" 2>/dev/null |
        awk '/^[^ ].*:$/ { package = substr($0, 1, length($0) - 1) }
             /^  Installed:/ { version = $2 }
             /^  Candidate:/ { print package, version, $2 }' |
        while read -r package version candidate; do
            [ "$version" != "(none)" ] && [ "$candidate" != "(none)" ] &&
                dpkg --compare-versions "$version" lt "$candidate" && echo "$package"
        done
    return 0
}
mapfile -t upgrades < <(outdated)
[ ${#missing[@]} -eq 0 ] && [ ${#upgrades[@]} -eq 0 ] && exit 0

# The lists are stale when the machine's sources changed after them, or a day after them.
# apt-get update leaves a list the mirror had not changed with its old time; what it always
# touches is the folder it fetches into, lists/partial.
lists_stale() {
    local apt_lists=/var/lib/apt/lists source_list=/etc/apt/sources.list
    local source_parts=/etc/apt/sources.list.d newest sources
    # Where apt keeps them, as it is configured.
    eval "$(apt-config shell apt_lists Dir::State::lists/d source_list Dir::Etc::sourcelist/f \
        source_parts Dir::Etc::sourceparts/d 2>/dev/null)"
    newest=$(find "$apt_lists" -maxdepth 1 \( -name '*Packages*' -o -name partial \) \
        -printf '%T@\n' 2>/dev/null | sort -n | tail -n 1)
    newest=${newest%.*}
    [ -n "$newest" ] || return 0
    [ $(($(date +%s) - newest)) -gt 86400 ] && return 0
    sources=$(find "$source_list" "$source_parts" -maxdepth 1 -type f \
        \( -name '*.list' -o -name '*.sources' \) -printf '%T@\n' 2>/dev/null |
        sort -n | tail -n 1)
    sources=${sources%.*}
    [ -n "$sources" ] && [ "$sources" -gt "$newest" ]
}

# Several builds may share the machine: wait for another apt-get to finish instead of failing.
apt=(apt-get -o DPkg::Lock::Timeout=600)
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo=(sudo)
elif [ ${#missing[@]} -eq 0 ]; then
    # Nothing is missing: an older version is worth a word, not a stop.
    echo "Newer versions of ${upgrades[*]} are in the package lists; as root:" \
        "apt-get install ${upgrades[*]}" >&2
    exit 0
else
    # Nothing here may wait for a password: say the one command to run, and stop.
    command="apt-get install ${missing[*]}${upgrades[*]:+ ${upgrades[*]}}"
    lists_stale && command="apt-get update && $command"
    if command -v sudo >/dev/null 2>&1; then
        echo "Missing packages; install them with: sudo sh -c '$command'" >&2
    else
        echo "Missing packages; run as root: $command" >&2
    fi
    echo "then run make again." >&2
    exit 1
fi

install() {
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y \
        "${missing[@]}" "${upgrades[@]}"
}
update() {
    "${sudo[@]}" "${apt[@]}" update -qq && mapfile -t upgrades < <(outdated)
}
# An install after a fresh update knows every package; one from lists thought fresh may
# still meet a package they lack (a source added the same day): fetch the lists then.
install_current() {
    if lists_stale; then
        update && install
    else
        install || { update && install; }
    fi
}
if [ ${#missing[@]} -gt 0 ]; then
    install_current
elif ! install_current; then
    # Everything is there, only older: with no network, say so and go on.
    echo "Could not upgrade ${upgrades[*]}; going on with the versions installed." >&2
fi
