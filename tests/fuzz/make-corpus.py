#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpus of the fuzz targets into tests/fuzz/corpus/<target>/.

Seeds come from the shipped resources (res/) and the test data (tests/data/), cut to a few KB,
plus hand-made edge cases and one reproducer per fault the readers once had (files named
"repro-..."). Everything is made the same way on every run: archives get fixed times, nothing is
random. Files of a corpus folder that this script does not make are left alone.

    tests/fuzz/make-corpus.py [--check]

--check writes nothing and fails when a committed seed differs from what the script makes.
"""

import io
import json
import struct
import sys
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
RES = ROOT / "res"
DATA = ROOT / "tests" / "data"
CORPUS = HERE / "corpus"

# The out-of-range numbers every JSON reader must refuse rather than convert.
OUT_OF_RANGE = {"1e30": "1e30", "minus-1e30": "-1e30", "2pow64": "18446744073709551616"}

seeds = {}  # target -> {name: bytes}


def seed(target, name, content):
    if isinstance(content, str):
        content = content.encode("utf-8")
    assert name not in seeds.setdefault(target, {}), (target, name)
    seeds[target][name] = content


def res(path):
    return (RES / path).read_bytes()


def data(path):
    return (DATA / path).read_bytes()


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def units(text):
    """A name as the files keep it: UTF-16 code units."""
    raw = text.encode("utf-16-le")
    return [raw[i] | raw[i + 1] << 8 for i in range(0, len(raw), 2)]


def with_number(document_text, marker, number):
    """The document with the placeholder number `marker` replaced by a raw JSON number."""
    assert marker in document_text
    return document_text.replace(marker, number, 1)


def first_lines(text, limit):
    """The leading whole lines of a text, at most `limit` bytes."""
    out = ""
    for line in text.splitlines(keepends=True):
        if len((out + line).encode("utf-8")) > limit:
            break
        out += line
    return out


# --- INI files -----------------------------------------------------------------------------

def ini_seeds():
    seed("ini_file", "Set.ini", res("Set.ini"))
    seed("ini_file", "lan_test.ini", data("language/lan_test.ini"))
    seed("ini_file", "public-led.ini",
         "[Set]\r\nLanguage=4\r\nDpiPopEn=1\r\nUpdateCheck=0\r\n\r\n[PublicLed]\r\n"
         "Mouse_0=1\r\nKeyboard_0=0\r\n=no key\r\nno equals\r\n")
    seed("ini_file", "utf16le-bom.ini", b"\xff\xfe" + "[Set]\nLanguage=7\n".encode("utf-16-le"))
    seed("ini_file", "utf16be-bom.ini", b"\xfe\xff" + "[Set]\nDpiPopEn=1\n".encode("utf-16-be"))
    seed("ini_file", "utf16-lone-surrogate.ini",
         b"\xff\xfe" + "[Set]\nLanguage=".encode("utf-16-le") + b"\x00\xd8" + b"\n\x00")
    seed("ini_file", "utf8-bom-quotes.ini",
         b"\xef\xbb\xbf[Set]\nLanguage=\"3\"\nName='x'\nOdd=\"\n  [ PublicLed ]  \n A = 1 \n")
    seed("ini_file", "nul-and-duplicates.ini",
         b"key before any section=1\n[set]\nlanguage=1\x00=ignored\n[SET]\nLANGUAGE=2\n"
         b"[Set\nDpiPopEn=-2147483649\n[]\n=\n;comment=1\n[Set]]\nUpdateCheck=99999999999\n")
    # UTF-16 with the mark twice: written back as UTF-8, the second mark was read as a mark and
    # the first line turned into a section.
    seed("ini_file", "repro-utf16-second-mark.ini",
         b"\xff\xfe" + "\ufeff[Set]\nLanguage=1\n[Set]\nLanguage=2\n".encode("utf-16-le"))
    seed("ini_file", "only-cr.ini", b"[Set]\rLanguage=1\r")
    seed("ini_file", "empty.ini", b"")


def language_seeds():
    seed("language_file", "lan_test.ini", data("language/lan_test.ini"))
    english = res("Language/lan_en.ini").decode("utf-8-sig")
    seed("language_file", "lan_en-head.ini", first_lines(english, 3000))
    seed("language_file", "controls-and-codes.ini",
         "[WindowName]\nWindowName=\n[FontSize]\nx=y\n-1=2147483648\n"
         "[Controls]\nlab_A=label,0\nopt_B= option , 120\nbtn_C=button\nedit_D=edit,-5\n"
         "lab_E=label,99999999999\nodd=,\n=label,3\n"
         "[KeyFunctions]\nMouseFunc_1=Left\nMouseFunc_=none\nMouseFunc_2147483648=big\n"
         "MouseKey_-3=neg\nKeyFunc_ff=hex\nKeyFunc_FFFFFFFFF=over\nkeyfunc_1g=bad\n"
         "[OthersUI]\n" + "txt_long=" + "é" * 150 + "\n")
    seed("language_file", "utf16le.ini", b"\xff\xfe" + "[MacroUI]\ntxt_a=Ä\n".encode("utf-16-le"))


def feature_seeds():
    target = "feature_profile"
    mouse = res("MouseKorv/MouseA/Config/DeviceFeature.ini")
    keyboard = res("KeyboardKorv/KeyboardA/Config/Config.ini")
    layout = res("KeyboardKorv/KeyboardA/Config/KBconfig.ini")
    pad = res("PadKorv/PadA/Config/Setup.ini")
    seed(target, "mouse-DeviceFeature.ini", mouse)
    seed(target, "mouse-full-DeviceFeature.ini", data("profiles/mouse-full/Config/DeviceFeature.ini"))
    seed(target, "mouseB-DeviceFeature.ini", res("MouseKorv/MouseB/Config/DeviceFeature.ini"))
    seed(target, "keyboard-Config.ini", keyboard)
    seed(target, "keyboard-KBconfig.ini", layout)
    seed(target, "pad-Setup.ini", pad)
    seed(target, "all-four.ini", b"\n".join([mouse, keyboard, layout, pad]))
    seed(target, "edge-values.ini",
         "[KEYMAP]\nK1_MAP=2147483648\nK2_MAP=-2147483649\nK3_MAP=1\nK4_MAP=1\nKeyNum=-1\n"
         "[Config]\nLED_NUM=-7\nSTARTUP_LED_EN=1\nCFG_LED_TYPE=0\nDPI_LHOLD_LED_ONOFF_EN=9\n"
         "[BOOT_LED]\nLED_DATA=999x12-0100" + "7" * 300 + "\n[CFG_LED]\n0=\n3=255255255256\n"
         "[Config1]\nEEP_CAP=9\nHR_LED_NUM=2147483647\nWIN_LOCK_SAVE_EN=1234567890123\n"
         "[Init]\nRGBLED=BRGXYZW\n[Set]\nBrightMax=300\n"
         "[KBconfig]\n7_19=2147483647\n0_0=-1\nFN_F1=99999\nSCROLL0=-2147483648\n")
    seed(target, "eep-cap-codes.ini", "[Config1]\nEEP_CAP=5\n[Set]\nBrightMax=-5\n")
    # Switches near the int limits: the keyboard's lock byte was summed past them.
    seed(target, "repro-keyboard-lock-switches.ini",
         "[Config1]\nWIN_LOCK_SAVE_EN=2147483647\nFN_W_ENB=-2147483648\n")
    # A key mapped to the smallest int: the mouse's device slot (map - 1) went below it.
    seed(target, "repro-mouse-key-map-minimum.ini", "[KEYMAP]\nK1_MAP=-2147483648\nKeyNum=1\n")


# --- JSON files ----------------------------------------------------------------------------

def mac_data(items=()):
    """A macData object: the given (status, value, x, y, delay) items, then empty slots."""
    slots = list(items) + [(0, 0, 0, 0, 0)] * (275 - len(items))
    return {
        "rptType": 0, "macRpt": 1, "num": len(items), "numXY": 0, "numWhl": 0, "numCpi": 0,
        "numMedia": 0, "numLed": 0, "YStepEn": 0, "YStep": 0,
        "macSta": [s[0] for s in slots], "macVal": [s[1] for s in slots],
        "extVal": [[s[2], s[3]] for s in slots], "macDly": [s[4] for s in slots],
    }


def macro(name, guid, items=(), bindings=None):
    record = {"MacroGuid": guid, "MacroName": units(name), "BindKeys": 0,
              "macData": mac_data(items)}
    if bindings:
        record["BindKeys"] = len(bindings)
        record["BindKeysInfo"] = [{"BindDeviceName": units("Tavro_Quenra-Sel1"),
                                   "BindKeysData": [{"Config": c, "KeyName": k}
                                                    for c, k in bindings]}]
    return record


def group(name, guid, macros):
    return {"GrpName": units(name), "GrpGuid": guid, "MacroInfo": macros}


PRESS_A = [(1, 4, 0, 0, 50), (2, 4, 0, 0, 30)]
EVERY_KIND = [(1, 4, 0, 0, 5000), (2, 4, 0, 0, 0), (3, 246, 10, 65535, 20), (7, 247, 3, 0, 1),
              (9, 248, 2, 0, 1), (14, 249, 1, 0, 1), (12, 250, 0xE9, 0, 1), (1, 251, 5, 0, 65535)]


def macro_seeds():
    shipped = json.loads(res("MacroKorv/MacroData/macroConfig.json"))
    first = shipped["MacroGrpInfo"][0]
    one = dict(first, MacroInfo=first["MacroInfo"][:1])
    seed("macro_file", "shipped-first-macro.json", compact({"MacroGrpInfo": [one]}))
    bound = macro("Fire", "7A1E5C02-3B6D-4F90-8E21-4C5D6E7F8A02", PRESS_A,
                  [("btn_KBKey_3", "A"), ("btn_KBKey_4", "B")])
    seed("macro_file", "bindings.json",
         compact({"MacroGrpInfo": [group("Games", "G-1", [bound])], "Other": {"kept": [1, 2]}}))
    every = macro("Every kind", "M-2", EVERY_KIND)
    every["macData"].update(num=999, numXY=1, numWhl=1, numCpi=1, numMedia=1, numLed=1)
    seed("macro_file", "every-item-kind.json", compact({"MacroGrpInfo": [group("K", "G", [every])]}))
    odd = macro("x", "M-3")
    odd["MacroName"] = [0xD800, 65, 1e300, -1, 70000]
    odd["macData"]["num"] = 1.5e300
    odd["macData"]["macRpt"] = -3
    seed("macro_file", "odd-numbers.json", compact({"MacroGrpInfo": [group("", "", [odd])]}))
    seed("macro_file", "no-groups.json", '{"MacroGrpInfo":{}}')
    seed("macro_file", "not-an-object.json", "[1,2,3]")
    seed("macro_file", "short-arrays.json",
         compact({"MacroGrpInfo": [{"GrpName": [65], "GrpGuid": "g", "MacroInfo": [
             {"MacroGuid": "m", "MacroName": [66], "macData": dict(mac_data(), macSta=[0] * 274)}]}]}))
    # Nesting far past any bound under a key the store keeps but never reads: saving it again
    # once overflowed the stack.
    depth = 100_000
    seed("macro_file", "repro-deep-nesting-other-key.json",
         '{"MacroGrpInfo":[],"Other":' + "[" * depth + "]" * depth + "}")

    seed("macro_group", "group-file.Macro.Config",
         compact(group("Exported", "G-9", [macro("One", "M-1", PRESS_A, [("btn_KBKey_3", "A")]),
                                           macro("Two", "M-2")])))
    seed("macro_group", "macro-list.json", compact({"MacroInfo": [macro("Listed", "M-5", PRESS_A)]}))
    seed("macro_group", "no-name.Macro.Config", compact({"GrpGuid": "x", "MacroInfo": []}))
    seed("macro_group", "empty-group.Macro.Config", compact({"GrpName": units("Empty")}))
    seed("macro_group", "too-many-macros.Macro.Config",
         compact({"GrpName": [65], "MacroInfo": [{}] * 1001}))
    seed("macro_group", "bad-bindings.Macro.Config",
         compact(group("B", "G", [dict(macro("M", "M"), BindKeysInfo=[{"BindDeviceName": 5}])])))
    # More items than the 275 slots of a macro: refused, where the count was once cut to 275.
    long = macro("Long", "M-6", PRESS_A)
    long["macData"].update(num=276, macSta=long["macData"]["macSta"] + [1] * 40)
    seed("macro_group", "items-past-the-slots.Macro.Config", compact(group("L", "G", [long])))


def dat_row(name, items):
    """One .dat row: the body's bytes as three-digit decimal groups."""
    body = bytearray(81 + 8 * len(items))
    raw = name.encode("utf-16-le")[:58]
    body[0:len(raw)] = raw
    body[63:65] = struct.pack("<H", len(items))
    body[61:63] = struct.pack("<H", 1)
    for k, (status, value, x, y, delay) in enumerate(items):
        body[81 + 8 * k:89 + 8 * k] = struct.pack("<BBHHH", status, value, x, y, delay)
    return "".join("%03d" % b for b in body)


