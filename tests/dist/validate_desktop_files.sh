#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the desktop entry and the configured AppStream metainfo with the freedesktop validators:
# any error or warning fails; hints, infos and pedantic notes are shown and pass.
# Usage: validate_desktop_files.sh METAINFO SOURCE_DIR
#   METAINFO    the metainfo configured into the build tree (org.varnix.Varnix.metainfo.xml)
#   SOURCE_DIR  the source tree, for dist/org.varnix.Varnix.desktop
# Exit status: 0 both pass, 1 a file fails or is missing, 2 wrong arguments, 77 (skipped) when
# desktop-file-validate or appstreamcli is not installed.
set -uo pipefail

fail() { echo "validate_desktop_files: $*" >&2; exit 1; }

if [[ $# -ne 2 ]]; then
    echo "usage: validate_desktop_files.sh METAINFO SOURCE_DIR" >&2
    exit 2
fi
metainfo=$1
desktop=$2/dist/org.varnix.Varnix.desktop

for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "validate_desktop_files: $tool is not installed; skipping" >&2
        exit 77
    fi
done
[[ -f $desktop ]] || fail "no desktop entry at $desktop"
[[ -f $metainfo ]] || fail "no metainfo at $metainfo (is the build configured?)"

status=0

# desktop-file-validate exits non-zero on errors only; its warnings are lines of their own.
out=$(desktop-file-validate "$desktop" 2>&1)
rc=$?
[[ -n $out ]] && printf '%s\n' "$out"
if [[ $rc -ne 0 ]] || grep -Eq '(^|: )(error|warning): ' <<<"$out"; then
    echo "validate_desktop_files: $desktop: desktop-file-validate reports errors or warnings" >&2
    status=1
fi

# What a desktop needs of the entry: the program's own check that it is installed, the launch
# feedback, and the texts in the languages the window speaks (all of them, for every key).
for key in TryExec=varnix StartupNotify=true; do
    grep -qx "$key" "$desktop" || fail "$desktop lacks $key"
done
locales() { grep -o "^$1\[[A-Za-z_@]*\]" "$desktop" | sed 's/^[^[]*//' | sort | tr '\n' ' '; }
for key in GenericName Comment Keywords; do
    [[ $(locales "$key") == "$(locales Comment)" ]] || fail "$key is not translated as Comment is"
done
(($(locales Comment | wc -w) >= 21)) || fail "the entry's texts are in too few languages"
grep -q '<launchable type="desktop-id">org.varnix.Varnix.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch the entry named after its id"

# appstreamcli fails on errors and warnings by itself; the tags of its lines are checked as well,
# so that a version that lets warnings pass cannot hide one. Variables left unconfigured (@NAME@)
# would still be valid XML, so they are looked for too.
out=$(appstreamcli validate --no-net --no-color --explain "$metainfo" 2>&1)
rc=$?
[[ -n $out ]] && printf '%s\n' "$out"
if [[ $rc -ne 0 ]] || grep -Eq '^[EW]: ' <<<"$out"; then
    echo "validate_desktop_files: $metainfo: appstreamcli reports errors or warnings" >&2
    status=1
fi
if grep -Eq '@[A-Za-z_]+@' "$metainfo"; then
    echo "validate_desktop_files: $metainfo: unconfigured @VARIABLES@ left in it" >&2
    status=1
fi

[[ $status -eq 0 ]] && echo "desktop entry and metainfo pass"
exit $status
