// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/ApplyWriter.h"

#include "device/ImageWriteOut.h"

namespace varnix {

ApplyWriter::ApplyWriter(FindDev& device, ImageSource source)
    : device_(device), source_(std::move(source)), target_(device.writeTarget().get()) {}

ApplyWriter::ImageSource ApplyWriter::fixedImage(ParameterImage image) {
    return [image = std::move(image)]() -> Expected<ParameterImage> { return image; };
}

ApplyResult ApplyWriter::write(const ProgressCallback& progress) {
    const PinnedWriteTarget pin(device_, target_);
    beforeImage();
    if (!source_)
        return ApplyResult::failed(Status::Abandoned, "the writer has no image source");
    Expected<ParameterImage> image = source_();
    if (!image)
        return ApplyResult::refused(image.outcome());
    lastImage_ = *image;
    if (const std::optional<std::string> why = whyTooLarge(*image))
        return ApplyResult::failed(Status::TooLarge, "the image does not fit the device: " + *why);
    const std::shared_ptr<const ApplyJournal> journal =
        journalEntry_ && target_ ? processApplyJournal() : nullptr;
    if (!journal)
        return writeOut(*image, progress);
    journal->begin(*journalEntry_);
    try {
        ApplyResult result = writeOut(*image, progress);
        // Refused frames are lost: the device holds a partial image just as after a cut (the
        // write-out ends as a failure then).
        if (result.completed()) {
            journal->finish(*journalEntry_);
            // The device plugged in again since a write-out was cut short has another path.
            std::vector<std::string> present;
            for (const HidInterfaceInfo& info : device_.backend().enumerate())
                present.push_back(info.path);
            settleMovedNotes(*journal, *journalEntry_, present);
        } else
            journal->markInterrupted(*journalEntry_);
        return result;
    } catch (...) {
        journal->markInterrupted(*journalEntry_);
        throw;
    }
}

ApplyResult ApplyWriter::writeOut(const ParameterImage& image, const ProgressCallback& progress) {
    return ImageWriteOut(device_, blockSize(), stopPosition(image)).run(image, progress, [this] {
        completion();
    });
}

} // namespace varnix
