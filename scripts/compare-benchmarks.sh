#!/usr/bin/env bash
# Compares two benchmarks of one program as a ratio that holds still on a shared machine: each benchmark
# runs in a process of its own (so neither inherits the other's heap), 7 repetitions, and the fastest
# repetition counts; the pair is run the given number of rounds. Several build folders (one per version)
# are compared round by round; without any, the benchmarks are built first (build-benchmarks.sh) and
# build-bench is used.
#   bash scripts/compare-benchmarks.sh <program> <benchmark> <baseline> [rounds] [build folder...]
#   bash scripts/compare-benchmarks.sh bench_store Fill_StartUnderTheTrap Fill_QSettingsParse 3
set -euo pipefail
cd "$(dirname "$0")/.."
program=$1
measured=$2
baseline=$3
rounds=${4:-3}
shift $(($# < 4 ? $# : 4))
folders=("$@")
if [ ${#folders[@]} -eq 0 ]; then
    bash scripts/build-benchmarks.sh >/dev/null
    folders=(build-bench)
fi

# Every process on one processor (BENCH_CPU, default 0): on a shared virtual machine the processors are
# not equally fast at any one time, and a benchmark moved from one to another mid-run measures both.
pin=()
command -v taskset >/dev/null && pin=(taskset -c "${BENCH_CPU:-0}")

# The fastest of 7 repetitions of one benchmark, in milliseconds, in a fresh process.
fastest() {
    QT_QPA_PLATFORM=offscreen "${pin[@]}" "$1/bench/$program" --benchmark_filter="^$2(/|\$)" \
        --benchmark_repetitions=7 --benchmark_format=csv 2>/dev/null |
        awk -F, -v name="$2" '
            $1 ~ "^\"" name "(/real_time)?\"$" {
                t = $3
                if ($5 == "us") t /= 1000
                if ($5 == "ns") t /= 1000000
                if ($5 == "s") t *= 1000
                if (best == "" || t < best) best = t
            }
            END { if (best == "") exit 1; printf "%.2f", best }'
}

for round in $(seq "$rounds"); do
    for folder in "${folders[@]}"; do
        a=$(fastest "$folder" "$measured") || { echo "no figure for $measured in $folder" >&2; exit 1; }
        b=$(fastest "$folder" "$baseline") || { echo "no figure for $baseline in $folder" >&2; exit 1; }
        awk -v f="$folder" -v r="$round" -v m="$measured" -v a="$a" -v n="$baseline" -v b="$b" \
            'BEGIN { printf "round %d  %s  %s %.2f ms / %s %.2f ms = %.3fx\n", r, f, m, a, n, b, a / b }'
    done
done
