#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Time and memory of varnixctl on hostile files from outside, and what killed imports leave:
#   - a .dat file of 9.8 MB declaring 32767 macros, one of 5000 macros and one of 1000 (the most
#     one import may add);
#   - a macro store nested 10,000 levels deep under another key, then an import into it;
#   - 200 imports killed (SIGKILL) at a random moment: temporary files left, and whether the
#     macro file still reads after every kill.
#   bench/outside-files.sh [KILLS, default 200]      (needs build/cli/varnixctl and python3)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
kills=${1:-200}
varnixctl=$root/build/cli/varnixctl
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - <<'PY'
import struct
def dat_row(name, items):
    body = bytearray(81 + 8 * len(items))
    raw = name.encode("utf-16-le")[:58]
    body[0:len(raw)] = raw
    body[61:63] = struct.pack("<H", 1)
    body[63:65] = struct.pack("<H", len(items))
    for k, item in enumerate(items):
        body[81 + 8 * k:89 + 8 * k] = struct.pack("<BBHHH", *item)
    return "".join("%03d" % b for b in body)
press = [(1, 4, 0, 0, 50), (2, 4, 0, 0, 30)]
def dat(count, items):
    row = dat_row("M", items)
    return ("[Init]\r\nDAT_VER=3\r\nMacMd5=none\r\n[Macros]\r\nmacroNum=%d\r\n" % count +
            "".join("%d=%s\r\n" % (i, row) for i in range(count)))
open("m32767.dat", "w").write(dat(32767, press))
open("m5000.dat", "w").write(dat(5000, press * 8))
open("m1000.dat", "w").write(dat(1000, press * 8))
open("m200.dat", "w").write(dat(200, press * 8))
depth = 10000
open("deep.json", "w").write('{"MacroGrpInfo":[],"Other":' + "[" * depth + "]" * depth + "}")
PY

fresh() { rm -rf res && cp -r "$root/res" res; }
ctl() { "$varnixctl" --res res --backend sim --sim res/sim/demo.json "$@"; }
store=res/MacroKorv/MacroData/macroConfig.json
measure() {
    local what=$1
    shift
    /usr/bin/time -f "$what: %e s, %M KB peak RSS, exit %x" "$@" >/dev/null 2>time.err || true
    grep -v '^Command exited' time.err
}

for file in m32767.dat m5000.dat m1000.dat; do
    fresh
    measure "import $file ($(stat -c %s $file) bytes)" "$varnixctl" --res res --backend sim \
        --sim res/sim/demo.json macro-import "$file"
    echo "  macro file afterwards: $(stat -c %s $store) bytes"
done

fresh
cp deep.json "$store"
measure "import into a store nested 10,000 deep ($(stat -c %s deep.json) bytes)" \
    "$varnixctl" --res res --backend sim --sim res/sim/demo.json macro-import m200.dat
echo "  macro file afterwards: $(stat -c %s $store) bytes"

fresh
folder=$(dirname "$store")
most=0
broken=0
for ((i = 0; i < kills; ++i)); do
    ctl macro-import m200.dat >/dev/null 2>&1 &
    pid=$!
    sleep "0.$(printf '%03d' $((RANDOM % 400)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    left=$(find "$folder" -name '*vxtmp*' | wc -l)
    ((left > most)) && most=$left
    python3 -c "import json, sys; json.load(open(sys.argv[1]))" "$store" 2>/dev/null ||
        broken=$((broken + 1))
done
echo "$kills killed imports: at most $most temporary file(s) at once," \
    "$(find "$folder" -name '*vxtmp*' | wc -l) now; macro file unreadable after $broken kills"
ctl macro-import m200.dat >/dev/null 2>&1
echo "after one more import: $(find "$folder" -name '*vxtmp*' | wc -l) temporary file(s)"
