# SPDX-License-Identifier: GPL-3.0-or-later
"""Emulated hidraw devices of the family for the real hidapi (hidraw) and libudev code paths.

The bed runs inside umockdev's preload (umockdev-wrapper) and builds, per device, the sysfs
chain usb_device > usb_interface > hid > hidraw that hidapi enumerates and libudev watches. Each
/dev/hidrawN is a pseudo terminal the bed owns: the program opens it, umockdev hands its
ioctl() and read() calls to the bed's handler, and a byte written to the terminal's master side
wakes the program's poll() for each input report. Feature reports follow the devices' memory
protocol (stage, commit, fetch, activate, end), so what an apply leaves in a device can be read
back. Faults: after a number of set-feature frames a device refuses every later one (EPIPE or
EIO, the device stays) or is pulled out (ENODEV, then the removal events).

Programs the bed starts inherit the preload and $UMOCKDEV_DIR, so they see only these devices.
"""
import errno
import fcntl
import os
import re
import struct
import subprocess
import threading
import time
import tty

import gi

gi.require_version('UMockdev', '1.0')
from gi.repository import UMockdev  # noqa: E402

FAMILY_VENDOR = 0x3151

# One top-level collection each: the read collection (usage page 0xFF00, usage 1, input
# report 6 of 7 bytes) and the write collection (0xFF01, usage 1, feature report 7 of 7 bytes).
READ_COLLECTION = bytes([
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x06, 0x15, 0x00, 0x26, 0xFF, 0x00,
    0x75, 0x08, 0x95, 0x07, 0x09, 0x01, 0x81, 0x02, 0xC0])
WRITE_COLLECTION = bytes([
    0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x07, 0x15, 0x00, 0x26, 0xFF, 0x00,
    0x75, 0x08, 0x95, 0x07, 0x09, 0x01, 0xB1, 0x02, 0xC0])
# The ordinary pointer interface of a mouse (generic desktop, mouse): never the program's.
POINTER = bytes([
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01,
    0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01,
    0x75, 0x05, 0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F,
    0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0, 0xC0])

# The demo devices of res/sim/demo.json, each with the interfaces a real one shows: the mouse
# with its pointer interface first, the keyboard with both collections on one interface, the
# pad with them on two, the write collection's enumerated first.
KINDS = {
    'mouse': dict(pid=0x1441, product='Tavro_Quenra-Rum1', memory=16384,
                  interfaces=[POINTER, READ_COLLECTION + WRITE_COLLECTION]),
    'keyboard': dict(pid=0x2351, product='Tavro_Quenra-Sel1', memory=16384,
                     interfaces=[READ_COLLECTION + WRITE_COLLECTION]),
    'pad': dict(pid=0x3031, product='Tavro_Quenra-Wel1', memory=4096,
                interfaces=[WRITE_COLLECTION, READ_COLLECTION]),
}


def umockdev_version():
    """The installed umockdev as a tuple of numbers, from umockdev-run --version."""
    out = subprocess.run(['umockdev-run', '--version'], capture_output=True, text=True,
                         check=True).stdout
    match = re.search(r'(\d+)\.(\d+)\.(\d+)', out)
    if not match:
        raise RuntimeError('cannot tell the umockdev version from %r' % out)
    return tuple(int(part) for part in match.groups())


class Quirks:
    """What the installed umockdev needs done by hand (read from its version at run time)."""

    def __init__(self, version):
        self.version = version
        # Before 0.19.2 fstat() is not wrapped: an opened node reports the numbers of what it
        # really is (the pseudo terminal), and hidapi looks the sysfs device up by them.
        self.devnum_of_terminal = version < (0, 19, 2)
        # Before 0.18.4 removing a device sends no "remove" event and leaves a child's
        # /sys/dev/char link behind.
        self.remove_by_hand = version < (0, 18, 4)


def hexs(data):
    return ' '.join('%02X' % b for b in data)


