// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/skin/SkinColorPalette.h"

#include "app/skin/SkinNotify.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace varnix {

// Notification sent when the user picks a colour; wParam is 0xRRGGBB.
static const char* const ColorChanged = "colorchanged";

// The cross cursor marks a picking area. Strong focus lets the keyboard grid in keyPressEvent be
// reached by click or Tab.
SkinColorPalette::SkinColorPalette(QWidget* parent) : QWidget(parent), SkinControl(this) {
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
}

bool SkinColorPalette::setAttribute(const QString& attributeName, const QString& value) {
    const QString name = attributeName.trimmed().toLower();
    if (name == QLatin1String("barheight")) {
        bool ok = false;
        barHeight_ = value.toInt(&ok);
        update();
        return ok;
    }
    // The whole control height is the field plus the gap plus the bar: a field of 100 with the
    // default gap of 8 and bar of 14 gives 122. A barheight that follows this attribute does not
    // redo the sum.
    if (name == QLatin1String("palletheight")) {
        bool ok = false;
        const int field = value.toInt(&ok);
        if (ok)
            setFixedControlHeight(field + gap_ + barHeight_);
        return ok;
    }
    if (name == QLatin1String("color")) {
        QColor color;
        // A colour that does not parse keeps the current one.
        if (!parseSkinColor(value, color))
            return false;
        setSelectedColor(color);
        return true;
    }
    return SkinControl::setAttribute(attributeName, value);
}

void SkinColorPalette::setSelectedColor(const QColor& color) {
    // The colour is kept in RGB so that every later getHsvF reads the same spec.
    color_ = color.toRgb();
    update();
}

QRect SkinColorPalette::fieldRect() const {
    // The field takes the top of the control and stays at least 1 pixel high even when the bar and
    // gap fill the control.
    return QRect(0, 0, width(), std::max(1, height() - barHeight_ - gap_));
}

QRect SkinColorPalette::barRect() const {
    return QRect(0, height() - barHeight_, width(), barHeight_);
}

// The field image is redrawn on each resize at full brightness. Hue runs from 0 to 0.999 across
// the field and saturation from 1 at the top to 0 at the bottom. With a width of 241, x = 120
// gives hue 0.4995. max(1, n - 1) keeps a 1-pixel side from dividing by zero.
void SkinColorPalette::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRect field = fieldRect();
    field_ = QImage(field.size(), QImage::Format_RGB32);
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x)
            field_.setPixelColor(
                x, y,
                QColor::fromHsvF(float(x) / float(std::max(1, field.width() - 1)) * 0.999f,
                                 1.0f - float(y) / float(std::max(1, field.height() - 1)), 1.0f));
}

void SkinColorPalette::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFrame(painter);
    const QRect field = fieldRect();
    painter.drawImage(field.topLeft(), field_);
    float hue = 0, saturation = 0, value = 0;
    color_.getHsvF(&hue, &saturation, &value);
    // getHsvF gives hue -1 for greys, white and black; those are drawn as hue 0.
    hue = std::max(0.0f, hue);
    QLinearGradient gradient(barRect().topLeft(), barRect().topRight());
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, QColor::fromHsvF(hue, saturation, 1.0f));
    painter.fillRect(barRect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The marks stay inside their areas and are drawn dark and light, so that white, black and
    // grey colours (at the field's and the strip's ends) still show where they are.
    // Keeps `at` within [low, high], or at `low` where the area is too small for the mark.
    auto inside = [](qreal at, qreal low, qreal high) { return std::max(low, std::min(at, high)); };
    // The marker sits at hue times width and (1 - saturation) times height, kept 6 pixels from the
    // edges. In a 240-wide field, hue 0.5 puts it at x = 120, within [6, 234].
    const QPointF marker(inside(hue * field.width(), 6, field.width() - 6),
                         inside((1.0 - saturation) * field.height(), 6, field.height() - 6));
    painter.setPen(QPen(QColor(0, 0, 0, 0xA0), 4));
    painter.drawEllipse(marker, 5, 5);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(marker, 5, 5);
    // The thumb is 7 wide and its left edge moves over width - 8. At width 200 and value 1 it
    // would be at 192, but it is kept at 191.
    const qreal thumbLeft = inside(value * (width() - 8), 1, width() - 9);
    const QRectF thumb(thumbLeft, barRect().top() + 1.5, 7, barHeight_ - 3);
    painter.setPen(QPen(QColor(0, 0, 0, 0xA0), 3));
    painter.drawRoundedRect(thumb, 2, 2);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawRoundedRect(thumb, 2, 2);
    paintFocusRing(painter);
}

