// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/app/PrivateXServer.h"

#include <QElapsedTimer>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <xcb/xcb.h>
// The XKB protocol header names a member "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xcb/xtest.h>

namespace varnix::test {

namespace {
// Bounds each wait in this file at 10 seconds: server start, reading the display number, and each
// of the two waits in stop().
constexpr int kWaitMs = 10000;
}

// Runs Xvfb on the first free display and reads that number from its stdout; display_ stays empty
// if the server fails to start, exits, or gives no full line within kWaitMs.
PrivateXServer::PrivateXServer() {
    server_.setProgram(QStringLiteral("Xvfb"));
    // -displayfd: the server takes the first free display number and writes it on stdout.
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                          QStringLiteral("-noreset"), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("640x480x24")});
    // The modifier runs in the child before Xvfb is executed, so the kernel sends the server
    // SIGTERM when the test process dies without reaching the destructor.
    server_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    server_.start();
    if (!server_.waitForStarted(kWaitMs))
        return;
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    // Output can arrive in pieces, so it is collected until a newline shows. The 200 ms read wait
    // lets the elapsed time and process state be checked often; for example, "5\n" becomes ":5"
    // after trimming.
    while (!number.contains('\n') && clock.elapsed() < kWaitMs &&
           server_.state() == QProcess::Running) {
        server_.waitForReadyRead(200);
        number += server_.readAllStandardOutput();
    }
    if (number.contains('\n'))
        display_ = ":" + number.trimmed().toStdString();
}

PrivateXServer::~PrivateXServer() {
    stop();
}

// Asks the server to end with SIGTERM and waits. If it has not exited after kWaitMs, it is killed,
// and the second wait reaps it. A later call, such as the destructor's after an explicit stop(),
// returns at once.
void PrivateXServer::stop() {
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.terminate();
    if (!server_.waitForFinished(kWaitMs))
        server_.kill();
    server_.waitForFinished(kWaitMs);
}

// The -display pair comes first, so setxkbmap acts on this server rather than on the test's own
// DISPLAY. QProcess::execute returns the exit code, -2 when the program cannot start and -1 when
// it crashes; any non-zero value is reported.
std::string PrivateXServer::setxkbmap(const QStringList& arguments) const {
    QStringList all{QStringLiteral("-display"), QString::fromStdString(display_)};
    all += arguments;
    const int status = QProcess::execute(QStringLiteral("setxkbmap"), all);
    return status == 0 ? std::string() : "setxkbmap ended with " + std::to_string(status);
}

std::string PrivateXServer::lockGroup(std::uint8_t group) const {
    return latchLockState(true, group, false);
}

std::string PrivateXServer::lockCapsLock(bool on) const {
    return latchLockState(false, 0, on);
}

// Opens a fresh connection for the single request and closes it again. group chooses between
// locking a keyboard group and setting the Lock modifier.
std::string PrivateXServer::latchLockState(bool group, std::uint8_t groupLock,
                                           bool capsLock) const {
    xcb_connection_t* connection = xcb_connect(display_.c_str(), nullptr);
    std::string failure;
    if (xcb_connection_has_error(connection)) {
        failure = "cannot connect to " + display_;
    } else {
        // XKB must be negotiated on the connection before any XKB request is sent; the reply is
        // freed without being inspected.
        std::free(xcb_xkb_use_extension_reply(
            connection,
            xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
            nullptr));
        // When a group is locked, an affect mask of 0 leaves the modifier locks alone. Otherwise
        // only the Lock bit is affected, and modLocks sets or clears it. For example,
        // lockCapsLock(false) gives affect=Lock, locks=0, lockGroup=0.
        const std::uint8_t affectModLocks = group ? 0 : XCB_MOD_MASK_LOCK;
        const std::uint8_t modLocks = capsLock ? XCB_MOD_MASK_LOCK : 0;
        // A checked request with xcb_request_check waits for the server's answer, so the state has
        // changed, or been refused, before this returns.
        xcb_generic_error_t* error = xcb_request_check(
            connection,
            xcb_xkb_latch_lock_state_checked(connection, XCB_XKB_ID_USE_CORE_KBD, affectModLocks,
                                             modLocks, group ? 1 : 0, groupLock, 0, 0, 0));
        if (error)
            failure = "the server refused LatchLockState";
        std::free(error);
    }
    // xcb_connect always returns a connection that must be released, even one in an error state,
    // so this runs on both branches.
    xcb_disconnect(connection);
    return failure;
}

std::string PrivateXServer::fakeKey(std::uint8_t keycode, bool press) const {
    xcb_connection_t* connection = xcb_connect(display_.c_str(), nullptr);
    std::string failure;
    if (xcb_connection_has_error(connection)) {
        failure = "cannot connect to " + display_;
    } else {
        // XCB_CURRENT_TIME sends the event with no delay. The window and coordinates are left at
        // zero, since they only matter for pointer motion.
        xcb_generic_error_t* error = xcb_request_check(
            connection,
            xcb_test_fake_input_checked(connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE,
                                        keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0));
        if (error)
            failure = "the server refused FakeInput";
        std::free(error);
    }
    xcb_disconnect(connection);
    return failure;
}

QProcessEnvironment PrivateXServer::clientEnvironment() const {
    // Starts from the test's own environment. Removing WAYLAND_DISPLAY and forcing
    // QT_QPA_PLATFORM=xcb keeps the client off any Wayland session, and DISPLAY points it at this
    // server.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "VARNIX_DEBUG"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display_));
    return environment;
}

} // namespace varnix::test
