#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Crash recovery with the real program on Xvfb: type into two documents,
# kill it (SIGKILL, so no exit sequence runs), start again and accept the
# offer: the documents come back with the typed text, and the file on disk
# is untouched. Kill again, start, decline: the journals are gone.
# Prints "N passed, N failed".
set -u
talvik=$1
xtype=$2
. "$(dirname "$0")/fresh-user.sh"
mkdir -p "$XDG_CONFIG_HOME/Talvik" "$scratch/work"
# No splash and no start-up dialog: the keys go to the documents.
printf '[settings]\nshowsplash=0\nshownewdialog=2\n' > "$XDG_CONFIG_HOME/Talvik/Talvik.ini"
printf 'void() main = {};\r\n' > "$scratch/work/a.qc"
cp "$scratch/work/a.qc" "$scratch/a.orig"
export TALVIK=$talvik XTYPE=$xtype SCRATCH=$scratch

cat > "$scratch/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -u
recovery=$XDG_DATA_HOME/Talvik/Talvik/recovery
journals() { find "$recovery" -name '*.journal' 2>/dev/null | sort; }
waitfor() { # a window title, as xtype takes it
    # A loaded machine may take long to bring the program up.
    for _ in $(seq 1 300); do "$XTYPE" "$1" 2>/dev/null && return 0; sleep 0.2; done; return 1
}
settle() { # journals are written within a few seconds of the last change
    for _ in $(seq 1 150); do [ "$(journals | wc -l)" -ge "$1" ] && break; sleep 0.1; done; sleep 0.5
}

# Run 1: type into a file's document and into a new one, then die.
"$TALVIK" "$SCRATCH/work/a.qc" > "$SCRATCH/run1.log" 2>&1 &
pid=$!
waitfor "Talvik IDE" || echo "run1: no window" >> "$SCRATCH/notes"
sleep 1
"$XTYPE" "Talvik IDE" ctrl:End "text:float added;" ctrl:n "text:second document"
settle 2
journals | wc -l > "$SCRATCH/run1.count"
kill -KILL "$pid"; wait "$pid" 2>/dev/null

# Run 2: the offer comes first; Return takes its default, Yes.
"$TALVIK" > "$SCRATCH/run2.log" 2>&1 &
pid=$!
waitfor "=Talvik" && "$XTYPE" "=Talvik" key:Return || echo "run2: no offer" >> "$SCRATCH/notes"
settle 2
journals | wc -l > "$SCRATCH/run2.count"
mkdir -p "$SCRATCH/restored"
for j in $(journals); do cp "$j" "$SCRATCH/restored/"; done
kill -KILL "$pid"; wait "$pid" 2>/dev/null

# Run 3: decline; then a clean end through SIGTERM.
"$TALVIK" > "$SCRATCH/run3.log" 2>&1 &
pid=$!
waitfor "=Talvik" && "$XTYPE" "=Talvik" key:Escape || echo "run3: no offer" >> "$SCRATCH/notes"
sleep 1
journals | wc -l > "$SCRATCH/run3.count"
kill -TERM "$pid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { echo "run3: hung" >> "$SCRATCH/notes"; kill -KILL "$pid"; }
wait "$pid" 2>/dev/null
find "$recovery" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | wc -l > "$SCRATCH/run3.folders"
INSIDE
chmod +x "$scratch/inside.sh"
timeout 400 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$scratch/inside.sh"

passed=0 failed=0
check() { if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; fi; }
body() { awk 'f { print } /^$/ && !f { f = 1 }' "$1"; } # a journal's text, after its header
restored_with() { # a restored journal whose header holds $1 and whose text is $2
    for j in "$scratch"/restored/*.journal; do
        [ -f "$j" ] || continue
        grep -q -- "$1" "$j" && [ "$(body "$j")" = "$(printf '%b' "$2")" ] && return 0
    done
    return 1
}
check "the killed run left a journal for each changed document" "[ \"\$(cat '$scratch/run1.count' 2>/dev/null)\" = 2 ]"
check "the next run restored both, journaled again" "[ \"\$(cat '$scratch/run2.count' 2>/dev/null)\" = 2 ]"
check "the file's document came back with its path and typed text" \
      "restored_with 'path .*a.qc' 'void() main = {};\r\nfloat added;'"
check "the untitled document came back with its text" "restored_with '^untitled ' 'second document'"
check "nothing was written to the file itself" "cmp -s '$scratch/a.orig' '$scratch/work/a.qc'"
check "declining leaves no journal" "[ \"\$(cat '$scratch/run3.count' 2>/dev/null)\" = 0 ]"
check "a clean end leaves no journal folder" "[ \"\$(cat '$scratch/run3.folders' 2>/dev/null)\" = 0 ]"
check "every step found its window" "[ ! -s '$scratch/notes' ]"
if [ "$failed" -gt 0 ]; then
    echo "--- notes:"; cat "$scratch/notes" 2>/dev/null
    for j in "$scratch"/restored/*.journal; do [ -f "$j" ] && { echo "--- $j"; cat -A "$j"; }; done
    for r in 1 2 3; do echo "--- run $r output:"; cat "$scratch/run$r.log" 2>/dev/null; done
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
