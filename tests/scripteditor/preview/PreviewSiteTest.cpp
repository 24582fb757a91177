// What the preview server answers, request by request, without the network: the Host check, the secret,
// the methods, the path rules against a real folder with links, the page being edited served from its
// unsaved text, folders and their index pages.

#include "PreviewSite.h"
#include "CaseName.h"
#include "LiveReload.h"
#include "PrintQt.h"
#include "SiteFileCache.h"
#include "SiteFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Asks a PreviewSite for answers directly, with no socket between, and checks status, headers,
// body and the list of files to watch. The fixture pairs a site folder on disk with a page whose
// text differs from its saved file, so a body shows which of the two was served. One table runs
// many requests through the same checks; the tests after it replace the page or add files first
// and then ask again. The last two tests leave the site aside and call the script insertion and
// the file cache on their own.
const QByteArray kSecret = "0123456789abcdef0123456789abcdef";
const QByteArray kHost = "127.0.0.1:8080";

// Gives the first header whose name matches in any case. A missing header comes back empty, so
// comparing it with the expected text fails instead of passing unnoticed.
QByteArray header(const PreviewResponse& response, const QByteArray& name)
{
    for (const auto& [key, value] : response.headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return QByteArray();
}

class PreviewSiteTest : public ::testing::Test
{
protected:
    PreviewSiteTest()
    {
        // The port has to agree with the one in kHost, because the Host check compares it: the
        // same name with port 8081 gets 403.
        site.setPort(8080);
        site.setPage(files.page("site/page.shtml", u"<!DOCTYPE html>\n<p>unsaved words</p>\n"_s));
    }

    // The path starts with its own slash and follows the secret directly, so "/docs?x=1" is asked
    // for as "/<secret>/docs?x=1". Requests that need a wrong or absent secret go through the
    // table instead.
    PreviewResponse get(const QByteArray& path, const QByteArray& method = "GET", const QByteArray& host = kHost)
    {
        return site.answer({method, host, '/' + kSecret + path});
    }

    // Declared before the site, so the folder exists before the constructor builds a page from it
    // and is removed only after the site is gone.
    SiteFixture files;
    PreviewSite site{kSecret};
};

struct RequestCase
{
    std::string name;
    QByteArray method;
    QByteArray host;
    QByteArray target; // "$" stands for "/<secret>"
    int status;
    // Text to look for in the body. Rows that leave it empty check the status and headers alone,
    // since contains() finds an empty text in any body.
    QByteArray bodyHas;
};

class RequestRules : public PreviewSiteTest, public ::testing::WithParamInterface<RequestCase>
{
};

TEST_P(RequestRules, AnswerByTheRules)
{
    const RequestCase& c = GetParam();
    // replace() changes the array in place, so it works on a copy of the constant row. The mark
    // may stand anywhere: "$0/page.shtml" becomes a secret one character too long, and
    // "/x/..$/page.shtml" puts a dot dot step before the right one.
    const PreviewResponse response = site.answer({c.method, c.host, QByteArray(c.target).replace('$', '/' + kSecret)});
    EXPECT_EQ(response.status, c.status);
    EXPECT_TRUE(response.body.contains(c.bodyHas)) << response.body.toStdString();
    // Checked for every row, whatever its status, so a refusal that still carried the outside
    // file's text would fail too.
    EXPECT_FALSE(response.body.contains("outside secret"));
    // Whatever the answer, it carries these and no CORS header.
    EXPECT_EQ(header(response, "X-Content-Type-Options"), "nosniff");
    // With no-store the browser keeps no copy, so a reload has to ask again and gets the current
    // text.
    EXPECT_EQ(header(response, "Cache-Control"), "no-store");
    for (const auto& [key, value] : response.headers) {
        EXPECT_FALSE(key.toLower().startsWith("access-control-")) << key.toStdString();
    }
}

// The rows also fix the order of the checks: a foreign host without the secret gets 403, not 404,
// so the host is judged first. Paths are decoded once: "%252e%252e" becomes "%2e%2e", which is a
// real file name in the fixture and not a step upwards, and with more path behind it the answer is
// 404. The raw NUL is appended as a character because a plain literal would end there.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestRules,
    ::testing::Values(
        RequestCase{"the page", "GET", kHost, "$/page.shtml", 200, "unsaved words"},
        RequestCase{"HEAD of the page", "HEAD", kHost, "$/page.shtml", 200, "unsaved words"},
        RequestCase{"localhost", "GET", "localhost:8080", "$/page.shtml", 200, "unsaved words"},
        RequestCase{"host in capitals", "GET", "LOCALHOST:8080", "$/page.shtml", 200, "unsaved words"},
        RequestCase{"a file of the site", "GET", kHost, "$/style.css", 200, "color: black"},
        RequestCase{"a link inside the site", "GET", kHost, "$/link-in.html", 200, "<h1>Header</h1>"},
        RequestCase{"the root serves index.html", "GET", kHost, "$/", 200, "home page"},
        RequestCase{"a folder serves index.shtml", "GET", kHost, "$/docs/", 200, "docs /docs/index.shtml"},
        RequestCase{"a name that looks encoded", "GET", kHost, "$/%252e%252e", 200, "literal name"},
        RequestCase{"a foreign host", "GET", "evil.example:8080", "$/page.shtml", 403, "Forbidden"},
        RequestCase{"a rebound name on our port", "GET", "attacker.example:8080", "$/page.shtml", 403, ""},
        RequestCase{"another port", "GET", "127.0.0.1:8081", "$/page.shtml", 403, ""},
        RequestCase{"no port", "GET", "127.0.0.1", "$/page.shtml", 403, ""},
        RequestCase{"no host", "GET", "", "$/page.shtml", 403, ""},
        RequestCase{"a foreign host without the secret", "GET", "evil.example", "/page.shtml", 403, ""},
        RequestCase{"no secret", "GET", kHost, "/page.shtml", 404, "Not Found"},
        RequestCase{"a wrong secret", "GET", kHost, "/0123456789abcdef0123456789abcdee/page.shtml", 404, ""},
        RequestCase{"the secret in capitals", "GET", kHost, "/0123456789ABCDEF0123456789ABCDEF/page.shtml", 404, ""},
        RequestCase{"the secret without its slash", "GET", kHost, "$", 404, ""},
        RequestCase{"a longer secret", "GET", kHost, "$0/page.shtml", 404, ""},
        RequestCase{"the secret encoded", "GET", kHost, "/%30123456789abcdef0123456789abcdef/page.shtml", 404, ""},
        RequestCase{"the secret after dot dot", "GET", kHost, "/x/..$/page.shtml", 404, ""},
        RequestCase{"POST", "POST", kHost, "$/page.shtml", 405, ""},
        RequestCase{"PUT", "PUT", kHost, "$/page.shtml", 405, ""},
        RequestCase{"DELETE", "DELETE", kHost, "$/page.shtml", 405, ""},
        RequestCase{"OPTIONS", "OPTIONS", kHost, "$/page.shtml", 405, ""},
        RequestCase{"dot dot", "GET", kHost, "$/../outside/secret.txt", 404, ""},
        RequestCase{"encoded dot dot", "GET", kHost, "$/%2e%2e/outside/secret.txt", 404, ""},
        RequestCase{"twice encoded dot dot", "GET", kHost, "$/%252e%252e/outside/secret.txt", 404, ""},
        RequestCase{"backslashes", "GET", kHost, "$/..\\outside\\secret.txt", 404, ""},
        RequestCase{"an absolute path", "GET", kHost, "$//etc/passwd", 404, ""},
        RequestCase{"an encoded absolute path", "GET", kHost, "$/%2Fetc%2Fpasswd", 404, ""},
        RequestCase{"a NUL byte", "GET", kHost, QByteArray("$/style.css") + '\0' + "/../../outside/secret.txt", 404,
                    ""},
        RequestCase{"an encoded NUL byte", "GET", kHost, "$/style.css%00", 404, ""},
        RequestCase{"a link out of the site", "GET", kHost, "$/link-out.txt", 404, ""},
        RequestCase{"a folder link out of the site", "GET", kHost, "$/folder-out/secret.txt", 404, ""},
        RequestCase{"a missing file", "GET", kHost, "$/missing.html", 404, "Not Found"},
        RequestCase{"a folder without an index", "GET", kHost, "$/empty/", 404, ""},
        RequestCase{"the server's own folder", "GET", kHost, "$/.scriptel-live/", 404, ""}),
    CaseName());