class DeviceMemory:
    """The parameter memory and its command protocol (report 7, command 0x18)."""

    def __init__(self, size, base_address=0):
        self.memory = bytearray(size)
        self.base_address = base_address
        self.profile = 0
        self.activations = 0
        self._block = None  # address of the block being staged
        self._staged = {}
        self._fetched = 0
        self.lock = threading.Lock()

    def set_feature(self, report):
        with self.lock:
            if len(report) < 8 or report[0] != 7 or report[1] != 0x18:
                return
            operation, index, data, last = report[2], report[3] % 32, report[6], report[7] % 32
            address = report[4] | report[5] << 8
            if operation == 0x03:
                if self._block != address:
                    self._block, self._staged = address, {}
                self._staged[index] = data
            elif operation == 0x09 and self._block == address:
                for i in range(last + 1):
                    if i in self._staged and address + i < len(self.memory):
                        self.memory[address + i] = self._staged[i]
            elif operation == 0x05:
                at = address + index
                self._fetched = self.memory[at] if at < len(self.memory) else 0
            elif operation == 0x10:
                self.activations += 1
            elif operation == 0x00:
                self._block, self._staged = None, {}

    def get_feature(self, report_id, length):
        with self.lock:
            out = bytearray(length)
            out[0] = report_id
            if length >= 16:
                out[14], out[15] = self.base_address & 0xFF, self.base_address >> 8
            elif length >= 2:
                out[1] = self._fetched
                if length >= 7:
                    out[6] = self.profile << 2
            return bytes(out)


class Node(UMockdev.IoctlBase):
    """One /dev/hidrawN of a device: its report descriptor, its clients and its input queue."""

    def __init__(self, device, number, descriptor):
        super().__init__()
        self.device = device
        self.number = number
        self.path = '/dev/hidraw%d' % number
        self.descriptor = descriptor
        self.reads = READ_COLLECTION[:3] in descriptor  # carries the read collection
        self.writes = WRITE_COLLECTION[:3] in descriptor
        self.present = True
        self.clients = {}  # id -> wrapper; kept so that PyGObject gives the same wrapper again
        self.opened = threading.Event()
        self._queue = []
        self._lock = threading.Lock()
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        flags = fcntl.fcntl(self.slave, fcntl.F_GETFL)
        fcntl.fcntl(self.slave, fcntl.F_SETFL, flags | os.O_NONBLOCK)
        self.terminal = os.ttyname(self.slave)
        st = os.fstat(self.slave)
        self.terminal_devnum = (os.major(st.st_rdev), os.minor(st.st_rdev))
        self.connect('client-connected', self._on_connected)
        self.connect('client-vanished', self._on_vanished)

    def _on_connected(self, _handler, client):
        self.clients[id(client)] = client
        self.opened.set()

    def _on_vanished(self, _handler, client):
        self.clients.pop(id(client), None)

    def hang_up(self):
        """The device is gone: ioctls fail with ENODEV, poll() reports a hang-up."""
        self.present = False
        for fd in (self.master, self.slave):
            os.close(fd)
        self.master = self.slave = -1

    def push_input(self, report):
        with self._lock:
            self._queue.append(bytes(report))
            os.write(self.master, b'\x01')

    def do_handle_read(self, client):
        arg = client.get_arg()
        if not self.present:
            client.complete(-1, errno.ENODEV)
            return True
        with self._lock:
            report = self._queue.pop(0) if self._queue else None
            if not self._queue:
                try:
                    while os.read(self.slave, 64):
                        pass
                except OSError:
                    pass
        if report is None:
            client.complete(-1, errno.EAGAIN)
            return True
        report = report[:len(arg.retrieve())]
        arg.update(0, report)
        client.complete(len(report), 0)
        return True

    def do_handle_write(self, client):
        client.complete(len(client.get_arg().retrieve()), 0)
        return True

    def do_handle_ioctl(self, client):
        request = client.get_request()
        size, kind, number = (request >> 16) & 0x3FFF, (request >> 8) & 0xFF, request & 0xFF
        arg = client.get_arg()
        if kind != ord('H'):
            client.complete(-1, errno.ENOTTY)
        elif not self.present:
            client.complete(-1, errno.ENODEV)
        elif number == 0x01:  # HIDIOCGRDESCSIZE
            arg.resolve(0, 4).update(0, struct.pack('<i', len(self.descriptor)))
            client.complete(0, 0)
        elif number == 0x02:  # HIDIOCGRDESC: struct { __u32 size; __u8 value[4096]; }
            buffer = arg.resolve(0, 4 + 4096)
            wanted = struct.unpack('<I', bytes(buffer.retrieve()[:4]))[0]
            buffer.update(4, self.descriptor[:wanted])
            client.complete(0, 0)
        elif number == 0x03:  # HIDIOCGRAWINFO: bus type, vendor, product
            arg.resolve(0, 8).update(0, struct.pack('<IHH', 3, FAMILY_VENDOR,
                                                    self.device.pid))
            client.complete(0, 0)
        elif number in (0x04, 0x05):  # HIDIOCGRAWNAME / HIDIOCGRAWPHYS
            text = (self.device.hid_name if number == 0x04 else self.phys()).encode() + b'\0'
            text = text[:size]
            arg.resolve(0, size).update(0, text)
            client.complete(len(text), 0)
        elif number == 0x06:  # HIDIOCSFEATURE
            report = bytes(arg.resolve(0, size).retrieve())
            code = self.device.feature_sent(self, report)
            client.complete(size if code == 0 else -1, code)
        elif number == 0x07:  # HIDIOCGFEATURE
            buffer = arg.resolve(0, size)
            report_id = bytes(buffer.retrieve())[0]
            reply = self.device.memory.get_feature(report_id, size)
            buffer.update(0, reply)
            client.complete(len(reply), 0)
        else:
            client.complete(-1, errno.EINVAL)
        return True

    def phys(self):
        return 'usb-0000:00:14.0-%d/input%d' % (self.device.port, self.device.nodes.index(self))


