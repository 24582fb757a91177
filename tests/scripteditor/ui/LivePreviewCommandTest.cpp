// The View menu's Live Preview on the main window: the browser is chosen as for View and given a private
// page; the page is served from the editing area's text after a pause in typing, untitled or not, under
// its new name after Save As, from the preview root when Preferences names one; failures are told; the
// server goes with the window.

#include "LivePreviewCommand.h"
#include "EditorFixture.h"
#include "EditorTools.h"
#include "MemoryStartupStore.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {

class LivePreviewCommandTest : public EditorFixture
{
protected:
    LivePreviewCommandTest()
    {
        QDir(dir.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime()));
    }
    ~LivePreviewCommandTest() override { qputenv("XDG_RUNTIME_DIR", savedRuntime_); }

    QString runtime() const { return dir.filePath(QStringLiteral("run")); }

    LivePreviewCommand* command() const { return form->tools()->livePreviewCommand(); }
    SharedPreviewPage shown() const { return command()->preview().page(); }

    // What a browser would get for the page's own address.
    QByteArray served()
    {
        const PreviewServer& server = command()->preview().server();
        const QUrl address = command()->preview().pageAddress();
        return server.site()
            .answer(
                {"GET", "127.0.0.1:" + QByteArray::number(server.port()), address.path(QUrl::FullyEncoded).toLatin1()})
            .body;
    }

    void runLivePreview() { form->action(QStringLiteral("mnulivepreview"))->trigger(); }

    InstalledStore installed{&store};
    MemoryStartupStore store;

private:
    QByteArray savedRuntime_;
};

TEST_F(LivePreviewCommandTest, TheBrowserGetsAPrivatePageThatLeadsToThePreview)
{
    open(writeFile(QStringLiteral("page.html"), "<p>saved</p>"));
    runLivePreview();
    ASSERT_EQ(dialogs.urls.size(), 1);
    EXPECT_TRUE(dialogs.notices.isEmpty()) << dialogs.notices.join(u'\n').toStdString();
    const QUrl given = dialogs.urls.first();
    ASSERT_TRUE(given.isLocalFile());
    EXPECT_EQ(QFileInfo(given.toLocalFile()).absolutePath(), runtime() + QStringLiteral("/scriptel"));
    QFile page(given.toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QUrl address = command()->preview().pageAddress();
    EXPECT_TRUE(page.readAll().contains(address.toEncoded()));
    EXPECT_EQ(address.host(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(address.path().endsWith(QStringLiteral("/page.html")));
    // The secret is in the private page only, not in what the browser was handed.
    EXPECT_FALSE(given.toString().contains(address.path().section(u'/', 1, 1)));
    EXPECT_TRUE(served().contains("<p>saved</p>"));
    EXPECT_FALSE(form->isModified());
}

TEST_F(LivePreviewCommandTest, TypingReachesThePreviewAfterAPauseWithoutASave)
{
    const QString file = writeFile(QStringLiteral("page.html"), "<p>saved</p>");
    open(file);
    runLivePreview();
    select(3, 3);
    type(QStringLiteral("typed "));
    // Each key only restarts the pause; the text goes over when it ends.
    EXPECT_FALSE(served().contains("typed"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return served().contains("<p>typed saved</p>"); }, 5000));
    EXPECT_EQ(readFile(file), "<p>saved</p>");
    EXPECT_TRUE(form->isModified());
    EXPECT_EQ(dialogs.urls.size(), 1); // the browser reloads; it is not opened again
}

TEST_F(LivePreviewCommandTest, AnUntitledPageIsServedAloneAndFollowsItsNewName)
{
    type(QStringLiteral("<p>new page</p>"));
    runLivePreview();
    EXPECT_EQ(shown()->sitePath(), QStringLiteral("/Untitled.htm"));
    EXPECT_TRUE(shown()->isUntitled());
    EXPECT_TRUE(served().contains("<p>new page</p>"));
    EXPECT_TRUE(dialogs.notices.isEmpty());

    dialogs.files = {dir.filePath(QStringLiteral("named.shtml"))};
    form->mnusaveas_Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown()->sitePath() == QStringLiteral("/named.shtml"); }, 5000));
    EXPECT_FALSE(shown()->isUntitled());
}

TEST_F(LivePreviewCommandTest, ThePreviewRootHoldsTheSiteWhenItHoldsThePage)
{
    QDir(dir.path()).mkpath(QStringLiteral("sub"));
    const QString file = writeFile(QStringLiteral("sub/page.html"), "x");
    open(file);
    store.values.insert(QStringLiteral("PreviewRoot"), dir.path());
    runLivePreview();
    EXPECT_EQ(shown()->sitePath(), QStringLiteral("/sub/page.html"));
    EXPECT_TRUE(command()->preview().pageAddress().path().endsWith(QStringLiteral("/sub/page.html")));

    // A root that does not hold the page: the page's own folder is the site.
    store.values.insert(QStringLiteral("PreviewRoot"), runtime());
    runLivePreview();
    EXPECT_EQ(shown()->sitePath(), QStringLiteral("/page.html"));
}

TEST_F(LivePreviewCommandTest, NoBrowserIsToldAsForView)
{
    const QString file = writeFile(QStringLiteral("page.html"), "x");
    open(file);
    dialogs.urlResult = false;
    form->action(QStringLiteral("mnuviewnet"))->trigger();
    runLivePreview();
    ASSERT_EQ(dialogs.notices.size(), 2);
    EXPECT_TRUE(dialogs.notices.at(0).startsWith(
        QStringLiteral("No web browser could be started to show \"%1\".").arg(QFileInfo(file).absoluteFilePath())));
    EXPECT_EQ(dialogs.notices.at(1), dialogs.notices.at(0));
}

TEST_F(LivePreviewCommandTest, APageThatCannotBeWrittenPrivatelyIsTold)
{
    // No runtime folder, and the cache folder is a file.
    qunsetenv("XDG_RUNTIME_DIR");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(writeFile(QStringLiteral("not-a-folder"), "")));
    runLivePreview();
    qputenv("XDG_CACHE_HOME", savedCache);
    EXPECT_TRUE(dialogs.urls.isEmpty());
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices.first().startsWith(QStringLiteral("The Live Preview could not be shown.\n")));
}

TEST_F(LivePreviewCommandTest, TheServerGoesWithTheWindow)
{
    runLivePreview();
    const quint16 port = command()->preview().server().port();
    ASSERT_NE(port, 0);
    const QString page = dialogs.urls.value(0).toLocalFile();
    EXPECT_TRUE(QFile::exists(page));
    form.reset();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(socket.waitForConnected(2000));
    EXPECT_FALSE(QFile::exists(page));
}

} // namespace
