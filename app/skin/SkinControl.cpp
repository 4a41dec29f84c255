// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/skin/SkinControl.h"

#include "app/skin/SkinContainer.h"
#include "app/skin/SkinManager.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace varnix {
namespace {

// Default look of the dark theme; skins override each value per control.
const QColor DefaultTextColor(0xE6, 0xE8, 0xEC);
// Starting value of disabledTextColor_; the "disabledtextcolor" attribute replaces it per control.
const QColor DefaultDisabledTextColor(0x6C, 0x72, 0x7C);
// Corner radius of a hot or pushed background on a control without borderround.
constexpr qreal StateRound = 4;
// Width of each of the focus ring's two bands.
constexpr int FocusRingBand = 2;
// Turns a focus ring colour text into a QColor through the skins' own colour parser, so these
// constants use the same notation as skin attributes.
QColor ringTone(const char* text) {
    QColor colour;
    parseSkinColor(QString::fromLatin1(text), colour);
    return colour;
}

// Writes `out` only on success, so a failed parse leaves the target field at its earlier value;
// surrounding spaces are accepted (" 3 " gives 3), while "3px" fails.
bool toInt(const QString& text, int& out) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        out = value;
    return ok;
}

// Reuses the "l,t,r,b" rectangle syntax for four margins: "2,4,6,8" parses to right() 5 and
// bottom() 7, which the +1 turns back into margins 2,4,6,8.
bool parseMargins(const QString& text, QMargins& out) {
    QRect rect;
    if (!parseLtrb(text, rect))
        return false;
    // parseLtrb keeps right/bottom as given minus one; margins want the four numbers as written.
    out = QMargins(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
    return true;
}

} // namespace

