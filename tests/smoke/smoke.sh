#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real binary on Xvfb with a fresh user, checks that it comes up
# and that a clean exit through SIGTERM runs the exit sequence (which writes
# the exit keys), then the same through File > Exit is covered by the widget
# tests. Prints "N passed, N failed".
set -u
talvik=$1
. "$(dirname "$0")/fresh-user.sh"
ini=$XDG_CONFIG_HOME/Talvik/Talvik.ini
passed=0 failed=0
check() { if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; fi; }

# Inside the X server: start, wait until the window exists, send SIGTERM, wait.
cat > "$scratch/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
"$1" > "$2/out.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
    # The load sequence registers the file types first: the window is up
    # once the desktop file is there and the process still runs.
    [ -f "$XDG_DATA_HOME/applications/talvik.desktop" ] && break
    sleep 0.1
done
sleep 1
if ! kill -0 "$pid" 2>/dev/null; then echo "died" > "$2/state"; exit 0; fi
echo "up" > "$2/state"
kill -TERM "$pid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "hung" >> "$2/state"; kill -KILL "$pid"; fi
wait "$pid"; echo "exit=$?" >> "$2/state"
INSIDE
chmod +x "$scratch/inside.sh"
timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" "$scratch/inside.sh" "$talvik" "$scratch"

check "the program came up on the X server" "grep -qx up '$scratch/state'"
check "SIGTERM ended it cleanly" "grep -qx 'exit=0' '$scratch/state'"
check "the exit sequence wrote windowstate" "grep -qi '^windowstate=' '$ini' 2>/dev/null"
check "the exit sequence wrote warninglevel=2" "grep -qi '^warninglevel=2' '$ini' 2>/dev/null"
check "the exit sequence wrote shownewdialog" "grep -qi '^shownewdialog=' '$ini' 2>/dev/null"
check "the exit sequence wrote the placement" "grep -qi '^mainleft=' '$ini' 2>/dev/null"
check "the first-run marker was written" "grep -qi '^showblank=1' '$ini' 2>/dev/null"
if [ "$failed" -gt 0 ]; then
    echo "--- state:"; cat "$scratch/state" 2>/dev/null; echo "--- program output:"; cat "$scratch/out.log" 2>/dev/null
    echo "--- settings:"; cat "$ini" 2>/dev/null
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
