#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build under a prefix other than the configured one and starts the installed
# programs with empty homes: they must find their data beside themselves, read it in place and
# write to a home only what its user changed, in the desktop's folders; a copy of the resources
# an earlier version made is taken apart keeping the user's changes.
# Usage: install-test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/opt/varnix-moved
cmake --install "$build" --prefix "$prefix" --strip >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
for program in "$prefix"/bin/*; do
    [[ -z $(readelf -S "$program" | grep -E '\.(debug_info|symtab)\b') ]] ||
        fail "--strip left symbols in $program"
done
# What only the Debian package holds stays out of a plain install.
for file in share/doc/varnix/copyright share/doc/varnix/changelog.Debian.gz share/lintian; do
    [[ ! -e $prefix/$file ]] || fail "$file installed outside the package"
done
res=$prefix/share/varnix/res
[[ -f $res/MainWnd.xml ]] || fail "no resource tree under $res"
[[ ! -e $res/sim && ! -e $res/README.md ]] || fail "development files installed"
[[ -f $res/Home/Icons/Ndevice.json && -n $(find "$res/Home/Icons" -name '*.png') ]] ||
    fail "the catalogue is not installed unpacked"
[[ -f $prefix/share/varnix/examples/demo.json ]] || fail "demo scenario not among the examples"

# What a desktop and a packager look for.
for file in share/man/man1/varnixctl.1.gz share/bash-completion/completions/varnixctl \
    share/licenses/varnix/LICENSE lib/udev/rules.d/70-varnix.rules; do
    [[ -s $prefix/$file ]] || fail "$file not installed"
done
if [[ -x $prefix/bin/varnix ]]; then
    for file in share/applications/org.varnix.Varnix.desktop share/metainfo/org.varnix.Varnix.metainfo.xml \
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
# The installed tree is read only, as a package leaves it.
chmod -R a-w "$prefix/share/varnix"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
run() { env -i HOME="$home" XDG_RUNTIME_DIR="$runtime" PATH=/usr/bin:/bin VARNIX_BACKEND=sim "$@"; }
ctl() { run "$prefix/bin/varnixctl" "$@"; }
# Every file under the home, relative to it.
files() { (cd "$1" && find . -mindepth 1 ! -type d | sed 's|^\./||' | sort); }
version=$(ctl --version) || fail "installed varnixctl --version failed"
[[ $version =~ ^varnixctl\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "varnixctl --version said: $version"
# Started from a folder that holds a res/ of something else: the installed programs never take it.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere/res/sim"
echo '<Window size="1,1"><Broken' >"$elsewhere/res/MainWnd.xml"
echo '{"devices": []}' >"$elsewhere/res/sim/demo.json"
out=$(cd "$elsewhere" && ctl devices) || fail "installed varnixctl failed"
grep -q ' MouseA 1$' <<<"$out" || fail "demo devices not listed: $out"

# Reading leaves nothing behind; a change leaves exactly its file, in the data folder.
ctl show mouse --device 0 | grep -qx 'dpi1.value=400' || fail "the shipped mouse settings not read"
ctl macros | grep -q '"Default"' || fail "the shipped macros not read"
[[ -z $(files "$home") ]] || fail "reading wrote to the home: $(files "$home")"
ctl set mouse --device 0 dpi1.value=1600 --apply >/dev/null || fail "set mouse failed"
ctl set keyboard --device 5 key.esc=macro:Default/Copy >/dev/null || fail "set keyboard failed"
data=.local/share/varnix
expected="$data/KeyboardKorv/KeyboardA/Config/KBconfig.json
$data/MacroKorv/MacroData/macroConfig.json
$data/MouseKorv/MouseA/Config/MouseConfig.json"
[[ $(files "$home") == "$expected" ]] || fail "changes wrote: $(files "$home")"
ctl show mouse --device 0 | grep -qx 'dpi1.value=1600' || fail "the change is not read back"

# Another user shares nothing: the first user's change is not theirs.
first=$home
home=$work/home2
mkdir -p "$home"
ctl show mouse --device 0 | grep -qx 'dpi1.value=400' || fail "a second user sees the first's"
[[ -z $(files "$home") ]] || fail "the second user's reading wrote: $(files "$home")"

# A copy of the whole tree made by an earlier version: the user's changes survive, in the
# desktop's folders, and the copy goes.
home=$work/home3
old=$home/.local/share/varnix/res
mkdir -p "$(dirname "$old")"
cp -R "$res" "$old"
chmod -R u+w "$old"
mkdir -p "$old/ApplyJournal"
echo '{}' >"$old/ApplyJournal/device-0.note"
printf '[Set]\nLanguage=4\nDpiPopEn=1\n' >"$old/Set.ini"
run VARNIX_RES="$old" "$prefix/bin/varnixctl" set mouse --device 0 dpi2.value=3200 >/dev/null || fail "old copy not set"
ctl devices >/dev/null || fail "varnixctl failed on the old copy"
[[ ! -e $old ]] || fail "the old copy is still there"
expected=".config/varnix/Set.ini
.local/share/varnix/MouseKorv/MouseA/Config/MouseConfig.json
.local/state/varnix/ApplyJournal/device-0.note"
[[ $(files "$home") == "$expected" ]] || fail "the migration left: $(files "$home")"
ctl show mouse --device 0 | grep -qx 'dpi2.value=3200' || fail "the migrated change is lost"
grep -qx 'Language=4' "$home/.config/varnix/Set.ini" || fail "the migrated settings are lost"

if [[ -x $prefix/bin/varnix ]]; then
    # Help and version need no display and start nothing.
    [[ $(run "$prefix/bin/varnix" --version) == "${version/varnixctl/varnix}" ]] ||
        fail "varnix --version does not match varnixctl's"
    run "$prefix/bin/varnix" --help | grep -q -- --hidden || fail "varnix --help lacks --hidden"
    status=0
    run "$prefix/bin/varnix" --no-such-option 2>/dev/null || status=$?
    [[ $status == 2 ]] || fail "an unknown option ended with status $status, not 2"
    # The window with a fresh home draws itself, says nothing on stderr and leaves the home empty.
    home=$work/home4
    mkdir -p "$home"
    (cd "$elsewhere" && run QT_QPA_PLATFORM=offscreen VARNIX_SCREENSHOT="$work/shot.png" \
        timeout 60 "$prefix/bin/varnix") >/dev/null 2>"$work/stderr" ||
        fail "installed varnix did not start: $(cat "$work/stderr")"
    [[ -s $work/shot.png ]] || fail "installed varnix drew no window"
    [[ -z $(grep -v '^Saved a picture' "$work/stderr") ]] || fail "varnix said: $(cat "$work/stderr")"
    [[ -z $(files "$home") ]] || fail "the window wrote to a fresh home: $(files "$home")"
    # The first user's window shows what they changed, and changes nothing by starting.
    home=$first
    before=$(cd "$home" && find . -type f -exec md5sum {} + | sort)
    run QT_QPA_PLATFORM=offscreen VARNIX_SCREENSHOT="$work/shot2.png" timeout 60 \
        "$prefix/bin/varnix" >/dev/null 2>&1 || fail "installed varnix did not start again"
    [[ $(cd "$home" && find . -type f -exec md5sum {} + | sort) == "$before" ]] ||
        fail "starting the window changed the user's files"
fi
echo "install test passed"
