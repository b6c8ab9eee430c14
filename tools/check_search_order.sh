#!/bin/sh
# Inside search/ a file includes only files listed before its own name.
cd "$(dirname "$0")/.." || exit 2
order="thread host search_state tt extensions time_control current_line split_point node_entry correction qsearch tree root_moves strength aspiration search"
rank() { i=0; for n in $order; do [ "$n" = "$1" ] && { echo $i; return; }; i=$((i + 1)); done; echo -1; }
status=0
for f in search/*.h search/*.cpp; do
    base=$(basename "$f"); base=${base%.*}
    own=$(rank "$base")
    [ "$own" -ge 0 ] || { echo "$f: not in the order of search/'s files"; status=1; continue; }
    for inc in $(sed -n 's|^#include "search/\([a-z_]*\)\.h".*|\1|p' "$f"); do
        [ "$inc" = "$base" ] && continue
        r=$(rank "$inc")
        if [ "$r" -lt 0 ] || [ "$r" -ge "$own" ]; then
            echo "$f includes search/$inc.h, listed after it"; status=1
        fi
    done
done
exit $status
