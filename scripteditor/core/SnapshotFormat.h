#pragma once

// The snapshot file's bytes: a header of three lines ("SCRIPTEL-PAGE-SNAPSHOT 1", the page's path
// percent-encoded so that no name can break a line, the time taken in UTC), then the page as UTF-8. Reading
// takes any bytes: what is not such a file is refused with the reason, never guessed at. A file whose line
// ends were turned into CRLF on the way (copied through Windows) is read with its line ends put back.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

// The header in front of a page's UTF-8; documentPath empty for an untitled page.
QByteArray snapshotHeader(const QString& documentPath, const QDateTime& savedAt);

struct ParsedSnapshot
{
    bool ok = false;
    QString problem;      // why it cannot be read, when not ok
    QString documentPath; // empty for an untitled page
    QDateTime savedAt;    // invalid when the header's time cannot be read (the page still can)
    QString text;
};

ParsedSnapshot parseSnapshot(QByteArrayView bytes);
