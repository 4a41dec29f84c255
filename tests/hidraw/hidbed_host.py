# SPDX-License-Identifier: GPL-3.0-or-later
"""Hosts a test program on an emulated-hidraw bed that starts empty; the program drives it.

    hidbed_host.py -- PROGRAM [ARGUMENTS...]

The program finds one end of a socket pair in $HIDBED_CONTROL_FD and sends one command a line;
each gets one answer line, "ok" or a number, or "error TEXT":
    monitor            wait until a udev monitor listens
    plug KIND          plug a device of that kind in (mouse, keyboard, pad)
    unplug KIND        pull it out; answered once its removal events are out
    opened KIND        wait until its vendor interface has been opened
    frames KIND        how many set-feature frames it took
    activations KIND   how many activate commands it took
The exit status is the program's.
"""
import os
import socket
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hidbed  # noqa: E402


def answer(bed, line):
    words = line.split()
    if not words:
        return 'error empty command'
    verb, rest = words[0], words[1:]
    kind = rest[0] if rest else ''
    if verb == 'monitor':
        bed.wait_for_monitor()
        return 'ok'
    if kind not in hidbed.KINDS:
        return 'error unknown device kind %r' % kind
    if verb == 'plug':
        bed.plug(kind)
        return 'ok'
    device = bed.devices.get(kind)
    if device is None:
        return 'error %s was never plugged in' % kind
    if verb == 'unplug':
        bed.unplug(kind)
        bed.wait_until(device.removed.is_set, 'the removal of ' + kind)
        return 'ok'
    if verb == 'opened':
        bed.wait_opened(kind)
        return 'ok'
    if verb == 'frames':
        return str(len(device.frames))
    if verb == 'activations':
        return str(device.memory.activations)
    return 'error unknown command %r' % verb


def serve(bed, channel):
    with channel.makefile('rw', buffering=1) as stream:
        for line in stream:
            try:
                reply = answer(bed, line)
            except Exception as error:  # the program hears of it and fails its test
                reply = 'error %s' % error
            stream.write(reply + '\n')
            stream.flush()


def main():
    command = sys.argv[1:]
    if command[:1] == ['--']:
        command = command[1:]
    if not command:
        sys.exit(__doc__)
    bed = hidbed.Bed()
    ours, theirs = socket.socketpair()
    env = bed.environment()
    env['HIDBED_CONTROL_FD'] = str(theirs.fileno())
    program = subprocess.Popen(command, env=env, pass_fds=[theirs.fileno()])
    theirs.close()
    threading.Thread(target=serve, args=(bed, ours), daemon=True).start()
    sys.exit(program.wait())


if __name__ == '__main__':
    main()