// Only the coordinates of the pressed area change. In the bar, x sets the value across the whole
// width. In the field, x and y set hue and saturation. A black colour picked in the field becomes
// full brightness, so that the chosen hue shows. The alpha byte is masked out of the notification.
void SkinColorPalette::pick(const QPoint& point, bool notify) {
    float hue = 0, saturation = 0, value = 0;
    color_.getHsvF(&hue, &saturation, &value);
    if (inBar_) {
        value = std::clamp(float(point.x()) / float(std::max(1, width() - 1)), 0.0f, 1.0f);
    } else {
        const QRect field = fieldRect();
        hue = std::clamp(float(point.x()) / float(std::max(1, field.width() - 1)), 0.0f, 0.999f);
        saturation = std::clamp(1.0f - float(point.y()) / float(std::max(1, field.height() - 1)),
                                0.0f, 1.0f);
        if (value <= 0.0f)
            value = 1.0f;
    }
    color_ = QColor::fromHsvF(std::max(0.0f, hue), saturation, value).toRgb();
    update();
    if (notify)
        sendNotify(QString::fromLatin1(ColorChanged), color_.rgb() & 0xFFFFFF);
}

// Every keyboard change is clamped into HSV range before it is stored and announced.
void SkinColorPalette::setAndNotify(float hue, float saturation, float value) {
    color_ = QColor::fromHsvF(std::clamp(hue, 0.0f, 0.999f), std::clamp(saturation, 0.0f, 1.0f),
                              std::clamp(value, 0.0f, 1.0f))
                 .toRgb();
    update();
    sendNotify(QString::fromLatin1(ColorChanged), color_.rgb() & 0xFFFFFF);
}

void SkinColorPalette::keyPressEvent(QKeyEvent* event) {
    float hue = 0, saturation = 0, value = 0;
    color_.getHsvF(&hue, &saturation, &value);
    hue = std::max(0.0f, hue);
    // The cell the colour lies in; a step goes to the next cell's start, so that every cell
    // of the grid is reached from any colour.
    const int column = std::clamp(int(std::lround(hue * HueCells)), 0, HueCells);
    const int row =
        std::clamp(int(std::lround((1.0f - saturation) * SaturationCells)), 0, SaturationCells);
    const int level = std::clamp(int(std::lround(value * BrightnessCells)), 0, BrightnessCells);
    // Moving in the field of a black colour lights it, as a click there does.
    const float lit = value <= 0.0f ? 1.0f : value;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // The field is drawn the same way in either reading direction: right is right.
        const int step = event->key() == Qt::Key_Right ? 1 : -1;
        // Hue is a circle: past the last column comes the first.
        const int next = ((column + step) % HueCells + HueCells) % HueCells;
        setAndNotify(float(next) / HueCells, saturation, lit);
        break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Row 0 is full saturation, so Down lowers saturation by 1/8 and stops at 0.
        const int next =
            std::clamp(row + (event->key() == Qt::Key_Down ? 1 : -1), 0, SaturationCells);
        setAndNotify(hue, 1.0f - float(next) / SaturationCells, lit);
        break;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // Page Up raises the brightness by a tenth. Unlike the arrows, it starts from the true
        // value, so black can be stepped up from 0.
        const int next =
            std::clamp(level + (event->key() == Qt::Key_PageUp ? 1 : -1), 0, BrightnessCells);
        setAndNotify(hue, saturation, float(next) / BrightnessCells);
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            sendNotify(QString::fromLatin1(notify::Return));
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SkinColorPalette::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void SkinColorPalette::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void SkinColorPalette::mousePressEvent(QMouseEvent* event) {
    // The area is chosen on press and kept for the whole drag. A press within half the gap above
    // the bar counts as the bar: with the bar top at 108 and a gap of 8, any y from 104 on does.
    inBar_ = event->position().y() >= barRect().top() - gap_ / 2;
    pick(event->position().toPoint(), true);
}

void SkinColorPalette::mouseMoveEvent(QMouseEvent* event) {
    // Without a button held, moves pick nothing.
    if (event->buttons() & Qt::LeftButton)
        pick(event->position().toPoint(), true);
}

} // namespace varnix
