#!/usr/bin/env bash
# Builds the benchmarks optimised, in ./build-bench, and runs them one after the other.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-benchmarks.sh
for b in build-bench/bench/bench_*; do
    # Only the programs: the build also leaves folders (the *_autogen ones) beside them.
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $b"
    QT_QPA_PLATFORM=offscreen "$b" "$@"
done
