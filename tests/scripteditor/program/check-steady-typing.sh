#!/usr/bin/env bash
# Steady typing is not lost: 60 words are typed into the real program for about 25 seconds, never pausing
# long enough for the pause that takes a snapshot, and the program is killed with SIGKILL right after the
# last one. Its snapshot holds every word typed until 5 seconds before the kill.
# Usage: check-steady-typing.sh <scriptel program> <scratch folder>
set -uo pipefail
program=$1
scratch=$2

. "$(dirname "$0")/check-lib.sh"

now() { date +%s.%N; }
# a - b, in seconds with one decimal; and whether a <= b.
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a - b }'; }
not_after() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }

start
main=$(window_named '^Scriptel 1\.0 - Untitled\.htm$')
[ -n "$main" ] || { fail "no main window"; finish ""; }
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
sleep 0.5

# Word n is "wNN "; the time each was sent goes to times[n].
times=()
began=$(now)
for n in $(seq -w 1 60); do
    xdotool type --delay 70 "w$n "
    times+=("$(now)")
    sleep 0.25
done
kill -9 "$pid"
killed=$(now)
wait "$pid" 2>/dev/null

snapshot=$(find "$XDG_STATE_HOME/scriptel" -name page.snapshot | head -n 1)
[ -n "$snapshot" ] || { fail "no snapshot after $(minus "$killed" "$began") s of typing"; finish ""; }
kept=$(tail -n +4 "$snapshot")
# Every word sent 5 s or more before the kill is in the snapshot, in order.
expected=""
lost_from=""
for i in "${!times[@]}"; do
    word=$(printf 'w%02d ' $((i + 1)))
    if not_after "${times[$i]}" "$(minus "$killed" 5)"; then
        expected+=$word
    fi
    if [ -z "$lost_from" ] && [[ "$kept" != *"$word"* ]]; then
        lost_from=${times[$i]}
    fi
done
case "$kept" in
"$expected"*) ;;
*) fail "the snapshot holds '${kept:0:60}...', not every word up to 5 s before the kill ('${expected: -20}')" ;;
esac
typed_for=$(minus "$killed" "$began")
if [ -n "$lost_from" ]; then
    echo "typed for ${typed_for} s; the snapshot lacks what was typed in the last $(minus "$killed" "$lost_from") s"
else
    echo "typed for ${typed_for} s; the snapshot holds every word"
fi
finish "steady typing checked"
