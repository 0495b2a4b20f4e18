#!/bin/sh
# The hand-written equivalent of `zelk -kxI bench.ini LIST Bench`: trim the
# list, ask stat about every name (a few processes through xargs), format
# with awk. Writes to standard output.
#   reference.sh LIST WORKFILE
set -e
here=$(dirname "$0")
awk=${AWK:-mawk}
"$awk" -f "$here/trim.awk" "$1" > "$2.names"
xargs -d '\n' stat -c '%s %y' -- < "$2.names" > "$2.stats"
"$awk" -v stats="$2.stats" -f "$here/workload_b.awk" "$2.names"