class Device:
    """One emulated USB device of the family with its interfaces and its memory."""

    def __init__(self, bed, name, kind):
        self.bed = bed
        self.name = name
        model = KINDS[kind]
        self.kind = kind
        self.pid = model['pid']
        self.product = model['product']
        self.hid_name = 'Tavro %s' % self.product
        self.descriptors = model['interfaces']
        self.memory = DeviceMemory(model['memory'])
        self.frames = []  # every set-feature frame the device took, in order
        self.fault = None  # (after_frames, 'epipe' | 'eio' | 'unplug')
        self.refused = 0
        self.nodes = []
        self.port = 0
        self.plugged = False
        self.removed = threading.Event()  # set once an unplug has sent its events
        self._lock = threading.Lock()

    def feature_sent(self, node, report):
        """Returns the errno the frame gets (0: taken)."""
        with self._lock:
            if self.fault and len(self.frames) >= self.fault[0]:
                action = self.fault[1]
                if action == 'unplug':
                    if self.plugged:
                        self.plugged = False
                        for each in self.nodes:
                            each.present = False
                        # The removal's events come from another thread, as from the kernel.
                        threading.Thread(target=self.bed._remove, args=(self,)).start()
                    return errno.ENODEV
                self.refused += 1
                return errno.EPIPE if action == 'epipe' else errno.EIO
            self.frames.append(report)
        self.memory.set_feature(report)
        return 0

    def vendor_node(self):
        return next(node for node in self.nodes if node.reads)


