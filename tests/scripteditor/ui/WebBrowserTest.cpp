// The web browser is the desktop's handler for web addresses, then x-www-browser, then $BROWSER; View and
// Help reach a real (scratch) browser through it, and say so when there is none.

#include "WebBrowser.h"
#include "EditorTools.h"
#include "FakeDocumentHost.h"
#include "ScriptedEditorDialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A desktop of its own: scratch data and configuration folders, and a browser that writes down the
// address it was given.
class ScratchDesktop
{
public:
    // Builds the folders, the browser script and the environment that points at them. No
    // association exists yet; a test that wants the desktop to have a browser calls
    // associateWebAddresses().
    ScratchDesktop()
    {
        QDir().mkpath(dir.filePath("data/applications"));
        QDir().mkpath(dir.filePath("config"));
        // This folder stays empty and serves as both system search paths below, so the machine's
        // own associations do not leak into the lookup.
        QDir().mkpath(dir.filePath("system"));
        // The space in the name makes the quoting in the Exec line matter: unquoted, the path
        // would fall apart into two arguments.
        browser = dir.filePath("scratch browser.sh");
        // printf repeats its format for each argument, so every argument ends up on a line of its
        // own. The script finds its output file through RECEIVED, so it has to be started with
        // this environment.
        write(browser, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$RECEIVED\"\n");
        QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        received = dir.filePath("received");
        environment.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
        environment.insert("HOME", dir.path());
        environment.insert("XDG_DATA_HOME", dir.filePath("data"));
        environment.insert("XDG_DATA_DIRS", dir.filePath("system"));
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        environment.insert("XDG_CONFIG_DIRS", dir.filePath("system"));
        environment.insert("RECEIVED", received);
    }

