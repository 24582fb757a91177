// The address rules on their own: a request's path is decoded once and its dot segments resolved, and
// nothing that climbs above the root, hides a backslash or a NUL byte, or is not UTF-8 names a file.

#include "SitePath.h"
#include "CaseName.h"
#include "PrintQt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

// One request path and the site path it must decode to; the suite below is a table of these.
struct PathCase
{
    std::string name;
    QByteArray encoded;              // what follows "/<secret>/"
    // Being optional keeps a refusal apart from a decoded path: the root comes back as "/", a
    // refusal as no value.
    std::optional<QString> expected; // nothing: refused
};

class DecodeSitePath : public ::testing::TestWithParam<PathCase>
{
};

// Runs once for each row of the table below and compares whole optionals, so a path that should be
// refused fails the test whatever it decodes to.
TEST_P(DecodeSitePath, DecodesOnceAndResolvesDotSegments)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(decodeSitePath(c.encoded), c.expected);
}

// An empty optional under a readable name, which the tables and the tests further down compare
// with.
const std::optional<QString> refused;

// Decoding comes before the dot segments are resolved, so "%2e%2e/outside" climbs out and is
// refused. It happens only once: "%252e%252e/x" becomes the name "%2e%2e/x", which holds no dot
// segment. The row with the raw NUL passes its length, 14 (9 + 1 + 4), because a QByteArray made
// from a bare literal would end at the NUL and test plain "page.html".
INSTANTIATE_TEST_SUITE_P(
    Paths, DecodeSitePath,
    ::testing::Values(PathCase{"the root", "", u"/"_s}, PathCase{"a page", "page.shtml", u"/page.shtml"_s},
                      PathCase{"a folder keeps its slash", "inc/", u"/inc/"_s},
                      PathCase{"a blank", "my%20page.html", u"/my page.html"_s},
                      PathCase{"UTF-8 name", "caf%C3%A9.html", u"/café.html"_s},
                      PathCase{"dot segments inside the site", "a/./b/../c.html", u"/a/c.html"_s},
                      PathCase{"a folder left by dot dot", "inc/x/..", u"/inc/"_s},
                      PathCase{"empty segments", "inc//header.html", u"/inc/header.html"_s},
                      PathCase{"an absolute path stays in the site", "/etc/passwd", u"/etc/passwd"_s},
                      PathCase{"an encoded absolute path stays in the site", "%2Fetc%2Fpasswd", u"/etc/passwd"_s},
                      PathCase{"dot dot", "../outside/secret.txt", refused},
                      PathCase{"dot dot after a folder", "inc/../../outside/secret.txt", refused},
                      PathCase{"encoded dot dot", "%2e%2e/outside/secret.txt", refused},
                      PathCase{"encoded dot dot in capitals", "%2E%2E/outside", refused},
                      PathCase{"encoded slash and dot dot", "inc%2f..%2f..%2foutside", refused},
                      PathCase{"twice encoded dot dot is a name", "%252e%252e/x", u"/%2e%2e/x"_s},
                      PathCase{"backslash", "..\\outside\\secret.txt", refused},
                      PathCase{"encoded backslash", "..%5coutside", refused},
                      PathCase{"encoded backslash in a name", "inc%5Cheader.html", refused},
                      PathCase{"NUL byte", QByteArray("page.html\0.txt", 14), refused},
                      PathCase{"encoded NUL byte", "page.html%00.txt", refused},
                      PathCase{"not UTF-8", "caf%E9.html", refused}),
    CaseName());

// A file's folder is its path up to and including the last slash, so a path that already ends in a
// slash is its own folder.
TEST(SitePath, FolderOfASitePath)
{
    EXPECT_EQ(siteFolderOf(u"/inc/header.html"_s), u"/inc/"_s);
    EXPECT_EQ(siteFolderOf(u"/page.shtml"_s), u"/"_s);
    EXPECT_EQ(siteFolderOf(u"/inc/"_s), u"/inc/"_s);
}

// The second argument is the folder that a relative path starts from, and it must not become a
// second root: from "/inc/" one ".." reaches "/", the next climbs above it and is refused. A
// leading slash ignores the folder.
TEST(SitePath, RelativePathsStartAtTheGivenFolder)
{
    EXPECT_EQ(decodeSitePath("header.html", u"/inc/"), u"/inc/header.html"_s);
    EXPECT_EQ(decodeSitePath("../style.css", u"/inc/"), u"/style.css"_s);
    EXPECT_EQ(decodeSitePath("/style.css", u"/inc/"), u"/style.css"_s);
    EXPECT_EQ(decodeSitePath("../../style.css", u"/inc/"), refused);
}

