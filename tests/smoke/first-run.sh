#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A newcomer's first minutes with the real program, on a 1600x1000 screen
# and an empty home: the window takes its share of the screen, a file opened
# from outside while it runs lands in it, and an Execute whose engine fails
# says why in the status bar, as a screen reader reads it over AT-SPI.
# Prints "N passed, N failed".
set -u
talvik=$1
xtype=$2
atspi=$3
. "$(dirname "$0")/fresh-user.sh"
command -v dbus-run-session >/dev/null || { echo "dbus-run-session missing (package dbus)"; echo "0 passed, 1 failed"; exit 1; }
export TALVIK=$talvik XTYPE=$xtype ATSPI=$atspi SCRATCH=$scratch
mkdir -p "$scratch/work" "$scratch/quake/id1" "$scratch/quake/mymod/src"
printf 'float handed;\r\n' > "$scratch/work/handed.qc"
# The shareware data only: enough to start the engine, not to run a mod.
printf 'PACK' > "$scratch/quake/id1/pak0.pak"
printf '../progs.dat\r\n' > "$scratch/quake/mymod/src/progs.src"
# The stand-in engine says why it stops, then prints what engines print
# while they shut down, and fails.
printf '#!/bin/sh\necho "Quake 1.09"\necho "Host_Error: stand-in engine: no map named start"\necho "Shutting down..."\necho\nexit 1\n' \
    > "$scratch/quake/engine"
chmod +x "$scratch/quake/engine"

cat > "$scratch/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -u
ini=$XDG_CONFIG_HOME/Talvik/Talvik.ini
note() { echo "$*" >> "$SCRATCH/notes"; }
waitfor() { # a window title, as xtype takes it
    for _ in $(seq 1 300); do "$XTYPE" "$1" 2>/dev/null && return 0; sleep 0.2; done; return 1
}
ended() { # pid seconds
    for _ in $(seq 1 $(($2 * 10))); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; return 1
}
stop() {
    kill -TERM "$1"; ended "$1" 10 || { note "hung"; kill -KILL "$1"; }; wait "$1" 2>/dev/null
}
# A screen reader's view, once its bus runs: the program finds the bus at start.
"$ATSPI" > /dev/null 2>&1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Run 1, the very first: the window's place, then a file handed over.
"$TALVIK" > "$SCRATCH/run1.log" 2>&1 &
pid=$!
waitfor "Talvik IDE" || note "run1: no window"
sleep 1
xwininfo -name "Talvik IDE v4.28" > "$SCRATCH/geometry" 2>&1
[ -S "$XDG_RUNTIME_DIR/talvik-instance" ] && echo yes > "$SCRATCH/socket"
"$TALVIK" "$SCRATCH/work/handed.qc" > "$SCRATCH/second.log" 2>&1 &
second=$!
if ended "$second" 15; then wait "$second"; echo "exit=$?" > "$SCRATCH/second"; else note "second start stayed"; kill -KILL "$second"; fi
sleep 1
stop "$pid"
[ -e "$XDG_RUNTIME_DIR/talvik-instance" ] && note "socket left behind"
cp "$ini" "$SCRATCH/run1.ini"

# Run 2: the project, F5, the game-data question and the command, each
# answered with Return; the engine fails.
sed -i 's/^shownewdialog=.*/shownewdialog=2/' "$ini"
printf 'quakefolder=%s\nquakeengine=engine\nshowsplash=0\n' "$SCRATCH/quake" >> "$ini"
"$TALVIK" "$SCRATCH/quake/mymod/src/progs.src" > "$SCRATCH/run2.log" 2>&1 &
pid=$!
waitfor "Talvik IDE" || note "run2: no window"
sleep 1
"$XTYPE" "Talvik IDE" key:F5
waitfor "=Talvik" || note "run2: no question about the game data"
"$ATSPI" Talvik > "$SCRATCH/question.txt" 2>&1
"$XTYPE" "=Talvik" key:Return
sleep 1
waitfor "=Talvik" || note "run2: no command box"
"$ATSPI" Talvik > "$SCRATCH/command.txt" 2>&1
"$XTYPE" "=Talvik" key:Return
for _ in $(seq 1 150); do
    "$ATSPI" Talvik > "$SCRATCH/after.txt" 2>&1
    grep -q '^status bar.*exited' "$SCRATCH/after.txt" && break
    sleep 0.2
done
stop "$pid"
INSIDE
chmod +x "$scratch/inside.sh"
timeout 240 dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" "$scratch/inside.sh" 2> "$scratch/session.log"

passed=0 failed=0
check() { if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; fi; }
field() { awk -v f="$1" -F: '$1 ~ f { gsub(/ /, "", $2); print $2 }' "$scratch/geometry"; }
ini=$XDG_CONFIG_HOME/Talvik/Talvik.ini
session() { awk '/^\[/{on = tolower($0) == "[session]"; next} on && NF' "$scratch/run1.ini" 2>/dev/null; }
# The engine's run as the relay kept it: its command line comes first.
runlog() { cat "$XDG_DATA_HOME"/Talvik/Talvik/engine/run-*.log 2>/dev/null; }
# The designed 6500 twips of 800x600, that share of 1600x1000, centred.
check "the first window is 867 pixels wide" "[ \"\$(field Width)\" = 867 ]"
check "the first window is 722 pixels high" "[ \"\$(field Height)\" = 722 ]"
check "the first window is centred across" "[ \"\$(field 'Absolute upper-left X')\" = 366 ]"
check "the first window is centred down" "[ \"\$(field 'Absolute upper-left Y')\" = 139 ]"
check "the running program listens on its private socket" "[ -s '$scratch/socket' ]"
check "a second start handed its file over and ended" "grep -qx 'exit=0' '$scratch/second' 2>/dev/null"
check "the handed-over file was open in the running program" "session | grep -qx 'file1=$scratch/work/handed.qc'"
check "the game data question says what is missing" "grep -q 'lacks id1/pak1.pak' '$scratch/question.txt'"
check "the command box offered an example, taken with Return" "runlog | head -1 | grep -q ' -game mymod +map start\$'"
check "the status bar gives the engine's reason" \
      "grep -qx 'status bar	The engine exited with code 1: Host_Error: stand-in engine: no map named start' '$scratch/after.txt'"
check "the Engine tab shows the run" "grep -q '^page tab	Engine' '$scratch/after.txt'"
check "every step found its window" "[ ! -s '$scratch/notes' ]"
if [ "$failed" -gt 0 ]; then
    echo "--- notes:"; cat "$scratch/notes" 2>/dev/null
    echo "--- geometry:"; cat "$scratch/geometry" 2>/dev/null
    for f in question command after; do echo "--- $f (status, labels, texts):"; grep -E '^(status bar|label|text|page tab)' "$scratch/$f.txt" 2>/dev/null | head -20; done
    for r in run1 second run2; do echo "--- $r output:"; cat "$scratch/$r.log" 2>/dev/null; done
    echo "--- settings:"; cat "$ini" 2>/dev/null
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