def dat_seeds():
    rows = [dat_row("Fire", PRESS_A), dat_row("Every", EVERY_KIND)]
    two = "[Init]\r\nDAT_VER=3\r\nMacMd5=none\r\n[Macros]\r\nmacroNum=2\r\n" + "".join(
        "%d=%s\r\n" % (i, row) for i, row in enumerate(rows))
    seed("macro_dat", "two-macros.dat", two)
    seed("macro_dat", "locked.dat", two.replace("MacMd5=none", "MacMd5=MacMd5"))
    seed("macro_dat", "version-2.dat", two.replace("DAT_VER=3", "DAT_VER=2"))
    seed("macro_dat", "missing-row.dat", two.replace("macroNum=2", "macroNum=3"))
    seed("macro_dat", "negative-count.dat", two.replace("macroNum=2", "macroNum=-5"))
    seed("macro_dat", "odd-rows.dat",
         "[Init]\nDAT_VER=3\n[Macros]\nmacroNum=3\n0=\n1=12a999" + "9" * 400 + "\n2=" + "255" * 30)
    # A count far above what one import may add, with two rows: it once became a 16-bit count.
    seed("macro_dat", "repro-100000-macros.dat", two.replace("macroNum=2", "macroNum=100000"))
    # One macro more than an import may add, every row there (empty): all were once imported.
    seed("macro_dat", "repro-1001-empty-rows.dat",
         "[Init]\nDAT_VER=3\n[Macros]\nmacroNum=1001\n" + "".join("%d=\n" % i for i in range(1001)))
    # The largest 16-bit count with two rows: refused by the import bound before any row is read
    # (the missing rows refuse it as well).
    seed("macro_dat", "repro-32767-macros.dat", two.replace("macroNum=2", "macroNum=32767"))


