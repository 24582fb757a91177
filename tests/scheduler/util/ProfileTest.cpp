/*
 * Checks profile reads and writes inside one process, from single lookups up to memory use,
 * threads and failed writes. Two tables drive the first cases: a read row puts bytes on disk and
 * compares one lookup, a write row compares the whole file afterwards and then reads the value
 * back. The later tests mix direct changes to the file with library calls, so the parse kept
 * between calls is the state that matters most; clearProfileCache drops it, and settle waits until
 * the next read looks at the file again. Some tests also change process-wide state, namely the
 * file size limit, the trace trap and environment variables, and undo that change themselves.
 */
#include "Profile.h"
#include "CaseName.h"
#include "ProfileFile.h"
#include "ProfileFiles.h"
#include "ProfileParse.h"
#include "RecordingTrap.h"
#include "Traced.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------------------------------------
// Reads

struct ReadCase
{
    const char* name;
    std::optional<QByteArray> file; // nothing: no file at all
    // Section, key and default hold UTF-8 bytes and are decoded with fromUtf8 in the test, so rows
    // may use non-ASCII names.
    const char* section;
    const char* key;
    const char* defaultValue;
    QString expected;
};

// Joins the fixture's file with one row of the read table. gtest builds a new fixture object for
// each row, and the row without file bytes relies on path not existing yet.
class ProfileRead : public ProfileFixture, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(ProfileRead, GivesTheValueOrTheDefault)
{
    const ReadCase& c = GetParam();
    // A row without bytes leaves path uncreated, which is a different case from a file that exists
    // but lacks the section.
    if (c.file) {
        writeBytes(path, *c.file);
    }
    EXPECT_EQ(GetPrivateProfileString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                      QString::fromUtf8(c.defaultValue), path),
              c.expected);
}

// The row with NUL bytes gives an explicit length, because a QByteArray built from a bare literal
// stops at the first NUL. The rows on defaults show that just trailing spaces go: "DAILY\r\n  "
// loses its two spaces and keeps the CR and LF, while "DAILY \t" stays whole because its last
// character is a tab.
const ReadCase readCases[] = {
    {"names match without regard to case", QByteArray("[Globals]\nMaxEventID=12\n"), "GLOBALS", "maxeventid", "0",
     "12"},
    {"value keeps its case", QByteArray("[S]\nK=MiXeD Case\n"), "S", "K", "", "MiXeD Case"},
    {"blanks around names and values trimmed", QByteArray("  [ Event1 ]  \n\t Program  =  C:\\zv.exe  \t\n"), "Event1",
     "Program", "", "C:\\zv.exe"},
    {"missing key gives the default", QByteArray("[S]\nK=1\n"), "S", "Frequency", "DAILY", "DAILY"},
    {"missing section gives the default", QByteArray("[S]\nK=1\n"), "T", "K", "DAILY", "DAILY"},
    {"missing file gives the default", std::nullopt, "S", "K", "DAILY", "DAILY"},
    {"present key with empty value gives the empty text", QByteArray("[S]\nFrequency=\n"), "S", "Frequency", "DAILY",
     ""},
    {"default loses its trailing spaces", QByteArray("[S]\n"), "S", "K", "DAILY  ", "DAILY"},
    {"default keeps a trailing tab", QByteArray("[S]\n"), "S", "K", "DAILY \t", "DAILY \t"},
    {"default keeps a trailing vertical tab", QByteArray("[S]\n"), "S", "K", "DAILY\v", "DAILY\v"},
    {"default keeps a trailing CR and LF", QByteArray("[S]\n"), "S", "K", "DAILY\r\n  ", "DAILY\r\n"},
    {"first of duplicate keys wins", QByteArray("[S]\nK=first\nk=second\n"), "S", "K", "", "first"},
    {"first of duplicate sections wins", QByteArray("[S]\nK=first\n[T]\n[s]\nK=second\n"), "S", "K", "", "first"},
    {"keys of a later duplicate section are not seen", QByteArray("[S]\nK=1\n[s]\nJ=2\n"), "S", "J", "none", "none"},
    {"CRLF line ends", QByteArray("[S]\r\nK=v\r\nL=w\r\n"), "S", "K", "", "v"},
    {"UTF-8 byte-order mark before the first section", QByteArray("\xEF\xBB\xBF[S]\nK=v\n"), "S", "K", "", "v"},
    {"missing final newline", QByteArray("[S]\nK=last"), "S", "K", "", "last"},
    {"garbage, binary bytes and comments skipped",
     QByteArray("junk\n[S]\n\x01\x02\xff\xfe garbage\n") + QByteArray("\0\0=\n", 4) + ";K=comment\nK=v\n", "S", "K", "",
     "v"},
    {"key before any section belongs to none", QByteArray("K=top\n[S]\n"), "S", "K", "none", "none"},
    {"equals sign inside the value kept", QByteArray("[S]\nCmd=START(A.MIS)=1\n"), "S", "Cmd", "", "START(A.MIS)=1"},
    {"header without closing bracket names the section up to the line end", QByteArray("[S \t\nK=v\n"), "S", "K",
     "none", "v"},
    {"section ends at the next header", QByteArray("[S]\n[T]\nK=v\n"), "S", "K", "none", "none"},
    {"non-ASCII names match without regard to case", QByteArray("[Événement]\nClé=Été\n"), "événement", "CLÉ", "",
     QStringLiteral("Été")},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, ::testing::ValuesIn(readCases), CaseName());

