# What every Debian system has, as debootstrap's smallest variant (minbase) lays it down: the
# essential packages, those of priority required, and apt, which it adds whatever apt's
# priority. The priority is the package's own record (dpkg's) or the archive's: they can
# disagree, as apt 2.6.2 records important where the archive files it as required.
#   on_every_system PACKAGE ESSENTIAL DPKG_PRIORITY ARCHIVE_PRIORITY
on_every_system() {
    [ "$1" = apt ] || [ "$2" = yes ] || [ "$3" = required ] || [ "$4" = required ]
}

# The same for a package by this machine's records: dpkg's for an installed one, the package
# lists' (the candidate's) for any.
on_every_system_here() {
    local package=$1 essential priority filed
    read -r essential priority < <(dpkg-query -W -f='${Essential} ${Priority}\n' "$package" \
        2>/dev/null || true)
    filed=$(LC_ALL=C apt-cache show --no-all-versions "$package" 2>/dev/null |
        sed -n 's/^Priority: //p' | head -n 1)
    on_every_system "$package" "${essential:-no}" "${priority:-}" "${filed:-}"
}
