// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/skin/SkinManager.h"

#include "app/skin/SkinControl.h"
#include "app/skin/SkinTextProvider.h"

#include <QApplication>

namespace varnix {
namespace {

// Every manager alive in the process, so reloadAllTexts can reach each window.
QSet<SkinManager*>& liveManagers() {
    static QSet<SkinManager*> managers;
    return managers;
}

// One provider for the process, asked by managers that have none of their own; null until set.
SkinTextProvider*& globalProvider() {
    static SkinTextProvider* provider = nullptr;
    return provider;
}

} // namespace

// The default font starts as the application's font at the moment the manager is built.
SkinManager::SkinManager() : defaultFont_(QApplication::font()) {
    liveManagers().insert(this);
}

SkinManager::~SkinManager() {
    detachAll();
    liveManagers().remove(this);
}

SkinControl* SkinManager::findControl(const QString& name) const {
    if (name.isEmpty())
        return nullptr;
    if (SkinControl* control = byName_.value(name))
        return control;
    // Without an exact match, a linear scan ignores case; when several names differ only in case,
    // hash order decides which is returned.
    for (auto it = byName_.begin(); it != byName_.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return nullptr;
}

void SkinManager::registerControl(SkinControl* control) {
    attached_.insert(control);
    // The first registered control keeps a name; a later one of the same name stays in attached_
    // but cannot be found by name while the first holds it.
    if (!control->name().isEmpty() && !byName_.contains(control->name()))
        byName_.insert(control->name(), control);
}

void SkinManager::unregisterControl(SkinControl* control) {
    attached_.remove(control);
    auto it = byName_.find(control->name());
    // Only the control holding the name releases it; unregistering a duplicate leaves the lookup
    // as it was.
    if (it != byName_.end() && it.value() == control) {
        byName_.erase(it);
        // Another control of the same name (a template row) takes over the name.
        for (SkinControl* other : std::as_const(attached_))
            if (other->name() == control->name()) {
                byName_.insert(other->name(), other);
                break;
            }
    }
}

void SkinManager::detachAll() {
    // Loops over a copy, since a control's detach may change attached_ during the loop.
    const auto controls = attached_;
    for (SkinControl* control : controls)
        control->detach();
    attached_.clear();
    byName_.clear();
    groups_.clear();
}

void SkinManager::sendNotify(SkinControl* sender, const QString& type, qintptr wParam,
                             qintptr lParam) {
    SkinNotify message;
    message.type = type;
    message.sender = sender;
    message.senderName = sender ? sender->name() : QString();
    message.wParam = wParam;
    message.lParam = lParam;
    sendNotify(message);
}

void SkinManager::sendNotify(const SkinNotify& message) {
    // With no target set, the message is dropped.
    if (target_)
        target_(message);
}

void SkinManager::addOptionToGroup(const QString& group, SkinOption* option) {
    auto& members = groups_[group];
    // Adding the same option twice keeps one entry.
    if (!members.contains(option))
        members.append(option);
}

void SkinManager::removeOptionFromGroup(const QString& group, SkinOption* option) {
    // operator[] creates an empty entry for a group not yet known.
    groups_[group].removeAll(option);
}

QList<SkinOption*> SkinManager::optionGroup(const QString& group) const {
    return groups_.value(group);
}

void SkinManager::setFont(int id, const QFont& font) {
    fonts_.insert(id, font);
}

QFont SkinManager::font(int id) const {
    return fonts_.value(id, defaultFont_);
}

void SkinManager::setDefaultFont(const QFont& font) {
    defaultFont_ = font;
}

void SkinManager::rebuildFonts() {
    for (SkinControl* control : std::as_const(attached_))
        control->fontsChanged();
}

void SkinManager::setGlobalTextProvider(SkinTextProvider* provider) {
    globalProvider() = provider;
}

std::optional<QString> SkinManager::queryText(const QString& textId) const {
    // When the window has its own provider it answers alone: an id it has no text for is not
    // passed on to the global provider.
    if (provider_)
        return provider_->queryControlText(textId);
    if (globalProvider())
        return globalProvider()->queryControlText(textId);
    return std::nullopt;
}

std::optional<QString> SkinManager::querySpokenText(const QString& textId) const {
    if (provider_)
        return provider_->querySpokenText(textId);
    if (globalProvider())
        return globalProvider()->querySpokenText(textId);
    return std::nullopt;
}

void SkinManager::reloadTexts() {
    // Over a copy, so a control's reloadText may change the attached controls.
    const auto controls = attached_;
    for (SkinControl* control : controls)
        control->reloadText();
}

void SkinManager::reloadAllTexts() {
    for (SkinManager* manager : std::as_const(liveManagers()))
        manager->reloadTexts();
}

} // namespace varnix
