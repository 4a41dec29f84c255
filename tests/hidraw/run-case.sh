#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one case of the emulated-hidraw bed under umockdev's preload.
# Usage: run-case.sh WORK_DIR PROGRAM ARGUMENTS...   (PROGRAM: a bed script or a test program)
# Ends with 77 (skipped) where umockdev is not installed, except in CI, where that fails.
set -euo pipefail
work=$(realpath -m "$1")
shift
missing=()
command -v umockdev-wrapper >/dev/null || missing+=(umockdev)
/usr/bin/python3 -c "import gi; gi.require_version('UMockdev', '1.0')" 2>/dev/null ||
    missing+=(gir1.2-umockdev-1.0 python3-gi)
if ((${#missing[@]})); then
    echo "emulated hidraw bed: not installed: ${missing[*]}" >&2
    [[ ${CI:-} == true ]] && exit 1
    exit 77
fi
# umockdev keeps its sandbox, with the sockets of its nodes and monitors, under TMPDIR: inside
# the build folder, one per case, unless that path is too long for a socket's address (108
# bytes with what umockdev adds).
mkdir -p "$work"
base=$work
((${#base} <= 48)) || base=/tmp
TMPDIR=$(mktemp -d "$base/hidbed.XXXXXX")
export TMPDIR
# (Again a moment later where the bed's own clean-up was still removing files meanwhile.)
trap 'rm -rf "$TMPDIR" 2>/dev/null || { sleep 1; rm -rf "$TMPDIR"; }' EXIT
# A runtime folder of the case's own: the window started here never reaches another Varnix.
export XDG_RUNTIME_DIR=$TMPDIR
status=0
if [[ $1 == *.py ]]; then
    umockdev-wrapper /usr/bin/python3 "$@" || status=$?
else
    umockdev-wrapper /usr/bin/python3 "$(dirname "$0")/hidbed_host.py" -- "$@" || status=$?
fi
exit "$status"
