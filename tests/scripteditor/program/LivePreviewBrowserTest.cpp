// The Live Preview end to end: the real scriptel on a virtual display, keys sent with xdotool, and Debian's
// headless Chromium showing the preview. The browser the editor starts is the desktop's handler for web
// addresses, here a recorder that notes what it was given and leaves a child running as a browser would.
//
// It shows: the browser is given a private page, never the address with its secret; the server listens on
// 127.0.0.1 only; typed text reaches the browser without a save, and the page keeps its scroll position
// although its own script throws; a change on disk to an included file reaches it too; the port closes
// when the editor ends, by Exit or by SIGTERM, while the browser it started runs on. A screenshot of the
// .shtml page with its header include is left beside the test.

#include "HeadlessBrowser.h"
#include "ListeningSockets.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray kPage = R"(<!DOCTYPE html>
<html><head><title>Live Preview</title><link rel="stylesheet" href="style.css"></head>
<body>
<!--#include virtual="/inc/header.html" -->
<script>throw new Error("the page's own script fails");</script>
<p>This is <!--#echo var="DOCUMENT_URI" -->, its header changed on <!--#config timefmt="%d %B %Y" --><!--#flastmod virtual="/inc/header.html" -->.</p>
<div style="height: 3000px">Scroll down.</div>
<p id="end">The end.</p>
</body></html>
)";

mode_t modeOf(const QString& path)
{
    struct stat info = {};
    lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    file.close();
    if (permissions) {
        file.setPermissions(permissions);
    }
}

bool portRefuses(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return !socket.waitForConnected(2000);
}

// Whether any process's command line holds the text.
bool anyCommandLineHolds(const QByteArray& text)
{
    const QStringList processes = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : processes) {
        if (readAll(u"/proc/%1/cmdline"_s.arg(pid)).contains(text)) {
            return true;
        }
    }
    return false;
}

class LivePreviewInABrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xdg-mime", "ss"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                GTEST_SKIP() << tool << " is missing; scripts/install-deps.sh installs it";
            }
        }
        if (HeadlessBrowser::program().isEmpty()) {
            GTEST_SKIP() << "no headless Chromium; scripts/install-deps.sh installs chromium-headless-shell";
        }
        startDisplay();
        prepareHome();
    }

    void TearDown() override
    {
        if (editor.state() != QProcess::NotRunning) {
            editor.kill();
            editor.waitForFinished(5000);
        }
        const qint64 child = readAll(path("browser-child")).trimmed().toLongLong();
        if (child > 0) {
            kill(pid_t(child), SIGKILL);
        }
        display.kill();
        display.waitForFinished(5000);
    }

    QString path(const QString& relative) const { return scratch.filePath(relative); }

    // A virtual display of our own; its number comes back on Xvfb's output.
    void startDisplay()
    {
        display.start(u"Xvfb"_s,
                      {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s, u"tcp"_s});
        ASSERT_TRUE(display.waitForStarted(10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return display.canReadLine() || display.waitForReadyRead(100); }, 20000));
        displayName = u":"_s + QString::fromLatin1(display.readLine().trimmed());
    }

    // The editor's own home: no introduction screen, no ready-made text, and a desktop whose handler for
    // web addresses is the recorder.
    void prepareHome()
    {
        writeFile(path(u"config/Scriptel/Scriptel.conf"_s),
                  "[Startup]\nExistance=1\nShowIntro=0\nReadyText=0\nMaximized=0\n");
        writeFile(path(u"config/mimeapps.list"_s),
                  "[Default Applications]\nx-scheme-handler/https=test-browser.desktop\n"
                  "x-scheme-handler/http=test-browser.desktop\n");
        writeFile(path(u"data/applications/test-browser.desktop"_s),
                  "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" +
                      QFile::encodeName(path(u"record-browser"_s)) + " %u\n");
        writeFile(path(u"record-browser"_s),
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + QFile::encodeName(path(u"browser-args"_s)) +
                      "'\nsleep 300 &\necho $! > '" + QFile::encodeName(path(u"browser-child"_s)) + "'\n",
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(path(u"run"_s));
        QFile::setPermissions(path(u"run"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(path(u"home"_s));
        writeFile(path(u"site/page.shtml"_s), kPage);
        writeFile(path(u"site/style.css"_s), "h1 { color: #204080; font-family: sans-serif; }\n");
        writeFile(path(u"site/inc/header.html"_s), "<h1>Header one</h1>\n");
    }

    void startEditor()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"QT_QPA_PLATFORM"_s);
        environment.insert(u"DISPLAY"_s, displayName);
        environment.insert(u"HOME"_s, path(u"home"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, path(u"config"_s));
        environment.insert(u"XDG_DATA_HOME"_s, path(u"data"_s));
        environment.insert(u"XDG_STATE_HOME"_s, path(u"state"_s));
        environment.insert(u"XDG_CACHE_HOME"_s, path(u"cache"_s));
        environment.insert(u"XDG_RUNTIME_DIR"_s, path(u"run"_s));
        environment.remove(u"BROWSER"_s);
        editor.setProcessEnvironment(environment);
        editor.setProcessChannelMode(QProcess::ForwardedChannels);
        editor.start(QString::fromUtf8(SCRIPTEL_PROGRAM), {path(u"site/page.shtml"_s)});
        ASSERT_TRUE(editor.waitForStarted(10000));
        mainWindow = windowNamed(u"^Scriptel 1\\.0 - .*page\\.shtml$"_s);
        ASSERT_FALSE(mainWindow.isEmpty()) << "the editor showed no window";
    }

    QByteArray xdotool(const QStringList& arguments, int timeoutMs = 30000)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, displayName);
        tool.setProcessEnvironment(environment);
        tool.start(u"xdotool"_s, arguments);
        if (!tool.waitForFinished(timeoutMs)) {
            tool.kill();
            tool.waitForFinished(1000);
        }
        return tool.readAllStandardOutput();
    }

    QString windowNamed(const QString& pattern)
    {
        return QString::fromLatin1(
                   xdotool({u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--name"_s, pattern}).split('\n').first())
            .trimmed();
    }

    void focus(const QString& window)
    {
        xdotool({u"windowfocus"_s, u"--sync"_s, window});
        QTest::qWait(300);
    }

    // The Live Preview command by its shortcut; answers what the browser was given.
    QStringList pressLivePreview()
    {
        QFile::remove(path(u"browser-args"_s));
        focus(mainWindow);
        xdotool({u"key"_s, u"F5"_s});
        if (!QTest::qWaitFor([&] { return QFile::exists(path(u"browser-args"_s)); }, 30000)) {
            return {};
        }
        QTest::qWait(200);
        return QString::fromUtf8(readAll(path(u"browser-args"_s))).split(u'\n', Qt::SkipEmptyParts);
    }

    // The address a forwarding page leads to.
    static QUrl forwardedAddress(const QString& page)
    {
        const QRegularExpressionMatch match =
            QRegularExpression(u"url=([^\"]+)\""_s).match(QString::fromUtf8(readAll(page)));
        return match.hasMatch() ? QUrl(match.captured(1)) : QUrl();
    }

    QTemporaryDir scratch;
    QProcess display;
    QString displayName;
    QProcess editor;
    QString mainWindow;
};

TEST_F(LivePreviewInABrowser, ShowsTypedTextAndChangedIncludesAndClosesItsPortWhenTheEditorEnds)
{
    startEditor();

    // The browser gets one private page, not the address.
    const QStringList given = pressLivePreview();
    ASSERT_EQ(given.size(), 1) << given.join(u' ').toStdString();
    const QUrl forwarding(given.first());
    ASSERT_TRUE(forwarding.isLocalFile()) << given.first().toStdString();
    const QString page = forwarding.toLocalFile();
    EXPECT_EQ(QFileInfo(page).absolutePath(), path(u"run/scriptel"_s));
    EXPECT_EQ(modeOf(page), 0600u);
    EXPECT_EQ(modeOf(path(u"run/scriptel"_s)), 0700u);
    const QUrl address = forwardedAddress(page);
    ASSERT_EQ(address.host(), u"127.0.0.1"_s);
    const quint16 port = quint16(address.port());
    const QByteArray secret = address.path().section(u'/', 1, 1).toLatin1();
    EXPECT_EQ(secret.size(), 32);
    EXPECT_EQ(address.path(), u"/%1/page.shtml"_s.arg(QString::fromLatin1(secret)));
    EXPECT_FALSE(anyCommandLineHolds(secret)) << "the secret is on a command line";
    EXPECT_EQ(listeningAddresses(port), QStringList{u"127.0.0.1:%1"_s.arg(port)});

    HeadlessBrowser browser;
    QString error;
    ASSERT_TRUE(browser.start(&error, 900, 600)) << error.toStdString();
    ASSERT_TRUE(browser.navigate(forwarding));
    ASSERT_TRUE(browser.waitUntil(u"location.href.startsWith('%1') && document.readyState === 'complete' && "
                                  u"document.body.innerText.includes('Header one')"_s.arg(address.toString()),
                                  20000))
        << browser.evaluate(u"location.href + ' ' + document.documentElement.outerHTML"_s).toString().toStdString();
    EXPECT_FALSE(anyCommandLineHolds(secret)) << "the secret is on a command line";

    // Typed at the end of the page, scrolled down, without a save.
    browser.evaluate(u"window.scrollTo(0, 1200); window.before = true"_s);
    focus(mainWindow);
    xdotool({u"key"_s, u"ctrl+End"_s});
    QElapsedTimer typed;
    xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"<p>live words</p>"_s});
    typed.start();
    EXPECT_TRUE(browser.waitUntil(u"!window.before && document.body.innerText.includes('live words')"_s, 10000))
        << browser.evaluate(u"document.body.innerText"_s).toString().toStdString();
    std::cout << "typed text in the browser " << typed.elapsed() << " ms after the last key" << std::endl;
    EXPECT_TRUE(browser.waitUntil(u"window.scrollY === 1200"_s, 5000))
        << "scrolled to " << browser.evaluate(u"window.scrollY"_s).toDouble();
    EXPECT_EQ(readAll(path(u"site/page.shtml"_s)), kPage) << "the page was saved";

    // The included file changed on disk.
    browser.evaluate(u"window.before = true"_s);
    QElapsedTimer changed;
    changed.start();
    writeFile(path(u"site/inc/header.html"_s), "<h1>Header two</h1>\n");
    EXPECT_TRUE(browser.waitUntil(u"!window.before && document.body.innerText.includes('Header two') && "
                                  u"document.body.innerText.includes('live words')"_s,
                                  10000));
    std::cout << "changed include in the browser " << changed.elapsed() << " ms after the write" << std::endl;

    // Back at the top once the page has loaded (and has put its scroll position back).
    EXPECT_TRUE(browser.waitUntil(u"document.readyState === 'complete' && window.scrollY === 1200"_s, 5000));
    browser.evaluate(u"window.scrollTo(0, 0)"_s);
    EXPECT_TRUE(browser.waitUntil(u"window.scrollY === 0"_s, 5000));
    const QByteArray picture = browser.screenshot();
    EXPECT_TRUE(picture.startsWith("\x89PNG"));
    const QString shot = QString::fromUtf8(SCREENSHOT_PATH);
    writeFile(shot, picture);
    std::cout << "screenshot of the preview: " << shot.toStdString() << std::endl;

    // Exit: the page is modified, so the save question comes; No ends the program.
    xdotool({u"key"_s, u"ctrl+F4"_s});
    const QString question = windowNamed(u"^Scriptel$"_s);
    ASSERT_FALSE(question.isEmpty()) << "no save question";
    focus(question);
    xdotool({u"key"_s, u"alt+n"_s});
    ASSERT_TRUE(editor.waitForFinished(20000)) << "the editor did not end";
    EXPECT_TRUE(portRefuses(port));
    EXPECT_TRUE(listeningAddresses(port).isEmpty());
    const qint64 child = readAll(path(u"browser-child"_s)).trimmed().toLongLong();
    EXPECT_EQ(kill(pid_t(child), 0), 0) << "the started browser should still run";
    EXPECT_FALSE(QFile::exists(page)) << "the forwarding page was left behind";
}

TEST_F(LivePreviewInABrowser, ThePortClosesWhenTheEditorIsTerminated)
{
    startEditor();
    const QStringList given = pressLivePreview();
    ASSERT_EQ(given.size(), 1);
    const quint16 port = quint16(forwardedAddress(QUrl(given.first()).toLocalFile()).port());
    ASSERT_FALSE(portRefuses(port));
    editor.terminate();
    ASSERT_TRUE(editor.waitForFinished(20000));
    EXPECT_TRUE(portRefuses(port));
    EXPECT_TRUE(listeningAddresses(port).isEmpty());
}

} // namespace
