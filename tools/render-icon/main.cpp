// SPDX-License-Identifier: GPL-3.0-or-later
// varnix_render_icon: renders an SVG into a square PNG, for the installed application icons.
//   varnix_render_icon IN.svg SIZE OUT.png
// Exits 1 with one line on stderr when the SVG does not load or the PNG cannot be written,
// 2 on wrong arguments. Painting without a QGuiApplication works until the SVG holds text, which
// needs the font database (Qt aborts without one), so the tool runs one on the offscreen
// platform: no display needed, at the build or on a packaging machine.
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxSize = 4096;

// Qt's own messages are kept from stderr: the start of the offscreen platform talks about the
// session (XDG_RUNTIME_DIR), and the SVG parser reports its errors this way. A failure prints one
// line of ours, with the parser's first complaint in it.
QString firstQtMessage;
bool keepingQtMessage = false;

void holdQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "varnix_render_icon: %s\n",
                     message.simplified().toLocal8Bit().constData());
        return;
    }
    if (keepingQtMessage && firstQtMessage.isEmpty())
        firstQtMessage = message.simplified();
}

int fail(const QString& message) {
    std::fprintf(stderr, "varnix_render_icon: %s\n",
                 message.simplified().toLocal8Bit().constData());
    return 1;
}

// SIZE: a whole number of pixels, 1 to kMaxSize; 0 when it is not one.
int parseSize(const char* text) {
    if (*text == '\0' || std::strlen(text) > 4)
        return 0;
    int size = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return 0;
        size = size * 10 + (*c - '0');
    }
    return size <= kMaxSize ? size : 0;
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(holdQtMessage);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 4) {
        std::fputs("usage: varnix_render_icon IN.svg SIZE OUT.png\n", stderr);
        return 2;
    }
    const QString input = QFile::decodeName(argv[1]);
    const QString output = QFile::decodeName(argv[3]);
    const int size = parseSize(argv[2]);
    if (size == 0) {
        std::fprintf(stderr,
                     "varnix_render_icon: SIZE must be a whole number from 1 to %d, not "
                     "\"%s\"\n",
                     kMaxSize, argv[2]);
        return 2;
    }

    QFile file(input);
    if (!file.open(QIODevice::ReadOnly))
        return fail(input + ": " + file.errorString());
    const QByteArray svg = file.readAll();

    QSvgRenderer renderer;
    keepingQtMessage = true;
    const bool loaded = renderer.load(svg);
    keepingQtMessage = false;
    if (!loaded || !renderer.isValid())
        return fail(input + ": not a valid SVG" +
                    (firstQtMessage.isEmpty() ? QString() : " (" + firstQtMessage + ")"));
    if (renderer.viewBoxF().isEmpty())
        return fail(input + ": the SVG has no size (empty view box)");

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }

    // Written whole or not at all: a failed run leaves no half PNG for the build to pick up.
    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly))
        return fail(output + ": " + out.errorString());
    QImageWriter writer(&out, "png");
    if (!writer.write(image)) {
        out.cancelWriting();
        return fail(output + ": " + writer.errorString());
    }
    if (!out.commit())
        return fail(output + ": " + out.errorString());
    return 0;
}
