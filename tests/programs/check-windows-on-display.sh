#!/usr/bin/env bash
# Every window of both programs, opened from the keyboard on a virtual 1280 x 800 display with a real window
# manager (openbox, whose frames and title bars the offscreen tests can only estimate), at 2x (SCALES="1 2"
# for both scales): each window's frame must lie wholly on the screen. With a fourth argument, pictures of
# the run history and of the Open dialogs at 2x are saved into that folder.
# Usage: check-windows-on-display.sh <zvcron program> <scriptel program> <scratch folder> [picture folder]
set -uo pipefail
zvcron=$1
scriptel=$2
scratch=$3
pictures=${4:-}

for tool in xvfb-run xdotool openbox xwininfo xprop; do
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

export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state WINDIR=$scratch/windows
export LC_ALL=C.UTF-8 TZ=UTC
unset QT_QPA_PLATFORM
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME/zvcron" "$WINDIR"
# A desktop colour scheme to look at the windows in (KDEGLOBALS names a kdeglobals file; the caller sets
# XDG_CURRENT_DESKTOP=KDE for Qt to read it).
[ -n "${KDEGLOBALS:-}" ] && cp "$KDEGLOBALS" "$XDG_CONFIG_HOME/kdeglobals"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

openbox >"$scratch/openbox.out" 2>&1 &
wm=$!
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

. "$(dirname "$0")/display.sh"
trap 'stop_all; kill $wm 2>/dev/null' EXIT

# The window's frame as the window manager draws it (client area grown by _NET_FRAME_EXTENTS) must lie inside
# the screen; openbox has no panel, so its available area is the whole screen.
check_frame() {
    local what=$1 title=$2 window
    window=$(window_named "$title")
    if [ -z "$window" ]; then
        fail "$what ($scale x): no window named '$title'"
        return 1
    fi
    sleep 0.6 # the frame extents arrive once the window manager has framed it
    local info x y w h left=0 right=0 top=0 bottom=0
    info=$(xwininfo -id "$window")
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    w=$(awk '/Width:/ {print $2}' <<<"$info")
    h=$(awk '/Height:/ {print $2}' <<<"$info")
    read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null |
        sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)/\1 \2 \3 \4/p')
    left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
    local fx=$((x - left)) fy=$((y - top)) fw=$((w + left + right)) fh=$((h + top + bottom))
    echo "$what ($scale x): frame ${fx},${fy} ${fw}x${fh}"
    if [ "$fx" -lt 0 ] || [ "$fy" -lt 0 ] || [ $((fx + fw)) -gt 1280 ] || [ $((fy + fh)) -gt 800 ]; then
        fail "$what ($scale x): frame ${fx},${fy} ${fw}x${fh} is not inside the 1280x800 screen"
    fi
    shown=$window
}
picture() {
    if [ -n "$pictures" ] && [ "$scale" = 2 ] && command -v import >/dev/null; then
        mkdir -p "$pictures"
        import -window root "$pictures/${PICTURE_PREFIX:-}$1"
    fi
}

# A schedule with two events, and a run history with failed and finished runs.
cp "$zvcron" "$scratch/chronodesk"
{
    printf '[Globals]\nMaxEventID=2\n[EventList]\n'
    printf 'Event1=Daily at 10:30 AM run /opt/zentrova/engine/zv.exe START(/srv/missions/NIGHTLY-BACKUP.MIS,/srv/missions/WEEKLY-REPORT.MIS) HANGUP\n'
    printf 'Event2=Daily at 11:00 AM run /usr/local/bin/backup-site\n'
    for n in 1 2; do
        printf '[Event%s]\nProgram=/bin/true\nCommandLine=\nFrequency=DAILY\nStartTime=10:30 AM\nStartDate=6/22/1997\nLastRun=0\n' "$n"
    done
} >"$scratch/chronodesk.ini"
for n in $(seq 30); do
    printf '1997-06-22T10:30:00Z\tEvent1\t/opt/zentrova/engine/zv.exe\tSTART(NIGHTLY.MIS)\tstarted\t\n'
    printf '1997-06-22T10:30:00Z\tEvent1\t/opt/zentrova/engine/zv.exe\tSTART(NIGHTLY.MIS)\texit 3\t1997-06-22T10:31:00Z\n'
    printf '1997-06-22T11:00:00Z\tEvent2\t/usr/local/bin/backup-site\t\tstarted\t\n'
    printf '1997-06-22T11:00:00Z\tEvent2\t/usr/local/bin/backup-site\t\texit 0\t1997-06-22T11:02:00Z\n'
done >"$XDG_STATE_HOME/zvcron/runs.tsv"
mkdir -p "$XDG_CONFIG_HOME/Scriptel"

for scale in ${SCALES:-2}; do
    export QT_SCALE_FACTOR=$scale

    "$scratch/chronodesk" >>"$scratch/zvcron.out" 2>&1 &
    pids+=($!)
    if check_frame "main window" '^Zentrova Chronodesk:  '; then
        main=$shown
        keys "$main" alt+n
        if check_frame "event editor" '^Schedule Event'; then
            editor=$shown
            keys "$editor" alt+t
            check_frame "schedule time dialog" '^Schedule Time' && keys "$shown" Escape
            keys "$editor" alt+w
            check_frame "folder picker" '^Select Path$' && keys "$shown" Escape
            keys "$editor" alt+b
            check_frame "program file dialog" '^Open$' && { picture chronodesk-browse-2x.png; keys "$shown" Escape; }
            keys "$editor" Escape
        fi
        # The list's menu (the list has the focus): Run History.
        keys "$main" Menu h
        check_frame "run history" '^Run History$' && { picture chronodesk-run-history-2x.png; keys "$shown" Escape; }
    fi
    stop_all

    printf '[Startup]\nExistance=1\nShowIntro=1\nReadyText=1\nMaximized=0\n' >"$XDG_CONFIG_HOME/Scriptel/Scriptel.conf"
    "$scriptel" >>"$scratch/scriptel.out" 2>&1 &
    pids+=($!)
    if check_frame "introduction screen" '^Scriptel Introduction Screen$'; then
        keys "$shown" alt+g
    fi
    if check_frame "main window" '^Scriptel 1\.0 - Untitled\.htm$'; then
        main=$shown
        keys "$main" ctrl+o
        check_frame "Open dialog" '^Open Document' && { picture scriptel-open-2x.png; keys "$shown" Escape; }
        keys "$main" F12
        check_frame "Save As dialog" '^Save Document As' && keys "$shown" Escape
        keys "$main" alt+o f
        check_frame "font dialog" '^Select Font$' && keys "$shown" Escape
        keys "$main" alt+o p
        check_frame "Preferences" '^Preferences$' && keys "$shown" Escape
        keys "$main" ctrl+f
        check_frame "Find" '^Find\.\.\.$' && keys "$shown" Escape
        keys "$main" alt+t c
        check_frame "Conditions Wizard" '^Conditions Wizard$' && keys "$shown" Escape
        keys "$main" alt+t d
        check_frame "Date Time Wizard" '^Date Time Wizard$' && keys "$shown" Escape
    fi
    stop_all
done

[ "$failures" -eq 0 ] || {
    cat "$scratch/zvcron.out" "$scratch/scriptel.out" 2>/dev/null | tail -20
    exit 1
}
echo "every window on the screen"
