// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/XkbKeyboardLayout.h"

#include "common/Diagnostics.h"
#include "macro/NativeKeyCodes.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace varnix {

namespace {

// Rules and model used for every layout that fromNames builds.
constexpr const char* kRules = "evdev";
constexpr const char* kModel = "pc105";

// Dead keys produce no character on their own; the name shows the accent they put on.
struct DeadKeyRow {
    xkb_keysym_t keysym;
    char32_t accent;
};
// Each dead keysym listed here is named by its spacing accent, e.g. dead_acute by U+00B4; a dead
// key missing from the table goes on to the keysym-to-UTF-32 path.
constexpr DeadKeyRow kDeadKeyAccents[] = {
    {XKB_KEY_dead_grave, U'`'},          {XKB_KEY_dead_acute, U'\u00B4'},
    {XKB_KEY_dead_circumflex, U'^'},     {XKB_KEY_dead_tilde, U'~'},
    {XKB_KEY_dead_macron, U'\u00AF'},    {XKB_KEY_dead_breve, U'\u02D8'},
    {XKB_KEY_dead_abovedot, U'\u02D9'},  {XKB_KEY_dead_diaeresis, U'\u00A8'},
    {XKB_KEY_dead_abovering, U'\u02DA'}, {XKB_KEY_dead_doubleacute, U'\u02DD'},
    {XKB_KEY_dead_caron, U'\u02C7'},     {XKB_KEY_dead_cedilla, U'\u00B8'},
    {XKB_KEY_dead_ogonek, U'\u02DB'},
};

// Covers the C0 controls below U+0020, DEL and the C1 range U+0080 to U+009F; keys such as Return
// or Escape map into these and get no printable name.
bool isControlCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Encodes one code point by its range: below 0x80 one byte, below 0x800 two (U+00B4 gives C2 B4),
// below 0x10000 three, otherwise four.
std::string toUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// xkbcommon's own messages (a missing symbols file, ...) go to the debug channel.
void forwardXkbLog(xkb_context*, xkb_log_level, const char* format, va_list arguments) {
    // A message longer than the buffer is cut to 511 bytes plus its terminator.
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    debugOutput(std::string("xkbcommon: ") + text);
}

// Every context made in this file goes through here so that xkbcommon's logging reaches the debug
// channel; null when xkb_context_new fails.
xkb_context* newContext(xkb_context_flags flags) {
    xkb_context* context = xkb_context_new(flags);
    if (context)
        xkb_context_set_log_fn(context, forwardXkbLog);
    return context;
}

// An unset variable and an empty one both give an empty string, which the callers treat as not
// set.
std::string environmentValue(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? std::string(value) : std::string();
}

} // namespace

// Takes over one reference each to context and keymap; the destructor releases them even when
// xkb_state_new fails and state_ stays null.
XkbKeyboardLayout::XkbKeyboardLayout(xkb_context* context, xkb_keymap* keymap, unsigned layoutIndex,
                                     std::string name)
    : context_(context), keymap_(keymap), state_(xkb_state_new(keymap)), name_(std::move(name)) {
    // All modifier masks are zero and the layout index is the locked group, so lookups give the
    // plain level of that one group.
    if (state_)
        xkb_state_update_mask(state_, 0, 0, 0, 0, 0, layoutIndex);
}

XkbKeyboardLayout::~XkbKeyboardLayout() {
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

Expected<std::unique_ptr<XkbKeyboardLayout>>
XkbKeyboardLayout::fromNames(const std::string& layout, const std::string& variant) {
    // The label is built first so every message names the layout with its variant, e.g.
    // "de(nodeadkeys)".
    const std::string label = variant.empty() ? layout : layout + "(" + variant + ")";
    if (layout.empty())
        return Outcome::failure(Status::Invalid, "no keyboard layout named");
    // NO_ENVIRONMENT_NAMES keeps the XKB_DEFAULT_* variables out of the compiled keymap.
    xkb_context* context = newContext(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context)
        return Outcome::failure(Status::Failed, "cannot create an xkb context");
    xkb_rule_names names{};
    names.rules = kRules;
    names.model = kModel;
    names.layout = layout.c_str();
    names.variant = variant.c_str();
    names.options = "";
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // Until the object exists, the context is released here by hand; after that the destructor
    // owns it and the keymap.
    if (!keymap) {
        xkb_context_unref(context);
        return Outcome::failure(Status::Invalid, "unknown keyboard layout \"" + label + "\"");
    }
    std::unique_ptr<XkbKeyboardLayout> result(new XkbKeyboardLayout(context, keymap, 0, label));
    // A missing state destroys result, which releases context and keymap.
    if (!result->state_)
        return Outcome::failure(Status::Failed, "cannot create an xkb state for \"" + label + "\"");
    return result;
}

Expected<std::unique_ptr<XkbKeyboardLayout>> XkbKeyboardLayout::fromX11Server() {
    auto fail = [](const std::string& text) { return Outcome::failure(Status::Failed, text); };
    // Without DISPLAY no connection is tried, since xcb_connect with a null name connects to the
    // display that variable names.
    if (environmentValue("DISPLAY").empty())
        return fail("no X display");

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // A connection that reports an error must still be disconnected, hence the inner check.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return fail("cannot connect to the X display");
    }
    // Closes the connection on every return below; the keymap built over it is used after it is
    // gone.
    struct Disconnect {
        xcb_connection_t* connection;
        ~Disconnect() { xcb_disconnect(connection); }
    } disconnect{connection};

    // The XKB extension has to be set up on this connection before the device queries below.
    if (!xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return fail("the X server has no XKB extension");
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0)
        return fail("the X server reports no core keyboard");

    xkb_context* context = newContext(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return fail("cannot create an xkb context");
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return fail("cannot read the X server's keymap");
    }
    // Layout 0 unless the server's state can be read; the effective layout is the group being
    // typed with now, e.g. 1 when a second layout is switched on.
    xkb_layout_index_t layoutIndex = 0;
    if (xkb_state* serverState = xkb_x11_state_new_from_device(keymap, connection, device)) {
        layoutIndex = xkb_state_serialize_layout(serverState, XKB_STATE_LAYOUT_EFFECTIVE);
        xkb_state_unref(serverState);
    }
    // A keymap that names no layout for that group gets "X server layout".
    const char* layoutName = xkb_keymap_layout_get_name(keymap, layoutIndex);
    std::unique_ptr<XkbKeyboardLayout> result(new XkbKeyboardLayout(
        context, keymap, layoutIndex, layoutName ? layoutName : "X server layout"));
    if (!result->state_)
        return fail("cannot create an xkb state for the X server's keymap");
    return result;
}

