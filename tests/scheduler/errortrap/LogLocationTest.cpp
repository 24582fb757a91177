// Where the error log goes: its configured place when that can be written, otherwise the same file name in
// the user's state folder under the program's name, and the report window names the file actually used.

#include "CaseName.h"
#include "FailsafeFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The state folder's sub-folder is named after the program: here, this test executable.
QString programName()
{
    return QCoreApplication::applicationName();
}

// Set in the copy of this test that runs as another user: the folder, not writable there, to configure.
constexpr char ForeignFolderVariable[] = "ZV_TEST_UNWRITABLE_LOG_FOLDER";

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool canCreateFileIn(const QString& folder)
{
    QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
    if (!probe.open(QIODevice::WriteOnly)) {
        return false;
    }
    probe.remove();
    return true;
}

class LogLocation : public FailsafeTest
{
protected:
    void configureLog(const QString& logFile, bool silent = false)
    {
        writeFile(QStringLiteral("zentrova.ini"),
                  QStringLiteral("[ErrorReporting]\nSilentRun=%1\n[LogFile]\nLogFile=%2\n")
                      .arg(silent ? 1 : 0)
                      .arg(logFile)
                      .toUtf8());
    }

    // Reports one failure through the window, answered with Continue; answers the window's support notice.
    QString reportFailure()
    {
        QString notice;
        ReportWindowAnswer answer([&](frmFAILSAFE* w) {
            notice = w->Label1->text();
            w->nsCtrlContinue->click();
        });
        EXPECT_EQ(fsERROR(75, 0, QStringLiteral("Path/File access error")), 0);
        EXPECT_TRUE(answer.answered());
        return notice;
    }

    // The failure's record is in `path` and the notice names that file.
    static void expectRecordIn(const QString& path, const QString& notice)
    {
        const QByteArray log = readAll(path);
        EXPECT_TRUE(log.contains("Error Information")) << path.toStdString();
        EXPECT_TRUE(log.contains("Error No.  75")) << path.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("All errors are also recorded in ") + path + QLatin1Char('.')))
            << notice.toStdString();
    }

    // A log configured in `folder`, which this process cannot write: the record and the notice go to the
    // state folder, and nothing is left in `folder`.
    void expectLogMovesToTheStateFolder(const QString& folder)
    {
        configureLog(QDir(folder).filePath(QStringLiteral("ZVERROR.LOG")));
        const QString notice = reportFailure();
        expectRecordIn(state.filePath(programName() + QStringLiteral("/ZVERROR.LOG")), notice);
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("ZVERROR.LOG"))));
    }
};

TEST_F(LogLocation, AWritableLogStaysWhereItIsConfiguredAndIsNamed)
{
    configureLog(logPath());
    const QString notice = reportFailure();
    expectRecordIn(logPath(), notice);
    EXPECT_FALSE(QFileInfo::exists(state.filePath(programName())));
}

// However long the path, the whole notice shows: the window makes room for it.
TEST_F(LogLocation, ALongLogPathIsShownWhole)
{
    const QString deep = windows.filePath(
        QStringLiteral("a/rather/deeply/nested/folder/where/somebody/keeps/the/error/logs/of/every/program/they/run"));
    ASSERT_TRUE(QDir().mkpath(deep));
    configureLog(QDir(deep).filePath(QStringLiteral("ZVERROR.LOG")));
    bool whole = false;
    ReportWindowAnswer answer([&](frmFAILSAFE* w) {
        const QRect notice = w->Label1->geometry();
        whole = w->Label1->heightForWidth(notice.width()) <= notice.height() && notice.bottom() < w->height();
        w->nsCtrlContinue->click();
    });
    fsERROR(75, 0, QStringLiteral("Path/File access error"));
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(whole);
}

TEST_F(LogLocation, WithoutALogTheNoticeKeepsItsDesignedName)
{
    const QString notice = reportFailure();
    EXPECT_TRUE(notice.contains(QStringLiteral("All errors are also recorded in ZVERROR.LOG.")))
        << notice.toStdString();
    EXPECT_TRUE(QDir(state.path()).isEmpty());
}

