// What a run printed: kept as its last mebibyte while it is written, the folder of all runs kept under its
// limit, the files the user's alone, and the bytes turned into text that shows every byte and obeys none.

#include "CaseName.h"
#include "CoreTestSupport.h"

#include "RunOutput.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;

class RunOutput : public CoreTest
{
protected:
    // Not created here, so the modes checked below are the ones RunOutputWriter gives a folder it
    // makes itself.
    QString folder() const { return dir.filePath(QStringLiteral("state/zvcron/output")); }

    static mode_t modeOf(const QString& path)
    {
        struct stat st
        {
        };
        // lstat judges a symbolic link itself, not its target. The mask keeps the permission bits
        // without the file type, and a failed call gives 0, which matches neither 0600 nor 0700.
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    QTemporaryDir dir;
};

// Bytes no two of which repeat at the same distance: a wrong cut shows.
QByteArray numbered(qint64 size)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (qint64 i = 0; bytes.size() < size; ++i) {
        bytes += QByteArray::number(i) + '\n';
    }
    // Cuts the last number wherever the size falls: numbered(21) ends in the 1 of 10.
    bytes.truncate(size);
    return bytes;
}

TEST_F(RunOutput, ThreeMebibytesLeaveExactlyTheLastOneNeverMoreOnDisk)
{
    const QByteArray printed = numbered(3 * MiB + 12345);
    const QString file = RunOutputFile(QStringLiteral("2026-12-18T10:30:00+01:00"), QStringLiteral("Event7"), folder());
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("2026-12-18T10-30-00+01-00_Event7.log"));
    qint64 largest = 0;
    {
        RunOutputWriter output(file);
        ASSERT_TRUE(output.isOpen());
        // Writes of the sizes a pipe hands over, flushed now and then as the recorder does.
        const qsizetype sizes[] = {1, 4096, 65536, 777, 200000};
        qsizetype at = 0;
        // One round of the five sizes is 270410 bytes, so the 3158073 bytes take twelve rounds,
        // and mid() shortens the last chunk to the 113153 bytes left.
        for (int i = 0; at < printed.size(); ++i) {
            const QByteArray chunk = printed.mid(at, sizes[i % 5]);
            at += chunk.size();
            output.append(chunk);
            if (i % 3 == 0) {
                output.flush();
            }
            // Taken after every append, so growth past the limit between two trims would show, not
            // just the final size.
            largest = std::max(largest, QFileInfo(file).size());
        }
        // The numbers up to 99999 take 588890 bytes and the later ones 7 each, so the data ends
        // one digit into 467026: that unfinished line is the "4".
        EXPECT_EQ(output.lastLines(3), (QStringList{"467024", "467025", "4"}))
            << output.lastLines(3).join(' ').toStdString();
    }
    EXPECT_LE(largest, MiB);
    // The writer is gone by now, so nothing waits in its buffer. The cut follows bytes, not lines:
    // 2109497 bytes are dropped and the file begins with the last two digits of 317229.
    EXPECT_EQ(schedulefile::read(file), printed.right(MiB));
    EXPECT_EQ(ReadRunOutput(file, 10), printed.right(10));
    EXPECT_EQ(modeOf(file), mode_t(0600));
    EXPECT_EQ(modeOf(folder()), mode_t(0700));
}

TEST_F(RunOutput, OwnerOnlyWhateverTheUmask)
{
    // With a umask of 0 the system takes no permission bits away, so the modes must come from the
    // writer. The umask is process-wide and is put back before the checks.
    const mode_t before = ::umask(0);
    {
        RunOutputWriter output(RunOutputFile(QStringLiteral("s"), QStringLiteral("Event1"), folder()));
        output.append("x");
    }
    ::umask(before);
    EXPECT_EQ(modeOf(folder()), mode_t(0700));
    EXPECT_EQ(modeOf(RunOutputFile(QStringLiteral("s"), QStringLiteral("Event1"), folder())), mode_t(0600));
}