TEST_F(PreviewSiteTest, ThePageIsItsUnsavedTextWithTheReloadScriptAfterItsDoctype)
{
    const PreviewResponse response = get("/page.shtml");
    EXPECT_EQ(response.contentType, "text/html; charset=utf-8");
    const QByteArray script = "<script async src=\"/" + kSecret + "/.scriptel-live/reload.js\"></script>";
    // The script stands between the doctype and the line break that followed it. Anything ahead of
    // the doctype would put the browser into quirks mode and change how the page looks.
    EXPECT_EQ(response.body, "<!DOCTYPE html>" + script + "\n<p>unsaved words</p>\n");
    // The file on disk is what was last saved.
    QFile saved(files.path("site/page.shtml"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "<p>as saved</p>\n");
    // The page is read from the editor, so it is not watched on disk.
    EXPECT_TRUE(response.filesUsed.isEmpty());
}

TEST_F(PreviewSiteTest, ThePageIsEncodedAsSaveWouldWriteIt)
{
    // In Windows-1252 "é" is the single byte E9, while the check mark has no place there, so the
    // second row turns to UTF-8 for the whole text and the charset in the content type has to
    // follow. The third row keeps its three mark bytes in front.
    const struct
    {
        const char* name;
        TextEncoding encoding;
        QString text;
        QByteArray bytes;
        QByteArray contentType;
    } rows[] = {
        {"Windows-1252", TextEncoding::Windows1252, u"café"_s, "caf\xE9", "text/html; charset=windows-1252"},
        {"Windows-1252 that cannot hold the text falls back to UTF-8", TextEncoding::Windows1252, u"café ✓"_s,
         "caf\xC3\xA9 \xE2\x9C\x93", "text/html; charset=utf-8"},
        {"UTF-8 with its mark", TextEncoding::Utf8Bom, u"é"_s, "\xEF\xBB\xBF\xC3\xA9", "text/html; charset=utf-8"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Built by hand because the fixture's page() takes the default format. No plain.htm is
        // written to disk, so the answer can come only from the text given here.
        site.setPage(std::make_shared<const PreviewPage>(files.path("site/plain.htm"), u"Untitled.htm"_s, row.text,
                                                         DocumentFormat{row.encoding, LineEnd::Lf}));
        const PreviewResponse response = get("/plain.htm");
        EXPECT_EQ(response.contentType, row.contentType);
        // The script goes first, after a byte-order mark.
        const QByteArray script = "<script async src=\"/" + kSecret + "/.scriptel-live/reload.js\"></script>";
        // Taking the script out leaves the page's own bytes, which must match exactly, mark
        // included.
        EXPECT_EQ(QByteArray(response.body).replace(script, ""), row.bytes);
    }
}

TEST_F(PreviewSiteTest, AnUntitledPageIsServedAlone)
{
    // An empty path makes a page without a file, reachable under its display name. It has no
    // folder, so there is no site around it: the root and the style sheet, both served for a saved
    // page, give 404.
    site.setPage(files.page("", u"<p>new page</p>"_s));
    EXPECT_EQ(get("/Untitled.htm").status, 200);
    EXPECT_TRUE(get("/Untitled.htm").body.contains("<p>new page</p>"));
    EXPECT_EQ(get("/Untitled.htm").contentType, "text/html; charset=utf-8");
    EXPECT_EQ(get("/").status, 404);
    EXPECT_EQ(get("/style.css").status, 404);
    // The path is absolute, so the address has two slashes after the secret. Without a folder to
    // start from, it must not be taken as a path from the root of the disk.
    EXPECT_EQ(get("/" + QFile::encodeName(files.path("site/style.css"))).status, 404);
}

TEST_F(PreviewSiteTest, ThePreviewRootIsUsedOnlyWhenItHoldsThePage)
{
    files.write("site/sub/page.html", "saved");
    // The root holds the page's file, so addresses count from the root: the page is at
    // "/sub/page.html" and the style sheet one folder up can be reached.
    site.setPage(files.page("site/sub/page.html", u"<p>in sub</p>"_s, files.site()));
    EXPECT_EQ(site.page()->sitePath(), u"/sub/page.html"_s);
    EXPECT_TRUE(get("/sub/page.html").body.contains("in sub"));
    EXPECT_TRUE(get("/style.css").body.contains("color: black"));

    // A root elsewhere: the page's own folder is the site.
    site.setPage(files.page("site/sub/page.html", u"<p>in sub</p>"_s, files.path("outside")));
    EXPECT_EQ(site.page()->sitePath(), u"/page.html"_s);
    // With "sub" as the site, style.css lies above it and secret.txt lies in the root that was
    // turned down, so neither is found.
    EXPECT_EQ(get("/style.css").status, 404);
    EXPECT_EQ(get("/secret.txt").status, 404);
}

TEST_F(PreviewSiteTest, AFolderAddressWithoutItsSlashIsSentToIt)
{
    const PreviewResponse response = get("/docs?x=1");
    EXPECT_EQ(response.status, 301);
    // The new address repeats the secret, without which the next request would get 404, and keeps
    // the query behind the added slash. The slash matters because a browser resolves relative
    // links in the index page against the folder only when the address ends with it.
    EXPECT_EQ(header(response, "Location"), "/" + kSecret + "/docs/?x=1");
}

TEST_F(PreviewSiteTest, OnlyHtmlGetsTheReloadScriptAndFilesFromDiskAreWatched)
{
    const PreviewResponse html = get("/index.html");
    // No charset is named for a file from disk, unlike the edited page, whose encoding is known
    // from the editor.
    EXPECT_EQ(html.contentType, "text/html");
    EXPECT_TRUE(html.body.contains("/.scriptel-live/reload.js"));
    // The list holds paths with links resolved, hence real() and not path(): the temporary folder
    // may itself be reached through a link.
    EXPECT_EQ(html.filesUsed, QStringList{files.real("site/index.html")});

    const PreviewResponse css = get("/style.css");
    EXPECT_EQ(css.contentType, "text/css");
    EXPECT_EQ(css.body, "body { color: black; }\n");
    EXPECT_EQ(css.filesUsed, QStringList{files.real("site/style.css")});

    const PreviewResponse script = get("/.scriptel-live/reload.js");
    EXPECT_EQ(script.contentType, "text/javascript; charset=utf-8");
    EXPECT_TRUE(script.body.contains("new EventSource"));
    // The events address is answered with a flag on the response, and only that flag is checked
    // here.
    EXPECT_TRUE(get("/.scriptel-live/events").eventStream);
}

TEST_F(PreviewSiteTest, ANamedPipeIsNotServedAndHoldsNothingUp)
{
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so a site that simply opened it would hang this test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(files.path("site/pipe.html")).constData(), 0600), 0);
    EXPECT_EQ(get("/pipe.html").status, 404);
    site.setPage(files.page("site/page.shtml", u"<!--#include virtual=\"/pipe.html\" -->"_s));
    // The message is 51 characters long and is compared from the end because the reload script
    // stands before it. An include of the pipe fails like any other and does not wait either.
    EXPECT_EQ(get("/page.shtml").body.right(51), "[an error occurred while processing this directive]");
}