// ---------------------------------------------------------------------------------------------------------
// Writes: the exact bytes of the file afterwards

struct WriteCase
{
    const char* name;
    // Nothing here means that the write has to create the file.
    std::optional<QByteArray> before;
    const char* section;
    // Nothing here asks for the whole section to be removed, whatever the value is.
    std::optional<QString> key;
    // Nothing here, together with a key, removes that key. An empty text is a different request:
    // it keeps the key and writes "x=".
    std::optional<QString> value;
    QByteArray after;
};

class ProfileWrite : public ProfileFixture, public ::testing::WithParamInterface<WriteCase>
{
};

// Applies one write to the row's starting bytes, compares the file on disk, then checks that the
// reader agrees, first from the parse the write left behind and then from a new one.
TEST_P(ProfileWrite, LeavesExactlyTheseBytes)
{
    const WriteCase& c = GetParam();
    if (c.before) {
        writeBytes(path, *c.before);
        // Read first, so that the write works on a kept parse as it does in the program.
        GetPrivateProfileString(QString::fromUtf8(c.section), QStringLiteral("any"), QString(), path);
    }
    // Removing a key or section that is not there also counts as success; two rows depend on that.
    EXPECT_TRUE(WritePrivateProfileString(QString::fromUtf8(c.section), c.key, c.value, path));
    // The whole file is compared, so a changed line end, a lost comment or an added final newline
    // in an untouched line fails the row.
    EXPECT_EQ(readBytes(path), c.after);

    // What was written reads back, from the kept parse and from a fresh one.
    if (c.key && c.value) {
        // Line breaks become blanks; blanks around the value are not read.
        const QString expected = QString(*c.value)
                                     .replace(QLatin1Char('\r'), QLatin1Char(' '))
                                     .replace(QLatin1Char('\n'), QLatin1Char(' '))
                                     .trimmed();
        // In the forged section row, "a\n[Evil]\r\nk=v" becomes "a [Evil]  k=v": CR and LF are
        // replaced one by one, which gives two blanks before k.
        EXPECT_EQ(GetPrivateProfileString(QString::fromUtf8(c.section), *c.key, QStringLiteral("?"), path), expected);
        // Without this the second read could be answered from memory again, and a difference
        // between the updated parse and the bytes on disk would go unnoticed.
        clearProfileCache();
        EXPECT_EQ(GetPrivateProfileString(QString::fromUtf8(c.section), *c.key, QStringLiteral("?"), path), expected);
    } else if (c.key) {
        // If a removal took just the first of several duplicates, the next one would show up here
        // in place of the default.
        EXPECT_EQ(GetPrivateProfileString(QString::fromUtf8(c.section), *c.key, QStringLiteral("gone"), path),
                  QStringLiteral("gone"));
    }
}

