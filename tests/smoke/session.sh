#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Session restore with the real binary on Xvfb: a clean exit (SIGTERM runs
# the exit sequence) stores the open documents, and the next start without a
# file on the command line opens them again, which the following exit
# stores once more. Prints "N passed, N failed".
set -u
talvik=$1
. "$(dirname "$0")/fresh-user.sh"
ini=$XDG_CONFIG_HOME/Talvik/Talvik.ini
src=$scratch/src
mkdir -p "$src"
for name in a b c; do
    for i in $(seq 1 40); do echo "$name$i;"; done > "$src/$name.qc"
done
passed=0 failed=0
check() { if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; fi; }

cat > "$scratch/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
program=$1 scratch=$2
shift 2
"$program" "$@" >> "$scratch/out.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
    [ -f "$XDG_DATA_HOME/applications/talvik.desktop" ] && break
    sleep 0.1
done
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then echo "died" > "$scratch/state"; exit 0; fi
echo "up" > "$scratch/state"
kill -TERM "$pid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "hung" >> "$scratch/state"; kill -KILL "$pid"; fi
wait "$pid"; echo "exit=$?" >> "$scratch/state"
INSIDE
chmod +x "$scratch/inside.sh"
run() { timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$scratch/inside.sh" "$talvik" "$scratch" "$@"; }
# The stored session: the lines of section [session], sorted.
session() { awk '/^\[/{on = tolower($0) == "[session]"; next} on && NF' "$ini" 2>/dev/null | sort; }

# A file opened from the command line is stored at exit.
run "$src/a.qc"
check "the first run exited cleanly" "grep -qx 'exit=0' '$scratch/state'"
check "the exit stored the open file" "session | grep -qx 'file1=$src/a.qc'"
check "the exit stored one document" "session | grep -qx 'count=1'"

# Three documents, their caret lines and the active one, as an exit with
# them open would have left them; the start-up dialog is not wanted here.
expected=$(printf '%s\n' "active=2" "count=3" "file1=$src/a.qc" "file2=$src/b.qc" "file3=$src/c.qc" \
                          "line1=5" "line2=17" "line3=40" "project=" | sort)
awk '/^\[/{on = tolower($0) == "[session]"} !on' "$ini" | sed 's/^shownewdialog=.*/shownewdialog=2/' > "$ini.new"
{ cat "$ini.new"; echo "[session]"; echo "$expected"; } > "$ini"
run
check "the second run exited cleanly" "grep -qx 'exit=0' '$scratch/state'"
check "the second exit stored the same session" "[ \"\$(session)\" = \"\$expected\" ]"
if [ "$failed" -gt 0 ]; then
    echo "--- state:"; cat "$scratch/state" 2>/dev/null; echo "--- program output:"; cat "$scratch/out.log" 2>/dev/null
    echo "--- settings:"; cat "$ini" 2>/dev/null
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
