/*
 * Checks how the editor hands its document to an outside viewer, to the web browser and to the
 * help page. EditorTools works on a fake document host and reports through scripted dialogs, which
 * record programs, addresses and notices and answer with results set by the test. Viewing saves
 * the document first and then passes on its path, so several tests look at the order of the two
 * steps. The last test swaps in dialogs that really start a program, to see what arrives on the
 * other side.
 */
#include "EditorTools.h"
#include "FakeDocumentHost.h"
#include "ScriptedEditorDialogs.h"
#include "preview1.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

namespace {

// What the path field holds when the dialog first opens. It is also used as a path that is refused
// as not found.
const QString kInitialViewerPath = QStringLiteral("c:\\program files\\quick view plus\\program\\qvp32.exe");

class ViewersTest : public ::testing::Test
{
protected:
    // Goes through the real command, so the document is saved, or Save As is asked for, before the
    // dialog comes back. Later calls reuse the same window.
    preview1* openViewer()
    {
        tools.viewUsingQuickViewPlus();
        return tools.viewerWindow();
    }

    // Creates the folders on the way as well, so a name such as "my pages/home page.htm" works at
    // once. The file is closed when the function returns, so its content can be read from then on.
    QString makeFile(const QString& relative, const QByteArray& content = "x")
    {
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir folder;
    ScriptedEditorDialogs dialogs;
    FakeDocumentHost host;
    // Declared last because it is built on the host, which must exist before it and outlive it.
    EditorTools tools{host};
};

TEST_F(ViewersTest, TheViewerDialogRefusesAMissingPathAndStaysOpen)
{
    host.path = makeFile(QStringLiteral("page.htm"));
    preview1* p = openViewer();
    EXPECT_EQ(p->Text1->text(), kInitialViewerPath);
    const struct
    {
        const char* name;
        QString path;
        QString message;
    } rows[] = {
        {"empty", "", "You haven't given a path"},
        {"no such file", folder.filePath("qvp32.exe"), "Path not found. Give the right path"},
        {"a folder is not a program", folder.path(), "Path not found. Give the right path"},
        {"the initial Windows path", kInitialViewerPath, "Path not found. Give the right path"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.notices.clear();
        p->Text1->setText(row.path);
        p->Command1->click();
        EXPECT_EQ(dialogs.notices, QStringList{row.message});
        EXPECT_TRUE(p->isVisible());
    }
    // Looked at after the loop, so it covers the four refused paths together.
    EXPECT_TRUE(dialogs.programs.isEmpty());
}

TEST_F(ViewersTest, TheViewerGetsTheSavedDocumentAsOneArgument)
{
    const QString viewer = makeFile(QStringLiteral("quick view plus/qvp.sh"));
    host.path = makeFile(QStringLiteral("my pages/home page.htm"));
    // Starts at -1 so that a hook that is never called fails the check below. A 0 means that the
    // save took place before any program was started.
    int programsAtSave = -1;
    host.beforeSave = [&] { programsAtSave = int(dialogs.programs.size()); };

    preview1* p = openViewer();
    // The save belongs to opening the dialog, not to its button: it is counted here, before a
    // viewer path has even been typed.
    EXPECT_EQ(host.saves, 1);
    EXPECT_EQ(programsAtSave, 0);
    p->Text1->setText(viewer);
    p->Command1->click();

    ASSERT_EQ(dialogs.programs.size(), 1);
    EXPECT_EQ(dialogs.programs[0].first, viewer);
    // The list has one entry although the path has blanks in both folder and file name; split at
    // the blanks it would have several.
    EXPECT_EQ(dialogs.programs[0].second, QStringList{host.path});
    EXPECT_FALSE(p->isVisible());
    EXPECT_TRUE(dialogs.notices.isEmpty());

    // The typed path is still there next time.
    openViewer();
    EXPECT_EQ(p->Text1->text(), viewer);
}

TEST_F(ViewersTest, AViewerThatCannotBeStartedIsReported)
{
    const QString viewer = makeFile(QStringLiteral("qvp32.exe"));
    host.path = makeFile(QStringLiteral("page.htm"));
    // Makes the scripted start report failure. The viewer file does exist, so the path check
    // passes and the failure comes from the start itself.
    dialogs.programResult = false;
    preview1* p = openViewer();
    p->Text1->setText(viewer);
    p->Command1->click();
    EXPECT_EQ(dialogs.notices,
              QStringList{QStringLiteral("Quick View Plus could not be started from \"%1\".").arg(viewer)});
    EXPECT_TRUE(p->isVisible());
}

TEST_F(ViewersTest, AnUntitledDocumentAsksForSaveAsAndACancelHandsOverTheUntitledName)
{
    const QString viewer = makeFile(QStringLiteral("qvp32.exe"));
    // An empty file name stands for a cancelled dialog. The cancel does not stop the command: the
    // viewer dialog still opens, and the document goes out under its untitled name.
    dialogs.files = {QString()}; // Save As cancelled
    preview1* p = openViewer();
    EXPECT_EQ(dialogs.fileChoices.size(), 1);
    p->Text1->setText(viewer);
    p->Command1->click();
    ASSERT_EQ(dialogs.programs.size(), 1);
    EXPECT_EQ(dialogs.programs[0].second, QStringList{QStringLiteral("Untitled.htm")});

    dialogs.files = {QString()};
    tools.viewUsingNetscape();
    EXPECT_EQ(dialogs.fileChoices.size(), 2);
    ASSERT_EQ(dialogs.urls.size(), 1);
    // The viewer gets the bare name, but a browser address needs a full path, so the name is taken
    // relative to the current folder: in /work it becomes /work/Untitled.htm.
    EXPECT_EQ(dialogs.urls[0], QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("Untitled.htm"))));
}

TEST_F(ViewersTest, ViewUsingNetscapeSavesThenOpensTheDocumentInTheBrowser)
{
    host.path = makeFile(QStringLiteral("my pages/home page.htm"));
    int urlsAtSave = -1;
    host.beforeSave = [&] { urlsAtSave = int(dialogs.urls.size()); };
    tools.viewUsingNetscape();
    EXPECT_EQ(host.saves, 1);
    EXPECT_EQ(urlsAtSave, 0);
    EXPECT_EQ(dialogs.urls, QList<QUrl>{QUrl::fromLocalFile(host.path)});
    EXPECT_TRUE(dialogs.notices.isEmpty());

    // From here the scripted browser start fails, so the same command has to end in a notice
    // naming the document.
    dialogs.urlResult = false;
    tools.viewUsingNetscape();
    EXPECT_EQ(dialogs.notices,
              QStringList{QStringLiteral("No web browser could be started to show \"%1\".\nChoose a default web "
                                         "browser for your desktop, or name one in the BROWSER environment variable.")
                              .arg(host.path)});
}

TEST_F(ViewersTest, HelpOpensTheShippedPageAtItsTopic)
{
    // The build supplies this path and that of the source page as string literals, which
    // QStringLiteral needs.
    const QString shipped = QStringLiteral(SCRIPTEL_BUILT_HELP_PAGE);
    QFile page(shipped);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << "no help page beside the built program: " << shipped.toStdString();
    const QByteArray html = page.readAll();
    // The address opened below ends in #context10. Without an element of that id the browser would
    // show the page but not go to the topic.
    EXPECT_TRUE(html.contains("id=\"context10\""));
    QFile source(QStringLiteral(SCRIPTEL_HELP_SOURCE));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(html, source.readAll()) << "the page beside the built program is out of date";

    tools.setHelpFile(shipped);
    tools.help();
    QUrl expected = QUrl::fromLocalFile(QFileInfo(shipped).absoluteFilePath());
    expected.setFragment(QStringLiteral("context10"));
    EXPECT_EQ(dialogs.urls, QList<QUrl>{expected});
    EXPECT_TRUE(dialogs.notices.isEmpty());

    dialogs.urlResult = false;
    tools.help();
    EXPECT_EQ(dialogs.notices, QStringList{QStringLiteral(
                                   "No web browser could be started to show the help page.\nChoose a default web "
                                   "browser for your desktop, or name one in the BROWSER environment variable.")});
}

TEST_F(ViewersTest, MissingHelpPageIsReported)
{
    const QString missing = folder.filePath(QStringLiteral("scriptel-help.html"));
    tools.setHelpFile(missing);
    tools.help();
    // The file is looked for before the browser is asked, so a missing page leads to the notice
    // and no address is opened.
    EXPECT_TRUE(dialogs.urls.isEmpty());
    EXPECT_EQ(dialogs.notices, QStringList{QStringLiteral("The help page \"%1\" was not found.").arg(missing)});
}

// Scripted dialogs that start programs for real, so a real viewer can be watched.
class RealProgramStarts : public ScriptedEditorDialogs
{
public:
    // Records the call as the base class's tests expect, then passes it on to the real
    // implementation and returns its result.
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        programs.append({program, arguments});
        // While this object is installed, editorDialogs() leads back to it, and the call below
        // would run into itself without end.
        setEditorDialogs(nullptr); // the program's own implementation
        const bool started = editorDialogs().startProgram(program, arguments);
        // Put back before returning, so that a notice about the result is still recorded here and
        // does not open a real message box.
        setEditorDialogs(this);
        return started;
    }
};