// Trimmed and lowercased first, so "TRUE " counts as true, while "yes" or "on" read as false.
bool skinBool(const QString& value) {
    const QString text = value.trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

// Starts with no manager; the text colours start from the dark theme's defaults until a skin sets
// them.
SkinControl::SkinControl(QWidget* self)
    : self_(self), textColor_(DefaultTextColor), disabledTextColor_(DefaultDisabledTextColor) {}

// Drops the manager's registration, so the manager keeps no entry for a control being destroyed.
SkinControl::~SkinControl() {
    detach();
}

// Unregisters under the old name before changing it and registers again afterwards, so the
// manager's registration follows a rename; the widget's objectName mirrors the name.
void SkinControl::setName(const QString& name) {
    if (manager_)
        manager_->unregisterControl(this);
    name_ = name;
    self_->setObjectName(name);
    if (manager_)
        manager_->registerControl(this);
}

// Attaching to the same manager again returns early, so the control never registers twice; a
// different manager first drops the old registration, and null only detaches. After joining, text
// ids are resolved and the manager's font applied, since neither can be done without a manager.
void SkinControl::attach(SkinManager* manager) {
    if (manager_ == manager)
        return;
    detach();
    manager_ = manager;
    if (manager_) {
        manager_->registerControl(this);
        reloadText();
        fontsChanged();
    }
}

// Can be called any number of times; after the first call manager_ is null and nothing more
// happens.
void SkinControl::detach() {
    if (manager_)
        manager_->unregisterControl(this);
    manager_ = nullptr;
}

// Walks up past plain widgets to the nearest SkinContainer, so a control inside a non-skin wrapper
// still reaches its layout; null when there is none. placedInParent, by contrast, looks only at
// the direct parent.
SkinContainer* SkinControl::parentContainer() const {
    for (QWidget* parent = self_->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* container = dynamic_cast<SkinContainer*>(parent))
            return container;
    return nullptr;
}

// Names are matched trimmed and case-insensitively; values are passed on as written. A value that
// fails to parse returns false before the repaint; every understood attribute ends with update().
bool SkinControl::setAttribute(const QString& attributeName, const QString& value) {
    const QString name = attributeName.trimmed().toLower();
    int number = 0;
    if (name == QLatin1String("name")) {
        setName(value);
    } else if (name == QLatin1String("noprefix")) {
        // Texts are drawn as written: an "&" is shown, never taken as an accelerator mark.
        return true;
    } else if (name == QLatin1String("pos")) {
        // Sets the placement rectangle and, through setPos, the fixed width and height too.
        QRect rect;
        if (!parseLtrb(value, rect))
            return false;
        setPos(rect);
    } else if (name == QLatin1String("width")) {
        if (!toInt(value, number))
            return false;
        setFixedControlWidth(number);
    } else if (name == QLatin1String("height")) {
        if (!toInt(value, number))
            return false;
        setFixedControlHeight(number);
    } else if (name == QLatin1String("minwidth") || name == QLatin1String("minheight") ||
               name == QLatin1String("maxwidth") || name == QLatin1String("maxheight")) {
        // The four limits are only stored here; the container is then asked to lay out again.
        if (!toInt(value, number))
            return false;
        if (name == QLatin1String("minwidth"))
            minSize_.setWidth(number);
        else if (name == QLatin1String("minheight"))
            minSize_.setHeight(number);
        else if (name == QLatin1String("maxwidth"))
            maxSize_.setWidth(number);
        else
            maxSize_.setHeight(number);
        relayoutParent();
    } else if (name == QLatin1String("float")) {
        setFloat(skinBool(value));
    } else if (name == QLatin1String("visible")) {
        setControlVisible(skinBool(value));
    } else if (name == QLatin1String("enabled")) {
        setControlEnabled(skinBool(value));
    } else if (name == QLatin1String("text")) {
        setText(value);
    } else if (name == QLatin1String("textid")) {
        setTextId(value);
    } else if (name == QLatin1String("tooltip")) {
        // Kept apart in ownToolTip_ so refreshToolTip can add or drop the whole-text line without
        // losing the skin's own tooltip.
        ownToolTip_ = value;
        self_->setToolTip(value);
        refreshToolTip();
        updateAccessibleName();
    } else if (name == QLatin1String("tooltipid")) {
        setToolTipId(value);
    } else if (name == QLatin1String("mouse")) {
        // A mark that only shows a state: clicks pass through it and the focus never lands on it.
        const bool interactive = skinBool(value);
        self_->setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
        if (!interactive)
            self_->setFocusPolicy(Qt::NoFocus);
    } else if (name == QLatin1String("accessiblenameid")) {
        setAccessibleNameId(value);
    } else if (name == QLatin1String("tabstop")) {
        // Without a tab stop the control still takes the focus from code (a page's focus sink)
        // and, if it did before, from a click; Tab passes it by.
        const int policy = int(self_->focusPolicy());
        self_->setFocusPolicy(
            Qt::FocusPolicy(skinBool(value) ? policy | Qt::TabFocus : policy & ~int(Qt::TabFocus)));
    } else if (name == QLatin1String("userdata")) {
        userData_ = value;
    } else if (name == QLatin1String("padding")) {
        QMargins margins;
        if (!parseMargins(value, margins))
            return false;
        setPadding(margins);
    } else if (name == QLatin1String("textpadding")) {
        if (!parseMargins(value, textPadding_))
            return false;
    } else if (name == QLatin1String("bkcolor")) {
        if (!parseSkinColor(value, bkColor_))
            return false;
    } else if (name == QLatin1String("bordercolor")) {
        if (!parseSkinColor(value, borderColor_))
            return false;
        // A border colour with no size yet draws a one-pixel border; a later "bordersize"
        // overrides it, and an earlier nonzero size is kept.
        if (borderSize_ == 0)
            borderSize_ = 1;
    } else if (name == QLatin1String("bordersize")) {
        if (!toInt(value, borderSize_))
            return false;
    } else if (name == QLatin1String("borderround")) {
        if (!toInt(value, borderRound_))
            return false;
    } else if (name == QLatin1String("textcolor")) {
        if (!parseSkinColor(value, textColor_))
            return false;
    } else if (name == QLatin1String("disabledtextcolor")) {
        if (!parseSkinColor(value, disabledTextColor_))
            return false;
    } else if (name == QLatin1String("font")) {
        // An index handed to the manager's font(); without a manager the widget's own font is
        // used.
        if (!toInt(value, font_))
            return false;
        fontsChanged();
    } else if (name == QLatin1String("align")) {
        const QString text = value.trimmed().toLower();
        // Clears only the horizontal bits, so an earlier "valign" survives; any value other than
        // center or right falls back to left.
        alignment_ &= ~int(Qt::AlignHorizontal_Mask);
        alignment_ |= text == QLatin1String("center")  ? int(Qt::AlignHCenter)
                      : text == QLatin1String("right") ? int(Qt::AlignRight)
                                                       : int(Qt::AlignLeft);
    } else if (name == QLatin1String("valign")) {
        const QString text = value.trimmed().toLower();
        // Mirrors "align" for the vertical bits; anything but top or bottom gives vertical
        // centring.
        alignment_ &= ~int(Qt::AlignVertical_Mask);
        alignment_ |= text == QLatin1String("top")      ? int(Qt::AlignTop)
                      : text == QLatin1String("bottom") ? int(Qt::AlignBottom)
                                                        : int(Qt::AlignVCenter);
    } else if (name == QLatin1String("wordbreak") || name == QLatin1String("multiline")) {
        // Both names set the same flag; with it set, elidesText() is false and shrinktext is
        // ignored by lineFit.
        wordBreak_ = skinBool(value);
    } else if (name == QLatin1String("endellipsis")) {
        endEllipsis_ = skinBool(value);
    } else if (name == QLatin1String("midellipsis")) {
        midEllipsis_ = skinBool(value);
    } else if (name == QLatin1String("shrinktext")) {
        shrinkText_ = skinBool(value);
    } else if (name == QLatin1String("cursor")) {
        self_->setCursor(value.trimmed().toLower() == QLatin1String("hand") ? Qt::PointingHandCursor
                                                                            : Qt::ArrowCursor);
    } else if (name.endsWith(QLatin1String("image"))) {
        // Any name ending in "image" is stored under that name, so state images a derived control
        // asks paintFrame for need no branch of their own.
        images_.insert(name, SkinImage::parse(value));
    } else {
        // Unknown name: nothing is repainted, and setAttributeList collects the name.
        return false;
    }
    self_->update();
    return true;
}

// Pairs are applied in list order, which matters where attributes interact (bordercolor then
// bordersize); names are reported as given, before trimming.
QStringList SkinControl::setAttributeList(const QList<QPair<QString, QString>>& pairs) {
    QStringList unknown;
    for (const auto& [attribute, value] : pairs)
        if (!setAttribute(attribute, value))
            unknown << attribute;
    return unknown;
}

// An equal text returns early, with no textChanged call and no repaint. The tooltip is refreshed
// before the accessible name because spokenName may fall back to the tooltip.
void SkinControl::setText(const QString& text) {
    if (text_ == text)
        return;
    text_ = text;
    textChanged();
    refreshToolTip();
    updateAccessibleName();
    self_->update();
}

void SkinControl::setAccessibleNameId(const QString& id) {
    accessibleNameId_ = id;
    reloadText();
}

// A text of spaces only counts as no text, so the tooltip and then the accessiblenameid text are
// used instead.
QString SkinControl::spokenName() const {
    if (!text_.trimmed().isEmpty())
        return text_;
    if (!self_->toolTip().trimmed().isEmpty())
        return self_->toolTip();
    return accessibleNameText_;
}

void SkinControl::updateAccessibleName() {
    const QString name = spokenName();
    // Only assigned when it differs, so repeated reloads leave an unchanged name untouched.
    if (self_->accessibleName() != name)
        self_->setAccessibleName(name);
}

void SkinControl::setTextId(const QString& id) {
    textId_ = id;
    reloadText();
}

void SkinControl::setToolTipId(const QString& id) {
    toolTipId_ = id;
    reloadText();
}

// An id the provider does not answer leaves the previous text or tooltip in place. A fetched
// tooltip replaces ownToolTip_, and refreshToolTip then adds the whole-text line again if the text
// is cut.
void SkinControl::reloadText() {
    if (!manager_)
        return;
    if (!textId_.isEmpty())
        if (auto text = manager_->queryText(textId_))
            setText(*text);
    if (!toolTipId_.isEmpty())
        if (auto tip = manager_->queryText(toolTipId_)) {
            ownToolTip_ = *tip;
            self_->setToolTip(*tip);
        }
    if (!accessibleNameId_.isEmpty())
        if (auto spoken = manager_->querySpokenText(accessibleNameId_))
            accessibleNameText_ = *spoken;
    refreshToolTip();
    updateAccessibleName();
}

void SkinControl::refreshToolTip() {
    if (!elidesText())
        return;
    // Example: own tooltip "Save", text cut → tooltip "Save\n<whole text>"; when the text fits
    // again the tooltip still equals own plus that line, so it returns to "Save". A tooltip set
    // elsewhere meanwhile is left alone.
    const bool cut = !text_.trimmed().isEmpty() && textOverflow() > 0;
    if (!cut) {
        // A tooltip the page set itself stays; the one that only named the cut text goes.
        if (self_->toolTip() == ownToolTip_ + wholeTextLine_)
            self_->setToolTip(ownToolTip_);
        wholeTextLine_.clear();
        return;
    }
    // A tooltip that already reads as the text gets no second copy of it.
    if (ownToolTip_.trimmed() == text_.trimmed()) {
        wholeTextLine_.clear();
        self_->setToolTip(ownToolTip_);
        return;
    }
    wholeTextLine_ = ownToolTip_.isEmpty() ? text_.trimmed() : QLatin1Char('\n') + text_.trimmed();
    self_->setToolTip(ownToolTip_ + wholeTextLine_);
}

// visible_ records the wish even while the widget stays hidden; hiding is always applied at once.
void SkinControl::setControlVisible(bool visible) {
    visible_ = visible;
    // A control that no container holds yet is shown when one takes it in: showing it now would
    // open it as a window of its own (a native window on X, made and then destroyed again).
    if (self_->parentWidget() || !visible)
        self_->setVisible(visible);
    relayoutParent();
}

void SkinControl::setControlEnabled(bool enabled) {
    self_->setEnabled(enabled);
    self_->update();
}

// isEnabledTo(nullptr) is false when any ancestor is disabled, so a control inside a disabled page
// reports disabled even though its own flag is set.
bool SkinControl::isControlEnabled() const {
    return self_->isEnabledTo(nullptr) && self_->isEnabled();
}

// A non-floating control only stores the rectangle and fixed size for its container's layout; a
// floating one is moved at once, mirrored if needed. The tooltip is refreshed because the room for
// the text may have changed.
void SkinControl::setPos(const QRect& rect) {
    pos_ = rect;
    fixedWidth_ = rect.width();
    fixedHeight_ = rect.height();
    if (float_)
        self_->setGeometry(placedInParent(rect));
    relayoutParent();
    refreshToolTip();
}

// A null pos leaves the widget where it is; the container still lays out again so the control
// joins or leaves the flow.
void SkinControl::setFloat(bool floating) {
    float_ = floating;
    if (float_ && !pos_.isNull())
        self_->setGeometry(placedInParent(pos_));
    relayoutParent();
}

// Negative widths become 0. A floating control keeps its logical left edge and current height and
// is placed again through placedInParent.
void SkinControl::setFixedControlWidth(int width) {
    fixedWidth_ = std::max(0, width);
    if (float_) {
        pos_.setWidth(fixedWidth_);
        // The right edge moves; in a mirrored container that is the left one on screen.
        const QRect logical(pos_.isNull() ? self_->pos() : pos_.topLeft(),
                            QSize(fixedWidth_, self_->height()));
        self_->setGeometry(placedInParent(logical));
    }
    relayoutParent();
}

// resize keeps the top-left corner, and height does not depend on direction, so no mirroring is
// needed here.
void SkinControl::setFixedControlHeight(int height) {
    fixedHeight_ = std::max(0, height);
    if (float_) {
        pos_.setHeight(fixedHeight_);
        self_->resize(self_->width(), fixedHeight_);
    }
    relayoutParent();
}

void SkinControl::setPadding(const QMargins& padding) {
    padding_ = padding;
    relayoutParent();
}

// Only the height honours a fixed size. Example: advance 60 with text padding 4,0,4,0 gives width
// 68.
QSize SkinControl::estimateSize() const {
    const QFontMetrics metrics(controlFont());
    const int width = metrics.horizontalAdvance(text_) + textPadding_.left() + textPadding_.right();
    const int height = metrics.height() + textPadding_.top() + textPadding_.bottom();
    return {width, fixedHeight_ > 0 ? fixedHeight_ : height};
}

// Cached on text, base font, room and shrink flag; any change in one of them measures again.
const SkinControl::LineFit& SkinControl::lineFit() const {
    const QFont base = controlFont();
    const int room = self_->rect().marginsRemoved(textPadding_).width();
    const bool shrink = shrinkText_ && !wordBreak_;
    if (lineFit_.room == room && lineFit_.shrink == shrink && lineFit_.text == text_ &&
        lineFit_.base == base)
        return lineFit_;
    lineFit_ = LineFit{text_, base, room, shrink, base, 0};
    lineFit_.advance = QFontMetrics(base).horizontalAdvance(text_);
    // No shrinking, empty text or a fitting text keeps the base font with its measured advance.
    if (!shrink || text_.isEmpty() || lineFit_.advance <= room)
        return lineFit_;
    QFont font = base;
    const qreal full = font.pointSizeF() > 0 ? font.pointSizeF() : qreal(font.pixelSize());
    const bool points = font.pointSizeF() > 0;
    // Steps of half a size down to three quarters: a 12pt font tries 11.5 to 9.0. If none fits,
    // the last size stays with an advance still wider than the room. Pixel sizes are truncated, so
    // 11.5 and 11 both give 11.
    for (qreal size = full - 0.5; size >= full * 0.75; size -= 0.5) {
        points ? font.setPointSizeF(size) : font.setPixelSize(int(size));
        lineFit_.font = font;
        lineFit_.advance = QFontMetrics(font).horizontalAdvance(text_);
        if (lineFit_.advance <= room)
            break;
    }
    return lineFit_;
}

QFont SkinControl::textFont() const {
    if (!shrinkText_ || wordBreak_ || text_.isEmpty())
        return controlFont();
    return lineFit().font;
}

int SkinControl::textOverflow() const {
    if (text_.isEmpty())
        return 0;
    const QRect area = self_->rect().marginsRemoved(textPadding_);
    if (wordBreak_) {
        // The box is as wide as the text area and practically unbounded in height, so the returned
        // height is what the wrapped text needs; the surplus over the area is the overflow.
        const QFontMetrics metrics(textFont());
        return std::max(
            0, metrics.boundingRect(QRect(0, 0, area.width(), INT_MAX / 2), textFlags(), text_)
                       .height() -
                   area.height());
    }
    // Measured with the shrunk font when shrinktext applies. Example: advance 120 in a room of 100
    // gives 20.
    return std::max(0, lineFit().advance - area.width());
}

// The manager's font for the index when attached; otherwise whatever font the widget has.
QFont SkinControl::controlFont() const {
    if (manager_)
        return manager_->font(font_);
    return self_->font();
}

// The widget font is only set with a manager; without one controlFont already is the widget's
// font.
void SkinControl::fontsChanged() {
    if (manager_)
        self_->setFont(controlFont());
    refreshToolTip();
    self_->update();
}

// Without a manager the notification is dropped.
void SkinControl::sendNotify(const QString& type, qintptr wParam, qintptr lParam) {
    if (manager_)
        manager_->sendNotify(this, type, wParam, lParam);
}

void SkinControl::paintFrame(QPainter& painter, const QString& stateImage,
                             const QColor& stateBkColor) const {
    const QRect area = self_->rect();
    painter.setRenderHint(QPainter::Antialiasing, borderRound_ > 0);
    QPainterPath shape;
    // Inset by half a pixel so a one-pixel pen falls on pixel centres; antialiasing is on only
    // when corners are round.
    shape.addRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), borderRound_, borderRound_);
    if (bkColor_.isValid() && bkColor_.alpha() > 0)
        painter.fillPath(shape, bkColor_);
    if (stateBkColor.isValid() && stateBkColor.alpha() > 0) {
        // Square controls get slightly rounded state backgrounds.
        const qreal round = borderRound_ > 0 ? borderRound_ : StateRound;
        QPainterPath state;
        state.addRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), round, round);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(state, stateBkColor);
        painter.restore();
    }
    if (const SkinImage bk = images_.value(QStringLiteral("bkimage")); !bk.isEmpty())
        bk.draw(painter, area);
    if (!stateImage.isEmpty())
        images_.value(stateImage).draw(painter, area);
    // The border comes last, over the images, with the same path as the background fill.
    if (borderSize_ > 0 && borderColor_.isValid()) {
        painter.setPen(QPen(borderColor_, borderSize_));
        painter.drawPath(shape);
    }
}

