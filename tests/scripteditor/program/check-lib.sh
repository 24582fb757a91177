# What the checks of the real program on a virtual display share: sourced by check-*.sh, which name the
# program in $program and a scratch folder in $scratch. A check runs itself again under xvfb-run, with its
# own state, settings and home folders, the C locale and UTC, and the umask most desktops have (022).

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

umask 022
export XDG_STATE_HOME=$scratch/state XDG_CONFIG_HOME=$scratch/config HOME=$scratch/home
export LC_ALL=C.UTF-8 TZ=UTC
unset QT_QPA_PLATFORM
mkdir -p "$XDG_CONFIG_HOME/Scriptel" "$HOME" "$scratch/pages"

# The start-up settings: introduction screen (1 or 0); never the ready-made text, so the window starts empty.
settings() {
    printf '[Startup]\nExistance=1\nShowIntro=%s\nReadyText=0\nMaximized=0\n' "$1" \
        >"$XDG_CONFIG_HOME/Scriptel/Scriptel.conf"
}
settings 0

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# Ends the check: its result, with what the program printed when it failed.
finish() {
    [ "$failures" -eq 0 ] || { cat "$scratch/scriptel.out" 2>/dev/null; exit 1; }
    echo "$1"
    exit 0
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
# Starts the program with the given arguments; its process in $pid.
start() {
    "$program" "$@" >>"$scratch/scriptel.out" 2>&1 &
    pid=$!
}
wait_gone() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || { wait "$1" 2>/dev/null; return 0; }
        sleep 0.2
    done
    return 1
}
