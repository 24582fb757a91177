#include "RunHistory.h"

#include "Clock.h"
#include "FileLock.h"
#include "PrivateFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString escaped(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}

QString unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text.at(++i);
        out += n == QLatin1Char('t')   ? QChar('\t')
               : n == QLatin1Char('n') ? QChar('\n')
               : n == QLatin1Char('r') ? QChar('\r')
                                       : n;
    }
    return out;
}

QByteArray lineBytes(const RunLine& line)
{
    const QStringList fields = {line.start, line.section, line.program, line.arguments, line.result, line.end};
    QStringList out;
    for (const QString& field : fields) {
        out.append(escaped(field));
    }
    return out.join(QLatin1Char('\t')).toUtf8() + '\n';
}

// Keeps the newest lines that fit in three quarters of maxBytes. Called with the history's lock held, so no
// recorder appends meanwhile; a line that a writer without the lock appended all the same while the copy
// was made goes into the copy too.
void trim(const QString& file, qint64 maxBytes)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray all = in.readAll();
    qsizetype from = all.size() - qsizetype(maxBytes * 3 / 4);
    if (from <= 0) {
        return;
    }
    from = all.indexOf('\n', from - 1) + 1;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return;
    }
    out.write(from > 0 ? all.mid(from) : QByteArray());
    for (QByteArray more = in.readAll(); !more.isEmpty(); more = in.readAll()) {
        out.write(more);
    }
    // Only a copy whose bytes all reached the disk replaces the history.
    if (out.flush()) {
        out.commit();
    } else {
        out.cancelWriting();
    }
}

} // namespace

QString StateFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/zvcron");
}

QString RunHistoryFile()
{
    return StateFolder() + QStringLiteral("/runs.tsv");
}

QString RunStamp()
{
    const QDateTime now = ClockNow();
    const QDateTime local(now.date(), now.time(), ClockZone());
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

bool AppendRun(const RunLine& line, const QString& file, qint64 maxBytes)
{
    if (!ensurePrivateFolder(QFileInfo(file).absolutePath()).usable()) {
        return false;
    }
    // Trimming replaces the file: an append must never land in the copy being replaced, so every append
    // waits for its turn, however long another recorder keeps it (one line or one trim).
    const FileLock lock(file + QStringLiteral(".lock"), FileLock::WaitAsLongAsNeeded);
    if (!lock.held()) {
        return false;
    }
    const QByteArray bytes = lineBytes(line);
    const int fd =
        ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // One write per line: appends of other processes land before or after it, never inside it.
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ::close(fd);
    if (written && size > maxBytes) {
        trim(file, maxBytes);
    }
    return written;
}

QList<RunLine> ReadRuns(const QString& file)
{
    QList<RunLine> lines;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return lines;
    }
    while (!in.atEnd()) {
        QByteArray raw = in.readLine();
        if (!raw.endsWith('\n')) {
            continue; // cut short while being written
        }
        raw.chop(1);
        const QStringList f = QString::fromUtf8(raw).split(QLatin1Char('\t'));
        if (f.size() != 6) {
            continue; // a line cut short or not ours
        }
        lines.append(
            {unescaped(f[0]), unescaped(f[1]), unescaped(f[2]), unescaped(f[3]), unescaped(f[4]), unescaped(f[5])});
    }
    return lines;
}

QString StartResultOf(const RunLine& line)
{
    return StartedByHand(line) ? line.result.chopped(ByHandMark.size()) : line.result;
}

bool StartedByHand(const RunLine& line)
{
    return line.result.endsWith(ByHandMark);
}

bool RunEntry::failed() const
{
    if (StartResultOf(started) != StartedResult) {
        return true;
    }
    return !exitStatus.isEmpty() && exitStatus != QLatin1String("exit 0");
}

QList<RunEntry> LatestRuns(int count, const QString& file)
{
    QList<RunEntry> entries;
    QHash<QString, qsizetype> startAt;
    for (const RunLine& line : ReadRuns(file)) {
        const QString key = line.start + QLatin1Char('\t') + line.section;
        if (line.end.isEmpty()) {
            startAt.insert(key, entries.size());
            entries.append({line, {}, {}});
        } else if (const auto at = startAt.constFind(key); at != startAt.cend()) {
            entries[*at].exitStatus = line.result;
            entries[*at].end = line.end;
        }
    }
    QList<RunEntry> newest;
    for (qsizetype i = entries.size() - 1; i >= 0 && newest.size() < count; --i) {
        newest.append(entries.at(i));
    }
    return newest;
}
