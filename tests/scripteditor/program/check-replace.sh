#!/usr/bin/env bash
# Replace by real keys in the real program: a CRLF page with a character outside the basic plane is
# opened, Ctrl+H, "c(a|o)t" replaced by "d\1g" as a regular expression with Replace All, Esc, Ctrl+S: the
# file holds the replaced text with its line ends; one Ctrl+Z and Ctrl+S give back the original bytes.
# Usage: check-replace.sh <scriptel program> <scratch folder>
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
mkdir -p "$XDG_CONFIG_HOME/Scriptel" "$HOME"
# No introduction screen and no ready-made text.
printf '[Startup]\nExistance=1\nShowIntro=0\nReadyText=0\nMaximized=0\n' >"$XDG_CONFIG_HOME/Scriptel/Scriptel.conf"

page=$scratch/page.htm
printf '<P>cat\r\n\xF0\x9F\x98\x80 cot, cut, cat</P>\r\n' >"$page"
cp "$page" "$scratch/original.htm"
printf '<P>dag\r\n\xF0\x9F\x98\x80 dog, cut, dag</P>\r\n' >"$scratch/expected.htm"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
window_named() {
    timeout 30 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}
focus() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    sleep 0.3
}
keys() {
    local window=$1
    shift
    focus "$window"
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.3
    done
}
type_into() {
    focus "$1"
    xdotool type --delay 40 "$2"
    sleep 0.3
}
# Waits until the file holds the bytes of the other (at most 10 s).
wait_for_bytes() {
    for _ in $(seq 50); do
        cmp -s "$1" "$2" && return 0
        sleep 0.2
    done
    return 1
}

"$program" "$page" >"$scratch/scriptel.out" 2>&1 &
pid=$!
main=$(window_named "^Scriptel 1\\.0 - .*page\\.htm\$")
[ -n "$main" ] || { fail "the page did not open"; kill "$pid"; cat "$scratch/scriptel.out"; exit 1; }

keys "$main" ctrl+h
replace=$(window_named '^Replace$')
[ -n "$replace" ] || { fail "Ctrl+H showed no Replace window"; kill "$pid"; exit 1; }
type_into "$replace" 'c(a|o)t'
keys "$replace" Tab
type_into "$replace" 'd\1g'
keys "$replace" alt+x alt+a Escape
[ -z "$(xdotool search --onlyvisible --name '^Replace$' 2>/dev/null)" ] || fail "Esc left the Replace window open"

keys "$main" ctrl+s
wait_for_bytes "$page" "$scratch/expected.htm" ||
    fail "after Replace All and Ctrl+S the page holds: $(od -c "$page" | head -n 5)"

keys "$main" ctrl+z ctrl+s
wait_for_bytes "$page" "$scratch/original.htm" ||
    fail "after one Ctrl+Z and Ctrl+S the page holds: $(od -c "$page" | head -n 5)"

# Saved, so Exit asks nothing.
keys "$main" ctrl+F4
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
if kill -0 "$pid" 2>/dev/null; then
    fail "the program did not end on Exit"
    kill "$pid"
fi
wait "$pid" 2>/dev/null

[ "$failures" -eq 0 ] || { cat "$scratch/scriptel.out"; exit 1; }
echo "replace checked"
