// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include "common/Diagnostics.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace varnix {
namespace {
// The same limit covers both connecting to a running copy and sending it the request.
constexpr int ConnectTimeoutMs = 1000;
const QByteArray ShowRequest = QByteArrayLiteral("show\n");
} // namespace

SingleInstance::SingleInstance(QString instanceName, QObject* parent)
    : QObject(parent), session_(InstanceSession::fromEnvironment()),
      serverName_(QString::fromStdString(
          instanceSocketPath(instanceName.toStdString(), session_).string())) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim() {
    if (!prepareInstanceFolder(session_)) {
        debugOutput(
            formatText("single instance: cannot use %s\n", instanceFolder(session_).c_str()));
        // Without a usable folder no socket can exist, so this process runs as if it were the
        // first.
        return true;
    }
    {
        // The socket lives only in this block, so it is gone before this process starts its own
        // server on the same name.
        QLocalSocket socket;
        socket.connectToServer(serverName_);
        // A connection means another copy is listening: it gets the show request and this process
        // is told to leave.
        if (socket.waitForConnected(ConnectTimeoutMs)) {
            socket.write(ShowRequest);
            socket.waitForBytesWritten(ConnectTimeoutMs);
            socket.disconnectFromServer();
            return false;
        }
    }
    // Nobody answers: a socket file left by a crashed copy is stale.
    QLocalServer::removeServer(serverName_);
    server_ = new QLocalServer(this);
    // UserAccessOption restricts the socket to the same user.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(serverName_)) {
        debugOutput(formatText("single instance: %s", qPrintable(server_->errorString())));
        return true;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // One newConnection signal may stand for several clients, so pending connections are taken
        // until none remain.
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            // Each client deletes itself once it disconnects.
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (client->readAll().contains("show"))
                    Q_EMIT showRequested();
            });
        }
    });
    return true;
}

} // namespace varnix
