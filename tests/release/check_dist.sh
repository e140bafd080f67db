#!/usr/bin/env bash
# What a release's dist/ must hold: the release files and SHA256SUMS, the checksums right,
# the version of CMake's project() everywhere it is shown, and packages lintian accepts
# without error or warning.
#   check_dist.sh DIST SOURCE_TREE
set -euo pipefail
dist=$1 source=$2
fail() {
    echo "release: $*" >&2
    exit 1
}
version=$(sed -n 's/^project(zorvan VERSION \([0-9][0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[ -n "$version" ] || fail "no version in $source/CMakeLists.txt"
deb=zorvan_${version}_$(dpkg --print-architecture).deb
arm64_deb=zorvan_${version}_arm64.deb
tarball=zorvan-$version.tar.gz
zip=zorvan-$version-windows-x86_64.zip

web_zip=zorvan-$version-web.zip
expected=("$deb" "$arm64_deb" "$tarball")
[ -f "$source/packaging/windows/build.sh" ] && expected+=("$zip")
[ -f "$source/packaging/windows/installer.sh" ] && expected+=("${zip%.zip}-setup.exe")
[ -f "$source/web/release.sh" ] && expected+=("$web_zip")
found=$(cd "$dist" && ls | grep -v '^SHA256SUMS$' | sort)
[ "$found" = "$(printf '%s\n' "${expected[@]}" | sort)" ] ||
    fail "dist holds [$found], not [${expected[*]}]"
summed=$(awk '{print $2}' "$dist/SHA256SUMS" | sort)
[ "$summed" = "$found" ] || fail "SHA256SUMS lists [$summed], not [$found]"
(cd "$dist" && sha256sum --check --strict SHA256SUMS)

# The version and the release date as the package shows them.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
release_date=$(date -u -d "@$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)" +%F)
shown() {
    local what=$1 text=$2 wanted=$3
    grep -qF -- "$wanted" <<<"$text" || fail "$what: \"$wanted\" not in: $(head -c 300 <<<"$text")"
    echo "$what: $wanted"
}
for package in "$deb" "$arm64_deb"; do
    rm -rf "$unpacked/package"
    dpkg-deb -x "$dist/$package" "$unpacked/package"
    package_version=$(dpkg-deb -f "$dist/$package" Version)
    [ "$package_version" = "$version" ] || fail "$package is version $package_version"
    shown "$package: man page" "$(zcat "$unpacked/package/usr/share/man/man6/zorvan.6.gz" | head -n 1)" \
        "\"Zorvan $version\""
    shown "$package: metainfo" "$(cat "$unpacked"/package/usr/share/metainfo/*.metainfo.xml)" \
        "<release version=\"$version\" date=\"$release_date\"/>"
    shown "$package: changelog" \
        "$(zcat "$unpacked/package/usr/share/doc/zorvan/changelog.gz" | head -n 1)" "zorvan ($version)"
    lintian --fail-on error,warning --display-info "$dist/$package"
done

# The web zip: one folder whose page and service worker name the same build.
if [ -f "$source/web/release.sh" ]; then
    unzip -q "$dist/$web_zip" -d "$unpacked/web"
    page=$unpacked/web/zorvan-$version-web
    for file in index.html sw.js zorvan.js zorvan.wasm medias.data README.txt; do
        [ -f "$page/$file" ] || fail "$web_zip holds no $file"
    done
    # Each precompressed copy is its file's bytes.
    for file in index.html sw.js page.js page.css zorvan.js zorvan.wasm manifest.webmanifest; do
        /usr/bin/python3 -c 'import brotli, gzip, sys
data = open(sys.argv[1], "rb").read()
sys.exit(brotli.decompress(open(sys.argv[1] + ".br", "rb").read()) != data or
         gzip.decompress(open(sys.argv[1] + ".gz", "rb").read()) != data)' "$page/$file" ||
            fail "$web_zip: $file.br or $file.gz is missing or not $file"
    done
    build=$(sed -n 's/.*data-build="\([0-9a-f]*\)".*/\1/p' "$page/index.html")
    [ -n "$build" ] && grep -q "^var BUILD = '$build';" "$page/sw.js" ||
        fail "$web_zip: index.html (build \"$build\") and sw.js name different builds"
    echo "web zip: build $build"
fi
echo "release: dist complete, version $version throughout"
