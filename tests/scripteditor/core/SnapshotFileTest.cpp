// Snapshot files: written whole and for their owner alone, read back as they were, and any other bytes
// refused with a reason, never guessed at and never a crash.

#include "FileBytes.h"
#include "PageRecovery.h"
#include "SnapshotFormat.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the permission bits without the file type. lstat looks at a link itself, not at its
// target, and on failure the zeroed struct makes the result 0.
mode_t modeOf(const QString& path)
{
    struct stat info = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// Sets the umask for as long as it lives.
class Umask
{
public:
    // umask() sets the new mask and returns the old one in a single call. The mask belongs to the
    // whole process, so without the destructor later tests would create their files under it.
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

TEST(SnapshotFile, KeepsPathTimeAndTextAsTheyWere)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("page.snapshot");
    // The path has one line of the header to itself, so its newline must be escaped. The %41
    // checks that a percent sign is escaped too: left bare, it would come back as the letter A.
    const QString path = QStringLiteral("/pages/odd\nname caf\u00e9 %41.htm");
    // Characters of two UTF-16 units from an odd place on, so that wherever the text is cut into pieces
    // one of them falls into two.
    const QString text =
        QStringLiteral("\n  <P>first</P>\r\nline two\u2028 \u00a0end") + QStringLiteral("\U0001F600").repeated(20000);
    const QDateTime when(QDate(2026, 5, 4), QTime(3, 2, 1, 500), Qt::UTC);
    QString reason;
    ASSERT_TRUE(writeSnapshotFile(file, path, when, TextPieces(text), &reason)) << reason.toStdString();
    const PageSnapshot snapshot = readSnapshotFile(file);
    ASSERT_TRUE(snapshot.canBeRead()) << snapshot.problem.toStdString();
    EXPECT_EQ(snapshot.documentPath, path);
    EXPECT_EQ(snapshot.savedAt, when);
    EXPECT_EQ(snapshot.text, text);
    // The text opens with an empty line and two spaces, so firstLine() has to pass over blank
    // lines and trim what it returns.
    EXPECT_EQ(snapshot.firstLine(), QStringLiteral("<P>first</P>"));
}

TEST(SnapshotFile, OnlyItsOwnerMayReadItWhateverTheUmask)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("page.snapshot");
    // 0600 comes out the same under all three masks. A mask of 0 takes nothing away, so there the
    // narrow mode must come from the writer itself.
    for (const mode_t mask : {mode_t(022), mode_t(0), mode_t(077)}) {
        SCOPED_TRACE(mask);
        Umask umask(mask);
        QString reason;
        ASSERT_TRUE(writeSnapshotFile(file, QString(), QDateTime::currentDateTimeUtc(), TextPieces(u"typed"), &reason));
        EXPECT_EQ(modeOf(file), 0600u);
        // A snapshot an older version left readable to all is replaced by a private one.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        ASSERT_TRUE(writeSnapshotFile(file, QString(), QDateTime::currentDateTimeUtc(), TextPieces(u"more"), &reason,
                                      /*sync=*/true));
        EXPECT_EQ(modeOf(file), 0600u);
        EXPECT_EQ(readSnapshotFile(file).text, QStringLiteral("more"));
    }
}

