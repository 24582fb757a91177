// Server-side includes on a small site: each directive, nesting to 16 levels, loops, missing files,
// #exec never run, "file" never above its folder, and includes of the page being edited.

#include "ServerSideIncludes.h"
#include "CaseName.h"
#include "PrintQt.h"
#include "SiteFiles.h"
#include "SiteFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cstdlib>
#include <ctime>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs page texts through processServerSideIncludes and compares the whole output, so text around
// a directive counts as much as its result. SsiSite adds included files, loops, a long chain and
// files of known size and date to the small site, and its process() handles a text as the unsaved
// page.shtml at a fixed time. The tables cover what one text and one output can show. The tests
// after them look at side effects, the time zone, an edited page that is itself included, and the
// list of files used. This message replaces a directive that fails, while the text on both sides
// stays.
const QByteArray E = "[an error occurred while processing this directive]";
// Saturday, 3 February 2001, 04:05:06 UTC.
constexpr std::time_t kNow = 981173106;

// The time can be set only on an open file, and ReadWrite opens it without emptying it. The ASSERT
// macros leave the function with a plain return, so they need one that returns void and could not
// stand in the constructor that calls this.
void setModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

class SsiSite : public SiteFixture
{
public:
    SsiSite()
    {
        // "file" is looked up beside the file that holds the directive, so this finds
        // site/inc/header.html and not a header next to the page.
        write("site/inc/nested.html", "[<!--#include file=\"header.html\" -->]");
        write("site/inc/relative.html", "<!--#include virtual=\"../style.css\" -->");
        // The two files include each other, one by a relative and one by an absolute address, so a
        // loop has to be recognised by the file and not by how it is written.
        write("site/inc/loop-a.html", "a<!--#include virtual=\"loop-b.html\" -->");
        write("site/inc/loop-b.html", "b<!--#include virtual=\"/inc/loop-a.html\" -->");
        write("site/inc/self.html", "s<!--#include file=\"self.html\" -->");
        // Sets a variable and an error message of its own, then shows one variable of the
        // including page and fails once. This tells apart what is passed into an included file and
        // what comes back out.
        write("site/inc/sets.html",
              "<!--#set var=\"inner\" value=\"changed\" --><!--#config errmsg=\"[inner error]\" -->"
              "<!--#echo var=\"outer\" --><!--#include virtual=\"/missing\" -->");
        write("site/sub/up.html", "<!--#include file=\"../inc/header.html\" -->");
        // A link's target counts from the folder the link is in, so from site/inc it takes two
        // steps up to reach "outside".
        link("../../outside/secret.txt", "site/inc/link-out.html");
        // d1 includes d2 ... d17 includes d18, which ends the chain.
        for (int n = 1; n <= 18; ++n) {
            // For n = 3 the body is "3 " followed by an include of d4.html. Each level prints its
            // number first, so the output shows how deep the processing went.
            const QByteArray body = n == 18 ? QByteArray("bottom")
                                            : QByteArray::number(n) + " <!--#include virtual=\"d" +
                                                  QByteArray::number(n + 1) + ".html\" -->";
            write(("site/deep/d" + std::to_string(n) + ".html").c_str(), body);
        }
        // 1234 bytes are enough for a thousands separator, "1,234". 5000 bytes divided by 1024 are
        // 4.88, shown as "4.9K".
        write("site/sizes/small.bin", QByteArray(1234, 'x'));
        write("site/sizes/big.bin", QByteArray(5000, 'x'));
        // At noon UTC the date reads 31 December in any zone less than 12 hours away, so a date
        // shown in local time still matches.
        setModified(path("site/sizes/small.bin"), QDateTime(QDate(1999, 12, 31), QTime(12, 0), Qt::UTC));
        // The base class has already written page.shtml by now. Writing it again after this line
        // would replace the date with the current one.
        setModified(path("site/page.shtml"), QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
    }

    // The page site/page.shtml with this unsaved text, processed as a request for it.
    QByteArray process(const QString& text, const QByteArray& query = "a=1%202&b=%3Cx%3E")
    {
        // The same text goes in twice: here as the edited page, for directives that refer to the
        // page itself, and below as the bytes to process.
        SiteFiles files(page("site/page.shtml", text));
        return processServerSideIncludes(text.toUtf8(), {u"/page.shtml"_s, real("site/page.shtml"), query, kNow},
                                         files);
    }
};

struct SsiCase
{
    std::string name;
    QString page;
    QByteArray expected;
};

class Directives : public ::testing::TestWithParam<SsiCase>
{
};

TEST_P(Directives, Output)
{
    // Every row gets a new site, so no variable, setting or file carries over from one to the
    // next.
    SsiSite site;
    EXPECT_EQ(site.process(GetParam().page), GetParam().expected);
}

// Has to equal what the fixture writes to site/inc/header.html.
const QByteArray header = "<h1>Header</h1>";

INSTANTIATE_TEST_SUITE_P(
    Include, Directives,
    ::testing::Values(
        SsiCase{"virtual from the root", u"a<!--#include virtual=\"/inc/header.html\" -->b"_s, "a" + header + "b"},
        SsiCase{"virtual relative to the page", u"<!--#include virtual=\"inc/header.html\"-->"_s, header},
        SsiCase{"virtual decoded once", u"<!--#include virtual=\"/inc/%68eader.html\" -->"_s, header},
        SsiCase{"virtual with a query", u"<!--#include virtual=\"/inc/header.html?x=1\" -->"_s, header},
        SsiCase{"file", u"<!--#include file=\"inc/header.html\" -->"_s, header},
        SsiCase{"file inside an included file is relative to it", u"<!--#include virtual=\"/inc/nested.html\" -->"_s,
                "[" + header + "]"},
        SsiCase{"virtual inside an included file is relative to it",
                u"<!--#include virtual=\"/inc/relative.html\" -->"_s, "body { color: black; }\n"},
        SsiCase{"two includes in one directive",
                u"<!--#include virtual=\"/inc/header.html\" file=\"inc/header.html\" -->"_s, header + header},
        SsiCase{"a missing file", u"a<!--#include virtual=\"/missing.html\" -->b"_s, "a" + E + "b"},
        SsiCase{"a loop", u"<!--#include virtual=\"/inc/loop-a.html\" -->"_s, "ab" + E},
        SsiCase{"a file that includes itself", u"<!--#include virtual=\"/inc/self.html\" -->"_s, "s" + E},
        SsiCase{"16 levels", u"<!--#include virtual=\"/deep/d3.html\" -->"_s,
                "3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 bottom"},
        SsiCase{"17 levels", u"<!--#include virtual=\"/deep/d2.html\" -->|"_s,
                "2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 " + E + "|"},
        SsiCase{"file with dot dot", u"<!--#include file=\"../outside/secret.txt\" -->"_s, E},
        SsiCase{"file with dot dot that stays inside", u"<!--#include file=\"inc/../inc/header.html\" -->"_s, E},
        SsiCase{"file above the included file's folder", u"<!--#include virtual=\"/sub/up.html\" -->"_s, E},
        SsiCase{"file by an absolute path", u"<!--#include file=\"/etc/hostname\" -->"_s, E},
        SsiCase{"file with a backslash", u"<!--#include file=\"inc\\header.html\" -->"_s, E},
        SsiCase{"virtual above the root", u"<!--#include virtual=\"/../outside/secret.txt\" -->"_s, E},
        SsiCase{"virtual encoded above the root", u"<!--#include virtual=\"/%2e%2e/outside/secret.txt\" -->"_s, E},
        SsiCase{"virtual through a link out", u"<!--#include virtual=\"/link-out.txt\" -->"_s, E},
        SsiCase{"file through a link out", u"<!--#include file=\"inc/link-out.html\" -->"_s, E},
        SsiCase{"a folder", u"<!--#include virtual=\"/inc/\" -->"_s, E}),
    CaseName());

// The query in process() is decoded before it is shown: "%20" becomes a blank and "%3C" becomes
// "<". Without an encoding the result is escaped for HTML, "none" leaves it alone, and "url"
// encodes it again, including "=" and "&". An unknown variable gives "(none)", but a missing var
// or an unknown encoding is an error.
INSTANTIATE_TEST_SUITE_P(
    Echo, Directives,
    ::testing::Values(
        SsiCase{"the document's name and address",
                u"<!--#echo var=\"DOCUMENT_NAME\" --> <!--#echo var=\"DOCUMENT_URI\" -->"_s, "page.shtml /page.shtml"},
        SsiCase{"the date in the default format", u"<!--#echo var=\"DATE_GMT\" -->"_s,
                "Saturday, 03-Feb-2001 04:05:06 GMT"},
        SsiCase{"the page's last change",
                u"<!--#config timefmt=\"%Y-%m-%d %H:%M\" --><!--#echo var=\"LAST_MODIFIED\" -->"_s, "2000-01-01 00:00"},
        SsiCase{"the query, made safe for HTML", u"<!--#echo var=\"QUERY_STRING_UNESCAPED\" -->"_s,
                "a=1 2&amp;b=&lt;x&gt;"},
        SsiCase{"the query as it is", u"<!--#echo encoding=\"none\" var=\"QUERY_STRING_UNESCAPED\" -->"_s,
                "a=1 2&b=<x>"},
        SsiCase{"the query for an address", u"<!--#echo encoding=\"url\" var=\"QUERY_STRING_UNESCAPED\" -->"_s,
                "a%3D1%202%26b%3D%3Cx%3E"},
        SsiCase{"an unknown variable", u"<!--#echo var=\"NOTHING\" -->"_s, "(none)"},
        SsiCase{"an unknown encoding", u"<!--#echo encoding=\"base64\" var=\"DOCUMENT_NAME\" -->"_s, E},
        SsiCase{"no variable", u"<!--#echo -->"_s, E}),
    CaseName());

// In "${a}y" the braces end the name, since "$ay" would ask for another variable, and the
// backslash keeps "$z" as text: with a = "x" the value is "xy$z x". An included file sees the
// outer variable "o", but its own variable and message end with it. The unsaved page counts 36
// bytes, the length of the directive itself, where the saved file has 16.
INSTANTIATE_TEST_SUITE_P(
    SetAndConfig, Directives,
    ::testing::Values(
        SsiCase{"set and echo", u"<!--#set var=\"who\" value=\"world\" -->Hello <!--#echo var=\"who\" -->"_s,
                "Hello world"},
        SsiCase{"set with variables",
                u"<!--#set var=\"a\" value=\"x\" --><!--#set var=\"b\" value=\"${a}y\\$z $a\" -->"
                "<!--#echo var=\"b\" -->"_s,
                "xy$z x"},
        SsiCase{"a value is shown safely", u"<!--#set var=\"v\" value=\"<b>\" --><!--#echo var=\"v\" -->"_s,
                "&lt;b&gt;"},
        SsiCase{"set without a name", u"<!--#set value=\"x\" -->"_s, E},
        SsiCase{"config errmsg", u"<!--#config errmsg=\"[oops]\" --><!--#include virtual=\"/missing\" -->"_s, "[oops]"},
        SsiCase{"an included file keeps its own variables and settings",
                u"<!--#set var=\"outer\" value=\"o\" --><!--#include virtual=\"/inc/sets.html\" -->|"
                u"<!--#echo var=\"inner\" -->|<!--#include virtual=\"/missing\" -->"_s,
                "o[inner error]|(none)|" + E},
        SsiCase{"fsize in bytes", u"<!--#fsize virtual=\"/sizes/small.bin\" -->"_s, "1,234"},
        SsiCase{"fsize abbreviated", u"<!--#config sizefmt=\"abbrev\" --><!--#fsize file=\"sizes/big.bin\" -->"_s,
                "4.9K"},
        SsiCase{"fsize of the unsaved page", u"<!--#fsize virtual=\"/page.shtml\" -->"_s, "36"},
        SsiCase{"fsize of a missing file", u"<!--#fsize file=\"none.bin\" -->"_s, E},
        SsiCase{"an unknown sizefmt", u"<!--#config sizefmt=\"kilos\" -->"_s, E},
        SsiCase{"flastmod", u"<!--#config timefmt=\"%d %B %Y\" --><!--#flastmod file=\"sizes/small.bin\" -->"_s,
                "31 December 1999"}),
    CaseName());

// A directive that is closed but not accepted turns into the error. One without its closing mark
// stays as typed. An unclosed quote ends with the directive, so the "x" after it is still output.
INSTANTIATE_TEST_SUITE_P(
    Refused, Directives,
    ::testing::Values(SsiCase{"exec cmd", u"a<!--#exec cmd=\"echo run\" -->b"_s, "a" + E + "b"},
                      SsiCase{"exec cgi", u"<!--#exec cgi=\"/cgi-bin/run.cgi\" -->"_s, E},
                      SsiCase{"an unknown directive", u"<!--#printenv -->"_s, E},
                      SsiCase{"a conditional", u"<!--#if expr=\"1\" -->"_s, E},
                      SsiCase{"an unclosed quote", u"<!--#include virtual=\"/inc/header.html -->x"_s, E + "x"},
                      SsiCase{"a plain comment stays", u"<!-- not a directive -->"_s, "<!-- not a directive -->"},
                      SsiCase{"an unclosed directive stays", u"a<!--#include virtual=\"x\""_s,
                              "a<!--#include virtual=\"x\""}),
    CaseName());

TEST(ServerSideIncludes, ExecIsNeverRun)
{
    SsiSite site;
    const QString marker = site.path("ran");
    // The command would create the marker file. The error text alone would not show that nothing
    // ran, so the file is looked for as well.
    const QByteArray out = site.process(u"<!--#exec cmd=\"touch %1\" -->"_s.arg(marker));
    EXPECT_EQ(out, E);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(ServerSideIncludes, LocalDatesFollowTheTimeZone)
{
    const QByteArray saved = qgetenv("TZ");
    // A zone written out as a rule: five hours behind UTC with no daylight saving, so no zone
    // files are needed. TZ belongs to the whole process, and tzset() makes the C library read it
    // again.
    qputenv("TZ", "EST5");
    tzset();
    SsiSite site;
    const QByteArray out = site.process(
        u"<!--#config timefmt=\"%Y-%m-%d %H:%M:%S\" --><!--#echo var=\"DATE_LOCAL\" -->|<!--#echo var=\"DATE_GMT\" -->"_s);
    // The old zone is put back as soon as the output exists, so later tests do not run in this
    // one.
    qputenv("TZ", saved);
    tzset();
    // 04:05:06 less five hours is 23:05:06 on the day before, so the date has to change along with
    // the hour.
    EXPECT_EQ(out, "2001-02-02 23:05:06|2001-02-03 04:05:06");
}

TEST(ServerSideIncludes, AnIncludeOfThePageBeingEditedUsesItsUnsavedText)
{
    SsiSite site;
    site.write("site/inc/part.html", "saved part");
    // Written only so that real() has a file to resolve, since the canonical path of a missing
    // file is empty. The text that is processed is passed in below.
    site.write("site/main.shtml", "");
    // Here the edited page is the included part, not the document. The site folder is given as its
    // root; otherwise the page's own folder "inc" would be the site and "/inc/part.html" would not
    // lead to it.
    SiteFiles files(site.page("site/inc/part.html", u"unsaved part"_s, site.site()));
    const QByteArray out =
        processServerSideIncludes("<!--#include virtual=\"/inc/part.html\" -->|<!--#include file=\"inc/part.html\" -->",
                                  {u"/main.shtml"_s, site.real("site/main.shtml"), {}, kNow}, files);
    EXPECT_EQ(out, "unsaved part|unsaved part");
}

TEST(ServerSideIncludes, TheFilesUsedAreRemembered)
{
    SsiSite site;
    SiteFiles files(site.page("site/page.shtml", {}));
    processServerSideIncludes("<!--#include virtual=\"/inc/nested.html\" --><!--#fsize file=\"sizes/big.bin\" -->"
                              "<!--#include virtual=\"/missing.html\" -->",
                              {u"/page.shtml"_s, site.real("site/page.shtml"), {}, kNow}, files);
    // Files stand in the order they were met, so header.html follows the nested.html that includes
    // it. A file asked only for its size counts as used. The missing file and the page itself are
    // not listed.
    EXPECT_EQ(files.used(), (QStringList{site.real("site/inc/nested.html"), site.real("site/inc/header.html"),
                                         site.real("site/sizes/big.bin")}));
}

} // namespace