TEST_F(PreviewSiteTest, IncludedFilesAreWatched)
{
    site.setPage(files.page("site/page.shtml", u"<!--#include virtual=\"/inc/header.html\" -->"_s));
    const PreviewResponse response = get("/page.shtml");
    // This page has no doctype, so the script goes first and the included text ends the body. The
    // page itself is not in the list below, only the file it took in.
    EXPECT_TRUE(response.body.endsWith("<h1>Header</h1>"));
    EXPECT_EQ(response.filesUsed, QStringList{files.real("site/inc/header.html")});
}

TEST(LiveReloadScript, StandsAfterTheDoctypeOrFirst)
{
    const QByteArray s = "<script async src=\"/s/r.js\"></script>";
    // Each row gives a page and the exact result. Blanks, comments and an XML declaration may come
    // before the doctype and are passed over. An unclosed comment or script would swallow anything
    // placed after it, so there the element goes in front.
    const struct
    {
        const char* name;
        QByteArray page;
        QByteArray expected;
    } rows[] = {
        {"after the doctype", "<!DOCTYPE html><p>x", "<!DOCTYPE html>" + s + "<p>x"},
        {"after a doctype in lower case", "<!doctype html>\n<p>", "<!doctype html>" + s + "\n<p>"},
        {"after blanks, comments and an XML declaration",
         "\n<?xml version=\"1.0\"?>\n<!-- a -- b -->\n<!DOCTYPE html PUBLIC \"x\">x",
         "\n<?xml version=\"1.0\"?>\n<!-- a -- b -->\n<!DOCTYPE html PUBLIC \"x\">" + s + "x"},
        {"first without a doctype", "<HTML>\n<HEAD>", s + "<HTML>\n<HEAD>"},
        {"first in an empty page", "", s},
        {"after a UTF-8 mark", "\xEF\xBB\xBF<!DOCTYPE html>x", "\xEF\xBB\xBF<!DOCTYPE html>" + s + "x"},
        {"before an unclosed comment", "<!-- typing", s + "<!-- typing"},
        {"before an unclosed script", "<script>if (", s + "<script>if ("},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(withLiveReloadScript(row.page, u"/s/r.js"_s), row.expected);
    }
    // UTF-16 pages get the element in UTF-16.
    const QString utf16Page = u"<!DOCTYPE html>x"_s;
    QByteArray little("\xFF\xFE");
    // utf16() gives the units in the machine's byte order, which agrees with the FF FE mark on a
    // little-endian one. Each unit takes two bytes: the 16 characters of the page add 32 bytes to
    // the mark.
    little.append(reinterpret_cast<const char*>(utf16Page.utf16()), utf16Page.size() * 2);
    const QString expected = u"<!DOCTYPE html>"_s + QString::fromUtf8(s) + u"x"_s;
    EXPECT_EQ(withLiveReloadScript(little, u"/s/r.js"_s),
              QByteArray("\xFF\xFE") +
                  QByteArray(reinterpret_cast<const char*>(expected.utf16()), expected.size() * 2));
}