def keyboard_seeds():
    shipped = json.loads(res("KeyboardKorv/KeyboardA/Config/KBconfig.json"))["KBconfig"]
    names = list(shipped["KBKey"])[:12]
    root = {
        "KBmain": shipped["KBmain"],
        "KBKey": {n: shipped["KBKey"][n] for n in names},
        "KBKeyMacro": {n: shipped["KBKeyMacro"][n] for n in names},
        "KBOtherKey": shipped["KBOtherKey"],
        "KBled": shipped["KBled"],
    }
    root["KBKeyMacro"][names[0]][1] = {"grpGuid": "G-1", "macGuid": "M-1"}
    root["KBKey"]["btn_KBKey_Calc"] = [300, 165, 11111, 184]
    seed("keyboard_config", "KBconfig-cut.json", compact({"KBconfig": root}))
    seed("keyboard_config", "exchange.KB.Config",
         compact({"KBconfig": root, "KBName": units("Tavro_Quenra-Sel1")}))
    seed("keyboard_config", "exchange-other-case.KB.Config",
         compact({"KBName": units("TAVRO_QUENRA-sel1") + [1.9], "KBconfig": {"KBmain": root["KBmain"]}}))
    seed("keyboard_config", "exchange-other-model.KB.Config",
         compact({"KBconfig": root, "KBName": units("Tavro_Quenra-Sel2")}))
    seed("keyboard_config", "profile-out-of-range.json",
         compact({"KBconfig": {"KBmain": {"ver": 1, "curporfile": 4}, "KBKey": {names[0]: [1, "x"]}}}))
    seed("keyboard_config", "wrong-shapes.json",
         compact({"KBconfig": {"KBKey": [], "KBOtherKey": {"FN_F1": 5}, "KBKeyMacro": {names[0]: [1]},
                               "KBled": {"curselmode": True}}}))
    seed("keyboard_config", "not-an-object.json", "7")
    # Twenty-one macro keys in profile 1, two of them on slot code 165 playing different macros.
    keys = list(shipped["KBKey"])[:21]
    macros = {"KBmain": shipped["KBmain"], "KBKey": {}, "KBKeyMacro": {}}
    for i, name in enumerate(keys):
        macros["KBKey"][name] = [165 + i if i < 11 else 184 + (i - 11) if i < 20 else 165]
        macros["KBKeyMacro"][name] = [{"grpGuid": "G", "macGuid": "M-%d" % i}]
    seed("keyboard_config", "repro-21-macro-keys.KB.Config",
         compact({"KBconfig": macros, "KBName": units("Tavro_Quenra-Sel1")}))
    # Lighting values at the int limits: the image's effect and slot bytes were computed past them.
    extremes = dict(shipped["KBled"], siglecycle_=0, colsel_=2147483647,
                    frequencyvalue=-2147483648, brightnessvalue=-2147483648)
    seed("keyboard_config", "repro-lighting-limits.json",
         compact({"KBconfig": {"KBmain": shipped["KBmain"], "KBled": extremes}}))
    for name, number in OUT_OF_RANGE.items():
        text = compact({"KBconfig": {"KBmain": {"ver": "@V", "curporfile": 0},
                                     "KBKey": {names[0]: ["@K", 1, 2, 3]},
                                     "KBOtherKey": {"FN_F1": [1, "@O"]},
                                     "KBled": dict(shipped["KBled"], ctrl_KBLed_Col0=[1, "@C"])},
                        "KBName": [84, "@N"]})
        for marker in ("@V", "@K", "@O", "@C", "@N"):
            text = with_number(text, '"%s"' % marker, number)
        seed("keyboard_config", "repro-number-%s.json" % name, text)

    ext = json.loads(res("KeyboardKorv/KeyboardA/Config/ExtKeys.json"))
    seed("keyboard_ext_keys", "ExtKeys.json", compact(ext))
    seed("keyboard_ext_keys", "clashing-names.json",
         compact({"ExtKeys": [{"name": "btn_KBKey_0", "number": 7, "map": 1},
                              {"name": "btn_KBKey_Calc", "number": 300, "map": 217},
                              {"name": "btn_KBKey_Calc", "number": 301, "map": 218}]}))
    seed("keyboard_ext_keys", "wrong-types.json", compact({"ExtKeys": [{"name": 1, "number": "2"}]}))
    seed("keyboard_ext_keys", "not-an-array.json", compact({"ExtKeys": {"name": "x"}}))
    for name, number in OUT_OF_RANGE.items():
        seed("keyboard_ext_keys", "number-%s.json" % name,
             '{"ExtKeys":[{"name":"btn_KBKey_X","number":%s,"map":1}]}' % number)


