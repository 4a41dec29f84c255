// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the contact sheet of a page from the saved pictures.
#include "tools/page-shots/ContactSheet.h"

#include "tools/page-shots/ShotSession.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace varnix::shots {
namespace {

constexpr int Columns = 4;
constexpr int Margin = 16;
constexpr int Gap = 16;
constexpr int CaptionPixels = 18;
const QColor Background(0xF2, 0xF3, 0xF5);
const QColor CaptionColour(0x1E, 0x21, 0x26);
const QColor MissingColour(0xC0, 0x39, 0x2B);

QFont captionFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(CaptionPixels);
    return font;
}

} // namespace

// Halves each language's picture and sizes every slot to the largest halved one, so pictures of
// different sizes share one grid; returns an empty string on success and an error text otherwise.
QString writeContactSheet(const QDir& outDir, const QString& page,
                          const std::vector<int>& languages) {
    if (languages.empty())
        return QStringLiteral("no languages");
    std::vector<QImage> shots;
    QSize cell;
    for (int language : languages) {
        QImage shot(outDir.filePath(page + QLatin1Char('/') + ShotSession::languageName(language) +
                                    QStringLiteral(".png")));
        ;
        // A missing or unreadable file gives a null image that is still stored, so shots[i] keeps
        // matching languages[i]; only loaded pictures widen the cell.
        if (!shot.isNull()) {
            shot = shot.scaled(shot.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            cell = cell.expandedTo(shot.size());
        }
        shots.push_back(std::move(shot));
    }
    // QSize starts invalid and stays empty unless some picture loaded, so with no pictures no
    // sheet is written.
    if (cell.isEmpty())
        return QStringLiteral("no picture of the page was saved");

    const QFont font = captionFont();
    const int captionHeight = QFontMetrics(font).height() + 8;
    // With 6 languages: columns = 4 and rows = (6 + 3) / 4 = 2; with 3 languages: 3 columns and 1
    // row, so a short list gets no empty columns.
    const int columns = std::min(Columns, int(languages.size()));
    const int rows = (int(languages.size()) + Columns - 1) / Columns;
    const QSize slot(cell.width(), cell.height() + captionHeight);
    // For 3 pictures of 640 wide: 2*16 + 3*640 + 2*16 = 1984 pixels.
    QImage sheet(2 * Margin + columns * slot.width() + (columns - 1) * Gap,
                 2 * Margin + rows * slot.height() + (rows - 1) * Gap, QImage::Format_RGB32);
    sheet.fill(Background);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    for (std::size_t i = 0; i < languages.size(); ++i) {
        // Index 5 lands in column 1 of row 1.
        const QPoint at(Margin + int(i % Columns) * (slot.width() + Gap),
                        Margin + int(i / Columns) * (slot.height() + Gap));
        const QRect picture(at, cell);
        if (shots[i].isNull()) {
            painter.setPen(QPen(MissingColour, 2));
            // Inset by one pixel so the 2-pixel pen stays inside the cell.
            painter.drawRect(picture.adjusted(1, 1, -1, -1));
            painter.drawLine(picture.topLeft(), picture.bottomRight());
            painter.drawText(picture, Qt::AlignCenter, QStringLiteral("no picture"));
        } else {
            painter.drawImage(at, shots[i]);
        }
        const QString caption = QStringLiteral("%1  \u2013  %2")
                                    .arg(ShotSession::languageName(languages[i]),
                                         ShotSession::languageFile(languages[i]));
        painter.setPen(CaptionColour);
        // The caption sits in the band of captionHeight directly below the picture cell.
        painter.drawText(QRect(at.x(), at.y() + cell.height(), cell.width(), captionHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
    // Ends painting on the sheet before it is saved.
    painter.end();
    const QString file = outDir.filePath(page + QStringLiteral("-sheet.png"));
    if (!sheet.save(file, "PNG"))
        return QStringLiteral("cannot write %1").arg(file);
    return {};
}

} // namespace varnix::shots
