#!/usr/bin/env bash
# Two dist/ folders must hold the same files, byte for byte. Where two files differ,
# diffoscope shows where (archive member and content); without it, cmp gives the offset.
#   compare.sh DIST_A DIST_B
set -euo pipefail
a=$1 b=$2
list() { (cd "$1" && find . -type f | sort); }
if ! diff <(list "$a") <(list "$b"); then
    echo "release: the two dist folders hold different files" >&2
    exit 1
fi

different=0
while read -r file; do
    if cmp -s "$a/$file" "$b/$file"; then
        echo "same: $file"
        continue
    fi
    different=1
    echo "DIFFERENT: $file" >&2
    if command -v diffoscope >/dev/null; then
        diffoscope --no-progress --text - --max-text-report-size 200000 "$a/$file" "$b/$file" |
            head -n 300 >&2 || true
    else
        cmp "$a/$file" "$b/$file" >&2 || true
    fi
done < <(list "$a")
[ "$different" = 0 ] || {
    echo "release: two builds of one commit differ (see above)" >&2
    exit 1
}
echo "release: both builds gave the same bytes"
