// SPDX-License-Identifier: GPL-3.0-or-later
// Helper of the popup stacking test: under Qt's X11 platform, with no window manager on the
// display, it opens popups over an owner window the way the program does and reports from the
// server's own stacking order whether each popup is above its owner ("info above", "modal
// above", or "... below"), and whether the server holds the owner as the popup's transient
// parent ("transient yes"). The resource folder is the first argument.
#include "app/CMsgWnd.h"
#include "app/skin/SkinImage.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The root's children, bottom first, as the server stacks them.
std::vector<xcb_window_t> stackingOrder() {
    xcb_connection_t* c = connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr);
    std::vector<xcb_window_t> order;
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        order.assign(children, children + xcb_query_tree_children_length(tree));
        free(tree);
    }
    return order;
}

const char* above(const QWidget& popup, const QWidget& owner) {
    const std::vector<xcb_window_t> order = stackingOrder();
    const auto at = [&order](const QWidget& widget) {
        return std::find(order.begin(), order.end(), static_cast<xcb_window_t>(widget.winId()));
    };
    if (at(popup) == order.end() || at(owner) == order.end())
        return "missing";
    return at(popup) > at(owner) ? "above" : "below";
}

const char* transientFor(const QWidget& popup, const QWidget& owner) {
    xcb_connection_t* c = connection();
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, static_cast<xcb_window_t>(popup.winId()),
                                                XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
                               nullptr);
    bool named = false;
    if (reply) {
        if (xcb_get_property_value_length(reply) == 4)
            named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply)) ==
                    static_cast<xcb_window_t>(owner.winId());
        free(reply);
    }
    return named ? "yes" : "no";
}

QWidget* shownBox(const QWidget& owner) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &owner && top->isVisible() && dynamic_cast<varnix::CMsgWnd*>(top))
            return top;
    return nullptr;
}

// Lets the server and the program settle.
void settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        free(xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr));
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2 || !connection()) {
        std::cout << "usage: stacking_probe RESOURCE_FOLDER (under the xcb platform)" << std::endl;
        return 2;
    }
    varnix::SkinImage::setResourceRoot(QString::fromLocal8Bit(argv[1]));
    QWidget owner;
    owner.resize(640, 480);

    // A message asked for while the program starts, before its window is on screen.
    varnix::CMsgWnd::MessageBoxInfo(&owner, QStringLiteral("Error"), QStringLiteral("At start"),
                                    QStringLiteral("OK"));
    owner.show();
    settle();
    QWidget* info = shownBox(owner);
    std::cout << "info " << (info ? above(*info, owner) : "missing") << std::endl;
    std::cout << "transient " << (info ? transientFor(*info, owner) : "missing") << std::endl;
    if (info)
        dynamic_cast<varnix::CMsgWnd*>(info)->closeWindow(0);
    settle();

    // A question open while the window is brought to the front (the tray, a second start).
    QTimer::singleShot(100, [&owner] {
        owner.raise();
        owner.activateWindow();
        settle();
        QWidget* question = shownBox(owner);
        std::cout << "modal " << (question ? above(*question, owner) : "missing") << std::endl;
        if (auto* box = dynamic_cast<varnix::CMsgWnd*>(question))
            box->closeWindow(0);
    });
    varnix::CMsgWnd::MessageBoxQuestion(&owner, QStringLiteral("Question"), QStringLiteral("Sure?"),
                                        QStringLiteral("Yes"), QStringLiteral("No"));
    return 0;
}