class Bed:
    """The test bed: devices plugged in and out, input reports, and the programs that see them."""

    def __init__(self):
        self.quirks = Quirks(umockdev_version())
        self.testbed = UMockdev.Testbed.new()
        self.root = self.testbed.get_root_dir()
        self.devices = {}
        self._next_node = 0
        self._next_hid = 1
        self._next_port = 0
        self._lock = threading.Lock()

    # devices ------------------------------------------------------------------------------
    def device(self, name, kind=None):
        if name not in self.devices:
            self.devices[name] = Device(self, name, kind or name)
        return self.devices[name]

    def plug(self, name, kind=None):
        """Plugs a device in (again): new nodes and the "add" events."""
        device = self.device(name, kind)
        with self._lock:
            assert not device.plugged, '%s is plugged in already' % name
            self._next_port += 1
            device.port = self._next_port
            usb = '/devices/pci0000:00/0000:00:14.0/usb1/1-%d' % device.port
            text = ['P: ' + usb, 'E: SUBSYSTEM=usb', 'E: DEVTYPE=usb_device',
                    'E: PRODUCT=%x/%x/100' % (FAMILY_VENDOR, device.pid),
                    'E: BUSNUM=001', 'E: DEVNUM=%03d' % (device.port + 1),
                    'A: idVendor=%04x' % FAMILY_VENDOR, 'A: idProduct=%04x' % device.pid,
                    'A: manufacturer=Tavro', 'A: product=' + device.product,
                    'A: busnum=1', 'A: devnum=%d' % (device.port + 1), '']
            device.nodes = []
            device.paths = []
            os.makedirs(os.path.join(self.root, 'dev'), exist_ok=True)
            for interface, descriptor in enumerate(device.descriptors):
                node = Node(device, self._next_node, descriptor)
                self._next_node += 1
                device.nodes.append(node)
                intf = '%s/1-%d:1.%d' % (usb, device.port, interface)
                hid = '%s/0003:%04X:%04X.%04X' % (intf, FAMILY_VENDOR, device.pid, self._next_hid)
                self._next_hid += 1
                hidraw = '%s/hidraw/hidraw%d' % (hid, node.number)
                major, minor = node.terminal_devnum if self.quirks.devnum_of_terminal \
                    else (240, node.number)
                os.symlink(node.terminal, os.path.join(self.root, 'dev', 'hidraw%d' % node.number))
                self.testbed.attach_ioctl(node.path, node)
                text += ['P: ' + intf, 'E: SUBSYSTEM=usb', 'E: DEVTYPE=usb_interface',
                         'E: INTERFACE=3/0/0', 'A: bInterfaceNumber=%02x' % interface,
                         'A: bInterfaceClass=03', '']
                text += ['P: ' + hid, 'E: SUBSYSTEM=hid', 'E: DRIVER=hid-generic',
                         'E: HID_ID=0003:%08X:%08X' % (FAMILY_VENDOR, device.pid),
                         'E: HID_NAME=' + device.hid_name, 'E: HID_PHYS=' + node.phys(),
                         'E: HID_UNIQ=', 'H: report_descriptor=' + descriptor.hex().upper(), '']
                # A class device links to its parent ("device"), where hidapi reads the report
                # descriptor and the ids; umockdev does not make that link by itself.
                text += ['P: ' + hidraw, 'E: SUBSYSTEM=hidraw', 'E: DEVNAME=' + node.path,
                         'E: MAJOR=%d' % major, 'E: MINOR=%d' % minor,
                         'A: dev=%d:%d' % (major, minor),
                         'L: device=../../../' + os.path.basename(hid), '']
                device.paths.append(('/sys' + hidraw, '/sys' + hid, '/sys' + intf))
            device.usb_path = '/sys' + usb
            device.plugged = True
            device.removed.clear()
            self.testbed.add_from_string('\n'.join(text) + '\n')

    def unplug(self, name):
        device = self.devices[name]
        with device._lock:
            if not device.plugged:
                return
            device.plugged = False
            for node in device.nodes:
                node.present = False
        self._remove(device)

    def _remove(self, device):
        """A USB disconnect: the nodes hang up, then the devices go, children first."""
        with self._lock:
            for node in device.nodes:
                node.hang_up()
            for hidraw, hid, intf in device.paths:
                if self.quirks.remove_by_hand:
                    self.testbed.uevent(hidraw, 'remove')
                    self.testbed.remove_device(hidraw)
                    self.testbed.uevent(hid, 'remove')
                    self.testbed.uevent(intf, 'remove')
                else:
                    for path in (hidraw, hid, intf):
                        self.testbed.remove_device(path)
                try:
                    os.unlink(os.path.join(self.root, 'dev', os.path.basename(hidraw)))
                except FileNotFoundError:
                    pass
            if self.quirks.remove_by_hand:
                self.testbed.uevent(device.usb_path, 'remove')
            self.testbed.remove_device(device.usb_path)
            device.removed.set()

    def environment(self, base=None):
        """An environment for a program on the bed: the preload and the bed's folder (umockdev
        sets $UMOCKDEV_DIR in the C environment, which os.environ does not follow)."""
        env = dict(os.environ if base is None else base)
        env['UMOCKDEV_DIR'] = self.root
        return env

    # waiting ------------------------------------------------------------------------------
    def monitors(self):
        """The udev monitors listening now (umockdev gives each a socket "event<fd>")."""
        return [entry for entry in os.listdir(self.root) if entry.startswith('event')]

    def wait_until(self, condition, what, limit=30.0):
        deadline = time.monotonic() + limit
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError('gave up waiting: ' + what)
            time.sleep(0.01)

    def wait_for_monitor(self, limit=30.0):
        self.wait_until(lambda: self.monitors(), 'a udev monitor', limit)

    def wait_opened(self, name, limit=30.0):
        node = self.devices[name].vendor_node()
        if not node.opened.wait(limit):
            raise AssertionError('%s was never opened' % name)


def run(command, env=None, timeout=120, **kwargs):
    """Runs a program under the bed (it inherits the preload and the bed's folder)."""
    return subprocess.run(command, env=env, timeout=timeout, capture_output=True, text=True,
                          **kwargs)
