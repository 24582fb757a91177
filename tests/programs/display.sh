# Helpers for the checks that start the programs on a virtual display; sourced, not run.

# The newest visible window whose title matches, waited for (at most 30 s); empty when none came.
window_named() {
    timeout 30 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | tail -n 1
}

# Activates the window and presses the keys one after the other.
keys() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    shift
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.4
    done
}

# The programs started so far ($pids) are ended and waited for.
pids=()
stop_all() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    pids=()
}
