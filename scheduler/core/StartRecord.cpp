/*
 * Keeps a small text file per event, one line per start: the stamp, a tab, then either the word
 * for a start or the number it was refused with. A change reads the lines, edits them in memory
 * and replaces the whole file. RecordStartAttempt has to come first, because RecordStartRefused
 * finds its line by the same stamp. LatestStartOf weighs what the file says against the entry's
 * LastRun.
 */
#include "StartRecord.h"

#include "PrivateFolder.h"
#include "ProfileFile.h"
#include "RunHistory.h"

#include <QFile>
#include <QStringList>

namespace {

const QString Started = QStringLiteral("started");

QString recordFolder()
{
    return StateFolder() + QStringLiteral("/starts/") + ScheduleFileKey(Globals::ScheduleFile);
}

QString recordFile(qint16 eventID)
{
    return recordFolder() + QLatin1Char('/') + EventSection(eventID);
}

struct Line
{
    QString stamp;
    QString result;
};

QList<Line> readLines(qint16 eventID)
{
    QList<Line> lines;
    QFile file(recordFile(eventID));
    if (!file.open(QIODevice::ReadOnly)) {
        return lines;
    }
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QList<QByteArray> fields = raw.split('\t');
        // A piece without exactly one tab is dropped, which covers the empty piece after the last
        // line feed as well as a damaged line.
        if (fields.size() == 2) {
            lines.append({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1])});
        }
    }
    return lines;
}

// Replaces the event's record: a new file flushed to disk and renamed over the old one, the rename synced.
bool writeLines(qint16 eventID, const QList<Line>& lines)
{
    if (!ensurePrivateFolder(StateFolder()).usable() || !ensurePrivateFolder(recordFolder()).usable()) {
        return false;
    }
    QByteArray content;
    for (const Line& line : lines) {
        content += line.stamp.toUtf8() + '\t' + line.result.toUtf8() + '\n';
    }
    const QByteArray path = QFile::encodeName(recordFile(eventID));
    const profile::WriteTurn turn(path);
    return turn.held() && profile::replaceWhole(path, content).ok;
}

// The local date and time of a RunStamp() text (its offset dropped); nothing when it is none.
std::optional<DateTime> localTimeOf(const QString& stamp)
{
    // Ten characters of date, one separator that is not checked and eight of time make 19; what
    // follows is ignored.
    if (stamp.size() < 19) {
        return std::nullopt;
    }
    const QDate date = QDate::fromString(stamp.left(10), Qt::ISODate);
    const QTime time = QTime::fromString(stamp.mid(11, 8), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return DateTime::fromParts(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

} // namespace

bool RecordStartAttempt(qint16 eventID, const QString& stamp)
{
    QList<Line> lines;
    const QList<Line> before = readLines(eventID);
    // Searching from the newest line passes over a refused one: "A started, B refused" becomes "A
    // started, C started" when C is tried, so at most two lines are written.
    for (auto it = before.crbegin(); it != before.crend(); ++it) {
        if (it->result == Started) {
            lines.append(*it); // the last start that went ahead stays known while this one is tried
            break;
        }
    }
    lines.append({stamp, Started});
    return writeLines(eventID, lines);
}

bool RecordStartRefused(qint16 eventID, const QString& stamp, int code)
{
    QList<Line> lines = readLines(eventID);
    bool found = false;
    for (Line& line : lines) {
        // A line already marked with a code no longer matches, so a second call for the same stamp
        // returns false and writes nothing.
        if (line.stamp == stamp && line.result == Started) {
            line.result = QString::number(code);
            found = true;
        }
    }
    return found && writeLines(eventID, lines);
}

std::optional<DateTime> LastRecordedStart(qint16 eventID)
{
    std::optional<DateTime> last;
    for (const Line& line : readLines(eventID)) {
        if (line.result != Started) {
            continue;
        }
        // The latest time wins whatever the order of the lines, and a stamp that cannot be read is
        // passed over.
        if (const auto at = localTimeOf(line.stamp); at && (!last || *at > *last)) {
            last = at;
        }
    }
    return last;
}

DateTime LatestStartOf(const EventType& entry)
{
    const std::optional<DateTime> recorded = LastRecordedStart(entry.EventID);
    return recorded && *recorded > entry.LastRun ? *recorded : entry.LastRun;
}
