// The thread that writes snapshots: only the newest request counts, and nothing it was still doing can
// undo what the caller did with the store afterwards.

#include "SnapshotWriter.h"
#include "FileBytes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

namespace {

class SnapshotWriterTest : public ::testing::Test
{
public:
    SnapshotWriterTest()
    {
        QObject::connect(&writer, &SnapshotWriter::finished, &writer, [this](bool ok, const QString& reason) {
            results << (ok ? QStringLiteral("written") : reason);
        });
    }
    QString snapshotFile() const { return QDir(store.pageFolder()).filePath("page.snapshot"); }
    // Lets the thread's answers arrive until `done` holds (false after ten seconds).
    template <typename Done> bool waitFor(Done done)
    {
        const QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return done();
    }

    QTemporaryDir dir;
    RecoveryStore store{dir.filePath("scriptel")};
    SnapshotWriter writer{store};
    QStringList results;
};

TEST_F(SnapshotWriterTest, TheNewestRequestIsWhatEndsUpOnDisk)
{
    for (int i = 0; i < 50; ++i) {
        writer.write(QString(), TextPieces(QString(20'000, QChar(u'a' + i % 26)) + QString::number(i)));
    }
    ASSERT_TRUE(waitFor(
        [&] { return !results.isEmpty() && readSnapshotFile(snapshotFile()).text.endsWith(QStringLiteral("49")); }));
    EXPECT_LE(results.size(), 50);
    EXPECT_EQ(results.last(), QStringLiteral("written"));
}

TEST_F(SnapshotWriterTest, AWriteStillGoingIsGivenUpForWhatTheCallerDoesNext)
{
    writer.write(QString(), TextPieces(u"first"));
    ASSERT_TRUE(waitFor([&] { return !results.isEmpty(); }));
    results.clear();
    // A large page, so that the write is still going when the page is saved and its snapshot discarded.
    const TextPieces large(QString(20'000'000, QLatin1Char('x')));
    for (int round = 0; round < 3; ++round) {
        writer.write(QString(), large);
        QThread::msleep(50); // the thread has most likely taken it and is writing (on a fast disk it may be done)
        writer.exclusive([](RecoveryStore& s) { s.discard(); });
        QThread::msleep(200);
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFile::exists(snapshotFile())) << "round " << round;
    }
    // A write given up tells nothing: no failure reaches the user for a snapshot the caller did away with. A
    // write that was done before the discard may say so.
    for (const QString& result : results) {
        EXPECT_EQ(result, QStringLiteral("written"));
    }
}

TEST_F(SnapshotWriterTest, AFailureIsToldWithItsReason)
{
    RecoveryStore blocked(dir.filePath("a-file/scriptel"));
    writeBytes(dir.filePath("a-file"), "");
    SnapshotWriter failing(blocked);
    QStringList told;
    QObject::connect(&failing, &SnapshotWriter::finished, &failing,
                     [&](bool ok, const QString& reason) { told << (ok ? QStringLiteral("written") : reason); });
    failing.write(QString(), TextPieces(u"typed"));
    ASSERT_TRUE(waitFor([&] { return !told.isEmpty(); }));
    EXPECT_NE(told.first(), QStringLiteral("written"));
    EXPECT_FALSE(told.first().isEmpty());
}

} // namespace
