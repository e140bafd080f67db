#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Zorvan need.
# Does nothing when they are all there already.
#   tools/setup.sh [GROUP ...]   the groups of tools/packages/GROUP.txt; "base" when none
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(base)

packages=()
for group in "${groups[@]}"; do
    list=$here/packages/$group.txt
    [ -f "$list" ] || {
        echo "setup: no package list $list" >&2
        exit 2
    }
    read -r -a words <<<"$(sed 's/#.*//' "$list" | tr '\n' ' ')"
    packages+=("${words[@]}")
done
[ -n "${ZORVAN_EXTRA_PACKAGES:-}" ] && read -r -a extra <<<"$ZORVAN_EXTRA_PACKAGES" && packages+=("${extra[@]}")

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
read -r -a missing <<<"$(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++' | tr '\n' ' ')"

if ! command -v apt-get >/dev/null 2>&1; then
    echo "Zorvan needs these Debian packages (or your system's equivalents):" >&2
    printf '  %s\n' "${missing[@]}" >&2
    echo "This system has no apt-get: install them by hand, then run this again." >&2
    exit 1
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "Installing ${missing[*]} needs root, and sudo is not installed." >&2
        exit 1
    fi
    as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another install (a fresh system's unattended upgrades, a second build) may hold apt's
# lock for a while: wait for it rather than fail.
wait_for_lock=(-o DPkg::Lock::Timeout=900)
"${as_root[@]}" apt-get "${wait_for_lock[@]}" update -q ||
    echo "apt-get update failed; trying the install anyway" >&2
"${as_root[@]}" apt-get "${wait_for_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