// The rows tell QString("") from std::nullopt: the first empties a key, the second removes it. In
// the replaced value row the file's spelling Program wins over the caller's PROGRAM, but the
// indent and the blanks around the equals sign go. A removed section takes its comments and blank
// lines with it, up to the next header. Rows with NUL bytes state their lengths, 6 and 10, since
// the literal would otherwise be cut at the NUL.
const WriteCase writeCases[] = {
    {"new file", std::nullopt, "Globals", QStringLiteral("MaxEventID"), QStringLiteral("1"),
     "[Globals]\nMaxEventID=1\n"},
    {"existing key: value replaced in place, its spelling and every other line kept",
     QByteArray("; Chronodesk\n[Event1]\n  Program = old.exe\nnot a key line\n\n[Event2]\nProgram=x\n"), "EVENT1",
     QStringLiteral("PROGRAM"), QStringLiteral("New.exe"),
     "; Chronodesk\n[Event1]\nProgram=New.exe\nnot a key line\n\n[Event2]\nProgram=x\n"},
    {"new key goes after the last non-blank line of its section", QByteArray("[A]\nx=1\n\n[B]\ny=2\n"), "a",
     QStringLiteral("z"), QStringLiteral("3"), "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
    {"new key in an empty section", QByteArray("[A]\n[B]\n"), "A", QStringLiteral("z"), QStringLiteral("3"),
     "[A]\nz=3\n[B]\n"},
    {"new section appended at the end", QByteArray("[A]\nx=1\n"), "B", QStringLiteral("y"), QStringLiteral("2"),
     "[A]\nx=1\n[B]\ny=2\n"},
    {"missing final newline is supplied before a new key", QByteArray("[A]\nx=1"), "A", QStringLiteral("y"),
     QStringLiteral("2"), "[A]\nx=1\ny=2\n"},
    {"missing final newline is supplied before a new section", QByteArray("[A]\nx=1"), "B", QStringLiteral("y"),
     QStringLiteral("2"), "[A]\nx=1\n[B]\ny=2\n"},
    {"CRLF file: new lines get CRLF, the changed line keeps it", QByteArray("[A]\r\nx=1\r\n"), "A", QStringLiteral("y"),
     QStringLiteral("2"), "[A]\r\nx=1\r\ny=2\r\n"},
    {"CRLF file: replaced value keeps the line end", QByteArray("[A]\r\nx=1\r\n"), "A", QStringLiteral("x"),
     QStringLiteral("22"), "[A]\r\nx=22\r\n"},
    {"empty value writes the key empty", QByteArray("[A]\nx=1\n"), "A", QStringLiteral("x"), QString(""), "[A]\nx=\n"},
    {"absent value removes only that key", QByteArray("[A]\nx=1\ny=2\n"), "A", QStringLiteral("X"), std::nullopt,
     "[A]\ny=2\n"},
    {"absent value removes every duplicate of the key", QByteArray("[A]\nx=1\nx=2\ny=3\n"), "A", QStringLiteral("x"),
     std::nullopt, "[A]\ny=3\n"},
    {"absent key removes the section with its keys and comments",
     QByteArray("[A]\nx=1\n[Gone]\nx=1\n; note\n\n[B]\ny=2\n"), "gone", std::nullopt, std::nullopt,
     "[A]\nx=1\n[B]\ny=2\n"},
    {"absent key removes every block of a duplicated section", QByteArray("[A]\nx=1\n[B]\n[a]\nx=2\n"), "A",
     std::nullopt, std::nullopt, "[B]\n"},
    {"removing a missing key changes nothing", QByteArray("[A]\nx=1\n"), "A", QStringLiteral("q"), std::nullopt,
     "[A]\nx=1\n"},
    {"removing a missing section changes nothing", QByteArray("[A]\nx=1"), "Q", std::nullopt, std::nullopt, "[A]\nx=1"},
    {"write changes the first of duplicate keys", QByteArray("[A]\nx=1\nx=2\n"), "A", QStringLiteral("x"),
     QStringLiteral("3"), "[A]\nx=3\nx=2\n"},
    {"binary bytes in untouched lines kept byte for byte",
     QByteArray("[A]\n\xff\xfe", 6) + QByteArray("\0raw\r\nx=1\n", 10), "A", QStringLiteral("x"), QStringLiteral("2"),
     QByteArray("[A]\n\xff\xfe", 6) + QByteArray("\0raw\r\nx=2\n", 10)},
    {"byte-order mark kept on a change", QByteArray("\xEF\xBB\xBF[A]\nx=1\n"), "A", QStringLiteral("x"),
     QStringLiteral("2"), "\xEF\xBB\xBF[A]\nx=2\n"},
    {"byte-order mark kept when the first section goes", QByteArray("\xEF\xBB\xBF[A]\nx=1\n[B]\n"), "A", std::nullopt,
     std::nullopt, "\xEF\xBB\xBF[B]\n"},
    {"line breaks in a value cannot forge a section", QByteArray("[A]\n"), "A", QStringLiteral("x"),
     QStringLiteral("a\n[Evil]\r\nk=v"), "[A]\nx=a [Evil]  k=v\n"},
    {"non-ASCII value written as UTF-8", QByteArray("[A]\n"), "A", QStringLiteral("Desc"), QStringLiteral("Été"),
     "[A]\nDesc=\xC3\x89t\xC3\xA9\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWrite, ::testing::ValuesIn(writeCases), CaseName());

// ---------------------------------------------------------------------------------------------------------

// A value read under the same name as the value before comes back shared when its bytes are the same;
// bytes that only look the same one for one (a lone Latin-1 byte against a UTF-8 letter) are no such value.
TEST_F(ProfileFixture, ValuesReadInTurnUnderOneNameAreEachTheirOwn)
{
    // A and C hold the same UTF-8 bytes with the differing B between them, D and E are equal plain
    // ASCII, and F is a shorter text that E begins with. Read in this order, each value after the
    // first is compared with a neighbour that is equal, similar or longer.
    writeBytes(path, "[A]\nK=caf\xC3\xA9s\n[B]\nK=caf\xE9s\n[C]\nK=caf\xC3\xA9s\n[D]\nK=cafe\n[E]\nK=cafe\n"
                     "[F]\nK=caf\n");
    const QString k = QStringLiteral("K");
    // The lone byte E9 is not valid UTF-8 before an s, so fromUtf8 puts a replacement character
    // there and the text differs from the one with the real letter.
    const QString expected[] = {QString::fromUtf8("caf\u00E9s"), QString::fromUtf8(QByteArrayView("caf\xE9s")),
                                QString::fromUtf8("caf\u00E9s"), QStringLiteral("cafe"),
                                QStringLiteral("cafe"),          QStringLiteral("caf")};
    // If both decoded to the same text, reading B correctly would prove nothing.
    ASSERT_NE(expected[0], expected[1]);
    // The first read of round 0 has no earlier value of this test before it. In the second round A
    // follows a read of "cafe", so it too is checked against a remembered value.
    for (int round = 0; round < 2; ++round) {
        QString read[6];
        for (int i = 0; i < 6; ++i) {
            read[i] = GetPrivateProfileString(QString(QLatin1Char(char('A' + i))), k, QString(), path);
            EXPECT_EQ(read[i], expected[i]) << "section " << char('A' + i) << " round " << round;
        }
        // Index 3 is section D, whose bytes equal those of E. The non-const index operator makes
        // QString detach before the change, so D's text becomes "safe" while E's text, and
        // whatever the reader still holds, stay "cafe".
        read[3][0] = QLatin1Char('s'); // a change to one text is no change to another
        EXPECT_EQ(read[4], QStringLiteral("cafe"));
        EXPECT_EQ(GetPrivateProfileString(QStringLiteral("E"), k, QString(), path), QStringLiteral("cafe"));
    }
}

// The process's resident memory in bytes (Linux), 0 where it cannot be told.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // The second field of statm is the resident size in pages, so it is multiplied by the page
    // size: 2500 pages of 4096 bytes give 10,240,000 bytes. The size check keeps an empty or short
    // answer from being indexed past its end.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// More long names than the reader remembers, asked in turn: every read forgets one remembered name for a
// new one. A million such reads stay in bounded memory (about 78 MB went astray with a leak of one name's
// folded bytes per read; the sanitized build's leak checker sees even one).
TEST_F(ProfileFixture, ReadsRotatingThroughManyLongNamesStayInBoundedMemory)
{
    constexpr int names = 20;
    QByteArray file = "[S]\n";
    QStringList keys;
    for (int i = 0; i < names; ++i) {
        // Each name is 96 characters long: Key, two digits and an underscore make 6, and 90
        // letters k follow. The names differ in the two digits alone.
        keys.append(QStringLiteral("Key%1_").arg(i, 2, 10, QLatin1Char('0')) + QString(90, QLatin1Char('k')));
        file += keys.last().toLatin1() + "=value " + QByteArray::number(i) + "\n";
    }
    writeBytes(path, file);
    const QString section = QStringLiteral("S");
    // Each value is "value" with a number, so an empty answer can only mean that the lookup
    // failed.
    const auto readRound = [&] {
        for (const QString& key : keys) {
            if (GetPrivateProfileString(section, key, QString(), path).isEmpty()) {
                return false;
            }
        }
        return true;
    };
    // One round runs before the first measurement, so that the memory for the parse and the
    // remembered names is already part of the starting figure.
    ASSERT_TRUE(readRound());
    const qint64 before = residentBytes();
    bool allFound = true;
    // 1,000,000 / 20 gives 50,000 rounds of 20 reads.
    for (int round = 0; round < 1000000 / names; ++round) {
        // readRound stands on the left so that it runs in each round. With allFound first, a
        // single failure would short-circuit the rest and the memory figure would cover fewer
        // reads.
        allFound = readRound() && allFound;
    }
    EXPECT_TRUE(allFound);
#ifndef __SANITIZE_ADDRESS__
    // (In the sanitized build freed memory waits in the sanitizer's quarantine, and its leak checker tells.)
    const qint64 grown = residentBytes() - before;
    // 16 MiB lies far below the 78 MB that the leak described above adds over the same number of
    // reads, which is about 78 bytes a read.
    EXPECT_LT(grown, 16LL * 1024 * 1024) << "resident memory grew by " << grown << " bytes";
#else
    // The starting figure has no other use in this build, and the macro keeps the compiler from
    // warning about it.
    Q_UNUSED(before);
#endif
}

// A file read as all ASCII, then given a value that is not: the value reads back as written.
TEST_F(ProfileFixture, ValueThatIsNotAsciiWrittenIntoAnAsciiFileReadsBack)
{
    writeBytes(path, "[A]\nDesc=plain\nOther=x\n");
    // This read leaves a parse of an all-ASCII file in memory, which is the state that the
    // following write has to correct.
    ASSERT_EQ(GetPrivateProfileString(QStringLiteral("A"), QStringLiteral("Desc"), QString(), path), "plain");
    ASSERT_TRUE(
        WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("Desc"), QStringLiteral("\u00C9t\u00E9"), path));
    // The value is stored as five bytes, C3 89 74 C3 A9. A reader that still took the file for
    // ASCII, one byte to a character, would return five characters instead of three.
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("A"), QStringLiteral("Desc"), QString(), path),
              QStringLiteral("\u00C9t\u00E9"));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("A"), QStringLiteral("Other"), QString(), path), "x");
}

