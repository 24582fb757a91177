#!/usr/bin/env bash
# The two programs' command lines, against the built executables: --help and --version answer on standard
# output with code 0 and no window (no display is needed), an unknown option gets the usage on standard
# error and code 2; on a virtual display `zvcron DESIGNMODE` and `scriptel FILE` start as before, and --help
# answers even while another zvcron runs on the same schedule file (it takes no single-copy lock).
# Usage: check-command-line.sh <zvcron program> <scriptel program> <scratch folder>
set -uo pipefail
zvcron=$1
scriptel=$2
scratch=$3

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# One run with no display at all: code, standard output and standard error.
run_bare() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
        XDG_STATE_HOME="$scratch/state" XDG_RUNTIME_DIR= "$@" >"$scratch/out" 2>"$scratch/err"
}

# expect <code> <what standard output starts with, or -> <what standard error holds, or -> <program> <args...>
expect() {
    local code=$1 out=$2 err=$3
    shift 3
    run_bare "$@"
    local got=$?
    [ "$got" -eq "$code" ] || fail "$* ended with $got, not $code ($(head -c 200 "$scratch/err"))"
    if [ "$out" = - ]; then
        [ ! -s "$scratch/out" ] || fail "$* wrote to standard output: $(head -c 200 "$scratch/out")"
    else
        [ "$(head -c ${#out} "$scratch/out")" = "$out" ] || fail "$* wrote '$(head -c 200 "$scratch/out")'"
    fi
    if [ "$err" = - ]; then
        [ ! -s "$scratch/err" ] || fail "$* wrote to standard error: $(head -c 200 "$scratch/err")"
    else
        grep -qF -- "$err" "$scratch/err" || fail "$* did not say '$err' on standard error: $(head -c 200 "$scratch/err")"
        grep -q '^Usage: ' "$scratch/err" || fail "$* gave no usage on standard error"
    fi
}

if [ -z "${DISPLAY_READY:-}" ]; then
    rm -rf "$scratch"
    mkdir -p "$scratch/home" "$scratch/config" "$scratch/state"

    expect 0 "Usage: zvcron [DESIGNMODE]" - "$zvcron" --help
    expect 0 "Usage: zvcron [DESIGNMODE]" - "$zvcron" DESIGNMODE --help
    expect 0 "zvcron (Chronodesk) 1.0" - "$zvcron" --version
    expect 2 - "zvcron: unknown option '--bogus'" "$zvcron" --bogus
    expect 2 - "zvcron: unknown option '-x'" "$zvcron" DESIGNMODE -x
    expect 0 "Usage: scriptel [FILE]" - "$scriptel" --help
    expect 0 "Usage: scriptel [FILE]" - "$scriptel" page.htm -h
    expect 0 "scriptel (Scriptel) 1.0" - "$scriptel" --version
    expect 2 - "scriptel: unknown option '--bogus'" "$scriptel" --bogus page.htm
    left=$(find "$scratch/state" "$scratch/config" "$scratch/home" -mindepth 1)
    [ -z "$left" ] || fail "an answer left files behind: $left"

    for tool in xvfb-run xdotool; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is missing (scripts/install-deps.sh installs it); the answers without a display passed"
            [ "$failures" -eq 0 ] || exit 1
            exit 77
        fi
    done
    [ "$failures" -eq 0 ] || exit 1
    DISPLAY_READY=1 exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi

export XDG_STATE_HOME=$scratch/state XDG_CONFIG_HOME=$scratch/config HOME=$scratch/home WINDIR=$scratch/windows
export LC_ALL=C.UTF-8 TZ=UTC
unset QT_QPA_PLATFORM
mkdir -p "$WINDIR" "$scratch/pages"

. "$(dirname "$0")/display.sh"
trap stop_all EXIT

# zvcron with the switch, from a copy of its own (the schedule file follows the program's name and folder).
cp "$zvcron" "$scratch/chronodesk"
"$scratch/chronodesk" DESIGNMODE >>"$scratch/zvcron.out" 2>&1 &
pids+=($!)
[ -n "$(window_named '^Zentrova Chronodesk:  ')" ] || fail "zvcron DESIGNMODE showed no main window"
# While it runs, --help on the same schedule file still answers, and the running copy stays.
"$scratch/chronodesk" --help >"$scratch/out" 2>"$scratch/err"
code=$?
[ "$code" -eq 0 ] && grep -q '^Usage: zvcron' "$scratch/out" ||
    fail "--help beside a running copy ended with $code and wrote '$(head -c 200 "$scratch/out")'"
kill -0 "${pids[0]}" 2>/dev/null || fail "the running copy ended"

# scriptel with a file, and with a file whose name starts with a dash after "--".
mkdir -p "$XDG_CONFIG_HOME/Scriptel"
printf '[Startup]\nExistance=1\nShowIntro=0\nReadyText=0\nMaximized=0\n' >"$XDG_CONFIG_HOME/Scriptel/Scriptel.conf"
printf '<P>page</P>\n' >"$scratch/pages/page.htm"
printf '<P>dash</P>\n' >"$scratch/pages/-dash.htm"
"$scriptel" "$scratch/pages/page.htm" >>"$scratch/scriptel.out" 2>&1 &
pids+=($!)
[ -n "$(window_named "^Scriptel 1\\.0 - $scratch/pages/page\\.htm\$")" ] || fail "scriptel FILE did not open the file"
(cd "$scratch/pages" && exec "$scriptel" -- -dash.htm) >>"$scratch/scriptel.out" 2>&1 &
pids+=($!)
[ -n "$(window_named "^Scriptel 1\\.0 - $scratch/pages/-dash\\.htm\$")" ] ||
    fail "scriptel -- -dash.htm did not open the file"

stop_all
[ "$failures" -eq 0 ] || {
    cat "$scratch/zvcron.out" "$scratch/scriptel.out" 2>/dev/null
    exit 1
}
echo "command lines checked"
