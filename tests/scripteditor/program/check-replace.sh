#!/usr/bin/env bash
# Replace by real keys in the real program: a CRLF page with a character outside the basic plane is
# opened, Ctrl+H, "c(a|o)t" replaced by "d\1g" as a regular expression with Replace All, Esc, Ctrl+S: the
# file holds the replaced text with its line ends; one Ctrl+Z and Ctrl+S give back the original bytes.
# Usage: check-replace.sh <scriptel program> <scratch folder>
set -uo pipefail
program=$1
scratch=$2

. "$(dirname "$0")/check-lib.sh"

page=$scratch/page.htm
printf '<P>cat\r\n\xF0\x9F\x98\x80 cot, cut, cat</P>\r\n' >"$page"
cp "$page" "$scratch/original.htm"
printf '<P>dag\r\n\xF0\x9F\x98\x80 dog, cut, dag</P>\r\n' >"$scratch/expected.htm"

# Waits until the file holds the bytes of the other (at most 10 s).
wait_for_bytes() {
    for _ in $(seq 50); do
        cmp -s "$1" "$2" && return 0
        sleep 0.2
    done
    return 1
}

start "$page"
main=$(window_named "^Scriptel 1\\.0 - .*page\\.htm\$")
[ -n "$main" ] || { fail "the page did not open"; kill "$pid"; finish; }

keys "$main" ctrl+h
replace=$(window_named '^Replace$')
[ -n "$replace" ] || { fail "Ctrl+H showed no Replace window"; kill "$pid"; finish; }
type_into "$replace" 'c(a|o)t'
keys "$replace" Tab
type_into "$replace" 'd\1g'
keys "$replace" alt+x alt+a Escape
no_window_named '^Replace$' || fail "Esc left the Replace window open"

keys "$main" ctrl+s
wait_for_bytes "$page" "$scratch/expected.htm" ||
    fail "after Replace All and Ctrl+S the page holds: $(od -c "$page" | head -n 5)"

keys "$main" ctrl+z ctrl+s
wait_for_bytes "$page" "$scratch/original.htm" ||
    fail "after one Ctrl+Z and Ctrl+S the page holds: $(od -c "$page" | head -n 5)"

# Saved, so Exit asks nothing.
keys "$main" ctrl+F4
wait_gone "$pid" || { fail "the program did not end on Exit"; kill "$pid"; }
finish "replace checked"