// Builds five sections of three keys through single writes, then lengthens one value, empties
// another and removes a section. All fifteen names are looked up afterwards, so an offset left
// wrong by any of the writes shows as a wrong value.
TEST_F(ProfileFixture, SuccessiveWritesKeepTheKeptParseInStep)
{
    // Values that grow and shrink shift every later line; each read must still find its own line.
    for (int i = 1; i <= 5; ++i) {
        for (const char* key : {"Program", "CommandLine", "Frequency"}) {
            WritePrivateProfileString(QStringLiteral("Event%1").arg(i), QString::fromLatin1(key),
                                      QStringLiteral("%1-%2").arg(QLatin1String(key)).arg(i), path);
        }
    }
    WritePrivateProfileString(QStringLiteral("Event2"), QStringLiteral("Program"),
                              QStringLiteral("a much longer value"), path);
    // A null QString is still a value here: the key stays with empty text. Only std::nullopt
    // removes it, which is why the expected text below is empty and not "none".
    WritePrivateProfileString(QStringLiteral("Event4"), QStringLiteral("CommandLine"), QString(), path);
    WritePrivateProfileString(QStringLiteral("Event3"), std::nullopt, std::nullopt, path);
    const auto expected = [](int i, const char* key) -> QString {
        if (i == 2 && QLatin1String(key) == QLatin1String("Program")) {
            return QStringLiteral("a much longer value");
        }
        if (i == 4 && QLatin1String(key) == QLatin1String("CommandLine")) {
            return QString();
        }
        // Event3 was removed as a whole, so its three keys give the default passed to the read.
        if (i == 3) {
            return QStringLiteral("none");
        }
        return QStringLiteral("%1-%2").arg(QLatin1String(key)).arg(i);
    };
    // The first pass reads through the parse that the writes have kept up to date. The clear at
    // its end makes the second pass parse the file anew, and both have to agree.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 1; i <= 5; ++i) {
            for (const char* key : {"Program", "CommandLine", "Frequency"}) {
                EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Event%1").arg(i), QString::fromLatin1(key),
                                                  QStringLiteral("none"), path),
                          expected(i, key))
                    << "Event" << i << " " << key << " pass " << pass;
            }
        }
        clearProfileCache();
    }
}

