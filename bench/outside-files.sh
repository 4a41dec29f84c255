#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Time and memory of varnixctl on hostile files from outside, and what killed imports leave:
#   - a .dat file of 9.8 MB declaring 32767 macros, one of 5000 macros and one of 1000 (the most
#     one import may add);
#   - a macro store nested 10,000 levels deep under another key, then an import into it;
#   - 200 imports killed (SIGKILL) at a random moment: temporary files left, and whether the
#     macro file still reads after every kill;
#   - oversized imports: a 500 MB group file, an 18 MB group file whose one macro holds a million
#     items, and a 60 MB mouse exchange file (each refused; the time and peak memory of the
#     refusal).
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

# A group file of 500 MB: one macro followed by a long run of blanks (valid JSON to the end).
head = '{"GrpName":[66,105,103],"GrpGuid":"G","MacroInfo":[],"pad":"'
with open("big.Macro.Config", "w") as out:
    out.write(head)
    chunk = "x" * (1 << 20)
    for _ in range(500 * 1000 * 1000 // len(chunk)):
        out.write(chunk)
    out.write('"}')
# A group file of about 18 MB whose one macro holds 1.1 million items, one a line.
items = 1100000
data = {"rptType": 0, "macRpt": 1, "num": 275, "numXY": 0, "numWhl": 0, "numCpi": 0,
        "numMedia": 0, "numLed": 0, "YStepEn": 0, "YStep": 0}
with open("million.Macro.Config", "w") as out:
    out.write('{"GrpName":[77],"GrpGuid":"G","MacroInfo":[{"MacroName":[77],"MacroGuid":"M",'
              '"BindKeys":0,"macData":{')
    out.write(",".join('"%s":%d' % kv for kv in data.items()))
    for key in ("macSta", "macVal", "macDly"):
        out.write(',"%s":[' % key + ",\n   ".join(["1"] * items) + "]")
    out.write(',"extVal":[' + ",".join(["[0,0]"] * 275) + "]}}]}")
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
# A mouse exchange file of 60 MB: the saved configuration with the mouse's name and a long blank.
python3 - "$root/res/MouseKorv/MouseA/Config/MouseConfig.json" <<'PY'
import json, sys
document = json.load(open(sys.argv[1]))
document["MouseName"] = [ord(c) for c in "Tavro_Quenra-Rum1"]
text = json.dumps(document)
with open("big.Mouse.Config", "w") as out:
    out.write(text[:-1] + ',"pad":"' + "x" * (60 * 1000 * 1000) + '"}')
PY
for file in big.Macro.Config million.Macro.Config; do
    measure "import $file ($(stat -c %s $file) bytes)" "$varnixctl" --res res --backend sim \
        --sim res/sim/demo.json macro-import "$file"
done
measure "import big.Mouse.Config ($(stat -c %s big.Mouse.Config) bytes)" "$varnixctl" --res res \
    --backend sim --sim res/sim/demo.json import mouse --device 0 big.Mouse.Config
cmp -s res/MouseKorv/MouseA/Config/MouseConfig.json "$root/res/MouseKorv/MouseA/Config/MouseConfig.json" &&
    echo "  MouseConfig.json unchanged"
rm -f big.Macro.Config million.Macro.Config big.Mouse.Config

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
