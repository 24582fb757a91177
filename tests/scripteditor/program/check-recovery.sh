#!/usr/bin/env bash
# The real program loses no page: two copies get typed into (one Untitled, one a saved page), are killed
# with SIGKILL and the program is started again. The "Recover Pages" window comes up; each page opens
# with its typed text, modified (closing asks the save question), the saved page under its own path; a
# clean exit leaves no snapshot behind.
# Usage: check-recovery.sh <scriptel program> <scratch folder>
set -uo pipefail
program=$1
scratch=$2

for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
if [ -z "${DISPLAY_READY:-}" ]; then
    rm -rf "$scratch"
    mkdir -p "$scratch"
    DISPLAY_READY=1 exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi

export XDG_STATE_HOME=$scratch/state XDG_CONFIG_HOME=$scratch/config HOME=$scratch/home
export LC_ALL=C.UTF-8 TZ=UTC
unset QT_QPA_PLATFORM
mkdir -p "$XDG_CONFIG_HOME" "$HOME" "$scratch/pages"
# No introduction screen and no ready-made text: the main window comes up empty.
mkdir -p "$XDG_CONFIG_HOME/Scriptel"
printf '[Startup]\nExistance=1\nShowIntro=0\nReadyText=0\nMaximized=0\n' >"$XDG_CONFIG_HOME/Scriptel/Scriptel.conf"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The visible window whose title matches, waited for (at most 30 s); empty when none came.
window_named() {
    timeout 30 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}
no_window_named() {
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]
}
keys() {
    local window=$1
    shift
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.3
    done
}
type_into() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    sleep 0.3
    xdotool type --delay 40 "$2"
}
snapshots() {
    find "$XDG_STATE_HOME/scriptel" -name page.snapshot 2>/dev/null | wc -l
}
# Waits until a snapshot holds the text (at most 30 s): a snapshot of the page as it was earlier may
# already be there.
wait_for_snapshot_holding() {
    for _ in $(seq 150); do
        find "$XDG_STATE_HOME/scriptel" -name page.snapshot -exec grep -qF -- "$1" {} \; -print 2>/dev/null |
            grep -q . && return 0
        sleep 0.2
    done
    return 1
}
start() {
    "$program" >>"$scratch/scriptel.out" 2>&1 &
    pid=$!
}
wait_gone() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || { wait "$1" 2>/dev/null; return 0; }
        sleep 0.2
    done
    return 1
}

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
[ "$failures" -eq 0 ] || { cat "$scratch/scriptel.out"; exit 1; }
echo "recovery checked"
