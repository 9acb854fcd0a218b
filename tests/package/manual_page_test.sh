#!/usr/bin/env bash
# The manual page as built: silent under mandoc's strictest lint and groff's warnings, right
# in every locale, and holding the sections a user looks for.
#   manual_page_test.sh MANUAL_PAGE VERSION
set -uo pipefail
page=${1:?manual page} version=${2:?version}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
report=$(mandoc -Tlint -Wall "$page" 2>&1)
status=$?
[ $status -eq 0 ] && [ -z "$report" ] || fail "mandoc -Tlint (status $status):"$'\n'"$report"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "EXIT STATUS" ENVIRONMENT FILES NOTES \
    EXAMPLES; do
    grep -qx "\.SH \"\?$section\"\?" "$page" || fail "no section $section"
done
grep -q "^\.TH OUTFLOW 1 .*\"outflow $version\"" "$page" || fail "the title line lacks version $version"
grep -q '@[A-Z_]*@' "$page" && fail "a template variable is left: $(grep -o '@[A-Z_]*@' "$page" | head -1)"
# One long line per paragraph and no overstrike, so that a phrase is found whole.
rendered=$(mandoc -Tutf8 -Owidth=1000 "$page" | sed 's/.\x08//g')
for needle in NO_COLOR TERM=dumb LC_ALL OUTFLOW_LANGUAGE /dev/tty "decimal point, not a comma" \
    "prefix key of GNU screen(1)" "use Esc there"; do
    grep -qF -- "$needle" <<<"$rendered" || fail "the page does not say '$needle'"
done
# Every letter outside ASCII is a groff escape, with a plain fallback where a device lacks
# it: groff stays silent on every terminal device, and man shows "vysku" where the locale
# cannot show "výšku" and drops no letter.
LC_ALL=C grep -n '[^[:print:][:space:]]' "$page" && fail "the page has bytes outside ASCII"
for device in ascii latin1 utf8; do
    report=$(groff -ww -man -z -T"$device" "$page" 2>&1)
    [ -z "$report" ] || fail "groff -ww -T$device:"$'\n'"$report"
done
for case in "C:Zadajte vysku H=" "C.UTF-8:Zadajte výšku H="; do
    locale=${case%%:*} text=${case#*:}
    shown=$(env LANG="$locale" LC_ALL= MANWIDTH=80 MAN_DISABLE_SECCOMP=1 man -l "$page" 2>&1 >/dev/null)
    [ -z "$shown" ] || fail "man under LANG=$locale says:"$'\n'"$shown"
    env LANG="$locale" LC_ALL= MANWIDTH=80 MAN_DISABLE_SECCOMP=1 man -l "$page" 2>/dev/null |
        grep -qF "($text)" || fail "man under LANG=$locale does not show '$text'"
done
[ "$failures" -eq 0 ] && echo "the manual page is clean"
exit $((failures > 0))
