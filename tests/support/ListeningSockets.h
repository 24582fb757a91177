#pragma once

// Where a TCP port listens on this machine, as `ss -ltn` (iproute2) lists it: "127.0.0.1:41234", or
// "0.0.0.0:41234" for every address. Empty when nothing listens there or ss could not run.

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

inline QStringList listeningAddresses(quint16 port)
{
    QProcess listing;
    listing.start(QStandardPaths::findExecutable(QStringLiteral("ss")), {QStringLiteral("-ltnH")});
    if (!listing.waitForFinished(10000)) {
        return {};
    }
    QStringList found;
    const QString suffix = QStringLiteral(":%1").arg(port);
    for (const QString& line : QString::fromLocal8Bit(listing.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        if (columns.size() >= 4 && columns.at(3).endsWith(suffix)) {
            found.append(columns.at(3));
        }
    }
    return found;
}
