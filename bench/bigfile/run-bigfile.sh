#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Opens a generated 20 MB, 500,000-line QuakeC file in the IDE and in the
# bare baseline editor, whole processes in the same run; prints the median
# time ratio and both peak memories against the allowance of four times the
# file size above the baseline.
# Usage: bench/bigfile/run-bigfile.sh [runs]   (from the repository, after a build)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-7}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
file=$scratch/big.qc
python3 bench/bigfile/generate.py "$file"
size=$(stat -c %s "$file")
lines=$(wc -l < "$file")
echo "file: $size bytes, $lines lines"
out=$(bench/startup/run-startup.sh "$runs" "$file")
echo "$out"
ide_mem=$(sed -n 's/^talvik median: .*peak RSS \([0-9]*\) MiB/\1/p' <<<"$out")
base_mem=$(sed -n 's/^baseline median: .*peak RSS \([0-9]*\) MiB/\1/p' <<<"$out")
python3 - "$size" "$ide_mem" "$base_mem" <<'PY'
import sys
size, ide, base = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
above = ide - base
print(f"memory above the baseline: {above} MiB ({above * 1048576 / size:.2f} times the file size; allowed 4)")
PY