TEST(RealViewer, ARealViewerReceivesADocumentPathWithBlanksAsOneArgument)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString report = folder.filePath(QStringLiteral("arguments.txt"));
    // A stand-in viewer that writes each argument it gets on its own line, then renames the report into
    // place so the test never reads it half written.
    const QString viewer = folder.filePath(QStringLiteral("quick view plus/qvp32.sh"));
    QDir().mkpath(QFileInfo(viewer).absolutePath());
    {
        QFile script(viewer);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The quoted "$@" keeps the arguments as they were passed, so the number of lines in the
        // report is the number of arguments received.
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + report.toUtf8() +
                     ".part'\nmv '" + report.toUtf8() + ".part' '" + report.toUtf8() + "'\n");
        script.close();
        // The script is started directly as a program, so it needs the execute permission.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Blanks, a semicolon and $(x) would be split or expanded by a shell. The name arrives
    // unchanged only if the path is passed on as a plain argument.
    const QString document = folder.filePath(QStringLiteral("my site/home page; $(x).htm"));
    QDir().mkpath(QFileInfo(document).absolutePath());
    QFile(document).open(QIODevice::WriteOnly);

    RealProgramStarts dialogs;
    FakeDocumentHost host;
    host.path = document;
    EditorTools tools(host);
    tools.viewUsingQuickViewPlus();
    preview1* p = tools.viewerWindow();
    p->Text1->setText(viewer);
    p->Command1->click();
    EXPECT_TRUE(dialogs.notices.isEmpty());

    // The viewer runs as a separate process and may finish after the click has returned. The wait
    // ends as soon as the report appears and gives up after 20 seconds.
    const QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(report) && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    QFile written(report);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the viewer did not run";
    // Exactly one line is expected; a path broken at its blanks would fill several.
    EXPECT_EQ(QString::fromUtf8(written.readAll()), document + "\n");
}

} // namespace
