#!/usr/bin/env bash
# A page named on the command line never replaces a page the user chose to recover. The program is killed
# with unsaved text; started again as `scriptel page.htm` with the introduction screen on, the user opens
# the page offered in Recover Pages, goes on past the introduction screen and answers No to whatever is
# asked, then closes the program and answers No again. The recovered text was shown all along, is still
# offered at the next start, and page.htm is unchanged.
# Usage: check-recovery-outside.sh <scriptel program> <scratch folder>
set -uo pipefail
program=$1
scratch=$2

. "$(dirname "$0")/check-lib.sh"

page=$scratch/pages/page.htm
printf '<P>the page on disk</P>\n' >"$page"
cp "$page" "$scratch/page.before"

start
main=$(window_named '^Scriptel 1\.0 - Untitled\.htm$')
[ -n "$main" ] || { fail "no main window"; finish ""; }
type_into "$main" "typed before the crash"
wait_for_snapshot_holding "typed before the crash" || fail "no snapshot of the typed page"
kill -9 "$pid"
wait "$pid" 2>/dev/null

settings 1
start "$page"
second=$pid
recover=$(window_named '^Recover Pages$')
[ -n "$recover" ] || { fail "the page was not offered"; finish ""; }
keys "$recover" Return # Open
intro=$(window_named '^Scriptel Introduction Screen$')
[ -n "$intro" ] || fail "no introduction screen"
[ -n "$intro" ] && keys "$intro" Return # Go On
main=$(window_named '^Scriptel 1\.0 - Untitled\.htm$')
[ -n "$main" ] || fail "the recovered page is not in the main window"
# Whatever the program says or asks now is answered No (a notice has only OK).
for _ in 1 2 3; do
    box=$(timeout 3 xdotool search --sync --onlyvisible --name '^Scriptel$' 2>/dev/null | head -n 1)
    [ -n "$box" ] || break
    keys "$box" n
    xdotool search --onlyvisible --name '^Scriptel$' 2>/dev/null | grep -qx "$box" && keys "$box" Return
done
[ -n "$(xdotool search --onlyvisible --name '^Scriptel 1\.0 - Untitled\.htm$' 2>/dev/null)" ] ||
    fail "the main window no longer shows the recovered page: $(xdotool search --onlyvisible --name '^Scriptel 1' getwindowname 2>/dev/null)"
cmp -s "$page" "$scratch/page.before" || fail "page.htm changed"

# Closed with No: still offered at the next start.
main=$(window_named '^Scriptel 1\.0 - ')
keys "$main" ctrl+F4
question=$(window_named '^Scriptel$')
[ -n "$question" ] && keys "$question" n
wait_gone "$second" || fail "the program did not end after No"
wait_for_snapshot_holding "typed before the crash" || fail "the recovered text is no longer on disk"
cmp -s "$page" "$scratch/page.before" || fail "page.htm changed"

settings 0
start
third=$pid
window_named '^Recover Pages$' >/dev/null || fail "the recovered page is not offered again"
kill "$third" 2>/dev/null
kill -9 "$second" "$third" 2>/dev/null
finish "a page named on the command line left the recovered page alone"