// Kept copies: used while the file is as it was read, read again otherwise; trusted only when the file is
// still as read when the watch takes it up; within the budget.
TEST(SiteFileCacheTest, KeepsCopiesOnlyWhileTheyHold)
{
    SiteFixture files;
    const QString style = files.real("site/style.css");
    // The second number, 40, is the budget that the byte counts below are held to.
    SiteFileCache cache(1024, 40);
    // The facts are looked up anew for each read, so the cache can compare the file as it is now
    // with its kept copy. The result is dereferenced unchecked, so the path must exist.
    const auto read = [&](const QString& path) { return cache.read(path, *factsOfName(path)); };

    EXPECT_EQ(read(style), "body { color: black; }\n");
    EXPECT_EQ(cache.keptBytes(), 23);
    // The three versions of this file are 23, 17 and 5 bytes long, so a change shows in the size
    // even when two writes get the same modification time.
    files.write("site/style.css", "p { margin: 0; }\n");
    EXPECT_EQ(read(style), "p { margin: 0; }\n");

    // Changed after it was read, before the watch took it up: not trusted, and dropped.
    files.write("site/style.css", "p {}\n");
    cache.trust({style});
    EXPECT_FALSE(cache.isTrusted(style));
    // Reading again takes up the present content, and as nothing is written after it, the second
    // trust() holds.
    EXPECT_EQ(read(style), "p {}\n");
    cache.trust({style});
    EXPECT_EQ(cache.trustedCopy(style), "p {}\n");
    // Forgetting the folder must reach the files inside it, so the copy trusted a moment ago is no
    // longer given out.
    cache.forgetFolder(files.real("site"));
    EXPECT_FALSE(cache.trustedCopy(style));

    // Over the budget the oldest copy goes; too large a file is never kept.
    read(style);
    const QString header = files.real("site/inc/header.html");
    read(header);
    const QString index = files.real("site/index.html");
    read(index);
    EXPECT_LE(cache.keptBytes(), 40);
    files.write("site/large.html", QByteArray(2000, 'x'));
    // A file too large to keep is still read and returned whole; only the keeping is left out.
    EXPECT_EQ(read(files.real("site/large.html"))->size(), 2000);
    EXPECT_LE(cache.keptBytes(), 40);
    // A folder is not a file.
    EXPECT_FALSE(cache.read(files.real("site/inc"), *factsOfName(files.real("site/inc"))));
}

} // namespace
