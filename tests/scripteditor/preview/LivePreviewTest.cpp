// One editor's preview as a whole: a change on disk to any file a page used reloads the browsers (also
// when the file is replaced by a rename), as does a new text; and the pages that lead the browser to the
// server are private to the user.

#include "LivePreview.h"
#include "PrintQt.h"
#include "RawHttp.h"
#include "SiteFixture.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Uses lstat, so a link reports its own mode and not its target's. The mask drops the file type
// and keeps the permission and special bits; if lstat fails, the zeroed struct gives 0, which
// matches none of the modes expected here.
mode_t modeOf(const QString& path)
{
    struct stat info = {};
    lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Sets an environment variable for the test's length.
class ScopedEnvironment
{
public:
    // The old state is read in the initialisers, before the body changes the variable. A null
    // value unsets the variable, while an empty but non-null one sets it to nothing.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name))
    {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    // Whether the variable was set is kept apart from its value, so one that was set but empty
    // comes back as empty and not as unset.
    ~ScopedEnvironment()
    {
        if (had_) {
            qputenv(name_, saved_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    // Only the pointer is kept and the destructor uses it again, so the name must outlive the
    // object; the tests pass string literals.
    const char* name_;
    bool had_;
    QByteArray saved_;
};

// A browser's side of the live reload, as a bare socket. A test opens it before making its change,
// then asks heard() for each reload in turn.
class Stream
{
public:
    Stream(quint16 port, const QByteArray& secret)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(5000);
        socket.write("GET /" + secret +
                     "/.scriptel-live/events HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n");
        // Returning only once the stream has begun to answer means a reload caused by the test's
        // next step has somewhere to arrive.
        heard("retry:");
    }
    // Waits (with the event loop running) for the text; forgets what came before it.
    bool heard(const QByteArray& text, int timeoutMs = 10000)
    {
        // The socket is polled for 5 ms at a time, so that between polls qWaitFor can run the
        // events of this thread, on which the preview was created.
        const bool came = QTest::qWaitFor(
            [&] {
                socket.waitForReadyRead(5);
                received += socket.readAll();
                return received.contains(text);
            },
            timeoutMs);
        // Cutting just behind the first occurrence makes the next call wait for another event.
        // Text after it is kept: two reloads read together satisfy two calls.
        received = received.mid(received.indexOf(text) + text.size());
        return came;
    }
    QTcpSocket socket;
    QByteArray received;
};

// Starts a preview for each test on a page that includes a header file and names a stylesheet, so
// a test has two files on disk to change.
class LivePreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The page is empty on disk and its text is given to show() below, so words found in an
        // answer come from the editor's text and not from the file.
        files.write("site/page.shtml", "");
        QString error;
        ASSERT_TRUE(preview.start(&error)) << error.toStdString();
        preview.show(
            files.page("site/page.shtml", u"<!--#include virtual=\"/inc/header.html\" --><link href=style.css>"_s));
    }

    RawReply get(const QByteArray& path)
    {
        const QByteArray host = "127.0.0.1:" + QByteArray::number(preview.server().port());
        return rawExchange(preview.server().port(), rawGet('/' + preview.server().site().secret() + path, host));
    }

    void waitUntilWatched(const QString& file)
    {
        // Files come under the watch some time after the request that used them, and a change made
        // earlier might not be noticed. A timeout is reported without ending the test.
        EXPECT_TRUE(QTest::qWaitFor([&] { return preview.watch().watchedFiles().contains(file); }, 10000))
            << file.toStdString();
    }

    // Declared before the preview, so it is destroyed after it: the site's files object outlives
    // the server and the watch that use it.
    SiteFixture files;
    LivePreview preview;
};

TEST_F(LivePreviewTest, TheAddressNamesThePageUnderTheSecret)
{
    const QUrl address = preview.pageAddress();
    EXPECT_EQ(address.toString(), u"http://127.0.0.1:%1/%2/page.shtml"_s.arg(preview.server().port())
                                      .arg(QString::fromLatin1(preview.server().site().secret())));
    // The heading is not in the text given to show(), so finding it proves that the include was
    // carried out.
    EXPECT_TRUE(get("/page.shtml").body.contains("<h1>Header</h1>"));
}

TEST_F(LivePreviewTest, ANewTextReloadsTheBrowsers)
{
    // Opened before the new text is shown, so the reload cannot go out while nobody listens.
    Stream stream(preview.server().port(), preview.server().site().secret());
    preview.show(files.page("site/page.shtml", u"second"_s));
    EXPECT_TRUE(stream.heard("event: reload"));
    EXPECT_TRUE(get("/page.shtml").body.endsWith("second"));
}

TEST_F(LivePreviewTest, AChangeOnDiskToAFileThePageUsedReloadsTheBrowsers)
{
    // The two requests that follow are what make the files count as used: the server learns of the
    // header while building the page, and of the stylesheet when it is asked for.
    Stream stream(preview.server().port(), preview.server().site().secret());
    get("/page.shtml");
    get("/style.css");
    waitUntilWatched(files.real("site/inc/header.html"));
    waitUntilWatched(files.real("site/style.css"));

    files.write("site/inc/header.html", "<h1>Header two</h1>");
    EXPECT_TRUE(stream.heard("event: reload"));
    EXPECT_TRUE(get("/page.shtml").body.contains("<h1>Header two</h1>"));

    // Saved the way many editors save: a new file renamed over the old one. Watched still afterwards.
    files.write("site/inc/header.new", "<h1>Header three</h1>");
    // The C function is called because QFile::rename refuses a target that exists. The path now
    // leads to a different file, so a watch tied to the old one would miss the next write; the
    // write of "Header four" checks for that.
    ASSERT_EQ(::rename(QFile::encodeName(files.path("site/inc/header.new")).constData(),
                       QFile::encodeName(files.path("site/inc/header.html")).constData()),
              0);
    EXPECT_TRUE(stream.heard("event: reload"));
    EXPECT_TRUE(get("/page.shtml").body.contains("<h1>Header three</h1>"));
    files.write("site/inc/header.html", "<h1>Header four</h1>");
    EXPECT_TRUE(stream.heard("event: reload"));
    EXPECT_TRUE(get("/page.shtml").body.contains("<h1>Header four</h1>"));

    // The stylesheet was asked for once, at the start, and still counts as used after several
    // reloads caused by the header.
    files.write("site/style.css", "p {}");
    EXPECT_TRUE(stream.heard("event: reload"));

    // A file the page did not use changes nothing.
    files.write("site/index.html", "changed");
    // Silence can only be shown by waiting out the whole time, hence one second here in place of
    // the usual ten.
    EXPECT_FALSE(stream.heard("event: reload", 1000));
}

// What the server keeps of a file is used without looking at the disk once the watch looks after the file;
// a link put in the file's place is never followed, not even before the watch has told.
TEST_F(LivePreviewTest, AKeptFileReplacedByALinkOutIsNeverFollowed)
{
    Stream stream(preview.server().port(), preview.server().site().secret());
    const QString header = files.real("site/inc/header.html");
    get("/page.shtml");
    // The test means something only once the server answers for the header from what it keeps, so
    // it stops here if that state is not reached.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.server().site().cache().isTrusted(header); }, 10000));

    // The name must be free first, as a link cannot be made over an existing file.
    ASSERT_TRUE(QFile::remove(header));
    files.link("../../outside/secret.txt", "site/inc/header.html");
    // Asked straight after the swap, without waiting for the reload, so the kept copy may still be
    // in use. The old header would be allowed here, but not the link's target.
    EXPECT_FALSE(get("/page.shtml").body.contains("outside secret"));
    EXPECT_TRUE(stream.heard("event: reload"));
    const QByteArray after = get("/page.shtml").body;
    EXPECT_FALSE(after.contains("outside secret"));
    // A refused include leaves the usual error text in its place and the rest of the page is still
    // served.
    EXPECT_TRUE(after.contains("[an error occurred while processing this directive]"));
    EXPECT_FALSE(preview.server().site().cache().isTrusted(header));
}

// Points both XDG variables into a temporary folder, so the tests stay out of the user's own
// folders. The variables are built from dir and must be declared after it; they are also put back
// before dir is removed.
class ForwardingPagesTest : public ::testing::Test
{
protected:
    ForwardingPagesTest()
    {
        QDir(dir.path()).mkpath(u"run"_s);
        // mkpath leaves the mode to the umask. Without this step the folder could be open to
        // others, and the pages would then go to the cache folder instead.
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString runtime() const { return dir.filePath(u"run"_s); }
    QString cache() const { return dir.filePath(u"cache"_s); }

    QTemporaryDir dir;
    ScopedEnvironment runtimeVariable{"XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath(u"run"_s))};
    ScopedEnvironment cacheVariable{"XDG_CACHE_HOME", QFile::encodeName(dir.filePath(u"cache"_s))};
    const QUrl address{u"http://127.0.0.1:4000/0123456789abcdef0123456789abcdef/my%20page.shtml"_s};
};

TEST_F(ForwardingPagesTest, APageIsTheOwnersAloneWhateverTheUmask)
{
    // With a umask of 0 nothing is taken away from the modes asked for, so the folder and the page
    // are private only if the code itself sees to it. The umask belongs to the whole process and
    // is put back before the first ASSERT, which could leave the test early.
    const mode_t savedMask = umask(0);
    QString path;
    {
        ForwardingPages pages;
        QString error;
        path = pages.write(address, &error);
        umask(savedMask);
        ASSERT_FALSE(path.isEmpty()) << error.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), runtime() + u"/scriptel"_s);
        EXPECT_EQ(modeOf(runtime() + u"/scriptel"_s), 0700u);
        EXPECT_EQ(modeOf(path), 0600u);
        QFile page(path);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QByteArray html = page.readAll();
        // toEncoded keeps the "%20" of the address, and the quote behind it shows that the address
        // is written whole.
        EXPECT_TRUE(html.contains("url=" + address.toEncoded() + "\""));
        EXPECT_TRUE(html.contains("location.replace("));
        // A second page does not take the first one's place.
        const QString second = pages.write(address, &error);
        EXPECT_NE(second, path);
        EXPECT_TRUE(QFile::exists(path));
    }
    // Gone with the preview.
    EXPECT_FALSE(QFile::exists(path));
}

// Each row alters the folders and then asks which one is chosen. A runtime folder that is open, a
// link or not set leads to the cache folder; a link at the place of our own folder is refused
// outright, with an error and no fallback.
TEST_F(ForwardingPagesTest, OnlyAPrivateFolderIsUsed)
{
    const QString fallback = cache() + u"/scriptel-preview"_s;
    const struct
    {
        const char* name;
        std::function<void()> prepare;
        QString expected; // "" refused
    } rows[] = {
        {"the runtime folder", [] {}, runtime() + u"/scriptel"_s},
        {"a runtime folder others may enter",
         [&] { QFile::setPermissions(runtime(), QFile::permissions(runtime()) | QFile::ReadOther | QFile::ExeOther); },
         fallback},
        {"a runtime folder that is a link",
         [&] {
             // The real folder keeps its private mode, so being reached through a link is the only
             // ground for passing it over.
             QDir(dir.path()).rename(u"run"_s, u"real-run"_s);
             QFile::link(dir.filePath(u"real-run"_s), runtime());
         },
         fallback},
        {"no runtime folder", [] { qunsetenv("XDG_RUNTIME_DIR"); }, fallback},
        {"our folder made by someone with a lax umask",
         [&] {
             QDir().mkpath(runtime() + u"/scriptel"_s);
             // Our own folder with too wide a mode is still used but has to be tightened: 0755
             // here must read 0700 in the check at the end of the loop.
             chmod(QFile::encodeName(runtime() + u"/scriptel"_s).constData(), 0755);
         },
         runtime() + u"/scriptel"_s},
        {"our folder is a link elsewhere",
         [&] {
             QDir().mkpath(dir.filePath(u"elsewhere"_s));
             // The target is as private as it should be, so only the link can be the reason for
             // the refusal.
             chmod(QFile::encodeName(dir.filePath(u"elsewhere"_s)).constData(), 0700);
             QFile::link(dir.filePath(u"elsewhere"_s), runtime() + u"/scriptel"_s);
         },
         QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows leave links, changed modes and folders behind, so everything is removed and the
        // runtime folder made afresh, with its mode set outright because of the umask.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(runtime());
        chmod(QFile::encodeName(runtime()).constData(), 0700);
        // Sets the variable before prepare() may unset it, and puts it back at the end of the
        // round, so one row's change does not reach the next.
        ScopedEnvironment restore("XDG_RUNTIME_DIR", QFile::encodeName(runtime()));
        row.prepare();
        QString error;
        EXPECT_EQ(ForwardingPages::folder(&error), row.expected);
        if (row.expected.isEmpty()) {
            EXPECT_FALSE(error.isEmpty());
        } else {
            EXPECT_EQ(modeOf(row.expected), 0700u);
        }
    }
}

TEST_F(ForwardingPagesTest, PagesLeftByEndedCopiesAreRemoved)
{
    QString error;
    const QString folder = ForwardingPages::folder(&error);
    ASSERT_FALSE(folder.isEmpty());
    qint64 ended = 0;
    // A detached process is not this one's child, so its id does not linger as a zombie waiting to
    // be collected here.
    ASSERT_TRUE(QProcess::startDetached(u"true"_s, {}, {}, &ended));
    // Signal 0 sends nothing and only asks whether the process exists; once it fails, the id
    // belongs to an ended process.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kill(pid_t(ended), 0) != 0; }, 5000));
    const QString gone = u"%1/live-preview-%2-1.html"_s.arg(folder).arg(ended);
    // The parent of the test is alive while the test runs, so a page under its id stands for
    // another copy still in use. The third file does not follow the naming pattern and must stay
    // as well.
    const QString running = u"%1/live-preview-%2-1.html"_s.arg(folder).arg(getppid());
    const QString other = folder + u"/notes.html"_s;
    for (const QString& path : {gone, running, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The clearing up is seen after a write, so the checks come only once a page has been written.
    ForwardingPages pages;
    EXPECT_FALSE(pages.write(address, &error).isEmpty());
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_TRUE(QFile::exists(running));
    EXPECT_TRUE(QFile::exists(other));
}

} // namespace
