#include "RunOutput.h"

#include "PrivateFolder.h"
#include "ProfileFile.h"
#include "RunHistory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes `bytes` at `offset` of the file.
bool writeAllAt(int fd, const QByteArray& bytes, off_t offset)
{
    return ::lseek(fd, offset, SEEK_SET) == offset && profile::writeAll(fd, bytes);
}

void keepLast(QByteArray& bytes, qint64 maxBytes)
{
    if (bytes.size() > maxBytes) {
        bytes.remove(0, bytes.size() - qsizetype(maxBytes));
    }
}

QString codePoint(char32_t c)
{
    return QStringLiteral("<U+%1>").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

bool hidesOrMoves(char32_t c)
{
    // C1 controls, and the format and separator characters that change direction, join or break lines unseen.
    if (c >= 0x80 && c <= 0x9f) {
        return true;
    }
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Format || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

} // namespace

QString RunOutputFolder()
{
    return StateFolder() + QStringLiteral("/output");
}

QString RunOutputFile(const QString& start, const QString& section, const QString& folder)
{
    // The stamp's colons make awkward file names elsewhere (archives, other systems); nothing else in it or in
    // a section name needs changing.
    QString name = start + QLatin1Char('_') + section + QStringLiteral(".log");
    name.replace(QLatin1Char(':'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('-'));
    return folder + QLatin1Char('/') + name;
}

void PruneRunOutputs(const QString& folder, qint64 maxBytes)
{
    QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    qint64 total = 0;
    for (const QFileInfo& file : files) {
        total += file.size();
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
    for (const QFileInfo& file : files) {
        if (total <= maxBytes) {
            break;
        }
        // Another recorder may have removed it first: its size is gone all the same.
        QFile::remove(file.filePath());
        total -= file.size();
    }
}

RunOutputWriter::RunOutputWriter(const QString& file, qint64 maxBytes) : maxBytes_(maxBytes)
{
    if (!ensurePrivateFolder(QFileInfo(file).absolutePath()).usable()) {
        return;
    }
    fd_ = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
        ::fchmod(fd_, 0600); // whatever the umask, and whoever made the file before
    }
}

RunOutputWriter::~RunOutputWriter()
{
    if (fd_ >= 0) {
        flush();
        ::close(fd_);
    }
}

void RunOutputWriter::append(const QByteArray& bytes)
{
    tail_ += bytes;
    keepLast(tail_, maxBytes_);
    pending_ += bytes;
    keepLast(pending_, maxBytes_);
}

void RunOutputWriter::flush()
{
    if (fd_ < 0 || pending_.isEmpty()) {
        return;
    }
    if (fileSize_ + pending_.size() <= maxBytes_) {
        if (writeAllAt(fd_, pending_, off_t(fileSize_))) {
            fileSize_ += pending_.size();
        }
    } else if (writeAllAt(fd_, tail_, 0)) {
        // Written over the old bytes in place, then cut: the file never holds more than the limit.
        ::ftruncate(fd_, off_t(tail_.size()));
        fileSize_ = tail_.size();
    }
    pending_.clear();
}

QStringList RunOutputWriter::lastLines(int count) const
{
    QByteArray text = tail_;
    if (text.endsWith('\n')) {
        text.chop(1);
    }
    if (text.isEmpty()) {
        return {};
    }
    const QList<QByteArray> lines = text.split('\n');
    QStringList last;
    for (qsizetype i = std::max<qsizetype>(0, lines.size() - count); i < lines.size(); ++i) {
        last.append(VisibleOutputText(lines.at(i)));
    }
    return last;
}

QByteArray ReadRunOutput(const QString& file, qint64 maxBytes)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    const qint64 size = in.size();
    if (size > maxBytes) {
        in.seek(size - maxBytes);
    }
    return in.read(maxBytes);
}

QString VisibleOutputText(const QByteArray& bytes)
{
    const QString decoded = QString::fromUtf8(bytes); // every byte that is not UTF-8 becomes U+FFFD
    const QList<uint> codePoints = decoded.toUcs4();
    QString shown;
    shown.reserve(decoded.size());
    for (qsizetype i = 0; i < codePoints.size(); ++i) {
        const char32_t c = codePoints.at(i);
        if (c == '\n' || c == '\t') {
            shown += QChar(c);
        } else if (c == '\r' && i + 1 < codePoints.size() && codePoints.at(i + 1) == '\n') {
            continue; // a line end written the DOS way
        } else if (c < 0x20 || c == 0x7f) {
            // Caret notation, as terminals and cat -v write them: every font has these characters.
            shown += QLatin1Char('^');
            shown += QLatin1Char(char(c ^ 0x40));
        } else if (hidesOrMoves(c)) {
            shown += codePoint(c);
        } else {
            shown += QString::fromUcs4(&c, 1);
        }
    }
    return shown;
}
