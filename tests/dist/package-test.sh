#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages with scripts/package (which fails on any lintian error or warning in
# either package), checks what they hold and say, then builds them again from a cleaned build
# folder (the compiler's output comes from ccache, everything after it is made again) and
# compares the two builds byte for byte.
# Usage: package-test.sh [BUILD_DIR]      BUILD_DIR defaults to build-package
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/build-package}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
export VARNIX_PACKAGE_DIR=$dir
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

"$root/scripts/package"
main=$(echo "$dir"/varnix_*.deb) dbgsym=$(echo "$dir"/varnix-dbgsym_*.deb)
[[ -f $main && -f $dbgsym ]] || fail "the packages were not built"
field() { dpkg-deb -f "$1" "$2"; }
version=$(field "$main" Version)

# The dependencies: the computed ones, the plugins Qt loads (the mouse picture is an SVG) and the
# Qt release of the private platform interface; the Wayland platform is recommended.
depends=$(field "$main" Depends)
for dependency in 'libqt6svg6 (>= ' 'qt6-base-abi (= ' 'libqt6gui6 (>= ' 'libhidapi-hidraw0 (>= '; do
    [[ $depends == *"$dependency"* ]] || fail "Depends lacks $dependency: $depends"
done
[[ $(field "$main" Recommends) == *qt6-wayland* ]] || fail "qt6-wayland not recommended"
[[ $(field "$dbgsym" Depends) == "varnix (= $version)" ]] || fail "the symbols do not depend on $version"
[[ $(field "$dbgsym" Section) == debug && $(field "$dbgsym" Auto-Built-Package) == debug-symbols ]] ||
    fail "the symbol package is not marked as one"

# Owned by root, every file dated SOURCE_DATE_EPOCH, the members in order.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
for package in "$main" "$dbgsym"; do
    listing=$(dpkg-deb --contents "$package")
    [[ -z $(awk '$2 != "root/root"' <<<"$listing") ]] || fail "$package holds files not root's"
    dates=$(TZ=UTC dpkg-deb --fsys-tarfile "$package" | TZ=UTC tar -t --full-time -v |
        awk '{print $4 "T" $5 "Z"}' | sort -u)
    [[ $dates == "$(date -u -d "@$epoch" +%Y-%m-%dT%H:%M:%SZ)" ]] ||
        fail "$package has files dated $(xargs <<<"$dates"), not only $(date -u -d "@$epoch")"
    paths=$(dpkg-deb --fsys-tarfile "$package" | tar -t)
    [[ $paths == "$(LC_ALL=C sort <<<"$paths")" ]] || fail "the members of $package are not sorted"
done

# Unpacked: every md5sums line names a file of its package, and every file matches.
for package in "$main" "$dbgsym"; do
    tree=$work/$(field "$package" Package)
    dpkg-deb --raw-extract "$package" "$tree"
    bad=$(grep -v '^[0-9a-f]\{32\}  [^/.]' "$tree/DEBIAN/md5sums" || true)
    [[ -z $bad ]] || fail "$package's md5sums names: $(head -3 <<<"$bad")"
    (cd "$tree" && md5sum --quiet -c DEBIAN/md5sums) || fail "$package's md5sums do not match"
done
program=$work/varnix/usr/bin
symbols=$work/varnix-dbgsym/usr/lib/debug/.build-id
for file in "$work"/varnix/usr/share/doc/varnix/{copyright,changelog.Debian.gz,README.Debian} \
    "$work"/varnix/usr/share/lintian/overrides/varnix "$work"/varnix/lib/udev/rules.d/70-varnix.rules \
    "$work"/varnix/usr/share/varnix/res/MainWnd.xml; do
    [[ -s $file ]] || fail "${file#"$work"/varnix} not in the package"
done
[[ $(readlink "$work/varnix-dbgsym/usr/share/doc/varnix-dbgsym") == varnix ]] ||
    fail "the symbol package's documentation does not lead to the program's"

# Stripped binaries whose symbols are in the other package under their build ids; the installed
# tree they fall back to is /usr's; no path of the build in them or in their symbols.
for binary in varnix varnixctl; do
    [[ -z $(readelf -S "$program/$binary" | grep -E '\.(debug_info|symtab)\b') ]] ||
        fail "$binary is not stripped"
    id=$(readelf -n "$program/$binary" | sed -n 's/^ *Build ID: *//p')
    debug=$symbols/${id:0:2}/${id:2}.debug
    [[ -f $debug && $(field "$dbgsym" Build-Ids) == *"$id"* ]] || fail "no symbols for $binary ($id)"
    readelf -S "$debug" 2>/dev/null | grep -q '\.debug_info' || fail "$debug holds no debug information"
    objcopy --decompress-debug-sections "$debug" "$work/$binary.debug"
    for path in "$root" "$dir"; do
        ! grep -aq -F "$path" "$program/$binary" "$work/$binary.debug" || fail "$binary holds $path"
    done
done
[[ $(env -i PATH=/usr/bin:/bin "$program/varnixctl" --version) == "varnixctl ${version%-*}" ]] ||
    fail "the packaged varnixctl does not run"
# Without its data beside it, varnixctl falls back to the tree under /usr.
mkdir -p "$work/lone/bin" "$work/lone/home"
cp "$program/varnixctl" "$work/lone/bin/"
demo=/usr/share/varnix/examples/demo.json
status=0
said=$(env -i HOME="$work/lone/home" XDG_RUNTIME_DIR="$work/lone" PATH=/usr/bin:/bin VARNIX_BACKEND=sim \
    "$work/lone/bin/varnixctl" devices 2>&1) || status=$?
if [[ -e $demo ]]; then
    [[ $status == 0 ]] || fail "varnixctl alone does not read the tree under /usr: $said"
else
    [[ $status != 0 && $said == *"$demo"* ]] || fail "varnixctl alone does not look under /usr: $said"
fi

# The second build from the same source gives the same bytes.
mkdir -p "$work/first"
mv "$main" "$dbgsym" "$work/first/"
cmake --build "$dir" --target clean >/dev/null
"$root/scripts/package" >/dev/null
for first in "$work"/first/*.deb; do
    second=$dir/$(basename "$first")
    if ! cmp -s "$first" "$second"; then
        if command -v diffoscope >/dev/null; then
            diffoscope "$first" "$second" >&2 || true
        fi
        fail "$(basename "$first") differs between two builds"
    fi
done
echo "package test passed"
