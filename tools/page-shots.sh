#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the window's pages in every language: builds page_shots and runs it, under a
# virtual X server when there is no display.
#   tools/page-shots.sh [OUT] [page_shots arguments...]      OUT defaults to build/page-shots
#   tools/page-shots.sh /tmp/shots --languages lan_en,lan_de --pages home,macro
#   tools/page-shots.sh /tmp/shots --macro-states
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VARNIX_BUILD_DIR:-$source_dir/build}

out=$build_dir/page-shots
if [ $# -gt 0 ]; then
    case $1 in
    -*) ;;
    *)
        out=$1
        shift
        ;;
    esac
fi

cmake --build "$build_dir" --target page_shots >&2
program=$build_dir/tools/page-shots/page_shots

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program" --out "$out" "$@"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "page-shots.sh: no DISPLAY and no xvfb-run; install xvfb or set QT_QPA_PLATFORM=offscreen" >&2
    exit 1
fi
exec xvfb-run -a -s "-screen 0 1280x800x24" "$program" --out "$out" "$@"
