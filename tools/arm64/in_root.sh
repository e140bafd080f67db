#!/usr/bin/env bash
# Runs a command inside a Debian root (tools/arm64/root.sh), in a mount namespace of its
# own: the machine's /dev, a /proc and its name server, gone again when it ends.
#   tools/arm64/in_root.sh ROOT COMMAND [ARG...]
set -euo pipefail
root=${1:?usage: $0 ROOT COMMAND [ARG...]}
shift
unshare --mount --propagation private -- /bin/sh -euc '
    root=$1
    shift
    mount --rbind /dev "$root/dev"
    mount -t proc proc "$root/proc"
    [ ! -e /etc/resolv.conf ] || cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
        ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH} "$@"
' in-root "$root" "$@"
