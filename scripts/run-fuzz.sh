#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer, UBSan) in build-fuzz/ and runs each
# for the given number of seconds, starting from its committed seeds in fuzz/seeds/<target>/.
# New inputs go to build-fuzz/corpus/<target>/, a failing input to build-fuzz/artifacts/.
# Usage: scripts/run-fuzz.sh SECONDS [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: scripts/run-fuzz.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_date fuzz_cint fuzz_stringutil fuzz_commandline fuzz_document fuzz_profile fuzz_snapshot)

# clang with the fuzzer and sanitizer runtimes besides what the build needs.
bash scripts/install-deps.sh clang libclang-rt-dev

. scripts/compiler-cache.sh
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/artifacts
status=0
for t in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$t
    mkdir -p "$corpus"
    log=build-fuzz/$t.log
    echo "== $t: ${seconds}s"
    if ./build-fuzz/"$t" -max_total_time="$seconds" -timeout=10 -max_len=4096 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/"$t"- \
        "$corpus" fuzz/seeds/"$t" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
        echo "   ok: ${runs:-?} inputs in ${took:-?}s, corpus $(find "$corpus" -type f | wc -l) files"
    else
        status=1
        echo "   FAILED, see $log"
        grep -E "ERROR|SUMMARY|runtime error|Test unit written" "$log" | head -20 || true
    fi
done
exit $status
