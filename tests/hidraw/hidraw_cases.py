# SPDX-License-Identifier: GPL-3.0-or-later
"""varnixctl on the real hidapi backend and udev monitor, against emulated hidraw devices.

Each case runs in a process of its own under umockdev's preload (see run-case.sh):
    hidraw_cases.py --varnixctl PATH --res SOURCE_RES CASE
The simulated backend is the reference: what the real path sends and reports must be what the
simulated one does for the same devices.
"""
import argparse
import json
import os
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hidbed  # noqa: E402

# Catalogue rows of the demo devices (res/Home/Icons/Ndevice.json).
ROWS = {'mouse': 0, 'keyboard': 5, 'pad': 8}
# Where the faults strike: part way through each kind's apply.
FAULT_AFTER = {'mouse': 120, 'keyboard': 120, 'pad': 20}
# One change per kind that the apply writes into the device.
CHANGES = {'mouse': ['dpi2.value=3200', 'polling=500'],
           'keyboard': ['light.brightness=2'],
           'pad': ['light.brightness=2']}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Case:
    def __init__(self, options):
        self.ctl = options.varnixctl
        self.source_res = options.res
        self.work = tempfile.mkdtemp(prefix='hidraw-case-')
        self.bed = None
        # Nothing of the caller's choice of backend or folder leaks in.
        self.env = {k: v for k, v in os.environ.items() if not k.startswith('VARNIX_')}

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def res_copy(self, name):
        root = os.path.join(self.work, name)
        shutil.copytree(self.source_res, root)
        return root

    def start_bed(self, *kinds):
        self.bed = hidbed.Bed()
        for kind in kinds:
            self.bed.plug(kind)
        return self.bed

    def ctl_hidapi(self, res, *arguments, check_status=None):
        result = hidbed.run([self.ctl, '--res', res, '--backend', 'hidapi'] + list(arguments),
                            env=self.bed.environment(self.env))
        if check_status is not None:
            check(result.returncode == check_status,
                  '%s: status %d, not %d\n%s%s' % (' '.join(arguments), result.returncode,
                                                   check_status, result.stdout, result.stderr))
        return result

    def sim_scenario(self, res, kinds):
        """The demo devices in the simulated backend, each keeping its memory in a file."""
        devices = []
        for kind, model in hidbed.KINDS.items():
            devices.append({'vid': hidbed.FAMILY_VENDOR, 'pid': model['pid'],
                            'product': model['product'], 'memory_size': model['memory'],
                            'plugged': kind in kinds, 'memory_file': kind + '.memory'})
        path = os.path.join(res, 'sim', 'bed.json')
        with open(path, 'w') as out:
            json.dump({'devices': devices}, out)
        return path

    def ctl_sim(self, res, kinds, *arguments, check_status=0):
        scenario = os.path.join(res, 'sim', 'bed.json')
        if not os.path.exists(scenario):
            self.sim_scenario(res, kinds)
        # The simulated backend needs none of the bed: run it without the preload.
        env = dict(self.env)
        env.pop('LD_PRELOAD', None)
        env.pop('UMOCKDEV_DIR', None)
        result = subprocess.run([self.ctl, '--res', res, '--backend', 'sim', '--sim', scenario]
                                + list(arguments), env=env, capture_output=True, text=True,
                                timeout=120)
        check(result.returncode == check_status,
              'sim %s: status %d\n%s' % (' '.join(arguments), result.returncode, result.stderr))
        return result

    def sim_memory(self, res, kind):
        with open(os.path.join(res, 'sim', kind + '.memory'), 'rb') as memory:
            return memory.read()


def frames_text(frames):
    return ''.join(hidbed.hexs(frame) + '\n' for frame in frames)


def devices_rows(text):
    return {int(line.split()[0]): line for line in text.splitlines() if line.strip()}


# -- cases -------------------------------------------------------------------------------------
def case_devices(case):
    """Enumeration: the attached devices and only those, as the simulated backend lists them."""
    bed = case.start_bed('mouse', 'keyboard', 'pad')
    res = case.res_copy('devices')
    for attached in (('mouse', 'keyboard', 'pad'), ('keyboard',)):
        for kind in hidbed.KINDS:
            if kind not in attached:
                bed.unplug(kind)
        real = case.ctl_hidapi(res, 'devices', check_status=0).stdout
        reference = case.ctl_sim(case.res_copy('sim-' + '-'.join(attached)), attached,
                                 'devices').stdout
        check(real == reference, 'devices differ from the simulated ones:\n%s\n---\n%s'
              % (real, reference))
        rows = devices_rows(real)
        for kind, row in ROWS.items():
            connected = rows[row].split()[-1] == '1'
            check(connected == (kind in attached), 'row %d: %s' % (row, rows[row]))
        # The mouse's pointer interface is never opened.
        check(not bed.devices['mouse'].nodes[0].opened.is_set(), 'the pointer interface was opened')


