#!/usr/bin/env bash
# The .deb as dpkg-deb shows it: its control fields, and its files, laid out as an install
# under /usr with Debian's copyright and changelog.gz.
#   package_contents_test.sh BUILD_DIR SOURCE_DIR VERSION MAINTAINER
set -euo pipefail
build=${1:?build dir} source=${2:?source dir} version=${3:?version} maintainer=${4:?maintainer}
shopt -s nullglob
debs=("$build"/outflow_"$version"_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
    echo "FAIL: expected one outflow_${version}_*.deb in $build (run make package)" >&2
    exit 1
fi
deb=${debs[0]}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
field() { dpkg-deb -f "$deb" "$1"; }

dpkg-deb --info "$deb"
[ "$(field Package)" = outflow ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "Architecture: $(field Architecture)"
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer: $(field Maintainer)"
[ "$(field Section)" = education ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
# From dpkg-shlibdeps: the C library alone, with a least version; the program needs nothing
# of the C++ run-time library.
depends=$(field Depends)
grep -Eq "^libc6 \(>= [^)]+\)$" <<<"$depends" || fail "Depends is not libc6 alone: $depends"
description=$(field Description)
[ "$(head -n1 <<<"$description")" = "teaching program: Bernoulli's equation for a draining tank" ] ||
    fail "Description's summary: $(head -n1 <<<"$description")"
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "no long description: $description"

dpkg-deb --contents "$deb"
# Every entry owned by root, directories 0755 and files 0644 but the program.
while read -r mode owner _ _ _ path; do
    [ "$owner" = root/root ] || fail "$path is owned by $owner"
    case "$mode:$path" in
    d*) [ "$mode" = drwxr-xr-x ] || fail "$path has $mode" ;;
    *:./usr/bin/outflow) [ "$mode" = -rwxr-xr-x ] || fail "$path has $mode" ;;
    *) [ "$mode" = -rw-r--r-- ] || fail "$path has $mode" ;;
    esac
done < <(dpkg-deb --contents "$deb")

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb --extract "$deb" "$root"
"$(dirname "$0")/expect_installed.sh" "$root" /usr "$source" "$build/outflow.1" "$version" \
    changelog.gz copyright || failures=$((failures + 1))
cmp -s "$root/usr/share/doc/outflow/copyright" "$source/packaging/copyright" ||
    fail "copyright differs from packaging/copyright"
# Debian's machine-readable form, whose licence text is LICENSE's, word for word.
copyright="$root/usr/share/doc/outflow/copyright"
head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
grep -qx 'Copyright: [0-9]* the outflow authors' "$copyright" || fail "copyright names no authors"
licence_text() { sed -n '/^Permission is hereby granted/,$p' "$1" | sed 's/^ //; s/^\.$//'; }
cmp -s <(licence_text "$source/LICENSE") <(sed -n '/^License: Expat$/,$p' "$copyright" |
    sed -n '/^ Permission is hereby granted/,$p' | sed 's/^ //; s/^\.$//') ||
    fail "the copyright's licence text is not LICENSE's"
gzip -dc "$root/usr/share/doc/outflow/changelog.gz" >"$root/changelog"
cmp -s "$root/changelog" "$build/changelog" || fail "changelog.gz is not the built changelog"
[ "$(dpkg-parsechangelog -l "$root/changelog" -S Version)" = "$version" ] ||
    fail "the changelog's version is not $version"
[ "$failures" -eq 0 ] && echo "the package holds what it should"
exit $((failures > 0))
