#include "SingleInstance.h"

#include "PeerUser.h"
#include "PrivateFolder.h"
#include "Schedule.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {

const QByteArray ActivateRequest = "activate\n";
const QByteArray ActivateAnswer = "ok\n";

// The lock's and the socket's name in the user's runtime folder; empty without one.
QString baseNameFor(const QString& scheduleFile, QString* problem = nullptr)
{
    const PrivateFolder runtime = RuntimeFolder();
    if (!runtime.usable()) {
        if (problem) {
            *problem = runtime.problem;
        }
        return QString();
    }
    return runtime.path + QStringLiteral("/zvcron-") + ScheduleFileKey(scheduleFile);
}

QString withSuffix(const QString& base, const char* suffix)
{
    return base.isEmpty() ? QString() : base + QLatin1String(suffix);
}

} // namespace

QString SingleInstance::lockPathFor(const QString& scheduleFile)
{
    return withSuffix(baseNameFor(scheduleFile), ".lock");
}

QString SingleInstance::socketPathFor(const QString& scheduleFile)
{
    return withSuffix(baseNameFor(scheduleFile), ".socket");
}

SingleInstance::SingleInstance(const QString& scheduleFile, QObject* parent) : QObject(parent)
{
    const QString base = baseNameFor(scheduleFile, &problem_);
    lockPath_ = withSuffix(base, ".lock");
    socketPath_ = withSuffix(base, ".socket");
}

SingleInstance::~SingleInstance()
{
    if (server_) {
        server_->close();
    }
}

SingleInstance::Claim SingleInstance::claim(int timeoutMs)
{
    if (lockPath_.isEmpty()) {
        return Claim::NoPrivateFolder;
    }
    lock_ = FileLock(lockPath_, 0);
    if (lock_.held()) {
        answerLaterCopies();
        return Claim::First;
    }
    if (!lock_.busy()) {
        problem_ = lockPath_ + QStringLiteral(" cannot be used as a lock.");
        return Claim::NoPrivateFolder;
    }
    return askRunningCopy(timeoutMs);
}

void SingleInstance::answerLaterCopies()
{
    // The lock is ours: a socket file still there was left by a copy that was killed.
    QLocalServer::removeServer(socketPath_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        // Scheduling goes on; a later copy will say that this one does not answer.
        qWarning("zvcron: cannot listen on %s: %s", qPrintable(socketPath_), qPrintable(server_->errorString()));
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // Another user has no say over this copy's window, and learns nothing of it.
            if (!peerIsThisUser(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) {
                    return;
                }
                if (socket->readLine() == ActivateRequest) {
                    emit activationRequested();
                    socket->write(ActivateAnswer);
                    socket->flush();
                }
                socket->disconnectFromServer();
            });
        }
    });
}

SingleInstance::Claim SingleInstance::askRunningCopy(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(int(qMin<qint64>(500, deadline.remainingTime())))) {
            // Only a copy of this user's own is a running copy, whatever it answers.
            if (!peerIsThisUser(socket.socketDescriptor())) {
                return Claim::Unreachable;
            }
            socket.write(ActivateRequest);
            socket.waitForBytesWritten(int(deadline.remainingTime()));
            while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
            }
            if (socket.canReadLine() && socket.readLine() == ActivateAnswer) {
                return Claim::AnotherRunning;
            }
            return Claim::Unreachable;
        }
        // The running copy may still be on its way to listening.
        QThread::msleep(100);
    }
    return Claim::Unreachable;
}