def mouse_seeds():
    shipped = json.loads(res("MouseKorv/MouseA/Config/MouseConfig.json"))
    seed("mouse_config", "MouseConfig.json", compact(shipped))
    seed("mouse_config", "exchange.Mouse.Config",
         compact(dict(shipped, MouseName=units("Tavro_Quenra-Rum1"))))
    seed("mouse_config", "exchange-other-model.Mouse.Config",
         compact(dict(shipped, MouseName=units("Tavro_Quenra-Rum2"))))
    edge = json.loads(json.dumps(shipped))
    config = edge["mouseconfig"]
    config["mousemain"]["curporfile"] = 9
    config["mousekey"]["btn_MouseKey_Click99"] = [1, 2]
    config["mousekey"]["btn_MouseKey_Click1"] = [6, 11, 12, 22, 26, 7]
    config["mouseadv"]["ctrl_MouseAdv_Dpi0"] = [1, 23, 4294967295]
    seed("mouse_config", "profile-9-and-dpi-keys.json", compact(edge))
    seed("mouse_config", "missing-members.json", compact({"mouseconfig": {"mousekey": {}}}))
    seed("mouse_config", "wrong-shapes.json",
         compact({"mouseconfig": {"mousekey": {"btn_MouseKey_Click0": {"a": 1}}}}))
    seed("mouse_config", "array-root.json", "[[]]")
    # Every number -1: such an exchange file once reached the device (fire -2147483648).
    def minus_one(value):
        if isinstance(value, bool) or not isinstance(value, (int, float, dict, list)):
            return value
        if isinstance(value, dict):
            return {k: minus_one(v) for k, v in value.items()}
        if isinstance(value, list):
            return [minus_one(v) for v in value]
        return -1
    seed("mouse_config", "repro-every-value-minus-one.Mouse.Config",
         compact(dict(minus_one(shipped), MouseName=units("Tavro_Quenra-Rum1"))))
    text = compact(shipped)
    for name, number in OUT_OF_RANGE.items():
        # The first numbers the reader meets: a key code, then the current DPI stage.
        first = text.replace('"btn_MouseKey_Click0":[', '"btn_MouseKey_Click0":[%s,' % number, 1)
        seed("mouse_config", "repro-number-%s.json" % name, first)
        later = with_number(text, '"cruseldpi":%d' % shipped["mouseconfig"]["mouseadv"]["cruseldpi"],
                            '"cruseldpi":%s' % number)
        seed("mouse_config", "repro-number-%s-dpi.json" % name, later)


