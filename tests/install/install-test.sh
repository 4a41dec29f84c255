#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build under a prefix other than the configured one and starts the installed
# programs with an empty home: they must find their data beside themselves and seed the user's
# copy. Usage: install-test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/opt/varnix-moved
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
res=$prefix/share/varnix/res
[[ -f $res/MainWnd.xml ]] || fail "no resource tree under $res"
[[ ! -e $res/sim && ! -e $res/README.md ]] || fail "development files installed"
[[ -z $(find "$res/Home/Icons" -name '*.png') ]] || fail "run-time unpacked images installed"
[[ -f $prefix/share/varnix/examples/demo.json ]] || fail "demo scenario not among the examples"

# What a desktop and a packager look for.
for file in share/man/man1/varnixctl.1.gz share/bash-completion/completions/varnixctl \
    share/doc/varnix/copyright share/licenses/varnix/LICENSE lib/udev/rules.d/70-varnix.rules; do
    [[ -s $prefix/$file ]] || fail "$file not installed"
done
if [[ -x $prefix/bin/varnix ]]; then
    for file in share/applications/varnix.desktop share/metainfo/org.varnix.Varnix.metainfo.xml \
        share/icons/hicolor/scalable/apps/varnix.svg share/icons/hicolor/48x48/apps/varnix.png \
        share/man/man1/varnix.1.gz; do
        [[ -s $prefix/$file ]] || fail "$file not installed"
    done
fi
if command -v man >/dev/null; then
    for page in "$prefix"/share/man/man1/*.1.gz; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
            fail "man cannot show $page"
        [[ -z $warnings ]] || fail "man warns about $page: $warnings"
    done
fi

home=$work/home
# The installed programs' own runtime folder: a Varnix the developer runs is never reached.
runtime=$work/run
mkdir -p "$home" "$runtime"
chmod 700 "$runtime"
run() { env -i HOME="$home" XDG_RUNTIME_DIR="$runtime" PATH=/usr/bin:/bin VARNIX_BACKEND=sim "$@"; }
version=$(run "$prefix/bin/varnixctl" --version) || fail "installed varnixctl --version failed"
[[ $version =~ ^varnixctl\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "varnixctl --version said: $version"
# Started from a folder that holds a res/ of something else: the installed programs never take it.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere/res/sim"
echo '<Window size="1,1"><Broken' >"$elsewhere/res/MainWnd.xml"
echo '{"devices": []}' >"$elsewhere/res/sim/demo.json"
out=$(cd "$elsewhere" && run "$prefix/bin/varnixctl" devices) || fail "installed varnixctl failed"
grep -q ' MouseA 1$' <<<"$out" || fail "demo devices not listed: $out"
user=$home/.local/share/varnix/res
[[ -f $user/.varnix-seed && -f $user/MainWnd.xml ]] || fail "user folder not seeded"

if [[ -x $prefix/bin/varnix ]]; then
    # Help and version need no display and start nothing.
    [[ $(run "$prefix/bin/varnix" --version) == "${version/varnixctl/varnix}" ]] ||
        fail "varnix --version does not match varnixctl's"
    run "$prefix/bin/varnix" --help | grep -q -- --hidden || fail "varnix --help lacks --hidden"
    status=0
    run "$prefix/bin/varnix" --no-such-option 2>/dev/null || status=$?
    [[ $status == 2 ]] || fail "an unknown option ended with status $status, not 2"
    rm -rf "$home/.local"
    (cd "$elsewhere" && run QT_QPA_PLATFORM=offscreen VARNIX_SCREENSHOT="$work/shot.png" \
        timeout 60 "$prefix/bin/varnix") >/dev/null || fail "installed varnix did not start"
    [[ -s $work/shot.png ]] || fail "installed varnix drew no window"
    [[ -f $user/.varnix-seed ]] || fail "varnix did not seed the user folder"
fi
echo "install test passed"