// A read trusts the kept parse for two milliseconds after it last looked at the file, on a clock that
// moves in steps; any read after that looks at the file.
void settle()
{
    // Converts nanoseconds to microseconds and adds one millisecond to spare. With a clock step of
    // 4,000,000 ns the wait is (2,000,000 + 4,000,000) / 1000 + 1000 = 7000 microseconds. The step
    // is added because the coarse clock may lag by that much, and a shorter wait could still find
    // the parse trusted.
    QThread::usleep(static_cast<unsigned long>((2000000 + profile::cheapClockStepNanoseconds()) / 1000 + 1000));
}

// The clock that bounds how long a read trusts its kept parse is the system's coarse monotonic clock, read
// however it is read: it agrees with the system's own reading and moves with it.
TEST(ProfileClock, KeepsTheSystemsCoarseTime)
{
    const auto systemNow = [] {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    };
    // The cheap reading is taken between two system readings. As the system clock does not run
    // backwards, the value must lie between them, both ends included, since all three may fall
    // into the same step.
    const std::int64_t before = systemNow();
    const std::int64_t cheap = profile::cheapClockNanoseconds();
    const std::int64_t after = systemNow();
    EXPECT_LE(before, cheap);
    EXPECT_LE(cheap, after);
    QThread::usleep(20000);
    // The sleep lasts at least 20 ms, but the later reading may lag by up to one step. With a step
    // of 4 ms the difference has to be at least 16 ms.
    EXPECT_GE(profile::cheapClockNanoseconds() - cheap, 20000000 - profile::cheapClockStepNanoseconds());
}

// A section of a few hundred keys, like the event list, is looked up through an index of its own; the same
// rules hold there.
TEST_F(ProfileFixture, LargeSectionKeepsTheRules)
{
    // The file puts a small section on either side of the large one, so that changes inside it can
    // be checked against what follows.
    QByteArray file = "[Globals]\nMaxEventID=300\n[EventList]\n";
    for (int n = 1; n <= 300; ++n) {
        file += "Event" + QByteArray::number(n) + "=description " + QByteArray::number(n) + "\n";
        if (n == 150) {
            file += "event7=a later duplicate\n"; // right after Event150: the next line after a find
        }
    }
    file += "; the end\n[Event1]\nProgram=zv.exe\n";
    writeBytes(path, file);

    EXPECT_EQ(GetPrivateProfileString("EventList", "Event150", "", path), "description 150");
    // The read just before found Event150, and the line after that is the duplicate event7. A
    // lookup that tries the next line first must not accept it, because the earlier Event7 wins.
    EXPECT_EQ(GetPrivateProfileString("EventList", "EVENT7", "", path), "description 7");
    // The order mixes neighbours, a jump to the end and a jump back, so lookups that go on from
    // the last find and lookups that start afresh are both used.
    for (int n : {1, 2, 3, 299, 300, 100, 101}) {
        EXPECT_EQ(GetPrivateProfileString("eventlist", QString("event%1").arg(n), "", path),
                  QString("description %1").arg(n));
    }
    EXPECT_EQ(GetPrivateProfileString("EventList", "Event301", "none", path), "none");

    // A changed value, a removed key and a new key in the large section.
    EXPECT_TRUE(
        WritePrivateProfileString("EventList", QStringLiteral("Event42"), QStringLiteral("changed, and longer"), path));
    // The new value has 19 characters where "description 42" had 14, so everything after it moves
    // by 5 bytes. The next two reads check the following key and the following section after that
    // move.
    EXPECT_EQ(GetPrivateProfileString("EventList", "Event42", "", path), "changed, and longer");
    EXPECT_EQ(GetPrivateProfileString("EventList", "Event43", "", path), "description 43");
    EXPECT_EQ(GetPrivateProfileString("Event1", "Program", "", path), "zv.exe");
    EXPECT_TRUE(WritePrivateProfileString("EventList", QStringLiteral("Event7"), std::nullopt, path));
    // A removal that left the duplicate event7 behind would return "a later duplicate" here.
    EXPECT_EQ(GetPrivateProfileString("EventList", "Event7", "gone", path), "gone");
    EXPECT_TRUE(WritePrivateProfileString("EventList", QStringLiteral("Event301"), QStringLiteral("new"), path));
    const QByteArray after = readBytes(path);
    // The equals sign in the search text keeps Event70 to Event79 from matching.
    EXPECT_FALSE(after.contains("Event7="));
    EXPECT_FALSE(after.contains("event7="));
    // The new key goes after the comment, because a comment counts as a non-blank line of the
    // section.
    EXPECT_TRUE(after.contains("Event300=description 300\n; the end\nEvent301=new\n[Event1]\n"));
    clearProfileCache();
    EXPECT_EQ(GetPrivateProfileString("EventList", "Event301", "", path), "new");
    EXPECT_EQ(GetPrivateProfileString("EventList", "Event42", "", path), "changed, and longer");
}

