// SPDX-License-Identifier: GPL-3.0-or-later
// An Xvfb of the test's own on a display number it picks itself, and the keyboard layout
// switches a user makes on it: setxkbmap, a layout switch key locking a group, Caps Lock.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <cstdint>
#include <string>

namespace varnix::test {

class PrivateXServer {
public:
    // Starts the server; display() is empty when it does not start. It ends with the object,
    // or with the test program should that die first.
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    void stop();

    // ":N", or empty when the server did not start.
    const std::string& display() const { return display_; }
    // The environment of a program of the test's own on this server under Qt's X11 platform:
    // the test's, without a Wayland display or the debug channel.
    QProcessEnvironment clientEnvironment() const;

    // Each gives an empty string when done, otherwise what went wrong.
    std::string setxkbmap(const QStringList& arguments) const;
    // Locks the effective group of the core keyboard, as a layout switch key does.
    std::string lockGroup(std::uint8_t group) const;
    // Locks or unlocks Caps Lock: a state change that is not a layout change.
    std::string lockCapsLock(bool on) const;
    // Presses or releases a key (an X key code: evdev code + 8) through the XTest extension, as
    // the keyboard does: while it is down the server repeats it as it repeats a held key.
    std::string fakeKey(std::uint8_t keycode, bool press) const;

private:
    std::string latchLockState(bool group, std::uint8_t groupLock, bool capsLock) const;

    QProcess server_;
    std::string display_;
};

} // namespace varnix::test
