# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (cmake --build BUILD --target package, or scripts/package): the installed
# tree under /usr, dependencies computed from the binaries, stripped binaries with their debug
# symbols in a separate -dbgsym package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnix)
set(CPACK_PACKAGE_VENDOR "Varnix developers")
set(CPACK_PACKAGE_CONTACT "Varnix developers <varnix-devel@lists.varnix.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for USB gaming mice, keyboards and pads")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Not stripped at install: the debug-symbol package takes the symbols out and strips the binaries.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VARNIX_METAINFO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The faces the language files name; Qt falls back to any installed face without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-dejavu-core, fonts-wqy-microhei, fonts-ipafont-gothic, fonts-nanum, fonts-noto-ui-core")
# The extended description under the summary; CPack indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Varnix configures a family of USB gaming peripherals (mice, keyboards and
lit mouse pads) over HID feature reports: it assigns functions and macros to
keys, sets DPI stages, polling rate and lighting, switches the four on-device
profiles, records and edits macros, sets one lighting effect on all devices at
once, and exports, imports and resets configurations.

The package holds the desktop program and varnixctl, a command-line tool for
scripts, with a udev rule that gives the logged-in user access to the devices.")
include(CPack)