// Files of several megabytes are held in memory of their own; reading and writing them is no different.
TEST_F(ProfileFixture, LargeFileReadsAndWritesAsAnyOther)
{
    QByteArray file = "\xEF\xBB\xBF; schedule\r\n[Globals]\r\nMaxEventID=20000\r\n";
    for (int n = 1; n <= 20000; ++n) {
        // An event takes about 274 bytes, so 20,000 of them make nearly 5.5 million bytes.
        file += "[Event" + QByteArray::number(n) + "]\r\nProgram=C:\\ZENTROVA\\ZV.EXE\r\nCommandLine=START(" +
                QByteArray(200, 'M') + ")\r\nLastRun=0\r\n";
    }
    // Stops the test if the generated file is no longer large enough to be the case it is meant
    // for.
    ASSERT_GT(file.size(), 4 * 1024 * 1024);
    writeBytes(path, file);

    EXPECT_EQ(GetPrivateProfileString("Event19999", "LastRun", "", path), "0");
    EXPECT_TRUE(WritePrivateProfileString("Event10000", QStringLiteral("LastRun"), QStringLiteral("12/16/2026"), path));
    EXPECT_TRUE(WritePrivateProfileString("Event20000", std::nullopt, std::nullopt, path));
    EXPECT_EQ(GetPrivateProfileString("Event10000", "LastRun", "", path), "12/16/2026");
    EXPECT_EQ(GetPrivateProfileString("Event20000", "LastRun", "gone", path), "gone");
    EXPECT_EQ(GetPrivateProfileString("Event19999", "Program", "", path), "C:\\ZENTROVA\\ZV.EXE");

    QByteArray expected = file;
    // The header is part of the search text because the other events have the same three lines;
    // without it the replacement would change them all.
    expected.replace("[Event10000]\r\nProgram=C:\\ZENTROVA\\ZV.EXE\r\nCommandLine=START(" + QByteArray(200, 'M') +
                         ")\r\nLastRun=0\r\n",
                     "[Event10000]\r\nProgram=C:\\ZENTROVA\\ZV.EXE\r\nCommandLine=START(" + QByteArray(200, 'M') +
                         ")\r\nLastRun=12/16/2026\r\n");
    // Event20000 is the last section, so cutting the expected bytes at its header equals removing
    // it.
    expected.truncate(expected.indexOf("[Event20000]"));
    // Compared as a plain truth value, so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(readBytes(path) == expected);
}

// Changes the file behind the library's back in four ways, by size, by modification time, by inode
// and by deletion. In each step the earlier traits are held equal where possible, so that one kind
// of check cannot stand in for another.
TEST_F(ProfileFixture, ChangesByAnotherProgramAreSeenAtTheNextRead)
{
    writeBytes(path, "[S]\nK=1\n");
    ASSERT_EQ(GetPrivateProfileString("S", "K", "", path), "1");

    // Grown in place.
    writeBytes(path, "[S]\nK=22\n");
    // Needed before the read: within the trusted time the old value would be a correct answer.
    settle();
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", path), "22");

    // Same size, written in place, a later modification time.
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    writeBytes(path, "[S]\nK=33\n");
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    // Moves the time by one nanosecond. At 999,999,999 it wraps to 0 with the seconds unchanged,
    // which is still a different time.
    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    settle();
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", path), "33");

    // Replaced by another file of the same size with the same modification time: only the inode differs.
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    const QString other = dir.filePath("other.ini");
    writeBytes(other, "[S]\nK=44\n");
    struct timespec same[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), same, 0), 0);
    // The rename puts the other file's inode under this name. Size and modification time were made
    // equal beforehand, so nothing else gives the change away.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    settle();
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", path), "44");

    // Deleted.
    QFile::remove(path);
    settle();
    EXPECT_EQ(GetPrivateProfileString("S", "K", "gone", path), "gone");
}

// Each thread keeps parses of its own; a write or a clear made by one thread is seen by the next read of
// another at once, without the wait another program's change needs.
TEST_F(ProfileFixture, ThreadsSeeEachOthersWritesAtTheNextRead)
{
    writeBytes(path, "[S]\nK=0\n");
    ASSERT_EQ(GetPrivateProfileString("S", "K", "", path), "0");
    for (int round = 1; round <= 20; ++round) {
        const QString value = QString::number(round);
        bool written = false;
        QString seenThere;
        // Each round starts a new thread, which has no parse from an earlier round. It must see
        // the value that the round before wrote, so round 1 expects "0".
        std::thread other([&] {
            seenThere = GetPrivateProfileString("S", "K", "", path); // that thread's own parse
            written = WritePrivateProfileString("S", "K", value, path);
        });
        // The join comes before the results are looked at: it orders the other thread's writes to
        // seenThere and written before the reads here.
        other.join();
        ASSERT_TRUE(written);
        EXPECT_EQ(seenThere, QString::number(round - 1));
        // No settle comes before this read, although this thread's own parse may be well within
        // its trusted time.
        EXPECT_EQ(GetPrivateProfileString("S", "K", "", path), value) << "round " << round;
    }
    // A clear in another thread: the same size and modification time, so only a new parse shows it.
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    // After twenty rounds the file holds K=20, so K=ab has the same length and the size cannot
    // reveal the change.
    writeBytes(path, "[S]\nK=ab\n");
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    std::thread([] { clearProfileCache(); }).join();
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", path), "ab");
}