TEST(SitePath, EncodingKeepsSlashesAndEscapesTheRest)
{
    EXPECT_EQ(encodeSitePath(u"/my page/café.html"_s), u"/my%20page/caf%C3%A9.html"_s);
    // Encoding and decoding must cancel out even for "%", "?" and "#", which mean something in an
    // address. The encoded text is plain ASCII, so toLatin1 loses nothing, and mid(1) drops the
    // leading slash because the decoder takes what follows it.
    EXPECT_EQ(decodeSitePath(encodeSitePath(u"/a%b/c?d#e.html"_s).toLatin1().mid(1)), u"/a%b/c?d#e.html"_s);
}

// The real path of what a site path names must lie under the root's real path, links followed.
TEST(SiteRootTest, LinksAreFollowedAndMustStayUnderTheRoot)
{
    QTemporaryDir dir;
    const QDir top(dir.path());
    // The sibling "site-two" begins with the root's own name, which a bare comparison of leading
    // characters would mistake for the root.
    ASSERT_TRUE(top.mkpath(u"site/inc"_s) && top.mkpath(u"outside"_s) && top.mkpath(u"site-two"_s));
    for (const char* name : {"site/inc/header.html", "outside/secret.txt", "site-two/page.html"}) {
        QFile file(top.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A relative link target is resolved from the folder that holds the link, so "../outside" seen
    // from "site" is the folder beside it.
    ASSERT_TRUE(QFile::link(u"../outside/secret.txt"_s, top.filePath(u"site/link-out.txt"_s)));
    ASSERT_TRUE(QFile::link(u"../outside"_s, top.filePath(u"site/folder-out"_s)));
    ASSERT_TRUE(QFile::link(u"inc/header.html"_s, top.filePath(u"site/link-in.html"_s)));
    ASSERT_TRUE(QFile::link(u"inc"_s, top.filePath(u"site/folder-in"_s)));

    // Seen through a link to the site's folder, the root is still the real folder.
    ASSERT_TRUE(QFile::link(u"site"_s, top.filePath(u"site-link"_s)));
    const SiteRoot root(top.filePath(u"site-link"_s));
    // canonicalPath also follows links above the temporary folder, so the expected paths hold
    // where the temporary folder itself is reached through a link.
    const QString real = QDir(top.filePath(u"site"_s)).canonicalPath();
    EXPECT_EQ(root.folder(), real);

    const struct
    {
        const char* name;
        QString sitePath;
        QString expected; // "" refused
    } rows[] = {
        {"a file", u"/inc/header.html"_s, real + u"/inc/header.html"_s},
        {"the root", u"/"_s, real},
        {"a link inside the site", u"/link-in.html"_s, real + u"/inc/header.html"_s},
        {"a folder link inside the site", u"/folder-in/header.html"_s, real + u"/inc/header.html"_s},
        {"a link out of the site", u"/link-out.txt"_s, {}},
        {"a folder link out of the site", u"/folder-out/secret.txt"_s, {}},
        {"a missing file", u"/nothing.html"_s, {}},
        {"a sibling folder that shares the root's name as a prefix", u"/../site-two/page.html"_s, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A refusal turns into an empty string here, which lets the table hold plain strings; a
        // real path is never empty.
        EXPECT_EQ(root.realPathOf(row.sitePath).value_or(QString()), row.expected);
    }
    // Asks with a real path directly, without a site path to resolve first:
    // ".../site-two/page.html" starts with the characters of ".../site" but does not lie under it.
    EXPECT_FALSE(root.contains(QDir(top.filePath(u"site-two"_s)).canonicalPath() + u"/page.html"_s));
    EXPECT_EQ(root.sitePathOf(real + u"/inc/header.html"_s), u"/inc/header.html"_s);
    // The root itself maps to "/", not to an empty path.
    EXPECT_EQ(root.sitePathOf(real), u"/"_s);
    EXPECT_FALSE(root.sitePathOf(QDir(top.filePath(u"outside"_s)).canonicalPath()));
    EXPECT_FALSE(SiteRoot(top.filePath(u"missing"_s)).isValid());
}

} // namespace
