// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per desktop session: the first start listens on a local socket in the
// user's runtime folder named after the session (InstanceKey.h), a later start in the same
// session asks it to show its window and leaves.
#pragma once

#include "app/InstanceKey.h"

#include <QObject>
#include <QString>

class QLocalServer;

namespace varnix {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString instanceName = QStringLiteral("Quenra_Tavro"),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket: its full path, of the instance name and the session.
    const QString& serverName() const { return serverName_; }
    // True when this process is the first: it now listens. False when another copy answered;
    // it has been asked to show its window. When the socket cannot be set up at all the
    // process runs without protection (true).
    bool claim();

Q_SIGNALS:
    // A later start asked this copy to show its window.
    void showRequested();

private:
    InstanceSession session_;
    QString serverName_;
    QLocalServer* server_ = nullptr;
};

} // namespace varnix