// A read puts the file into the memory of the parse it replaces, but never into memory another copy shares.
TEST_F(ProfileFixture, ReadsReuseMemoryOnlyWhereNothingElseSharesIt)
{
    writeBytes(path, "[S]\nK=new\n");
    const QByteArray native = QFile::encodeName(path);
    QByteArray spare(64, 'x');
    const QByteArray copy = spare;
    // spare shares its bytes with copy, so readWhole is handed memory that it may not write into.
    // The letters x checked below would be overwritten if it did.
    profile::FileRead read = profile::readWhole(native, profile::largestFile, spare);
    ASSERT_EQ(read.outcome, profile::ReadOutcome::Read);
    EXPECT_EQ(read.content, "[S]\nK=new\n");
    EXPECT_EQ(copy, QByteArray(64, 'x'));

    QByteArray own(64, 'y');
    // Fixes the capacity at 64 bytes, which the 10 bytes of the file fit into, so the read has no
    // reason to allocate.
    own.reserve(64);
    // constData returns the address without detaching, so it can be compared with the address of
    // the result.
    const char* memory = own.constData();
    // Moving hands over the sole reference. Passing own by copy would leave it shared, and the
    // memory could then not be reused.
    read = profile::readWhole(native, profile::largestFile, std::move(own));
    EXPECT_EQ(read.content, "[S]\nK=new\n");
    EXPECT_EQ(read.content.constData(), memory);

    // Re-read after changes of every size: each new parse in the memory of the one before.
    for (const QByteArray& value : {QByteArray("a"), QByteArray(5000, 'b'), QByteArray("c"), QByteArray()}) {
        writeBytes(path, "[S]\nK=" + value + "\n");
        settle();
        // The default "-" tells an empty value from a key that was not found.
        EXPECT_EQ(GetPrivateProfileString("S", "K", "-", path), QString::fromLatin1(value));
    }
}

// Lets a write fail after it has begun and checks that the file, the kept parse and the folder are
// as before, first through the lower layer and then through WriteINI.
TEST_F(ProfileFixture, AFailedWriteHalfWayLeavesTheOldFileWhole)
{
    // A file larger than the process may write stands for a disk that fills up half-way through.
    QByteArray old = "[Globals]\nMaxEventID=400\n";
    // 400 events at about 38 bytes make some 15,000 bytes, well over the 4096 that the limit below
    // allows.
    for (int i = 1; i <= 400; ++i) {
        old += "[Event" + QByteArray::number(i) + "]\nProgram=C:\\ZENTROVA\\ZV.EXE\n";
    }
    writeBytes(path, old);
    ASSERT_EQ(GetPrivateProfileString("Event7", "Program", "", path), "C:\\ZENTROVA\\ZV.EXE");

    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write that
    // crosses the limit returns an error instead, which the code under test can handle.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit has been restored, because the limit holds
    // for whatever the process writes, including the test's own files.
    const bool written =
        WritePrivateProfileString("Event7", QStringLiteral("Program"), QStringLiteral("new.exe"), path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(path), old);
    // The failed change must not stay in memory either: a read that returned "new.exe" would
    // disagree with the disk.
    EXPECT_EQ(GetPrivateProfileString("Event7", "Program", "", path), "C:\\ZENTROVA\\ZV.EXE");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"zvcron.ini"});

    // The traced form tells its caller too.
    struct rlimit again = saved;
    again.rlim_cur = 4096;
    std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &again), 0);
    EXPECT_FALSE(WriteINI(path, "Event7", QStringLiteral("Program"), QStringLiteral("new.exe")));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    EXPECT_EQ(readBytes(path), old);
}

// A write needs its folder to exist and reports failure otherwise. Reading the same path is no
// error and gives the default.
TEST_F(ProfileFixture, AWriteIntoAFolderThatDoesNotExistFailsWithoutCreatingIt)
{
    const QString nowhere = dir.filePath("missing/zvcron.ini");
    EXPECT_FALSE(WritePrivateProfileString("S", QStringLiteral("K"), QStringLiteral("v"), nowhere));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    EXPECT_EQ(GetPrivateProfileString("S", "K", "d", nowhere), "d");
}