def pad_seeds():
    shipped = json.loads(res("PadKorv/PadA/Config/Padconfig.json"))
    seed("pad_config", "Padconfig.json", compact(shipped))
    seed("pad_config", "exchange.Light.Config",
         compact(dict(shipped, PadName=units("Tavro_Quenra-Wel1"))))
    many = json.loads(json.dumps(shipped))
    led = many["Padconfig"]["Padled"]
    led["response"] = [{"enable": i % 2, "mode": i} for i in range(12)]
    led["brightnessvalue"] = 99
    seed("pad_config", "twelve-pairs-bright.json", compact(many))
    seed("pad_config", "no-name.Light.Config", compact(dict(shipped, PadName="x")))
    # Slot and brightness at the int limits: the pad's colour index and effect byte overflowed.
    limits = json.loads(json.dumps(shipped))
    limits["Padconfig"]["Padled"].update(singlecycle=0, colsel=2147483647,
                                         brightnessvalue=-2147483648)
    seed("pad_config", "repro-lighting-limits.json", compact(limits))
    seed("pad_config", "short-slots.json",
         compact({"Padconfig": {"Padled": dict(led, ledcolorgroup=[{"enable": 1}])}}))
    text = compact(shipped)
    for name, number in OUT_OF_RANGE.items():
        seed("pad_config", "repro-number-%s.json" % name,
             with_number(text, '"curselmode":%d' % shipped["Padconfig"]["Padled"]["curselmode"],
                         '"curselmode":%s' % number))


