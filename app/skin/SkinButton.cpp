// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/skin/SkinButton.h"

#include "app/skin/SkinNotify.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace varnix {

// Hover tracking and Strong focus let a button be pointed at, clicked or tabbed to. Centred text
// is the default for every button; an align attribute set afterwards goes through the same call as
// this one.
SkinButton::SkinButton(QWidget* parent) : QWidget(parent), SkinControl(this) {
    QWidget::setAttribute(Qt::WA_Hover);
    // A click gives the focus too, so that the keyboard goes on from the control the user
    // clicked and a following Space presses that control, not whichever one had the focus.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    SkinControl::setAttribute(QStringLiteral("align"), QStringLiteral("center"));
}

// The four state colours are matched after trimming and lower-casing. Any other name goes to
// SkinControl with the name as it was given.
bool SkinButton::setAttribute(const QString& attributeName, const QString& value) {
    const QString name = attributeName.trimmed().toLower();
    QColor* target = name == QLatin1String("hottextcolor")      ? &hotTextColor_
                     : name == QLatin1String("pushedtextcolor") ? &pushedTextColor_
                     : name == QLatin1String("hotbkcolor")      ? &hotBkColor_
                     : name == QLatin1String("pushedbkcolor")   ? &pushedBkColor_
                                                                : nullptr;
    if (target) {
        // A value that does not parse still repaints, and the result reports the failure to the
        // builder.
        const bool ok = parseSkinColor(value, *target);
        update();
        return ok;
    }
    return SkinControl::setAttribute(attributeName, value);
}

// The base estimate widened by 16 pixels: an estimate of 60 x 20 becomes 76 x 20.
QSize SkinButton::estimateSize() const {
    QSize size = SkinControl::estimateSize();
    size.rwidth() += 16;
    return size;
}

void SkinButton::activate() {
    sendNotify(QString::fromLatin1(notify::Click));
}

// Disabled wins over pushed, and pushed wins over hot. Pushed needs hot as well, so a press
// dragged off the button shows the normal image, as a release there will not click. A missing
// state image falls back to normalimage.
QString SkinButton::stateImage() const {
    if (!isEnabled() && hasImage(QStringLiteral("disabledimage")))
        return QStringLiteral("disabledimage");
    if (pushed_ && hot_ && hasImage(QStringLiteral("pushedimage")))
        return QStringLiteral("pushedimage");
    if (hot_ && hasImage(QStringLiteral("hotimage")))
        return QStringLiteral("hotimage");
    return QStringLiteral("normalimage");
}

QColor SkinButton::stateTextColor() const {
    if (!isEnabled())
        return disabledTextColor();
    // Unlike the image, the pushed text colour needs no hover. Unset (invalid) colours fall
    // through to the next state.
    if (pushed_ && pushedTextColor_.isValid())
        return pushedTextColor_;
    if (hot_ && hotTextColor_.isValid())
        return hotTextColor_;
    return textColor();
}

QColor SkinButton::stateBkColor() const {
    if (isEnabled() && pushed_ && pushedBkColor_.isValid())
        return pushedBkColor_;
    if (isEnabled() && hot_ && hotBkColor_.isValid())
        return hotBkColor_;
    // An invalid colour means no state background applies; a disabled button never gets one.
    return {};
}

// The frame comes first, then the text, and the focus ring last, so that nothing covers the ring.
void SkinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFrame(painter, stateImage(), stateBkColor());
    paintText(painter, stateTextColor());
    paintFocusRing(painter);
}

// Other buttons go to QWidget's default handling and leave pushed_ unchanged.
void SkinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pushed_ = true;
    update();
}

void SkinButton::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a press that began here (pushed_), a release inside the button and an enabled
    // button.
    if (event->button() != Qt::LeftButton || !pushed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pushed_ = false;
    update();
    if (rect().contains(event->position().toPoint()) && isEnabled())
        activate();
}

void SkinButton::enterEvent(QEnterEvent* event) {
    hot_ = true;
    update();
    sendNotify(QString::fromLatin1(notify::MouseEnter));
    QWidget::enterEvent(event);
}

void SkinButton::leaveEvent(QEvent* event) {
    hot_ = false;
    update();
    sendNotify(QString::fromLatin1(notify::MouseLeave));
    QWidget::leaveEvent(event);
}

// Space is accepted even when repeated or disabled, so the key never reaches the parent.
void SkinButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || !isEnabled())
        return;
    if (key == Qt::Key_Space) {
        // Space sets hot_ along with pushed_ so that stateImage shows the pushed image without the
        // mouse. spacePushed_ marks the press as the keyboard's, so releasing Space after a mouse
        // press clicks nothing.
        spacePushed_ = pushed_ = hot_ = true;
        update();
        return;
    }
    activate();
}

void SkinButton::keyReleaseEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (key != Qt::Key_Space || event->isAutoRepeat() || !spacePushed_)
        return;
    spacePushed_ = pushed_ = false;
    // The hover look goes back to whether the pointer really is over the button.
    hot_ = underMouse();
    update();
    if (isEnabled())
        activate();
}

void SkinButton::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
    // Pages show for the focused control what they show on hover (a key's bubble).
    sendNotify(QString::fromLatin1(notify::SetFocus));
}

void SkinButton::focusOutEvent(QFocusEvent* event) {
    // A Space held while the focus moves away presses nothing.
    if (spacePushed_) {
        spacePushed_ = pushed_ = false;
        hot_ = underMouse();
    }
    update();
    QWidget::focusOutEvent(event);
    sendNotify(QString::fromLatin1(notify::KillFocus));
}

} // namespace varnix
