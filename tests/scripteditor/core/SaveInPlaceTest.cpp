// Saving a writable page inside a folder that does not let new files in (a shared web root): the page is
// written where it is, and a full disk is found before the old page changes.

#include "ClosedFolder.h"
#include "DocumentCodec.h"
#include "EditorDocument.h"
#include "FileBytes.h"
#include "TinyDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(SaveInPlace, AWritablePageInAClosedFolderIsWrittenWhereItIs)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("webroot");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString page = folder + "/page.htm";
    const QString link = dir.filePath("link.htm");
    writeBytes(page, "the old page, longer than the new one");
    ASSERT_EQ(::chmod(QFile::encodeName(page).constData(), 0640), 0);
    ASSERT_EQ(::link(QFile::encodeName(page).constData(), QFile::encodeName(link).constData()), 0);
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(page).constData(), &before), 0);

    ClosedFolder closed(folder);
    if (!closed.closed()) {
        GTEST_SKIP() << "this file system does not let the folder be closed";
    }
    QString error;
    ASSERT_TRUE(writeDocumentFile(page, "new page", &error)) << error.toStdString();
    ASSERT_TRUE(writeDocumentFile(page, "a new page that is longer than every earlier one", &error))
        << error.toStdString();

    struct stat after = {};
    ASSERT_EQ(::stat(QFile::encodeName(page).constData(), &after), 0);
    EXPECT_EQ(readAll(page), "a new page that is longer than every earlier one");
    EXPECT_EQ(readAll(link), "a new page that is longer than every earlier one"); // the link still shares it
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"page.htm"});
}

TEST(SaveInPlace, AReadOnlyPageInAClosedFolderIsRefused)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser may write a read-only file";
    }
    QTemporaryDir dir;
    const QString page = dir.filePath("page.htm");
    writeBytes(page, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(page).constData(), 0444), 0);
    ClosedFolder closed(dir.path());
    QString error;
    EXPECT_FALSE(writeDocumentFile(page, "new", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(page), "old");
}

// With the disk full, the old page stays as it was and the reason names the full disk, whether the save
// goes through a new file or, in a closed folder, in place.
TEST(SaveInPlace, AFullDiskLeavesTheOldPageAndSaysWhy)
{
    for (const bool closedFolder : {false, true}) {
        SCOPED_TRACE(closedFolder ? "closed folder" : "open folder");
        TinyDisk disk;
        if (!disk.mounted()) {
            GTEST_SKIP() << "a small file system cannot be mounted here (needs the superuser)";
        }
        const QByteArray old(8 * 1024, 'o');
        const QString page = disk.pageHolding(old);
        const QString folder = QFileInfo(page).absolutePath();
        ASSERT_EQ(readAll(page), old);
        disk.fill();
        ClosedFolder closed(folder);
        if (closedFolder && !closed.closed()) {
            GTEST_SKIP() << "this file system does not let the folder be closed";
        }
        QString error;
        bool partlyWritten = true;
        EXPECT_FALSE(writeDocumentFile(page, QByteArray(64 * 1024, 'n'), &error, {}, &partlyWritten));
        EXPECT_TRUE(error.contains("space", Qt::CaseInsensitive)) << error.toStdString();
        EXPECT_FALSE(partlyWritten);
        EXPECT_EQ(readAll(page), old);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"page.htm"});
    }
}

// Before a page is written over itself a copy of the new text is kept: the hook is asked first, only for a
// write in place, and when it cannot keep the copy the page is not touched.
TEST(SaveInPlace, AWriteInPlaceKeepsACopyFirstOrDoesNotHappen)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("webroot");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString page = folder + "/page.htm";
    writeBytes(page, "old");
    int asked = 0;
    bool keep = true;
    const BeforeInPlace hook = [&](QString* reason) {
        ++asked;
        *reason = "the disk is full";
        return keep;
    };
    QString error;
    ASSERT_TRUE(writeDocumentFile(page, "through a new file", &error, hook));
    EXPECT_EQ(asked, 0);

    ClosedFolder closed(folder);
    if (!closed.closed()) {
        GTEST_SKIP() << "this file system does not let the folder be closed";
    }
    ASSERT_TRUE(writeDocumentFile(page, "in place", &error, hook)) << error.toStdString();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(readAll(page), "in place");

    keep = false;
    EXPECT_FALSE(writeDocumentFile(page, "never written", &error, hook));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(error.contains("the disk is full")) << error.toStdString();
    EXPECT_EQ(readAll(page), "in place");
}

// A process's file size limit stops a write part-way, after room was reserved: as a disk that fails in
// the middle of writing would. For as long as this lives, writes past `bytes` fail instead of ending
// the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_ = {};
    void (*oldSignal_)(int) = nullptr;
};

// A write in place that breaks off part-way has changed the page: the user is told so, never that the
// file on disk was not changed, and that the text is kept to recover.
TEST(SaveInPlace, AWriteInPlaceBrokenOffPartWayIsToldAsSuch)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("webroot");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString page = folder + "/page.htm";
    writeBytes(page, QByteArray(100, 'o'));
    ClosedFolder closed(folder);
    if (!closed.closed()) {
        GTEST_SKIP() << "this file system does not let the folder be closed";
    }
    int kept = 0;
    const BeforeInPlace keepFirst = [&](QString*) {
        ++kept;
        return true;
    };

    QString error;
    bool partlyWritten = false;
    EditorDocument::Saved saved;
    {
        const FileSizeLimit limit(4096);
        EXPECT_FALSE(writeDocumentFile(page, QByteArray(64 * 1024, 'n'), &error, keepFirst, &partlyWritten));
        EditorDocument document;
        saved = document.saveAs(page, QString(64 * 1024, QLatin1Char('m')), keepFirst);
    }
    EXPECT_TRUE(partlyWritten);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(kept, 2);
    EXPECT_NE(readAll(page), QByteArray(100, 'o'));

    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.message.contains("was not changed")) << saved.message.toStdString();
    EXPECT_TRUE(saved.message.contains("partly written")) << saved.message.toStdString();
    EXPECT_TRUE(saved.message.contains("Recover Pages")) << saved.message.toStdString();
}

} // namespace
