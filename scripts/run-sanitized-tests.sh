#!/usr/bin/env bash
# Builds both programs and the tests with AddressSanitizer and UBSan in ./build-asan and runs every test
# there through CTest. The first report of either ends the program it comes from, so the test fails.
# Arguments go to ctest (for example `-R grid_tests`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
. scripts/compiler-cache.sh
sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer"
# Compiled with -O1, as the fuzz targets are, so the instrumented tests run faster than unoptimised ones,
# and with line tables only (-g1): the sanitizers' reports keep their file and line, the objects a third.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$sanitize -O1" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
    >/dev/null
cmake --build build-asan -j"$(nproc)"

# Leaks are checked too: Qt's process-wide objects are still reachable at exit, so only a leak of our own
# is reported.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The case of an event due while the editor is open drives the instrumented program on a clock ten times as
# fast (libfaketime) on a real display; here it missed its made-up start once in four runs, with the editor
# closed. It runs in the normal suite; until that miss is understood it is left out here.
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 300 \
    -E '^ExactlyOnce[.]EventDueWhileTheEditorIsOpenRunsOnceAfterItCloses$' "$@"
