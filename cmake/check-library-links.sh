#!/bin/sh
# Fails when a layer's library takes a symbol from a library of ours above it: the include rule checked at
# the linker. Each argument is "name=library.a:below1,below2,..." (every library of ours it may use, itself
# included), in any order.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
defined() { nm -g --defined-only "$1" 2>/dev/null | awk 'NF >= 3 { print $3 }' | sort -u; }
for spec in "$@"; do
    name=${spec%%=*}
    rest=${spec#*=}
    defined "${rest%%:*}" > "$work/$name.defs"
done
cat "$work"/*.defs | sort -u > "$work/all.defs"
faults=0
for spec in "$@"; do
    name=${spec%%=*}
    rest=${spec#*=}
    lib=${rest%%:*}
    : > "$work/allowed"
    for below in $(echo "${rest#*:}" | tr ',' ' '); do cat "$work/$below.defs" >> "$work/allowed"; done
    sort -u "$work/allowed" -o "$work/allowed"
    nm -g --undefined-only "$lib" 2>/dev/null | awk '{ print $NF }' | sort -u > "$work/undef"
    # Ours (defined in some library of ours), but in none it may use.
    comm -12 "$work/undef" "$work/all.defs" | comm -23 - "$work/allowed" > "$work/wrong"
    if [ -s "$work/wrong" ]; then
        faults=1
        echo "$name takes from a library above it:"
        c++filt < "$work/wrong" | head -20 | sed 's/^/  /'
    fi
done
[ "$faults" -eq 0 ] && echo "Every library takes only from the layers below it"
exit "$faults"