void SkinControl::paintText(QPainter& painter, const QColor& color) const {
    if (text_.isEmpty())
        return;
    const QRect area = self_->rect().marginsRemoved(textPadding_);
    const QFont font = textFont();
    painter.setFont(font);
    painter.setPen(color);
    // A text with no letter of either direction ("[", "1/2") reads in the control's direction,
    // not the application's: a keyboard drawing kept left to right shows "[" as "[".
    painter.setLayoutDirection(self_->layoutDirection());
    // Elided to the area width with the font actually drawn, so a shrunk text that still does not
    // fit is cut as well.
    QString shown = text_;
    // Names that differ only at their end (model names of one family) keep both ends.
    if (elidesText())
        shown = QFontMetrics(font).elidedText(
            text_, midEllipsis_ ? Qt::ElideMiddle : Qt::ElideRight, area.width());
    painter.drawText(area, textFlags(), shown);
}

void SkinControl::paintFocusRing(QPainter& painter) const {
    if (self_->hasFocus())
        drawFocusMark(painter, self_->rect());
}

void SkinControl::drawFocusMark(QPainter& painter, const QRect& area) const {
    const qreal round = borderRound_ > 0 ? borderRound_ : StateRound;
    painter.save();
    // Square bands: smoothing would blend the two tones into a grey that neither contrasts.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Each band is inset by half its pen width so the stroke stays inside `area`. The outer band
    // lies at inset 0, the inner at 2, and the corner radius shrinks by the inset so the bands
    // nest: radius 4 outside, 2 inside.
    auto band = [&](const QColor& colour, int inset) {
        QPen pen(colour, FocusRingBand);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        const qreal half = FocusRingBand / 2.0;
        const QRectF line =
            QRectF(area).adjusted(inset + half, inset + half, -inset - half, -inset - half);
        const qreal corner = std::max<qreal>(0, round - inset);
        painter.drawRoundedRect(line, corner, corner);
    };
    band(ringTone(FocusRingDarkColor), 0);
    band(ringTone(FocusRingLightColor), FocusRingBand);
    painter.restore();
}

// Looks only at the direct parent; a floating control whose parent is a plain widget keeps its
// logical rectangle unchanged.
QRect SkinControl::placedInParent(const QRect& logical) const {
    if (auto* container = dynamic_cast<SkinContainer*>(self_->parentWidget()))
        return container->visualGeometry(logical);
    return logical;
}

void SkinControl::relayoutParent() {
    if (SkinContainer* container = parentContainer())
        container->relayout();
}

} // namespace varnix