def shared_seeds():
    shipped = json.loads(res("Home/LightShow/PublicLedconfig.json"))
    seed("shared_lighting", "PublicLedconfig.json", compact(shipped))
    led = json.loads(json.dumps(shipped))
    del led["PublicLedconfig"]["PublicLed"]["led_num"]
    seed("shared_lighting", "no-led-count.json", compact(led))
    neon = json.loads(json.dumps(shipped))
    neon["PublicLedconfig"]["PublicLed"].update(curselmode=5, frequencyvalue=9, colsel_=-1)
    seed("shared_lighting", "neon-fast.json", compact(neon))
    flow = json.loads(json.dumps(shipped))
    flow["PublicLedconfig"]["PublicLed"].update(curselmode=4, led_num=40, frequencyvalue=-3)
    seed("shared_lighting", "comet-many-leds.json", compact(flow))
    # Flow at the lowest speed on the most LEDs: the repeat interval and the pad's speed were
    # computed past 64 and 32 bits.
    interval = json.loads(json.dumps(shipped))
    interval["PublicLedconfig"]["PublicLed"].update(curselmode=2, frequencyvalue=-2147483648,
                                                    led_num=2147483647)
    seed("shared_lighting", "repro-interval-limits.json", compact(interval))
    # Constant with the largest slot: the devices' colour index (slot + 1) overflowed.
    constant = json.loads(json.dumps(shipped))
    constant["PublicLedconfig"]["PublicLed"].update(curselmode=1, colsel_=2147483647)
    seed("shared_lighting", "repro-constant-slot-limit.json", compact(constant))
    seed("shared_lighting", "symmetry-number.json",
         compact(shipped).replace('"issysmetry":false', '"issysmetry":0'))
    text = compact(shipped)
    for name, number in OUT_OF_RANGE.items():
        seed("shared_lighting", "repro-number-%s.json" % name,
             with_number(text, '"led_num":12', '"led_num":%s' % number))


def catalogue_seeds():
    shipped = json.loads(res("Home/Icons/Ndevice.json"))
    seed("device_catalogue", "Ndevice.json", compact(shipped))
    row = shipped["NDevice"][0]
    escapes = [dict(row, DevFolder=f) for f in
               ("../../etc", "/abs", "MouseA/../../x", "..\\..\\y", "C:\\z", "./MouseA/.", "")]
    escapes.append(dict(row, DevType=7, DevFolder=".."))
    seed("device_catalogue", "folders.json", compact({"NDevice": escapes}))
    seed("device_catalogue", "odd-fields.json",
         compact({"NDevice": [dict(row, Pid="zz"), dict(row, Pid="-1FFFFFFFFF"), dict(row, Padding=[1]),
                              {"DevTypeString": "Mouse"}]}))
    seed("device_catalogue", "wrong-pid-type.json", compact({"NDevice": [dict(row, Pid=5)]}))
    seed("device_catalogue", "no-devices.json", "{}")
    seed("device_catalogue", "devices-not-array.json", '{"NDevice":{}}')
    for name, number in OUT_OF_RANGE.items():
        text = compact({"NDevice": [dict(row, Width="@W"), dict(row, Padding=[0, 0, "@P", 0])]})
        text = with_number(with_number(text, '"@W"', number), '"@P"', number)
        seed("device_catalogue", "repro-number-%s.json" % name, text)