Expected<std::unique_ptr<XkbKeyboardLayout>>
XkbKeyboardLayout::fromKeymapString(const std::string& text, unsigned group) {
    xkb_context* context = newContext(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context)
        return Outcome::failure(Status::Failed, "cannot create an xkb context");
    // The text may be a buffer's whole length including its terminating NUL.
    const std::size_t end = text.find('\0');
    // Stops at the first NUL: a 1000-byte buffer with its NUL at index 999 compiles 999 bytes.
    const std::size_t length = end == std::string::npos ? text.size() : end;
    xkb_keymap* keymap = xkb_keymap_new_from_buffer(
        context, text.data(), length, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return Outcome::failure(Status::Invalid, "the keymap does not compile");
    }
    const xkb_layout_index_t groups = xkb_keymap_num_layouts(keymap);
    // Wraps the group: with 3 layouts, group 4 gives 1; a keymap with no layouts falls back to 0.
    const xkb_layout_index_t layoutIndex = groups > 0 ? group % groups : 0;
    const char* layoutName = xkb_keymap_layout_get_name(keymap, layoutIndex);
    std::unique_ptr<XkbKeyboardLayout> result(new XkbKeyboardLayout(
        context, keymap, layoutIndex, layoutName ? layoutName : "compositor layout"));
    if (!result->state_)
        return Outcome::failure(Status::Failed, "cannot create an xkb state for the keymap");
    return result;
}

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::fromEnvironment() {
    // An unset layout goes straight to "us", and a variant set without a layout is then ignored.
    const std::string layout = environmentValue(kLayoutVariable);
    if (!layout.empty()) {
        auto named = fromNames(layout, environmentValue(kVariantVariable));
        if (named)
            return std::move(*named);
        // A named layout that fails is logged with its reason before the fallback is tried.
        debugOutput(formatText("keyboard layout: %s; using \"%s\"\n",
                               named.outcome().detail.c_str(), kFallbackLayout));
    }
    auto fallback = fromNames(kFallbackLayout);
    // Null only when "us" itself does not compile.
    return fallback ? std::move(*fallback) : nullptr;
}

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::fromSystem() {
    // Any X server failure, a missing display included, falls through to the environment without a
    // log line.
    if (auto server = fromX11Server())
        return std::move(*server);
    return fromEnvironment();
}

std::string XkbKeyboardLayout::upperCharacter(int scanCode) const {
    // A scan code without an evdev code, or a layout without a state, has no character.
    const int evdevCode = evdevCodeForScanCode(scanCode);
    if (evdevCode < 0 || !state_)
        return {};
    // xkb keycodes are the evdev codes shifted by kXkbKeyCodeOffset.
    const auto keycode = static_cast<xkb_keycode_t>(evdevCode + kXkbKeyCodeOffset);
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state_, keycode);
    // xkb_state_key_get_one_sym also gives NoSymbol when the key yields more than one keysym.
    if (keysym == XKB_KEY_NoSymbol)
        return {};
    for (const DeadKeyRow& row : kDeadKeyAccents) {
        if (row.keysym == keysym)
            return toUtf8(row.accent);
    }
    // Upper-cased first, so the key of 'a' is named "A"; when the upper-case keysym has no
    // character, the keysym's own is tried.
    char32_t character = xkb_keysym_to_utf32(xkb_keysym_to_upper(keysym));
    if (character == 0)
        character = xkb_keysym_to_utf32(keysym);
    // Non-printing results, such as Return's U+000D, give an empty name.
    if (character == 0 || isControlCharacter(character))
        return {};
    return toUtf8(character);
}

} // namespace varnix
