#!/usr/bin/env bash
# Configures and builds both programs and the tests in ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)" "$@"
