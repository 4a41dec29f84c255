// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: the input as text, a scratch folder for the readers that take a
// path, and the check that ends a run when a property of a reader does not hold.
#pragma once

#include "device/ParameterImage.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace varnix::fuzz {

inline std::string textOf(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of this process, removed at exit (not after a crash), below VARNIX_FUZZ_SCRATCH when
// that is set, else on /dev/shm when there is one: the core's atomic writes sync every file,
// which costs a disk write per call elsewhere.
const std::filesystem::path& scratchFolder();
// scratchFolder() / name, emptied (created when missing).
std::filesystem::path freshFolder(std::string_view name);
// Writes the bytes as they are, creating the file's folder.
void writeFile(const std::filesystem::path& file, std::string_view bytes);
// A file of the source tree's resource folder; ends the run when it cannot be read.
std::string resourceFile(const std::filesystem::path& relative);

// A fresh folder `name` (a resource root) whose folder "Model" holds copies of the files
// `files` (relative paths) of the shipped model folder `shipped` (relative to res/).
std::filesystem::path modelRoot(std::string_view name, const std::filesystem::path& shipped,
                                std::initializer_list<std::string_view> files);

// The image an apply of a model folder's saved configuration writes, built through the device
// kind of devType as varnixctl and the pages build it (a keyboard at base address 0, so that no
// device is asked for it); macros come from the resource root's macro file.
Expected<ParameterImage> savedImage(std::int32_t devType, const std::filesystem::path& resourceRoot,
                                    const std::filesystem::path& modelFolder);
// Ends the run when an image holds an address the 16-bit memory command cannot carry.
void checkDeviceAddresses(const ParameterImage& image);

// A mouse's DPI-stage (or profile) report stored as the window stores it, in the model folder's
// document with its reports written: the file then reads back as the document's saved
// configuration, and a file that does not read is left as it was.
void checkMouseReport(const std::filesystem::path& modelFolder, bool dpi, std::uint64_t wParam);

// Reports the failed property with its place and aborts, so the fuzzer keeps the input.
[[noreturn]] void failed(const char* property, const char* file, int line);

} // namespace varnix::fuzz

#define VARNIX_FUZZ_CHECK(property)                                                                \
    ((property) ? void() : ::varnix::fuzz::failed(#property, __FILE__, __LINE__))