def zip_bytes(entries, compression=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression) as archive:
        for name, content in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = compression
            archive.writestr(info, content)
    return out.getvalue()


def patch_central_directory(archive, offset, value, fmt="<I"):
    """Overwrites a field of the first central directory header."""
    at = archive.index(b"PK\x01\x02")
    patched = bytearray(archive)
    patched[at + offset:at + offset + struct.calcsize(fmt)] = struct.pack(fmt, value)
    return bytes(patched)


def archive_seeds():
    target = "catalogue_archive"
    catalogue = compact(json.loads(res("Home/Icons/Ndevice.json")))
    small_icon = b"\x89PNG\r\n\x1a\n" + bytes(range(64))
    seed(target, "catalogue.zip", zip_bytes([("Ndevice.json", catalogue), ("M1-1.png", small_icon)]))
    seed(target, "stored-and-folders.zip",
         zip_bytes([("Sub/", b""), ("Sub/inner.txt", b"x"), ("Sub\\win.txt", b"y"), ("./dot.txt", b"")],
                   zipfile.ZIP_STORED))
    seed(target, "escaping-names.zip",
         zip_bytes([("../escape.txt", b"1"), ("/abs.txt", b"2"), ("C:/drive.txt", b"3"),
                    ("a\\..\\..\\b.txt", b"4"), ("ok/../../c.txt", b"5"), ("..", b"6")]))
    good = zip_bytes([("Ndevice.json", catalogue)])
    seed(target, "bad-crc.zip", patch_central_directory(good, 16, 0xDEADBEEF))
    seed(target, "declares-4-GiB.zip", patch_central_directory(good, 24, 0xFFFFFFF0))
    seed(target, "truncated.zip", good[: len(good) // 2])
    seed(target, "not-a-zip.zip", b"PK\x05\x06" + b"\0" * 18)
    # An entry name of 1100 bytes was once read into a 1024-byte buffer and used unterminated.
    seed(target, "repro-long-entry-name.zip",
         zip_bytes([("n" * 1100, b"long"), ("Ndevice.json", b"{}")]))
    # More entries than the limit (the fuzz target's 32): the archive is refused whole.
    seed(target, "repro-many-entries.zip", zip_bytes([("%d" % i, b"e") for i in range(40)]))
    # Entries each within the entry limit that unpack past the total (the target's 160 KiB).
    seed(target, "repro-large-total.zip",
         zip_bytes([("zeros%d.bin" % i, b"\0" * (60 * 1024)) for i in range(3)]))


def position_seeds():
    for name in ("mousekey.json", "malformed.json", "no-skin.json", "wrong-type.json"):
        seed("position_sheet", name, data("position/" + name))
    seed("position_sheet", "mousemain.json", compact(json.loads(res("MouseKorv/MouseA/Position/mousemain.json"))))
    seed("position_sheet", "controls-inside.json",
         compact({"Containerinfo": {"containname": "c", "width": 1, "height": 2, "bkimage": "",
                                    "normalimage": "", "overimage": "o", "downimage": "d",
                                    "Controlinfo": [{"type": "slider", "ctrlname": "s",
                                                     "pos": [2147483647, -2147483648, 5, -5]},
                                                    7, {"type": 3}]}}))
    base = {"Containerinfo": {"containname": "c", "width": 1, "height": 2, "bkimage": "b",
                              "normalimage": "n", "overimage": "o", "downimage": "d"},
            "Controlinfo": [{"type": "button", "ctrlname": "b", "pos": [1, 2, 3, 4]}]}
    for name, number in OUT_OF_RANGE.items():
        text = compact(base).replace('"width":1', '"width":%s' % number, 1)
        seed("position_sheet", "repro-number-%s.json" % name, text)
        text = compact(base).replace('"pos":[1,', '"pos":[%s,' % number, 1)
        seed("position_sheet", "repro-number-%s-pos.json" % name, text)


def small_json_seeds():
    seed("extra_fonts", "ExFont.json", res("Language/ExFont.json"))
    seed("extra_fonts", "fonts.json", data("language/ExFont.json"))
    seed("extra_fonts", "wrong-types.json", '{"Font":[{"FontName":1,"FontPath":"p"},[],null]}')
    seed("extra_fonts", "deep.json", '{"Font":' + "[" * 300 + "]" * 300 + "}")

    seed("scenario", "demo.json", compact(json.loads(res("sim/demo.json"))))
    seed("scenario", "faults.json",
         compact({"devices": [
             {"vid": 12625, "pid": 5185, "fault": {"after_frames": 3, "then": "refuse"}},
             {"vid": 12625, "pid": 9041, "plugged": False, "write_first": True,
              "fault": {"then": "vanish"}},
             {"vid": 0, "pid": 65535, "memory_size": 1, "base_address": 65535,
              "fault": {"after_frames": 1000000, "then": "unplug"}}]}))
    seed("scenario", "bad-fault.json",
         compact({"devices": [{"vid": 1, "pid": 2, "fault": {"then": "unplug"}}]}))
    seed("scenario", "bad-numbers.json",
         '{"devices":[{"vid":1e30,"pid":2},{"vid":18446744073709551616,"pid":1}]}')
    seed("scenario", "unknown-key.json", '{"devices":[],"extra":1}')

    seed("version_files", "VersionInfo.json", res("version/VersionInfo.json"))
    seed("version_files", "LocalVersion.json",
         compact({"LocalVersion": {"SeverCenterURL": "https://example.invalid/", "CurVersion": "1.0"}}))
    seed("version_files", "SeverVersion.json", compact({"SeverVersion": {"MaxVersion": "%s%n"}}))
    seed("version_files", "answer.json", compact({"code": 0, "data": {"total": 2, "list": []}}))
    seed("version_files", "answer-huge-total.json", '{"data":{"total":18446744073709551615}}')
    seed("version_files", "answer-float-total.json", '{"data":{"total":1e30}}')
    seed("version_files", "answer-deep.json", '{"data":' + "[" * 1500 + "]" * 1500 + "}")


def image_seeds():
    for name in ("apply/lone-16.image", "apply/runs-5-9.image", "pad/defaults.image"):
        seed("parameter_image", name.split("/")[-1], data(name))
    seed("parameter_image", "mouse-head.image", first_lines(data("mouse/basic.image").decode(), 600))
    seed("parameter_image", "edges.image",
         "# comment\n\nFFFF FF\n0 0\n0 1\n\t12\t34 # trailing\r\n00000010 0a\n")
    seed("parameter_image", "bad-address.image", "10000 00\n")
    seed("parameter_image", "bad-byte.image", "10 100\n")
    seed("parameter_image", "three-fields.image", "10 20 30\n")
    seed("parameter_image", "sign.image", "-1 5\n+2 6\n")


def report_seeds():
    def report(dev_type, flags, key_map, answer, input_report):
        key_map = (list(key_map) + [0] * 12)[:12]
        answer = (list(answer) + [0] * 8)[:8]
        return bytes([dev_type, flags] + key_map + answer + list(input_report))

    keys = [1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0]
    profile3 = [7, 0, 0, 0, 0, 0, 0x0C, 0]
    seed("device_report", "dpi-short-press", report(1, 0, keys, profile3, [6, 0xF3, 0x05]))
    seed("device_report", "dpi-long-hold", report(1, 1, keys, profile3, [6, 0xF3, 0x85]))
    seed("device_report", "long-hold-only", report(1, 1, keys, profile3, [6, 0xF1, 0x80]))
    seed("device_report", "profile-key-255", report(1, 0, keys, profile3, [6, 0xFF, 0x01] + [0] * 61))
    seed("device_report", "keyboard", report(2, 0, keys, profile3, [6, 0xF3, 0x05]))
    seed("device_report", "other-report", report(1, 0, keys, profile3, [7, 0xF3, 0x05]))
    seed("device_report", "short", report(1, 0, keys, profile3, [6, 0xF3]))
    seed("device_report", "repeated-codes", report(1, 0, [3] * 12, [0xFF] * 8, [6, 0xF3, 0x07]))


def write(check):
    stale = []
    for target, files in sorted(seeds.items()):
        folder = CORPUS / target
        for name, content in sorted(files.items()):
            path = folder / name
            if check:
                if not path.is_file() or path.read_bytes() != content:
                    stale.append(str(path.relative_to(ROOT)))
                continue
            folder.mkdir(parents=True, exist_ok=True)
            if not path.is_file() or path.read_bytes() != content:
                path.write_bytes(content)
    if stale:
        print("out of date (run tests/fuzz/make-corpus.py):\n  " + "\n  ".join(stale))
        return 1
    return 0


def main():
    for make in (ini_seeds, language_seeds, feature_seeds, macro_seeds, dat_seeds, keyboard_seeds,
                 mouse_seeds, pad_seeds, shared_seeds, catalogue_seeds, archive_seeds,
                 position_seeds, small_json_seeds, image_seeds, report_seeds):
        make()
    return write("--check" in sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
