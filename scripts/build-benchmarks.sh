#!/usr/bin/env bash
# Installs what is missing and builds the benchmarks optimised, in ./build-bench.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
. scripts/compiler-cache.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
cmake --build build-bench -j"$(nproc)" --target benchmarks
