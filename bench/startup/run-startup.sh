#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the IDE's start-up against the bare baseline, whole processes,
# interleaved in the same run; prints both medians and their ratio.
# Usage: bench/startup/run-startup.sh [runs] [file]   (from the repository)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-15}
file=${2:-}
ide=build/bin/talvik
baseline=build/bench/startup-baseline
[ -x "$ide" ] && [ -x "$baseline" ] || { echo "build first: scripts/test or cmake --build build" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A fresh user: no splash delay from settings, no start-up dialog, and the
# user's own settings never touched.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_STATE_HOME=$scratch/state
mkdir -p "$XDG_CONFIG_HOME/Talvik"
printf '[settings]\nshowsplash=0\nshownewdialog=2\n' > "$XDG_CONFIG_HOME/Talvik/Talvik.ini"
export TALVIK_QUIT_WHEN_IDLE=1
if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
fi

# Prints "<seconds> <peak KiB>" for one run of the command.
measure() {
    /usr/bin/env python3 - "$@" <<'PY'
import resource, subprocess, sys, time
start = time.perf_counter()
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
elapsed = time.perf_counter() - start
print(f"{elapsed:.4f} {resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss}")
PY
}

args=()
[ -n "$file" ] && args=("$file")
# One warm-up each so both read the libraries from the page cache.
measure "$ide" "${args[@]}" >/dev/null
measure "$baseline" "${args[@]}" >/dev/null
ide_times=() base_times=() ide_mem=0 base_mem=0
for ((i = 0; i < runs; i++)); do
    read -r t m < <(measure "$ide" "${args[@]}"); ide_times+=("$t"); (( m > ide_mem )) && ide_mem=$m
    read -r t m < <(measure "$baseline" "${args[@]}"); base_times+=("$t"); (( m > base_mem )) && base_mem=$m
done
python3 - "${ide_times[*]}" "${base_times[*]}" "$ide_mem" "$base_mem" "$runs" <<'PY'
import statistics, sys
ide = [float(x) for x in sys.argv[1].split()]
base = [float(x) for x in sys.argv[2].split()]
mi, mb = statistics.median(ide), statistics.median(base)
print(f"runs: {sys.argv[5]}")
print(f"talvik median: {mi*1000:.1f} ms, peak RSS {int(sys.argv[3])//1024} MiB")
print(f"baseline median: {mb*1000:.1f} ms, peak RSS {int(sys.argv[4])//1024} MiB")
print(f"ratio (talvik / baseline): {mi/mb:.2f}")
PY
