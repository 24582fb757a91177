#!/usr/bin/env bash
# Configures and builds both programs and the tests in ./build; with CI=true warnings are errors.
# Arguments go to `cmake --build` (for example `--target benchmarks`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
. scripts/compiler-cache.sh
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug -DWARNINGS_AS_ERRORS=$werror "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)" "$@"