    void associateWebAddresses()
    {
        write(dir.filePath("data/applications/scratch-browser.desktop"),
              "[Desktop Entry]\nType=Application\nName=Scratch Browser\nExec=\"" + browser.toUtf8() +
                  "\" --new-window %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
        write(dir.filePath("config/mimeapps.list"), "[Default Applications]\n"
                                                    "x-scheme-handler/http=scratch-browser.desktop\n"
                                                    "x-scheme-handler/https=scratch-browser.desktop\n");
    }

    // What the browser received, one argument a line; waits for it to run.
    QStringList receivedArguments() const
    {
        // The browser is a process of its own, so its file appears some time after the call that
        // started it. A missing file has size 0 and is waited for just like an empty one, for up
        // to 5 seconds.
        const bool ran = QTest::qWaitFor([this] { return QFileInfo(received).size() > 0; }, 5000);
        QFile file(received);
        if (!ran || !file.open(QIODevice::ReadOnly)) {
            return {};
        }
        // The last line's newline would otherwise leave an empty entry at the end; an empty
        // argument would vanish in the same way.
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // A failed ASSERT leaves only this function and the caller goes on. The file is closed on
    // return, so the bytes are on disk before anything reads them.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;
    QString browser;
    QString received;
    QProcessEnvironment environment;
};

// The scripted dialogs, but with the real way to the browser.
class BrowserDialogs : public ScriptedEditorDialogs
{
public:
    // Takes a copy of the environment, so later changes to the desktop's environment do not reach
    // this object.
    explicit BrowserDialogs(const QProcessEnvironment& environment) : environment_(environment) {}
    bool openUrl(const QUrl& url) override
    {
        // Recorded before the attempt, so the address is noted even when no browser starts.
        urls.append(url);
        return openInWebBrowser(url, environment_);
    }

private:
    QProcessEnvironment environment_;
};

TEST(WebBrowser, DesktopExecLinesTakeTheAddress)
{
    // The space tells the two forms of the address apart: as a URL it becomes my%20pages, as a
    // path for %F it stays a plain space inside one argument.
    const QUrl page = QUrl::fromLocalFile("/srv/my pages/home.htm");
    const struct
    {
        const char* name;
        QString exec;
        QStringList arguments;
    } rows[] = {
        {"%u", "firefox %u", {"firefox", "file:///srv/my%20pages/home.htm"}},
        {"%F takes the path", "browser --x %F", {"browser", "--x", "/srv/my pages/home.htm"}},
        {"no field code", "browser", {"browser", "file:///srv/my%20pages/home.htm"}},
        {"quoted program, dropped codes",
         "\"/opt/my browser/run\" %i %c %U",
         {"/opt/my browser/run", "file:///srv/my%20pages/home.htm"}},
        {"escapes and %%", "\"a \\\"b\\\"\" 100%% %u", {"a \"b\"", "100%", "file:///srv/my%20pages/home.htm"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(desktopExecArguments(row.exec, page), row.arguments);
    }
}

TEST(WebBrowser, TheHandlerForWebAddressesComesFirstThenBrowserVariable)
{
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty()) {
        GTEST_SKIP() << "xdg-mime (xdg-utils) is not installed";
    }
    ScratchDesktop desktop;
    const QUrl page = QUrl::fromLocalFile(desktop.dir.filePath("page.htm"));
    // Two commands separated by a colon. The first has its %s replaced by the address, the second
    // has no %s and gets the address appended, giving lynx -dump page and then w3m page.
    desktop.environment.insert("BROWSER", "lynx -dump %s:w3m");
    QList<BrowserCommand> commands = webBrowserCommands(page, desktop.environment);
    // A system-wide x-www-browser would stand in the list as well. It is taken out so that the
    // exact comparison below holds on machines with and without one.
    if (!QStandardPaths::findExecutable("x-www-browser", {"/usr/local/bin", "/usr/bin", "/bin"}).isEmpty()) {
        commands.removeIf([](const BrowserCommand& c) { return c.program.endsWith("x-www-browser"); });
    }
    EXPECT_EQ(commands, (QList<BrowserCommand>{{"lynx", {"-dump", page.toString()}}, {"w3m", {page.toString()}}}));

    desktop.associateWebAddresses();
    commands = webBrowserCommands(page, desktop.environment);
    ASSERT_FALSE(commands.isEmpty());
    // Only the first command is compared: BROWSER is still set, and what follows the handler
    // depends on the machine.
    EXPECT_EQ(commands.first(), (BrowserCommand{desktop.browser, {"--new-window", page.toString()}}));
}

// Each test gets a fresh desktop without an association and a fresh host.
class BrowserViewers : public ::testing::Test
{
protected:
    ScratchDesktop desktop;
    FakeDocumentHost host;
};

TEST_F(BrowserViewers, ViewAndHelpReachTheDesktopsBrowser)
{
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty()) {
        GTEST_SKIP() << "xdg-mime (xdg-utils) is not installed";
    }
    desktop.associateWebAddresses();
    BrowserDialogs dialogs(desktop.environment);
    EditorTools tools(host);

    // The space in the name has to arrive percent-encoded and within a single argument.
    host.path = desktop.dir.filePath("my page.htm");
    ScratchDesktop::write(host.path, "<P>page</P>");
    tools.viewUsingNetscape();
    EXPECT_EQ(desktop.receivedArguments(),
              (QStringList{"--new-window", QUrl::fromLocalFile(host.path).toString(QUrl::FullyEncoded)}));
    EXPECT_TRUE(dialogs.notices.isEmpty());

    // Without this the wait in receivedArguments() would end at once on the file left by the first
    // view.
    QFile::remove(desktop.received);
    const QString help = desktop.dir.filePath("scriptel-help.html");
    ScratchDesktop::write(help, "<html></html>");
    tools.setHelpFile(help);
    tools.help();
    const QStringList got = desktop.receivedArguments();
    // Stops here if the count is wrong, since got[1] is read next.
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[1].endsWith("scriptel-help.html#context10")) << got[1].toStdString();
    EXPECT_TRUE(dialogs.notices.isEmpty());
}

TEST_F(BrowserViewers, WithoutABrowserViewAndHelpSaySo)
{
    // Such a browser would be started in place of the missing handler, and the notice expected
    // below would not appear.
    if (!QStandardPaths::findExecutable("x-www-browser", {"/usr/local/bin", "/usr/bin", "/bin"}).isEmpty()) {
        GTEST_SKIP() << "this machine has a system-wide x-www-browser";
    }
    BrowserDialogs dialogs(desktop.environment);
    EditorTools tools(host);
    host.path = desktop.dir.filePath("page.htm");
    ScratchDesktop::write(host.path, "x");
    tools.viewUsingNetscape();
    const QString hint =
        "Choose a default web browser for your desktop, or name one in the BROWSER environment variable.";
    EXPECT_EQ(dialogs.notices, QStringList{"No web browser could be started to show \"" + host.path + "\".\n" + hint});

    // A BROWSER that names no program that exists does not count as started.
    dialogs.notices.clear();
    desktop.environment.insert("BROWSER", "no-such-browser-here");
    // A second dialogs object is needed because the first copied the environment before BROWSER
    // was set. The notice is then expected in this one.
    BrowserDialogs named(desktop.environment);
    tools.viewUsingNetscape();
    EXPECT_EQ(named.notices.size(), 1);
    // The scratch browser was never associated here, so its output file must not exist.
    EXPECT_FALSE(QFileInfo::exists(desktop.received));
}

} // namespace