TEST(SnapshotFile, AWriteGivenUpLeavesTheSnapshotBeforeIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("page.snapshot");
    QString reason;
    ASSERT_TRUE(writeSnapshotFile(file, QString(), QDateTime::currentDateTimeUtc(), TextPieces(u"first"), &reason));
    int asked = 0;
    // The callback is asked while the write goes on and ends it by returning true. It answers
    // false twice and then true, so the text must be long enough for a third question to come.
    EXPECT_FALSE(writeSnapshotFile(file, QString(), QDateTime::currentDateTimeUtc(), TextPieces(QString(200'000, 'x')),
                                   &reason, false, [&] { return ++asked > 2; }));
    EXPECT_GT(asked, 2);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(readSnapshotFile(file).text, QStringLiteral("first"));
    // Hidden files are listed as well, so a half-written temporary file left in the folder would
    // show up whatever its name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"page.snapshot"});
}

// What a header looks like, then any bytes after it.
QByteArray header(const QByteArray& path = "%2Fpages%2Fa.htm", const QByteArray& time = "2026-05-04T03:02:01.500Z")
{
    return "SCRIPTEL-PAGE-SNAPSHOT 1\n" + path + '\n' + time + '\n';
}

TEST(SnapshotFile, BrokenFilesAreRefusedWithAReason)
{
    const struct
    {
        const char* name;
        // A byte array made from a plain literal ends at the first NUL, so the binary row gives
        // its length, 15. Its literal is split after \x7F because the E of ELF would otherwise be
        // read as another hex digit.
        QByteArray bytes;
    } rows[] = {
        {"empty", ""},
        {"only the first line, cut", "SCRIPTEL-PAGE-SNAP"},
        {"the header cut after the path", "SCRIPTEL-PAGE-SNAPSHOT 1\n%2Fpages%2Fa.htm\n"},
        {"the header cut inside the time", "SCRIPTEL-PAGE-SNAPSHOT 1\n%2Fpages%2Fa.htm\n2026-05"},
        {"another version", "SCRIPTEL-PAGE-SNAPSHOT 2\n\n2026-05-04T03:02:01.500Z\ntext"},
        {"a byte-order mark first", "\xEF\xBB\xBF" + header() + "text"},
        {"line ends mixed in the header", "SCRIPTEL-PAGE-SNAPSHOT 1\r\n%2Fa\n2026-05-04T03:02:01Z\r\ntext"},
        {"binary", QByteArray("\x7F"
                              "ELF\x02\x01\x01\0\0\0\n\n\n\xFF\xFE",
                              15)},
        {"a huge first line", QByteArray(3 << 20, 'S') + "\n\n\n"},
        {"text that is not UTF-8", header() + "caf\xE9 and \xC3"},
        {"a path that is not UTF-8", header("%2Fpages%2F%E9.htm") + "text"},
        {"a path with a NUL", header("%2Fpages%00.htm") + "text"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ParsedSnapshot parsed = parseSnapshot(row.bytes);
        EXPECT_FALSE(parsed.ok);
        EXPECT_FALSE(parsed.problem.isEmpty());
        // Even when the header is whole and only the text is bad, as in the row that is not UTF-8,
        // no part of the text is handed out.
        EXPECT_TRUE(parsed.text.isEmpty());
    }
}

TEST(SnapshotFile, OddButWholeFilesAreRead)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString path;
        // An unreadable time costs the snapshot its date and nothing else: savedAt is invalid,
        // while path and text are still delivered.
        bool timeKnown;
        // When the header lines end in \r\n, the \r\n pairs in the text become \n too. A file as
        // the writer leaves it keeps such pairs in its text, as the first test shows.
        QString text;
    } rows[] = {
        {"a blank page", header(), "/pages/a.htm", true, ""},
        {"untitled", header("") + "text", "", true, "text"},
        {"copied through Windows (CRLF)",
         "SCRIPTEL-PAGE-SNAPSHOT 1\r\n%2Fpages%2Fa.htm\r\n2026-05-04T03:02:01.500Z\r\n<P>\r\n</P>\r\n", "/pages/a.htm",
         true, "<P>\n</P>\n"},
        {"a time that cannot be read", header("%2Fa", "yesterday") + "text", "/a", false, "text"},
        {"NUL characters in the text", header() + QByteArray("a\0b", 3), "/pages/a.htm", true,
         QString("a") + QChar(0) + "b"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ParsedSnapshot parsed = parseSnapshot(row.bytes);
        ASSERT_TRUE(parsed.ok) << parsed.problem.toStdString();
        EXPECT_EQ(parsed.documentPath, row.path);
        EXPECT_EQ(parsed.savedAt.isValid(), row.timeKnown);
        EXPECT_EQ(parsed.text, row.text);
    }
}

TEST(SnapshotFile, FilesThatAreNoSnapshotAreNotReadAtAll)
{
    QTemporaryDir dir;
    // Larger than any page: refused by its size, without reading it (the file is sparse).
    const QString huge = dir.filePath("huge.snapshot");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(header());
        // One byte over the limit, behind a valid header, so it is the size that rules the file
        // out.
        ASSERT_TRUE(file.resize(kLargestSnapshot + 1));
    }
    // A pipe would be read for ever, a link could lead anywhere.
    const QString pipe = dir.filePath("pipe.snapshot");
    // Nothing opens this pipe for writing, so a plain blocking open for reading would hang the
    // test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = dir.filePath("link.snapshot");
    ASSERT_TRUE(QFile::link(huge, link));
    for (const QString& file : {huge, pipe, link, dir.filePath("missing.snapshot")}) {
        SCOPED_TRACE(file.toStdString());
        const PageSnapshot snapshot = readSnapshotFile(file);
        EXPECT_FALSE(snapshot.canBeRead());
        // The file name is filled in even for a refusal, so a caller can still say which snapshot
        // it was.
        EXPECT_EQ(snapshot.file, file);
        EXPECT_TRUE(snapshot.text.isEmpty());
    }
}

} // namespace