TEST_F(RunOutput, LastLinesOfShortOutput)
{
    // A closing newline ends the last line and starts no empty one, while an empty line in the
    // middle counts as a line.
    const struct
    {
        const char* name;
        QByteArray printed;
        QStringList last;
    } cases[] = {
        {"nothing", "", {}},
        {"one line without its end", "only", {"only"}},
        {"more lines than asked for", "a\nb\nc\nd\n", {"b", "c", "d"}},
        {"an empty line among them", "a\n\nc\n", {"a", "", "c"}},
        {"controls made visible", "ok\n\x1b[31mred\n", {"ok", QStringLiteral("^[[31mred")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOutputWriter output(RunOutputFile(QStringLiteral("s"), QString::fromLatin1(c.name), folder()));
        output.append(c.printed);
        EXPECT_EQ(output.lastLines(3), c.last);
    }
}

// Fifty-one runs of a mebibyte each: the folder keeps fifty at most, the runs written to longest ago go first.
TEST_F(RunOutput, FolderKeepsFiftyMebibytesOldestRunsGoFirst)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QDateTime first = QDateTime::currentDateTime().addDays(-1);
    QStringList names;
    for (int i = 0; i < 51; ++i) {
        // Named against their age: the age decides, not the name.
        const QString name = QStringLiteral("run%1.log").arg(50 - i, 2, 10, QLatin1Char('0'));
        QFile file(QDir(folder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(MiB));
        ASSERT_TRUE(file.setFileTime(first.addSecs(i * 60), QFileDevice::FileModificationTime));
        names.append(name);
    }
    PruneRunOutputs(folder(), RunOutputFolderMaxBytes);
    const QFileInfoList left = QDir(folder()).entryInfoList(QDir::Files);
    qint64 total = 0;
    for (const QFileInfo& info : left) {
        total += info.size();
    }
    EXPECT_LE(total, RunOutputFolderMaxBytes);
    EXPECT_EQ(left.size(), 50);
    // The first name is run50.log, the oldest file; going by name would drop run00.log, the
    // newest, instead.
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(names.first()))) << "the oldest goes";
    EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(names.at(1))));
    EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(names.last())));
}

struct VisibleCase
{
    const char* name;
    QByteArray bytes;
    QString shown;
};

class VisibleOutput : public CoreTest, public ::testing::WithParamInterface<VisibleCase>
{
};

// Control characters appear in caret form, the code with bit 0x40 flipped: ESC 0x1b gives ^[ and
// DEL 0x7f gives ^?. Tabs and line ends pass through, a carriage return is dropped only before a
// newline, and C1 and direction controls appear as their code point.
TEST_P(VisibleOutput, EveryByteShowsAndNoneActs)
{
    EXPECT_EQ(VisibleOutputText(GetParam().bytes), GetParam().shown);
}

// Some literals are split because a hex escape takes in every hex digit after it: \x9b followed by
// 31m would be read as \x9b31. The NUL case passes its length, since a QByteArray made from a bare
// C string stops at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Bytes, VisibleOutput,
    ::testing::Values(VisibleCase{"plain text with tabs and line ends", "a\tb\nc\n", QStringLiteral("a\tb\nc\n")},
                      VisibleCase{"UTF-8 kept", "caf\xc3\xa9 \xe2\x82\xac", QStringLiteral("caf\u00e9 \u20ac")},
                      VisibleCase{"invalid UTF-8 replaced", "a\xff\xc3(b", QStringLiteral("a\ufffd\ufffd(b")},
                      VisibleCase{"NUL bytes shown", QByteArray("a\0b", 3), QStringLiteral("a^@b")},
                      VisibleCase{"terminal escapes shown", "\x1b[2J\x1b]0;title\x07",
                                  QStringLiteral("^[[2J^[]0;title^G")},
                      VisibleCase{"backspace and delete shown", "ab\x08\x7f", QStringLiteral("ab^H^?")},
                      VisibleCase{"a line end written the DOS way", "a\r\nb", QStringLiteral("a\nb")},
                      VisibleCase{"a lone carriage return shown", "50%\r100%", QStringLiteral("50%^M100%")},
                      VisibleCase{"C1 control shown",
                                  "\xc2\x9b"
                                  "31m",
                                  QStringLiteral("<U+009B>31m")},
                      VisibleCase{"direction override shown",
                                  "abc\xe2\x80\xae"
                                  "def",
                                  QStringLiteral("abc<U+202E>def")},
                      VisibleCase{"markup stays text", "<b>bold</b> &amp;", QStringLiteral("<b>bold</b> &amp;")}),
    CaseName());

} // namespace