def apply_case(kind, with_set):
    def run(case):
        """apply (or set --apply) sends the simulated backend's frames and leaves its memory."""
        bed = case.start_bed('mouse', 'keyboard', 'pad')
        row = str(ROWS[kind])
        real_res = case.res_copy('real')
        sim_res = case.res_copy('sim')
        if with_set:
            real = case.ctl_hidapi(real_res, 'set', kind, '--device', row, *CHANGES[kind],
                                   '--apply', check_status=0)
            case.ctl_sim(sim_res, hidbed.KINDS, 'set', kind, '--device', row, *CHANGES[kind])
            trace = case.ctl_sim(sim_res, hidbed.KINDS, 'apply', kind, '--device', row,
                                 '--trace').stdout
            # The change was saved in the real run's folder too.
            shown = case.ctl_hidapi(real_res, 'show', kind, '--device', row,
                                    check_status=0).stdout.splitlines()
            for change in CHANGES[kind]:
                check(change in shown, '%s not saved: %s' % (change, shown))
        else:
            real = case.ctl_hidapi(real_res, 'apply', kind, '--device', row, '--trace',
                                   check_status=0)
            trace = case.ctl_sim(sim_res, hidbed.KINDS, 'apply', kind, '--device', row,
                                 '--trace').stdout
            check(real.stdout == trace, 'the hidapi trace differs from the simulated one')
        device = bed.devices[kind]
        check(len(device.frames) >= 30, 'only %d frames' % len(device.frames))
        check(frames_text(device.frames) == trace,
              'the device took other frames than the simulated backend traced')
        check(device.memory.activations == 1, '%d activations' % device.memory.activations)
        check(bytes(device.memory.memory) == case.sim_memory(sim_res, kind),
              'the device memory differs from the simulated device after the same apply')
        for other in hidbed.KINDS:
            if other != kind:
                check(not bed.devices[other].frames, '%s got frames' % other)
    return run


def interrupted_row(case, res, kind):
    return devices_rows(case.ctl_hidapi(res, 'devices', check_status=0).stdout)[ROWS[kind]]


def fault_case(kind, fault):
    def run(case):
        """A device pulled out, or refusing frames, part way through an apply."""
        bed = case.start_bed('mouse', 'keyboard', 'pad')
        device = bed.devices[kind]
        device.fault = (FAULT_AFTER[kind], fault)
        res = case.res_copy('real')
        row = str(ROWS[kind])
        result = case.ctl_hidapi(res, 'apply', kind, '--device', row, check_status=1)
        if fault == 'unplug':
            check('the device was removed during the apply (' in result.stderr and
                  'bytes written)' in result.stderr, result.stderr)
            check(len(device.frames) == FAULT_AFTER[kind], '%d frames taken' % len(device.frames))
            bed.wait_until(device.removed.is_set, 'the removal')
            line = interrupted_row(case, res, kind)
            check(line.endswith(' 0 interrupted'), 'after the removal: ' + line)
            # Plugged in again it is the same device; a complete write clears the note.
            device.fault = None
            bed.plug(kind)
            check(interrupted_row(case, res, kind).endswith(' 1 interrupted'), 'plugged again')
            case.ctl_hidapi(res, 'apply', kind, '--device', row, check_status=0)
            line = interrupted_row(case, res, kind)
            check(line.endswith(' 1'), 'after a complete write: ' + line)
        else:
            # Refused frames are lost, the device stays: the apply goes on and says so.
            check('the device refused %d frames' % device.refused in result.stderr,
                  result.stderr)
            check(device.refused > 0, 'nothing refused')
            check('removed' not in result.stderr, result.stderr)
            line = interrupted_row(case, res, kind)
            check(line.endswith(' 1 interrupted'), 'after the refusal: ' + line)
    return run


