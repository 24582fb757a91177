#!/usr/bin/env bash
# Builds the benchmarks optimised, in ./build-bench, and runs them one after the other.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
cmake --build build-bench -j"$(nproc)" --target benchmarks
for b in build-bench/bench/bench_*; do
    # Only the programs: the build also leaves folders (the *_autogen ones) beside them.
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $b"
    QT_QPA_PLATFORM=offscreen "$b" "$@"
done
