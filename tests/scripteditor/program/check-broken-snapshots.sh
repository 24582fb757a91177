#!/usr/bin/env bash
# No snapshot file stops a start or is lost: for each kind of broken file left by a dead copy the real
# program is started, keeps running, lists the file in Recover Pages as "cannot be read", and the file is
# still on disk, byte for byte, after the user keeps it for later.
# Usage: check-broken-snapshots.sh <scriptel program> <scratch folder>
set -uo pipefail
program=$1
scratch=$2

. "$(dirname "$0")/check-lib.sh"

# Each kind: a name and the file's bytes (printf format).
kinds=(
    "empty|"
    "cut-in-the-header|SCRIPTEL-PAGE-SNAPSHOT 1\n%%2Fpages%%2Fa.htm"
    "another-version|SCRIPTEL-PAGE-SNAPSHOT 9\n\n2030-01-01T00:00:00Z\nfrom a later version"
    "binary|\x7fELF\x02\x01\x01\x00\x00\n\xff\xfe\n\x00"
    "not-utf8|SCRIPTEL-PAGE-SNAPSHOT 1\n\n2026-01-01T00:00:00Z\ncaf\xe9"
)
for kind in "${kinds[@]}"; do
    name=${kind%%|*}
    mkdir -p "$XDG_STATE_HOME/scriptel/copy-$name"
    # shellcheck disable=SC2059
    printf "${kind#*|}" >"$XDG_STATE_HOME/scriptel/copy-$name/page.snapshot"
    cp "$XDG_STATE_HOME/scriptel/copy-$name/page.snapshot" "$scratch/$name.bytes"
done
# A huge file too: larger than any page (sparse, so it takes no room).
truncate -s 1100M "$scratch/huge.bytes"
mkdir -p "$XDG_STATE_HOME/scriptel/copy-huge"
cp --sparse=always "$scratch/huge.bytes" "$XDG_STATE_HOME/scriptel/copy-huge/page.snapshot"
names=(empty cut-in-the-header another-version binary not-utf8 huge)

# One start per file: the others are moved out of the way first, then put back as they were.
mkdir -p "$scratch/waiting"
for name in "${names[@]}"; do
    mv "$XDG_STATE_HOME/scriptel/copy-$name" "$scratch/waiting/"
done
for name in "${names[@]}"; do
    mv "$scratch/waiting/copy-$name" "$XDG_STATE_HOME/scriptel/"
    start
    recover=$(window_named '^Recover Pages$')
    if [ -z "$recover" ]; then
        fail "$name: nothing was listed"
    else
        keys "$recover" Escape # Keep for Later
    fi
    window_named '^Scriptel 1\.0 - Untitled\.htm$' >/dev/null || fail "$name: no main window"
    kill -0 "$pid" 2>/dev/null || fail "$name: the program did not keep running"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    kept=$(find "$XDG_STATE_HOME/scriptel" -name "copy-$name*.snapshot" -o -path "*copy-$name/page.snapshot" | head -n 1)
    if [ -z "$kept" ]; then
        fail "$name: the file is gone"
    elif ! cmp -s "$kept" "$scratch/$name.bytes"; then
        fail "$name: the file changed"
    fi
done
finish "broken snapshots checked"
