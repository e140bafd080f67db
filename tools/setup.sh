#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Zorvan need.
# Does nothing when they are all there already.
set -euo pipefail

packages=(
    # build
    build-essential cmake pkg-config git
    libsdl1.2-dev libsdl-image1.2-dev libsdl-ttf2.0-dev libsdl-gfx1.2-dev
    libsdl-mixer1.2-dev libmpg123-dev libgl-dev libglu1-mesa-dev libgtest-dev
    # run and test without a display or a sound card
    xvfb xauth xdotool x11-utils x11-apps libx11-dev libgl1-mesa-dri sox libsox-fmt-mp3 imagemagick
    # regenerate and check the media
    python3 python3-pil python3-numpy lame fonts-dejavu-core fonts-dejavu-extra
    # check the install and the Debian package; the game on sdl12-compat as well
    desktop-file-utils appstream man-db dpkg-dev file libsdl1.2-compat
    # the fuzz targets
    clang libclang-rt-14-dev
)
[ -n "${ZORVAN_EXTRA_PACKAGES:-}" ] && read -r -a extra <<<"$ZORVAN_EXTRA_PACKAGES" && packages+=("${extra[@]}")

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
"${as_root[@]}" apt-get update -q || echo "apt-get update failed; trying the install anyway" >&2
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
