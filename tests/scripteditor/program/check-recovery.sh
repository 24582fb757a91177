#!/usr/bin/env bash
# The real program loses no page: two copies get typed into (one Untitled, one a saved page), are killed
# with SIGKILL and the program is started again. The "Recover Pages" window comes up; each page opens
# with its typed text, modified (closing asks the save question), the saved page under its own path; a
# clean exit leaves no snapshot behind. What the program keeps there is the user's alone: nobody else can
# enter its folders or read the typed text.
# Usage: check-recovery.sh <scriptel program> <scratch folder>
set -uo pipefail
program=$1
scratch=$2

. "$(dirname "$0")/check-lib.sh"

# Opens the first page the Recover Pages window offers; it must come up under the given title and be
# modified: closing it asks the save question, left open in $question, with its window in $page_window.
open_offered() {
    local recover
    recover=$(window_named '^Recover Pages$')
    [ -n "$recover" ] || { fail "$2 was not offered"; return 1; }
    keys "$recover" Return
    page_window=$(window_named "$1")
    [ -n "$page_window" ] || { fail "$2 did not open as $1"; return 1; }
    keys "$page_window" ctrl+F4
    question=$(window_named '^Scriptel$')
    [ -n "$question" ] || { fail "closing $2 asked nothing"; return 1; }
}

# First copy: typed into Untitled.
start
first=$pid
main=$(window_named '^Scriptel 1\.0 - Untitled\.htm$')
[ -n "$main" ] || { fail "the first copy showed no main window"; exit 1; }
type_into "$main" "untitled words"
wait_for_snapshot_holding "untitled words" || fail "no snapshot of the untitled page"
# Nothing under the state folder is open to the group or others, though the umask would have let it be.
open_to_others=$(find "$XDG_STATE_HOME/scriptel" -perm /077 2>/dev/null)
[ -z "$open_to_others" ] || fail "open to others: $open_to_others"
# Nor can another user read the text, where an ordinary file beside it is readable to them.
if [ "$(id -u)" -eq 0 ] && command -v runuser >/dev/null; then
    printf 'open\n' >"$scratch/readable-by-all"
    if runuser -u nobody -- cat "$scratch/readable-by-all" >/dev/null 2>&1; then
        for file in $(find "$XDG_STATE_HOME/scriptel" -name page.snapshot); do
            ! runuser -u nobody -- cat "$file" >/dev/null 2>&1 || fail "nobody can read $file"
        done
        ! runuser -u nobody -- ls "$XDG_STATE_HOME/scriptel" >/dev/null 2>&1 || fail "nobody can list the state folder"
    else
        echo "note: nobody cannot reach the scratch folder, so what nobody can read is not checked"
    fi
fi
# Out of the way, so that the keys meant for the second copy never reach it (there is no window manager).
xdotool windowunmap --sync "$main"

# Second copy, started while the first runs: nothing to recover. Its page is saved, then typed into.
start
second=$pid
sleep 3
no_window_named '^Recover Pages$' || fail "the second copy offered the running copy's page"
main2=$(xdotool search --sync --onlyvisible --pid "$second" --name '^Scriptel 1\.0' | head -n 1)
type_into "$main2" "<P>saved</P>"
keys "$main2" ctrl+s
save=$(window_named '^Save Document As')
[ -n "$save" ] || { fail "no Save As window"; exit 1; }
type_into "$save" "$scratch/pages/saved.htm"
keys "$save" Return
window_named "^Scriptel 1\\.0 - $scratch/pages/saved\\.htm\$" >/dev/null || fail "the page was not saved"
type_into "$main2" " more"
wait_for_snapshot_holding "<P>saved</P> more" || fail "no snapshot of the saved page"

kill -9 "$first" "$second"
wait "$first" "$second" 2>/dev/null

# Started again: both pages are offered. The newest (the saved page) is first; open it.
start
third=$pid
if open_offered "^Scriptel 1\\.0 - $scratch/pages/saved\\.htm\$" "the saved page"; then
    keys "$question" Escape
    keys "$page_window" ctrl+s
    sleep 1
    [ "$(cat "$scratch/pages/saved.htm")" = "<P>saved</P> more" ] ||
        fail "the recovered saved page holds '$(cat "$scratch/pages/saved.htm")'"
    keys "$page_window" ctrl+F4
    wait_gone "$third" || fail "the program did not end on Exit after saving"
fi

# Started again: the untitled page is still offered; it opens untitled and modified, and is saved on the
# way out.
start
fourth=$pid
if open_offered '^Scriptel 1\.0 - Untitled\.htm$' "the untitled page"; then
    keys "$question" Return # Yes, the default
    save=$(window_named '^Save Document As')
    [ -n "$save" ] && type_into "$save" "$scratch/pages/untitled.htm" && keys "$save" Return
    wait_gone "$fourth" || fail "the program did not end after saving"
    [ "$(cat "$scratch/pages/untitled.htm" 2>/dev/null)" = "untitled words" ] ||
        fail "the recovered untitled page holds '$(cat "$scratch/pages/untitled.htm" 2>/dev/null)'"
fi

# Nothing left behind, and a start finds nothing to offer.
[ "$(snapshots)" -eq 0 ] || fail "$(snapshots) snapshots are left after clean exits"
start
fifth=$pid
window_named '^Scriptel 1\.0 - Untitled\.htm$' >/dev/null
sleep 2
no_window_named '^Recover Pages$' || fail "a Recover Pages window came with nothing to recover"
kill "$fifth"
wait "$fifth" 2>/dev/null

kill -9 "$first" "$second" "$third" "$fourth" 2>/dev/null
finish "recovery checked"
