// SPDX-License-Identifier: GPL-3.0-or-later
// The device bar, the device and tab selection and device arrival and removal.
#include "app/CMainWnd.h"
#include "app/CPopTipWnd.h"
#include "app/DevicePage.h"
#include "app/skin/SkinButton.h"
#include "app/skin/SkinContainer.h"
#include "app/skin/SkinOption.h"
#include "app/skin/SkinTabLayout.h"
#include "common/WindowMessage.h"
#include "device/DeviceChange.h"
#include "device/DeviceEventHub.h"
#include "mouse/CPopPush.h"

#include <QFontMetrics>
#include <QTimer>
#include <climits>

namespace varnix {
namespace {

// Cards are named by their place on the bar, not by their device index: the third card is
// "btn_display2".
const QString CardNameFormat = QStringLiteral("btn_display%1");
const QString CardImageFolder = QStringLiteral("./res/Home/Icons/");
// The caption strip under a card's picture, and the room beside it for the caption's width.
constexpr int CardCaptionHeight = 24;
constexpr int CardCaptionMargin = 12;
// The same skin font is used to measure the caption and as the card's font attribute, so the
// measured width matches the drawn text.
constexpr int CardCaptionFont = 1;

// Any type that is neither mouse nor pad, including an unknown one, is treated as a keyboard.
int kindOfType(std::int32_t devType) {
    if (devType == DevTypeMouse)
        return TabMouse;
    if (devType == DevTypePad)
        return TabPad;
    return TabKeyboard;
}

// These tab names must stay in step with the names that ClickOption maps back to kinds.
QString tabOfKind(int kind) {
    switch (kind) {
    case TabMouse:
        return QStringLiteral("btn_Null");
    case TabPad:
        return QStringLiteral("btn_pad");
    default:
        return QStringLiteral("btn_kb");
    }
}

int pageOfTabKind(int kind) {
    switch (kind) {
    case TabMouse:
        return PageMouse;
    case TabPad:
        return PagePad;
    default:
        return PageKeyboard;
    }
}

} // namespace

// Returns -1 for TabNone or an unknown kind. It also returns -1 for a kind with no connected
// device, because RebuildDeviceBar resets all three selections before choosing.
int CMainWnd::selectedDevice(int kind) const {
    switch (kind) {
    case TabMouse:
        return selectedMouse_;
    case TabKeyboard:
        return selectedKeyboard_;
    case TabPad:
        return selectedPad_;
    default:
        return -1;
    }
}

void CMainWnd::setTabVisible(const QString& name, bool visible) {
    if (SkinControl* tab = findControl(name))
        tab->setControlVisible(visible);
}

void CMainWnd::selectTab(const QString& name, bool notify) {
    if (auto* option = find<SkinOption>(name))
        option->select(true, notify);
}

void CMainWnd::showPage(int page) {
    if (auto* tabs = find<SkinTabLayout>(QStringLiteral("tab_main")))
        tabs->selectItem(page);
}

// The loop dereferences each of the five page pointers without a check, so every page must exist
// before this is called.
void CMainWnd::sendToPages(const QString& type, int deviceIndex) {
    SkinNotify message;
    message.type = type;
    message.wParam = deviceIndex;
    for (ShellPage* page :
         {homePage_.get(), macroPage_.get(), mousePage_.get(), keyboardPage_.get(), padPage_.get()})
        page->notify(message);
}

// Keeps each device's Connected flag by list index, so the next rebuild can tell which devices
// were newly connected.
void CMainWnd::noteDeviceList() {
    previousConnected_.clear();
    for (const DeviceRecord& record : catalogue_->DeviceList)
        previousConnected_.push_back(record.Connected);
}

// Rebuilds the device bar from the connected devices and picks one device per type. barPositions_
// maps each card's place on the bar to its index in DeviceList: if only devices 0 and 2 are
// connected, barPositions_ is {0, 2}, so card 1 stands for device 2.
void CMainWnd::RebuildDeviceBar() {
    const auto& devices = catalogue_->DeviceList;
    barPositions_.clear();
    for (int index = 0; index < int(devices.size()); ++index)
        if (devices[index].Connected)
            barPositions_.push_back(index);

    const bool any = !barPositions_.empty();
    for (const char* name : {"btn_Mac", "btn_console", "tab_console"})
        if (SkinControl* control = findControl(QString::fromLatin1(name)))
            control->setControlEnabled(any);
    // With nothing connected, the window falls back to the home page and hides all three device
    // tabs.
    if (!any) {
        showPage(PageHome);
        for (const char* name : {"btn_Null", "btn_kb", "btn_pad"})
            setTabVisible(QString::fromLatin1(name), false);
    }

    if (auto* bar = find<SkinContainer>(QStringLiteral("device_item_hlayout"))) {
        // The old cards are removed first, so a rebuild never leaves duplicate or stale cards.
        bar->removeAll();
        const QFontMetrics metrics(manager().font(CardCaptionFont));
        for (int position = 0; position < int(barPositions_.size()); ++position) {
            const DeviceRecord& record = devices[barPositions_[position]];
            const QString caption = QString::fromStdString(record.UITextName);
            // The picture keeps the record's size; the caption sits under it, and the card is
            // wide enough for the caption so the model names stay readable.
            const int width = std::max(record.Width, metrics.horizontalAdvance(caption.trimmed()) +
                                                         CardCaptionMargin);
            // Centers the picture in a card that is wider than the picture. With Width 80 and a
            // 100-pixel caption, the width is 112 and left is 16, so dest is "16,0,96,Height".
            const int left = (width - record.Width) / 2;
            const QString dest = QStringLiteral("dest='%1,0,%2,%3'")
                                     .arg(left)
                                     .arg(left + record.Width)
                                     .arg(record.Height);
            auto image = [&](const std::string& file) {
                return QStringLiteral("file='%1%2' %3")
                    .arg(CardImageFolder, QString::fromStdString(file), dest);
            };
            auto* card = new SkinButton;
            card->setName(CardNameFormat.arg(position));
            card->setAttributeList({
                {QStringLiteral("normalimage"), image(record.NormalImage)},
                {QStringLiteral("hotimage"), image(record.HotImage)},
                {QStringLiteral("pushedimage"), image(record.PushedImage)},
                {QStringLiteral("text"), caption},
                {QStringLiteral("font"), QString::number(CardCaptionFont)},
                {QStringLiteral("valign"), QStringLiteral("bottom")},
                // Room under the caption for the focus ring.
                {QStringLiteral("textpadding"), QStringLiteral("0,0,0,4")},
                {QStringLiteral("textcolor"), QStringLiteral("#FFC9CFD8")},
                {QStringLiteral("hottextcolor"), QStringLiteral("#FFFFFFFF")},
                {QStringLiteral("width"), QString::number(width)},
                {QStringLiteral("height"), QString::number(record.Height + CardCaptionHeight)},
                {QStringLiteral("padding"), QStringLiteral("%1,%2,%3,%4")
                                                .arg(record.Padding[0])
                                                .arg(record.Padding[1])
                                                .arg(record.Padding[2])
                                                .arg(record.Padding[3])},
                {QStringLiteral("tooltip"), caption.trimmed()},
            });
            bar->add(card);
        }
    }

    // Per type: the last device connected since the previous list wins, else the first one.
    selectedMouse_ = selectedKeyboard_ = selectedPad_ = -1;
    // Each type name picks at most one device, and it goes into the slot of that device's kind.
    // Types of the same kind overwrite each other in list order.
    for (const std::string& typeName : catalogue_->TypeNames) {
        int newest = -1;
        int first = -1;
        int kind = TabNone;
        for (int index = 0; index < int(devices.size()); ++index) {
            const DeviceRecord& record = devices[index];
            if (record.DevTypeString != typeName || !record.Connected)
                continue;
            kind = kindOfType(record.DevType);
            if (first < 0)
                first = index;
            // An index beyond the old snapshot counts as not connected before, so entries added to
            // a grown list count as new arrivals.
            const bool wasConnected =
                index < int(previousConnected_.size()) && previousConnected_[index];
            if (!wasConnected)
                newest = index;
        }
        // For example, with devices 1, 3 and 4 of one type connected and only 1 connected before,
        // newest is 4 and 4 is chosen. If all three were connected before, first gives 1.
        const int chosen = newest >= 0 ? newest : first;
        if (chosen < 0)
            continue;
        (kind == TabMouse ? selectedMouse_
         : kind == TabPad ? selectedPad_
                          : selectedKeyboard_) = chosen;
    }
    // The snapshot must be taken after the selection loop; taken earlier, no device would ever
    // look newly connected.
    noteDeviceList();
}

void CMainWnd::ClickDevice(int barPosition) {
    // A position outside the bar built last is ignored.
    if (barPosition < 0 || barPosition >= int(barPositions_.size()))
        return;
    const int index = barPositions_[barPosition];
    const DeviceRecord& record = catalogue_->DeviceList[index];
    const int kind = kindOfType(record.DevType);
    const QString tab = tabOfKind(kind);
    // Pending edits on the page being left are stored before the selection changes. The pad page
    // is not asked to store here.
    if (ShellPage* leaving = pageOfKind(tabKind_); leaving && tabKind_ != TabPad)
        leaving->storePendingEdits();
    (kind == TabMouse ? selectedMouse_ : kind == TabPad ? selectedPad_ : selectedKeyboard_) = index;
    shownDevice_ = index;
    tabKind_ = kind;
    if (SkinControl* option = findControl(tab)) {
        const QString name = QString::fromStdString(record.UITextName).trimmed();
        option->setControlVisible(true);
        option->setText(name);
        // The tabs share the caption bar, so a long name is cut short; the tooltip has it all.
        option->widget()->setToolTip(name);
    }
    showPage(pageOfTabKind(kind));
    selectTab(tab, true);
    // The write target follows the clicked device before the texts reload and the pages are
    // notified.
    CurrentWriteHandle().set(record.WriteHandle);
    // A page's own texts are looked up in the section of the device type shown.
    manager().reloadTexts();
    // Pages receive the DeviceList index, not the bar position.
    sendToPages(QStringLiteral("ClickDevice"), index);
}

void CMainWnd::ClickOption(const QString& tabName) {
    if (tabKind_ == TabMouse || tabKind_ == TabKeyboard)
        if (ShellPage* leaving = pageOfKind(tabKind_))
            leaving->storePendingEdits();
    // Names other than the three device tabs give TabNone. For those, "btn_Mac" shows the macro
    // page, any other name shows home, and shownDevice_ keeps its old value.
    int kind = TabNone;
    if (tabName == QLatin1String("btn_Null"))
        kind = TabMouse;
    else if (tabName == QLatin1String("btn_kb"))
        kind = TabKeyboard;
    else if (tabName == QLatin1String("btn_pad"))
        kind = TabPad;
    tabKind_ = kind;
    if (kind == TabNone) {
        showPage(tabName == QLatin1String("btn_Mac") ? PageMacro : PageHome);
    } else {
        showPage(pageOfTabKind(kind));
        // This can be -1 when no device of the kind is connected; the write handle then stays as
        // it was.
        shownDevice_ = selectedDevice(kind);
    }
    if (shownDevice_ >= 0 && shownDevice_ < int(catalogue_->DeviceList.size()))
        CurrentWriteHandle().set(catalogue_->DeviceList[shownDevice_].WriteHandle);
    manager().reloadTexts();
    sendToPages(QStringLiteral("ClickOption"), shownDevice_);
}

// A device tab closes when the device its page shows is disconnected, or when it is the current
// tab and shownDevice_ is disconnected. Closing the current tab also clears the write target and
// returns to the console tab on the home page.
void CMainWnd::closeTabsOfDevicesGone() {
    // Each device page's tab stands for the device the page shows: a device that left takes
    // its tab with it, shown or not, and nothing can be applied to it any more.
    for (const int kind : {int(TabMouse), int(TabKeyboard), int(TabPad)}) {
        const auto* page = dynamic_cast<const DevicePage*>(pageOfKind(kind));
        const int device = page ? page->shownDevice() : -1;
        const bool shownGone =
            kind == tabKind_ && shownDevice_ >= 0 && !workspace_->connected(shownDevice_);
        if ((device < 0 || workspace_->connected(device)) && !shownGone)
            continue;
        setTabVisible(tabOfKind(kind), false);
        if (kind == tabKind_) {
            tabKind_ = TabNone;
            shownDevice_ = -1;
            CurrentWriteHandle().clear();
            showPage(PageHome);
            selectTab(QStringLiteral("btn_console"), true);
        }
    }
    // Covers a shown device that left while no device tab was current, for example while the macro
    // page was open.
    if (shownDevice_ >= 0 && !workspace_->connected(shownDevice_)) {
        shownDevice_ = -1;
        CurrentWriteHandle().clear();
    }
}

// Returns false, and changes nothing, when HandleDeviceChange reports that the event was not
// handled. Otherwise the bar is rebuilt before readers start and tabs close, because both of those
// use the updated list.
bool CMainWnd::OnDeviceChange(DeviceChangeEvent event, const std::string& interfaceName) {
    if (!HandleDeviceChange(*catalogue_, event, interfaceName))
        return false;
    RebuildDeviceBar();
    if (events_)
        events_->startReaders(catalogue_->DeviceList);
    closeTabsOfDevicesGone();
    const auto& devices = catalogue_->DeviceList;
    if (shownDevice_ >= 0 && shownDevice_ < int(devices.size()))
        // Opening a keyboard or pad takes the process-wide target; the page on screen keeps
        // writing to its own device.
        CurrentWriteHandle().set(devices[shownDevice_].WriteHandle);
    workspace_->devicesChanged();
    sendToPages(QStringLiteral("USBChange"), shownDevice_);
    // The offer is posted rather than called, so it runs after this handler has returned.
    if (event == DeviceChangeEvent::Arrival)
        postMessage(WM_OfferInterrupted);
    return true;
}

} // namespace varnix

namespace varnix {

// lParam carries a device index and is range-checked before the cast to int. A WM_ProfileChanged
// message goes to the profile report; any other message is treated as a DPI report.
void CMainWnd::onMouseReport(int message, qintptr wParam, qintptr lParam) {
    // The report goes into the mouse's document and every page shows it at once; its file is
    // written once the presses pause, so that a burst costs one write.
    const auto parameter = static_cast<std::uint64_t>(wParam);
    if (lParam < 0 || lParam > INT_MAX)
        return;
    if (message == WM_ProfileChanged) {
        if (workspace_->mouseProfileReport(int(lParam), parameter))
            reportWrite_->start();
        return;
    }
    const std::optional<DpiPushInfo> shown = workspace_->mouseDpiReport(int(lParam), parameter);
    if (shown)
        reportWrite_->start();
    // The DPI popup appears only when the report produced something to show, the setting is on and
    // a popup window exists.
    if (shown && settings_->dpiPopupEnabled() && dpiPopup_)
        dpiPopup_->showPush(*shown, messageText(QStringLiteral("Current DPI Position")));
}

} // namespace varnix
