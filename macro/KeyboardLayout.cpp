// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/KeyboardLayout.h"

#include "common/Diagnostics.h"
#include "macro/XkbKeyboardLayout.h"

#include <mutex>

namespace varnix {

namespace {

// One mutex guards both the current layout and the reported layout.
std::mutex& layoutMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const KeyboardLayout>& currentLayout() {
    static std::shared_ptr<const KeyboardLayout> layout;
    return layout;
}

// Stands in when not even the fallback layout compiles: every key is then named by the
// fixed-name table.
class NoCharacterLayout final : public KeyboardLayout {
public:
    std::string upperCharacter(int) const override { return {}; }
    std::string name() const override { return "none"; }
};

std::shared_ptr<const KeyboardLayout>& reportedLayout() {
    static std::shared_ptr<const KeyboardLayout> layout;
    return layout;
}

std::shared_ptr<const KeyboardLayout> systemLayout() {
    if (auto layout = XkbKeyboardLayout::fromSystem())
        return layout;
    debugOutput(
        "keyboard layout: no xkb layout compiles; keys are named by the fixed table only\n");
    return std::make_shared<NoCharacterLayout>();
}

} // namespace

// Built lazily on first use: the layout given to setSystemKeyboardLayout, or else the system's
// layout. Later calls share that same object until it is replaced.
std::shared_ptr<const KeyboardLayout> activeKeyboardLayout() {
    std::lock_guard lock(layoutMutex());
    auto& layout = currentLayout();
    if (!layout)
        layout = reportedLayout() ? reportedLayout() : systemLayout();
    return layout;
}

// A null layout makes the next activeKeyboardLayout call build one again.
void setActiveKeyboardLayout(std::shared_ptr<const KeyboardLayout> layout) {
    std::lock_guard lock(layoutMutex());
    currentLayout() = std::move(layout);
}

// The system layout is built outside the lock, so callers of activeKeyboardLayout are not held
// while it compiles; the lock is taken again to install it.
void reloadActiveKeyboardLayout() {
    std::shared_ptr<const KeyboardLayout> layout;
    {
        std::lock_guard lock(layoutMutex());
        layout = reportedLayout();
    }
    if (!layout)
        layout = systemLayout();
    std::lock_guard lock(layoutMutex());
    currentLayout() = std::move(layout);
}

// Only records the layout. The active layout changes at the next reload, or at first use when none
// is set yet.
void setSystemKeyboardLayout(std::shared_ptr<const KeyboardLayout> layout) {
    std::lock_guard lock(layoutMutex());
    reportedLayout() = std::move(layout);
}

} // namespace varnix
