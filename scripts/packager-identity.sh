#!/usr/bin/env bash
# The packager's "Name <address>", the default Maintainer of the package: the name and address
# Debian's packaging tools take (DEBFULLNAME or NAME, DEBEMAIL or EMAIL), else the user
# building it: the full name of their login and login@host.
set -euo pipefail
login=$(id -un)
name=${DEBFULLNAME:-${NAME:-}}
[ -n "$name" ] || name=$(getent passwd "$login" | cut -d: -f5 | cut -d, -f1)
[ -n "$name" ] || name=$login
address=${DEBEMAIL:-${EMAIL:-}}
if [ -z "$address" ]; then
    host=$(cat /etc/mailname 2>/dev/null || hostname --fqdn 2>/dev/null || hostname)
    address="$login@$host"
fi
echo "$name <$address>"
