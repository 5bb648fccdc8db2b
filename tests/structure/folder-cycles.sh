#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when two folders under SRC_DIR include each other, directly or round
# a longer loop: each folder is a layer that may only lean on those below it.
# Usage: folder-cycles.sh SRC_DIR
set -euo pipefail
src="${1:?usage: folder-cycles.sh SRC_DIR}"
cd "$src"

edges="$(mktemp)"
trap 'rm -f "$edges"' EXIT

# One "from to" pair a line for every quoted include of another folder's file.
grep -rHoE --include='*.h' --include='*.cpp' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+/[^"/]+"' . |
    sed -E 's@^\./(.*)/[^/]+:.*"(.*)/[^/"]+"$@\1 \2@; s@^\./[^/]+:.*"(.*)/[^/"]+"$@. \1@' |
    while read -r from to; do
        if [ -d "$to" ] && [ "$to" != "$from" ]; then echo "$from $to"; fi
    done | sort -u >"$edges"

# tsort names every folder of a loop on standard error and fails.
if ! loops="$(tsort "$edges" 2>&1 >/dev/null)" || [ -n "$loops" ]; then
    echo "Folder cycle among the includes of $src:"
    echo "$loops" | sed -n 's/^tsort: //p' | grep -v 'input contains a loop'
    echo "Folder dependencies:"
    sed 's/ / -> /' "$edges"
    exit 1
fi
echo "No folder cycle: $(wc -l <"$edges") folder dependencies checked."
