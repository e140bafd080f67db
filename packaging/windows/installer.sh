#!/usr/bin/env bash
# Writes Zorvan's Windows installer (installer.nsi) with Debian's makensis:
#   installer.sh SETTINGS FOLDER OUTFILE
# SETTINGS is the Windows build's installer.nsh (version, names, icon, the game's mutex),
# FOLDER the game's folder as the zip holds it; every file in it is installed, and the
# uninstaller built into the installer removes those files and no others. The pages'
# picture is made from FOLDER's Medias (installer_art.py). Two runs on the same files,
# with the same times, give the same bytes: the lists are sorted, the machine's NSIS
# settings are not read and makensis adds no time of its own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
settings=$(realpath "$1")
folder=$(realpath "$2")
outfile=$(realpath -m "$3")

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvan-installer.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Text as NSIS reads it between double quotes: $ doubled.
nsis_text() { printf '%s' "${1//\$/\$\$}"; }
# A path inside the install folder, with Windows' separators.
windows_path() {
    local text
    text=$(nsis_text "$1")
    printf '%s' "${text//\//\\}"
}

files=$(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
folders=$(cd "$folder" && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort)
[ -n "$files" ] || {
    echo "installer: $folder holds no files" >&2
    exit 1
}
# Windows names hold no " * : < > ? \ | (nor a line end), and NSIS would take * and ? as
# wildcards and " or ` as the end of its text: such names are refused, not installed.
if grep -q '["*:<>?\\|`]' <<<"$files" || grep -q '["*?`]' <<<"$folder"; then
    echo "installer: a path in $folder has a character a Windows name cannot hold" >&2
    exit 1
fi
while IFS= read -r file; do
    [ -f "$folder/$file" ] || {
        echo "installer: cannot install \"$file\" (a line end in a name?)" >&2
        exit 1
    }
done <<<"$files"
grep -qx zorvan.exe <<<"$files" || {
    echo "installer: $folder holds no zorvan.exe" >&2
    exit 1
}

# Installing: each file from its own folder, so that none is renamed or moved.
{
    while IFS= read -r file; do
        dir=$(dirname "$file")
        if [ "$dir" = . ]; then
            printf 'SetOutPath "$INSTDIR"\n'
        else
            printf 'SetOutPath "$INSTDIR\\%s"\n' "$(windows_path "$dir")"
        fi
        printf 'File "%s"\n' "$(nsis_text "$folder/$file")"
    done <<<"$files"
} >"$work/files.nsh"

# The lists the checks and the uninstaller go through: ZORVAN_EACH_FILE MACRO ARGUMENT
# inserts MACRO once per file, with ARGUMENT and the file's path inside the install
# folder; ZORVAN_EACH_FOLDER the same per folder, the deepest first.
{
    printf '!macro ZORVAN_EACH_FILE MACRO ARGUMENT\n'
    while IFS= read -r file; do
        printf '    !insertmacro ${MACRO} "${ARGUMENT}" "%s"\n' "$(windows_path "$file")"
    done <<<"$files"
    printf '!macroend\n!macro ZORVAN_EACH_FOLDER MACRO ARGUMENT\n'
    if [ -n "$folders" ]; then
        while IFS= read -r dir; do
            printf '    !insertmacro ${MACRO} "${ARGUMENT}" "%s"\n' "$(windows_path "$dir")"
        done < <(LC_ALL=C sort -r <<<"$folders")
    fi
    printf '!macroend\n'
} >"$work/lists.nsh"

# The welcome and finish pages' picture, from the game's own media.
[ -d "$folder/Medias" ] || {
    echo "installer: $folder holds no Medias" >&2
    exit 1
}
/usr/bin/python3 "$here/installer_art.py" "$folder/Medias" "$work/art.bmp"
# The installer keeps each file's time: the picture's is that of the picture it is made of.
touch -r "$folder/Medias/Backgrounds/zorvan.png" "$work/art.bmp"

mkdir -p "$(dirname "$outfile")"
makensis -NOCONFIG -INPUTCHARSET UTF8 -V2 \
    "-DZORVAN_SETTINGS=$settings" "-DZORVAN_FILES=$work/files.nsh" \
    "-DZORVAN_LISTS=$work/lists.nsh" "-DZORVAN_ART=$work/art.bmp" \
    "-DZORVAN_OUTFILE=$outfile" "$here/installer.nsi" >&2
echo "$outfile"