// The program installed where its user cannot write: a folder of another user. Run as root, the check runs
// in a copy of this test started as the user "nobody"; run as anyone else, in a folder made read-only.
TEST_F(LogLocation, AProgramFolderTheUserCannotWriteSendsTheLogToTheStateFolder)
{
    const QString foreignFolder = qEnvironmentVariable(ForeignFolderVariable);
    if (!foreignFolder.isEmpty()) {
        // The copy started as another user.
        ASSERT_FALSE(canCreateFileIn(foreignFolder)) << "the folder is writable for " << getuid();
        expectLogMovesToTheStateFolder(foreignFolder);
        return;
    }

    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    if (geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner));
        if (canCreateFileIn(program.path())) {
            GTEST_SKIP() << "this account can write into a read-only folder";
        }
        expectLogMovesToTheStateFolder(program.path());
        QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return;
    }

    // As root: the folder stays root's, readable by all, and a copy of this test runs as "nobody".
    const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
    if (runuser.isEmpty()) {
        GTEST_SKIP() << "runuser is not installed, so no other user can be tried";
    }
    ASSERT_EQ(::chmod(QFile::encodeName(program.path()).constData(), 0755), 0);
    const QString self = QCoreApplication::applicationFilePath();
    QProcess probe;
    probe.start(runuser, {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), self,
                          QStringLiteral("--gtest_list_tests")});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        GTEST_SKIP() << "this test cannot run as the user nobody here (its executable is out of reach): "
                     << probe.readAllStandardError().toStdString();
    }

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ForeignFolderVariable), program.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString filter =
        QStringLiteral("--gtest_filter=LogLocation.AProgramFolderTheUserCannotWriteSendsTheLogToTheStateFolder");
    // runuser keeps the environment apart from HOME, SHELL, USER and LOGNAME.
    child.start(runuser, {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), self, filter});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("SKIPPED"))) << output.toStdString();
    EXPECT_TRUE(QDir(program.path()).isEmpty());
}

struct StateFolderCase
{
    const char* name;
    const char* stateHome;         // nullptr: not set; "<state>": this test's state folder
    const char* expectedUnderHome; // the state folder expected under HOME, or nullptr for "<state>"
};

class StateFolder : public LogLocation, public ::testing::WithParamInterface<StateFolderCase>
{
};

// A log folder that does not exist cannot take the log either; where the state folder is depends on
// XDG_STATE_HOME, which must be an absolute path to count.
TEST_P(StateFolder, TakesTheLogOfAMissingFolder)
{
    const StateFolderCase& c = GetParam();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    if (!c.stateHome) {
        qunsetenv("XDG_STATE_HOME");
    } else if (qstrcmp(c.stateHome, "<state>") != 0) {
        qputenv("XDG_STATE_HOME", c.stateHome);
    }

    const QString missing = windows.filePath(QStringLiteral("no-such-folder"));
    configureLog(QDir(missing).filePath(QStringLiteral("ZVERROR.LOG")), true);
    EXPECT_EQ(fsERROR(53, 0, QStringLiteral("File not found")), 0);
    restoreEnvironment("HOME", savedHome);

    const QString expected =
        (c.expectedUnderHome ? home.filePath(QString::fromLatin1(c.expectedUnderHome)) : state.path()) +
        QLatin1Char('/') + programName() + QStringLiteral("/ZVERROR.LOG");
    EXPECT_TRUE(readAll(expected).contains("Error No.  53")) << expected.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(prompter.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Log, StateFolder,
                         ::testing::Values(StateFolderCase{"xdg_state_home", "<state>", nullptr},
                                           StateFolderCase{"unset_means_local_state", nullptr, ".local/state"},
                                           StateFolderCase{"relative_path_is_ignored", "relative/state",
                                                           ".local/state"}),
                         CaseName());

} // namespace