// Writes through a symbolic link and checks the target. A writer that replaced the link's own name
// would leave a plain file there and the target unchanged.
TEST_F(ProfileFixture, WritesKeepTheFileModeAndWriteThroughALink)
{
    writeBytes(path, "[S]\nK=1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QString link = dir.filePath("link.ini");
    ASSERT_TRUE(QFile::link(path, link));

    EXPECT_TRUE(WritePrivateProfileString("S", QStringLiteral("K"), QStringLiteral("2"), link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(path), "[S]\nK=2\n");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type bits from st_mode and keeps the permission bits with setuid,
    // setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Checks both sides of the limit: 3000 characters come back as the first 2045, and a value of
// exactly 2045 comes back whole. The cut belongs to ReadINI, not to the layer below it.
TEST_F(ProfileFixture, ReadINICutsLongValuesAt2045Characters)
{
    const QByteArray longValue(3000, 'x');
    writeBytes(path, "[S]\nLong=" + longValue + "\nShort=" + QByteArray(2045, 'y') + "\n");
    EXPECT_EQ(ReadINI(path, "S", "Long", ""), QString(2045, QLatin1Char('x')));
    EXPECT_EQ(ReadINI(path, "S", "Short", ""), QString(2045, QLatin1Char('y')));
    // The lower layer itself returns the whole value.
    EXPECT_EQ(GetPrivateProfileString("S", "Long", "", path).size(), 3000);
}

TEST_F(ProfileFixture, ReadINIAndWriteINIThroughTheLowerLayer)
{
    WriteINI(path, "Event1", QStringLiteral("Frequency"), QStringLiteral("Daily"));
    // An empty text stores the key with nothing after the equals sign, so the read below gives ""
    // and not its default "10:00".
    WriteINI(path, "Event1", QStringLiteral("StartTime"), QString(""));
    EXPECT_EQ(ReadINI(path, "event1", "FREQUENCY", "ONE TIME"), "Daily");
    EXPECT_EQ(ReadINI(path, "Event1", "StartTime", "10:00"), "");
    EXPECT_EQ(ReadINI(path, "Event1", "StartDate", "none"), "none");
    WriteINI(path, "Event1", QStringLiteral("Frequency"), std::nullopt);
    EXPECT_EQ(ReadINI(path, "Event1", "Frequency", "gone"), "gone");
    // Removing Frequency must leave its neighbour in the section, still present and still empty.
    EXPECT_EQ(ReadINI(path, "Event1", "StartTime", "10:00"), "");
    // With neither key nor value the whole section goes. It was the only one, so no bytes remain.
    WriteINI(path, "Event1", std::nullopt, std::nullopt);
    EXPECT_EQ(readBytes(path), "");
}

TEST_F(ProfileFixture, ReadINIAndWriteINIAreTracedWithTheirArguments)
{
    RecordingTrap trap;
    // The trap is a local object, so it has to be unset again before the function returns; a later
    // traced call would otherwise use a destroyed object.
    setTraceTrap(&trap);
    ReadINI("/x/zvcron.ini", "Globals", "MaxEventID", "0");
    WriteINI("/x/zvcron.ini", "Event3", QStringLiteral("Program"), QStringLiteral("zv.exe"));
    WriteINI("/x/zvcron.ini", "Event3", std::nullopt, std::nullopt);
    setTraceTrap(nullptr);
    // Absent keys and values appear in the trace as empty text, so the trace of a removal looks
    // like that of a write with empty arguments.
    EXPECT_EQ(trap.calls(),
              (QStringList{
                  "COMMON|FUNCTION READINI|(INIFileName=/x/zvcron.ini, Section=Globals, Entry=MaxEventID, lDefault=0)",
                  "COMMON|SUB WRITEINI|(INIFileName=/x/zvcron.ini, Section=Event3, Entry=Program, LineItem=zv.exe)",
                  "COMMON|SUB WRITEINI|(INIFileName=/x/zvcron.ini, Section=Event3, Entry=, LineItem=)",
              }));
    EXPECT_TRUE(trap.errors.isEmpty());
}

// ---------------------------------------------------------------------------------------------------------
// The Windows folder

class EnvironmentGuard
{
public:
    // Records the named variables, and the destructor puts them back, also when an assertion
    // leaves the test early. The names are kept as pointers and must outlive the guard, as string
    // literals do.
    explicit EnvironmentGuard(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            // qgetenv gives an empty result both for an unset variable and for one set to nothing,
            // so whether it was set is recorded separately.
            saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        }
    }
    ~EnvironmentGuard()
    {
        for (const auto& s : saved) {
            if (s.set) {
                qputenv(s.name, s.value);
            } else {
                qunsetenv(s.name);
            }
        }
    }

private:
    struct Saved
    {
        const char* name;
        QByteArray value;
        bool set;
    };
    QList<Saved> saved;
};

// Removes one variable after another to show the order: WINDIR first, then XDG_CONFIG_HOME, then
// .config under HOME. A trailing slash is dropped, so "/win/" gives "/win".
TEST(WindowsFolder, ComesFromWindirElseTheConfigurationFolder)
{
    EnvironmentGuard guard{"WINDIR", "XDG_CONFIG_HOME", "HOME"};
    qputenv("HOME", "/home/someone");
    qputenv("XDG_CONFIG_HOME", "/cfg/");
    qputenv("WINDIR", "/win/");
    EXPECT_EQ(WindowsDir(), "/win");
    qunsetenv("WINDIR");
    EXPECT_EQ(WindowsDir(), "/cfg");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(WindowsDir(), "/home/someone/.config");
}

TEST(WindowsFolder, FilesAreFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("WIN.INI"), "[sounds]\nSystemHand=chord.wav,Critical Stop\n");
    writeBytes(dir.filePath("zentrova.ini"), "[ErrorReporting]\nSilentRun=1\n");
    QDir(dir.path()).mkdir("System.ini"); // a folder is not a file
    EXPECT_EQ(findFileNoCase(dir.path(), "win.ini"), dir.filePath("WIN.INI"));
    EXPECT_EQ(findFileNoCase(dir.path(), "zentrova.ini"), dir.filePath("zentrova.ini"));
    // The folder System.ini is passed over, and with no file left to match the result is the name
    // as asked for, in lower case, inside the folder.
    EXPECT_EQ(findFileNoCase(dir.path(), "system.ini"), dir.filePath("system.ini"));

    // Declared after the temporary folder and so destroyed before it: WINDIR is put back while the
    // folder it names still exists.
    EnvironmentGuard guard{"WINDIR"};
    qputenv("WINDIR", QFile::encodeName(dir.path()));
    clearProfileCache();
    // This call names no file, and its key stands in WIN.INI alone, so the answer shows that this
    // file was found through WINDIR. Section and key match without regard to case as well.
    EXPECT_EQ(GetProfileString("Sounds", "systemhand", ""), "chord.wav,Critical Stop");
    // A file name without a folder is looked for in the Windows folder.
    EXPECT_EQ(GetPrivateProfileString("errorreporting", "SilentRun", "0", "ZENTROVA.INI"), "1");
}

} // namespace
