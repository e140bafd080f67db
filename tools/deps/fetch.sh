# Debian source packages for the dependency builds, fetched through an apt state of our
# own so that the machine's apt configuration is never touched. Sourced by build-deps.sh.
#
# The deb-src entries are derived from the machine's own configured Debian archive (the
# binary entries apt already has), so no archive address is written anywhere here.

deps_cache=${ZORVAN_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvan/deps}
apt_state=$deps_cache/apt
sources_root=$deps_cache/src

# apt-get and apt-cache on the private state.
private_apt() {
    local tool=$1
    shift
    "$tool" -q \
        -o Dir::Etc::SourceList="$apt_state/sources.list" \
        -o Dir::Etc::SourceParts="$apt_state/sources.list.d" \
        -o Dir::State="$apt_state/state" \
        -o Dir::State::Lists="$apt_state/lists" \
        -o Dir::Cache="$apt_state/cache" \
        -o Dir::State::status=/var/lib/dpkg/status \
        -o APT::Sandbox::User=root \
        "$@"
}

# One "deb-src URI SUITE COMPONENT" line per Debian index the machine's apt uses, in its
# order: where two indexes list one version, apt fetches it from the first.
derived_source_lines() {
    local lines
    lines=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
        'Target-Of: deb' 'Identifier: Packages' 'Origin: Debian' 2>/dev/null | awk '!seen[$0]++')
    # Before the machine's first apt-get update no index has an origin yet.
    [ -n "$lines" ] || lines=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
        'Target-Of: deb' 'Identifier: Packages' 2>/dev/null | awk '!seen[$0]++')
    [ -n "$lines" ] || return 1
    sed 's/^/deb-src /' <<<"$lines"
}

# Sets up the private state and reads its source indexes (once per day at most).
prepare_private_apt() {
    mkdir -p "$apt_state/sources.list.d" "$apt_state/state" "$apt_state/lists/partial" \
        "$apt_state/cache/archives/partial" "$sources_root"
    local wanted
    if ! wanted=$(derived_source_lines); then
        echo "build-deps: apt has no Debian archive configured; cannot fetch sources" >&2
        return 1
    fi
    if [ "$wanted" != "$(cat "$apt_state/sources.list" 2>/dev/null)" ] ||
        [ -z "$(find "$apt_state/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 2>/dev/null)" ]; then
        printf '%s\n' "$wanted" >"$apt_state/sources.list"
        private_apt apt-get update >&2
    fi
}

# The source versions of a source package the archive lists, newest first.
source_versions() {
    private_apt apt-cache showsrc --only-source "$1" |
        awk '/^Version: /{print $2}' | sort -uVr
}

# Some mirrors do not serve the upstream tarball's detached signature (*.orig.tar.*.asc),
# which apt then counts as a failed fetch. When that file is the only one missing, unpack
# from a copy of the .dsc that does not list it: dpkg-source still checks every other
# file against the .dsc's checksums, and apt checked the .dsc against the archive's index.
unpack_without_upstream_signature() {
    local dsc missing
    dsc=$(find . -maxdepth 1 -name '*.dsc' | head -n1)
    [ -n "$dsc" ] || return 1
    missing=$(awk '/^Files:/{f=1;next} /^[^ ]/{f=0} f{print $3}' "$dsc" |
        while read -r file; do [ -e "$file" ] || echo "$file"; done)
    [ -n "$missing" ] && ! grep -qv '\.asc$' <<<"$missing" || return 1
    grep -vF -e "$missing" "$dsc" >unsigned.dsc
    dpkg-source -x unsigned.dsc
}

# Unpacks (fetching first) package $1 at version $2 into $3; fails when the archive
# does not serve that version (a mirror may list a security update it does not hold).
unpack_source() {
    local pkg=$1 version=$2 dir=$3
    rm -rf "$dir" "$dir.tmp"
    mkdir -p "$dir.tmp"
    if ! (cd "$dir.tmp" && private_apt apt-get source --only-source "$pkg=$version" </dev/null) >&2 &&
        ! (cd "$dir.tmp" && unpack_without_upstream_signature) >&2; then
        rm -rf "$dir.tmp"
        return 1
    fi
    local tree
    tree=$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -n1)
    [ -n "$tree" ] || return 1
    mv "$tree" "$dir"
    rm -rf "$dir.tmp"
    touch "$dir/.unpacked"
}

# Prints "VERSION FOLDER" for the newest version of source package $1 that the archive
# serves, unpacked and patched. A version that could not be fetched is not asked for
# again for a day.
fetch_source() {
    local pkg=$1 version dir
    while read -r version; do
        dir=$sources_root/${pkg}_${version#*:}
        if [ -f "$dir/.unpacked" ]; then
            printf '%s %s\n' "$version" "$dir"
            return 0
        fi
        [ -n "$(find "$dir.unavailable" -mmin -1440 2>/dev/null)" ] && continue
        if unpack_source "$pkg" "$version" "$dir"; then
            printf '%s %s\n' "$version" "$dir"
            return 0
        fi
        echo "build-deps: $pkg $version is listed but not served; trying an older one" >&2
        touch "$dir.unavailable"
    done < <(source_versions "$pkg")
    echo "build-deps: no version of source package '$pkg' could be fetched" >&2
    return 1
}