def case_events(case):
    """events: DPI and profile reports of the mouse, removals and arrivals through udev."""
    res = case.res_copy('events')
    config_path = os.path.join(res, 'MouseKorv', 'MouseA', 'Config', 'MouseConfig.json')
    with open(config_path) as config_file:
        config = json.load(config_file)
    # Button 5 (code 6) switches the DPI stage, button 4 the profile; in the third profile
    # button 3 switches the DPI stage and button 5 is a plain click.
    keys = config['mouseconfig']['mousekey']
    keys['btn_MouseKey_Click3'] = [4, 4, 11, 4]
    keys['btn_MouseKey_Click4'] = [22, 22, 22, 22]
    keys['btn_MouseKey_Click5'] = [6, 6, 1, 6]
    with open(config_path, 'w') as config_file:
        json.dump(config, config_file, indent=4)
    saved = open(config_path).read()

    bed = case.start_bed('mouse', 'keyboard', 'pad')
    process = subprocess.Popen([case.ctl, '--res', res, '--backend', 'hidapi', 'events'],
                               env=bed.environment(case.env), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               text=True, bufsize=1)
    lines = []
    arriving = queue.Queue()

    def read_lines():
        for text in process.stdout:
            arriving.put(text.rstrip('\n'))
        arriving.put(None)

    threading.Thread(target=read_lines, daemon=True).start()

    def expect(line):
        try:
            got = arriving.get(timeout=30)
        except queue.Empty:
            got = '(nothing within 30 s)'
        lines.append(got)
        check(got == line, 'expected %r, got %r (so far %s)' % (line, got, lines))

    try:
        bed.wait_opened('mouse')
        bed.wait_for_monitor()
        mouse = bed.devices['mouse'].vendor_node()
        mouse_line = '0 "Tavro_Quenra-Rum1" '
        keyboard_line = '5 "Tavro_Quenra-Sel1" '
        mouse.push_input(bytes.fromhex('06 F6 82 00 00 00 00 00'))
        expect(mouse_line + 'dpi level 3 1600')
        mouse.push_input(bytes.fromhex('06 F3 82 00 00 00 00 00'))  # a plain click: no line
        bed.devices['mouse'].memory.profile = 2
        mouse.push_input(bytes.fromhex('06 F5 01 00 00 00 00 00'))
        expect(mouse_line + 'profile 3')
        mouse.push_input(bytes.fromhex('06 F6 84 00 00 00 00 00'))  # button 5: a click now
        mouse.push_input(bytes.fromhex('06 F4 85 00 00 00 00 00'))
        expect(mouse_line + 'dpi level 6 4800')
        mouse.push_input(bytes.fromhex('06 F4 87 00 00 00 00 00'))
        expect(mouse_line + 'dpi level 8 Null')
        bed.unplug('mouse')
        expect(mouse_line + 'removed')
        bed.unplug('keyboard')
        expect(keyboard_line + 'removed')
        bed.plug('mouse')
        expect(mouse_line + 'arrived')
        bed.plug('keyboard')
        expect(keyboard_line + 'arrived')
        # The mouse plugged in again reports through its new node.
        bed.wait_opened('mouse')
        bed.devices['mouse'].vendor_node().push_input(bytes.fromhex('06 F5 01 00 00 00 00 00'))
        expect(mouse_line + 'profile 3')
    finally:
        process.send_signal(signal.SIGINT)
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            raise
    err = process.stderr.read()
    rest = []
    while True:
        line = arriving.get(timeout=30)
        if line is None:
            break
        rest.append(line)
    check(process.returncode == 0, 'events ended with %d: %s' % (process.returncode, err))
    check(not rest and err == '', 'more output: %r %r' % (rest, err))
    check(open(config_path).read() == saved, 'events changed the saved configuration')


CASES = {'devices': case_devices, 'events': case_events}
for _kind in hidbed.KINDS:
    CASES['apply-' + _kind] = apply_case(_kind, False)
    CASES['set-apply-' + _kind] = apply_case(_kind, True)
    CASES['unplug-' + _kind] = fault_case(_kind, 'unplug')
for _fault in ('epipe', 'eio'):
    CASES['refused-%s-keyboard' % _fault] = fault_case('keyboard', _fault)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--varnixctl', required=True)
    parser.add_argument('--res', required=True)
    parser.add_argument('case', choices=sorted(CASES) + ['list'])
    options = parser.parse_args()
    if options.case == 'list':
        print('\n'.join(sorted(CASES)))
        return 0
    case = Case(options)
    try:
        CASES[options.case](case)
    except Failure as failure:
        print('FAILED %s: %s' % (options.case, failure), file=sys.stderr)
        return 1
    finally:
        case.close()
    print('passed %s' % options.case)
    return 0


if __name__ == '__main__':
    sys.exit(main())
