# The machine's own configured Debian archive, as apt reaches it, for the Debian roots this
# project makes with mmdebstrap (tools/arm64/root.sh, packaging/autopkgtest.sh): no archive
# address is written anywhere here. Sourced.

# One "deb URI SUITE COMPONENT" line per Debian index the machine's apt uses, in its order.
archive_lines() {
    apt-get indextargets --format 'deb $(REPO_URI) $(RELEASE) $(COMPONENT)' \
        'Target-Of: deb' 'Identifier: Packages' 2>/dev/null | awk '!seen[$0]++'
}

# The machine's own ways of reaching it (a proxy, a frozen archive's dates), as apt.conf lines.
acquire_options() {
    apt-config dump | grep -E '^Acquire::(http|https|Check-Valid-Until|Check-Date|Retries)' || true
}
