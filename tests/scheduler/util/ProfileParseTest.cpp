// The parser and the edits on bytes alone, without any file.

#include "ProfileParse.h"
#include "CaseName.h"
#include "ProfileEdit.h"
#include "ProfileLastingText.h"
#include "ProfileRecentNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

using profile::Name;
using profile::Parse;

std::optional<QByteArray> valueIn(const Parse& parse, const char* section, const char* key)
{
    const int k = parse.findKey(parse.findSection(Name(QString::fromUtf8(section))), Name(QString::fromUtf8(key)));
    if (k < 0) {
        return std::nullopt;
    }
    return parse.value(parse.keys()[static_cast<size_t>(k)]).toByteArray();
}

// `rest` after ASCII lines longer than the parser's sixteen-byte steps: what comes first says nothing of it.
QByteArray afterAsciiLines(const char* rest)
{
    return QByteArray("[Start]\nFirstKey=an ASCII value longer than sixteen bytes\nSecondKey=another one\n") + rest;
}

// ---------------------------------------------------------------------------------------------------------
// Files made by hand or by other programs read as the Windows profile functions read them.

struct LookUpCase
{
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    std::optional<QByteArray> expected; // nothing: not found
};

class ParseLookUp : public ::testing::TestWithParam<LookUpCase>
{
};

TEST_P(ParseLookUp, FindsTheValue)
{
    const LookUpCase& c = GetParam();
    EXPECT_EQ(valueIn(Parse(c.file), c.section, c.key), c.expected);
}

const LookUpCase lookUpCases[] = {
    {"header indented by blanks and tabs", " \t [S]\nK=v\n", "S", "K", "v"},
    {"header indented by a vertical tab", "\v[S]\nK=v\n", "S", "K", "v"},
    {"header indented by a form feed", "\f[S]\nK=v\n", "S", "K", "v"},
    {"header after a lone CR line end", "[A]\rx=1\r[S]\rK=v\r", "S", "K", "v"},
    {"header after a lone LF line end", "[A]\r\nx=1\n[S]\r\nK=v\r\n", "S", "K", "v"},
    {"header at the start after a CR", "\r[S]\nK=v\n", "S", "K", "v"},
    {"bare CR line ends: first key", "[S]\rK=v\rL=w", "S", "K", "v"},
    {"bare CR line ends: last key", "[S]\rK=v\rL=w", "S", "L", "w"},
    {"mixed line ends: after CR LF", "[S]\r\nK=v\rL=w\nM=u\r\n", "S", "K", "v"},
    {"mixed line ends: after CR", "[S]\r\nK=v\rL=w\nM=u\r\n", "S", "L", "w"},
    {"mixed line ends: after LF", "[S]\r\nK=v\rL=w\nM=u\r\n", "S", "M", "u"},
    {"LF CR is two line ends", "[S]\n\rK=v\n\r", "S", "K", "v"},
    {"header without closing bracket", "[My Section \t\nK=v\n", "my section", "K", "v"},
    {"header without closing bracket at the end of a CR file", "[A]\rx=1\r[S  \rK=v", "S", "K", "v"},
    {"empty brackets name the section \"\"", "[]\nK=v\n", "", "K", "v"},
    {"blanks in brackets name the section \"\"", "[  ]\nK=v\n", "", "K", "v"},
    {"a line starting with = is the key \"\"", "[S]\n=v\n", "S", "", "v"},
    {"an indented = is the key \"\" too", "[S]\n \t= v \n", "S", "", "v"},
    {"key \"\" is not any other key", "[S]\n=v\n", "S", "K", std::nullopt},
    {"quotes are part of the value", "[S]\nK=\"a b\" \n", "S", "K", "\"a b\""},
    {"comment line is no key", "[S]\n;K=v\n", "S", "K", std::nullopt},
    {"a line without = is no key", "[S]\nK\nK=v\n", "S", "K", "v"},
    {"indented key line", "[S]\n\v\t K = v\n", "S", "K", "v"},
    {"first of duplicate keys wins", "[S]\nK=1\nk=2\n", "S", "K", "1"},
    {"first of duplicate sections wins", "[S]\nK=1\n[s]\nK=2\nL=3\n", "S", "L", std::nullopt},
    {"key before any header belongs to none", "K=v\n[S]\n", "S", "K", std::nullopt},
    {"byte-order mark before the first header", "\xEF\xBB\xBF[S]\nK=v\n", "S", "K", "v"},
    {"non-ASCII names without regard to case", "[Événement]\nClé=Été\n", "éVÉNEMENT", "CLÉ", "Été"},
    {"a bracket inside a key line is no header", "[S]\nK=[T]\n", "S", "K", "[T]"},
    {"a section's first byte that is not UTF-8 is compared", "[\xC9vent]\nK=1\n[Event]\nK=2\n", "Event", "K", "2"},
    {"a key's first byte that is not UTF-8 is compared", "[S]\n\x94=1\nk=2\n", "S", "k", "2"},
    {"CR LF in a name asked for is two blanks", "[Two Words]\nSome Key=1\n", "Two\nWords", "Some\r\nKey", std::nullopt},
    {"a line break in a name asked for is a blank", "[Two Words]\nSome Key=1\n", "Two\rWords", "Some\nKey", "1"},
    // The Kelvin sign folds to an ASCII "k": names whose length changes as they fold.
    {"key whose folding is shorter, found by the ASCII name", "[S]\nx=0\na\u212Ab=1\n", "S", "AKB", "1"},
    {"ASCII key found by a name whose folding is shorter", "[S]\nx=0\nakb=1\n", "S", "a\u212Ab", "1"},
    {"key whose folding is shorter, same first and last letter", "[S]\nakkb=0\na\u212Ab=1\n", "S", "akb", "1"},
    // Names that are not ASCII further on in a file that starts in ASCII.
    {"non-ASCII key after ASCII lines", afterAsciiLines("[S]\nx=0\nCl\xC3\xA9=1\n"), "S", "CL\xC3\x89", "1"},
    {"key whose folding is shorter after ASCII lines", afterAsciiLines("[S]\nx=0\na\u212Ab=1\n"), "S", "AKB", "1"},
    {"non-ASCII section after ASCII lines", afterAsciiLines("[A]\n[B]\n[\xC3\x89t\xC3\xA9]\nK=1\n"),
     "\xC3\xA9T\xC3\x89", "K", "1"},
    {"first of non-ASCII duplicate sections wins",
     afterAsciiLines("[\xC3\x89t\xC3\xA9]\nK=1\n[\xC3\xA9T\xC3\x89]\nL=2\n"), "\xC3\xA9t\xC3\xA9", "L", std::nullopt},
    {"ASCII names after one that is not", "[\xC3\x89]\nK=1\n[Plain]\nSomeKey=2\n", "PLAIN", "somekey", "2"},
    // The quick filter takes a letter and its capital alike, and a few other pairs too; the names decide.
    {"filter pair at and backquote is no match", "[S]\nx@=1\n", "S", "x`", std::nullopt},
    {"filter pair brackets and braces is no match", "[S]\na[=1\na{=2\n", "S", "A{", "2"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseLookUp, ::testing::ValuesIn(lookUpCases), CaseName());

// Names are compared several bytes at a time; every length, and a difference at every place, is still seen.
struct NameCase
{
    const char* inFile;
    const char* asked;
    bool same;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << '"' << c.inFile << "\" vs \"" << c.asked << '"';
}

class NameMatch : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(NameMatch, MatchesWithoutRegardToCase)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(profile::sameName(c.inFile, Name(QString::fromUtf8(c.asked)).folded()), c.same);
}

const NameCase nameCases[] = {
    {"K", "k", true},
    {"Key", "kEY", true},
    {"Keys", "KEYS", true},
    {"Keys", "Kexs", false},
    {"Program", "PROGRAM", true},
    {"Program", "Programm", false},
    {"Program", "Progran", false},
    {"LastRun", "lastrun", true},
    {"Frequency", "FREQUENCY", true},
    {"StartTime", "StartDate", false},
    {"StartTimf", "StartTime", false},
    {"Event12345", "event12345", true},
    {"Event12345", "Event12346", false},
    {"Event12345", "Fvent12345", false},
    {"CommandLine", "COMMANDLINE", true},
    {"CommandLinE", "CommandLind", false},
    {"MissionPathDefault", "missionpathdefault", true},
    {"MissionPathDefault", "MissionPathDefaulu", false},
    {"MissionPathDefault", "MissionPatiDefault", false},
    // Letters only differ from each other in case; "@", "[", "`" and "{" sit beside the letters.
    {"@[`{", "@[`{", true},
    {"@AZ[", "`az{", false},
    {"A@Z[", "a`z{", false},
    {"Clé de l'événement", "CLÉ DE L'ÉVÉNEMENT", true},
    {"Événement12", "événement13", false},
    {"Evenement\xC9", "evenement\xC9", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, NameMatch, ::testing::ValuesIn(nameCases));

// Large sections are looked up through a key table of their own; the same rules hold there.
TEST(Parse, LargeSectionsFollowTheSameRules)
{
    QByteArray file = "[List]\r";
    for (int n = 1; n <= 200; ++n) {
        file += "Event" + QByteArray::number(n) + "=d" + QByteArray::number(n) + (n % 2 ? "\r" : "\r\n");
    }
    file += "EVENT5=later duplicate\n=empty name\n[list]\nEvent201=hidden\n";
    const Parse parse(file);
    EXPECT_EQ(valueIn(parse, "LIST", "event5"), "d5");
    EXPECT_EQ(valueIn(parse, "list", "Event200"), "d200");
    EXPECT_EQ(valueIn(parse, "List", ""), "empty name");
    EXPECT_EQ(valueIn(parse, "List", "Event201"), std::nullopt);
    EXPECT_EQ(valueIn(parse, "List", "Event0"), std::nullopt);
}

// Names numbered in order sit next to one another in the tables, in runs that meet and wrap past the
// tables' ends: every section and every key of the list is still found, and names that are not there are not.
TEST(Parse, NamesNumberedInOrderAreEachFound)
{
    constexpr int count = 5000;
    QByteArray file = "[List]\n";
    for (int n = 0; n < count; ++n) {
        file += "Item" + QByteArray::number(n) + "=v" + QByteArray::number(n) + "\n";
    }
    for (int n = 0; n < count; ++n) {
        file += "[Item" + QByteArray::number(n) + "]\nkey=s" + QByteArray::number(n) + "\n";
    }
    const Parse parse(file);
    int wrong = 0;
    for (int n = 0; n < count; ++n) {
        const QByteArray name = "item" + QByteArray::number(n);
        wrong += valueIn(parse, "list", name.constData()) != "v" + QByteArray::number(n);
        wrong += valueIn(parse, name.constData(), "KEY") != "s" + QByteArray::number(n);
    }
    EXPECT_EQ(wrong, 0);
    for (const char* absent : {"Item5000", "Item-1", "Item", "Item00", "tem1"}) {
        EXPECT_EQ(valueIn(parse, "List", absent), std::nullopt) << absent;
        EXPECT_EQ(valueIn(parse, absent, "key"), std::nullopt) << absent;
    }
}

// In a large section too, names that are not ASCII match without regard to case after ASCII lines.
TEST(Parse, LargeSectionWithNonAsciiKeysAfterAsciiOnes)
{
    QByteArray file = afterAsciiLines("[List]\n");
    for (int n = 1; n <= 40; ++n) {
        file += "Item" + QByteArray::number(n) + "=v" + QByteArray::number(n) + "\n";
    }
    file += "Cl\xC3\xA9=first\nCL\xC3\x89=second\n";
    const Parse parse(file);
    EXPECT_EQ(valueIn(parse, "list", "cl\xC3\xA9"), "first");
    EXPECT_EQ(valueIn(parse, "list", "ITEM40"), "v40");
}

// Whether the lines hold ASCII only: every byte of every line counts, wherever it stands; the byte-order
// mark does not.
TEST(Parse, KnowsWhetherItsLinesAreAscii)
{
    const std::pair<QByteArray, bool> cases[] = {
        {"", true},
        {"[S]\nK=v\n", true},
        {"\xEF\xBB\xBF[S]\nK=v\n", true},
        {"[S]\nK=\xC3\xA9", false},
        {"[S]\r\nK=v\r\n;\xE9\r\n", false},
        {afterAsciiLines("[S]\nK=v\nL=w\n"), true},
        {afterAsciiLines("[S]\nK=v\nL=\xC3\xA9\n"), false},
        {afterAsciiLines("[S]\nK=v\nL=w\n\xFF"), false},
    };
    for (const auto& [file, ascii] : cases) {
        EXPECT_EQ(Parse(file).asciiOnly(), ascii) << file.toPercentEncoding().constData();
    }
    // A value changed in place to one that is not ASCII makes the parse no longer all ASCII.
    Parse parse(afterAsciiLines("[S]\nK=v\n"));
    ASSERT_TRUE(parse.asciiOnly());
    const profile::Edit edit = profile::edited(parse, u"S", QStringLiteral("K"), QStringLiteral("\u00C9t\u00E9"));
    ASSERT_GE(edit.key, 0);
    parse.valueReplaced(edit.key, edit.content, edit.valueOffset, edit.valueLength, edit.lineLength, edit.addedLineEnd);
    EXPECT_FALSE(parse.asciiOnly());
    EXPECT_EQ(valueIn(parse, "S", "K"), "\xC3\x89t\xC3\xA9");
}

TEST(Parse, NewLinesTakeTheFilesFirstLineEnd)
{
    EXPECT_EQ(Parse("[S]\r\nK=v\n").lineEnd(), "\r\n");
    EXPECT_EQ(Parse("[S]\rK=v\r\n").lineEnd(), "\r");
    EXPECT_EQ(Parse("[S]\nK=v\r\n").lineEnd(), "\n");
    EXPECT_EQ(Parse("[S]").lineEnd(), "\n");
    EXPECT_EQ(Parse("").lineEnd(), "\n");
}

// ---------------------------------------------------------------------------------------------------------
// Edits: the exact new bytes

struct EditCase
{
    const char* name;
    QByteArray before;
    const char* section;
    std::optional<QString> key;
    std::optional<QString> value;
    std::optional<QByteArray> after; // nothing: no change
};

class ParseEdit : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(ParseEdit, GivesTheseBytes)
{
    const EditCase& c = GetParam();
    const Parse parse(c.before);
    profile::Edit edit = profile::edited(parse, QString::fromUtf8(c.section), c.key, c.value);
    EXPECT_EQ(edit.changed, c.after.has_value());
    if (!c.after) {
        return;
    }
    EXPECT_EQ(edit.content, *c.after);

    const Parse fresh(edit.content);
    if (c.key && c.value) {
        // What was written reads back (line breaks become blanks; blanks around the value are not read).
        const QByteArray expected = c.value->toUtf8().replace('\r', ' ').replace('\n', ' ').trimmed();
        EXPECT_EQ(valueIn(fresh, c.section, c.key->toUtf8().constData()), expected);
    }
    if (edit.key >= 0) {
        // A changed value moves the parse on; it must come out as a new parse of the new bytes would.
        Parse moved = parse;
        moved.valueReplaced(edit.key, edit.content, edit.valueOffset, edit.valueLength, edit.lineLength,
                            edit.addedLineEnd);
        EXPECT_EQ(moved.content(), fresh.content());
        EXPECT_EQ(moved.keys(), fresh.keys());
        EXPECT_EQ(moved.sections(), fresh.sections());
        EXPECT_EQ(moved.blocks(), fresh.blocks());
        EXPECT_EQ(moved.lineEnd(), fresh.lineEnd());
    }
}

const EditCase editCases[] = {
    {"new file gets LF", "", "Globals", QStringLiteral("MaxEventID"), QStringLiteral("1"), "[Globals]\nMaxEventID=1\n"},
    {"value replaced in place, spelling and line end kept", "[A]\r\n  Key = old \r\n[B]\r\nx=1\r\n", "a",
     QStringLiteral("KEY"), QStringLiteral("new"), "[A]\r\nKey=new\r\n[B]\r\nx=1\r\n"},
    {"changed last line without line end gets the file's (CR LF)", "[A]\r\nx=1", "A", QStringLiteral("x"),
     QStringLiteral("2"), "[A]\r\nx=2\r\n"},
    {"changed last line without line end gets the file's (CR)", "[A]\rx=1", "A", QStringLiteral("x"),
     QStringLiteral("2"), "[A]\rx=2\r"},
    {"new key after a lone header without line end gets LF", "[A]", "A", QStringLiteral("x"), QStringLiteral("2"),
     "[A]\nx=2\n"},
    {"CR file: new key gets CR", "[A]\rx=1\r[B]\r", "A", QStringLiteral("y"), QStringLiteral("2"),
     "[A]\rx=1\ry=2\r[B]\r"},
    {"CR file: new section gets CR", "[A]\rx=1\r", "B", QStringLiteral("y"), QStringLiteral("2"),
     "[A]\rx=1\r[B]\ry=2\r"},
    {"CR file without final line end: new section", "[A]\rx=1", "B", QStringLiteral("y"), QStringLiteral("2"),
     "[A]\rx=1\r[B]\ry=2\r"},
    {"mixed file: new lines take the first line end", "[A]\nx=1\r\n", "A", QStringLiteral("y"), QStringLiteral("2"),
     "[A]\nx=1\r\ny=2\n"},
    {"section \"\" written", "", "", QStringLiteral("K"), QStringLiteral("v"), "[]\nK=v\n"},
    {"section \"\" changed", "[]\nK=v\n", " ", QStringLiteral("K"), QStringLiteral("w"), "[]\nK=w\n"},
    {"key \"\" written", "[S]\n", "S", QStringLiteral(""), QStringLiteral("v"), "[S]\n=v\n"},
    {"key \"\" changed", "[S]\n = v\nK=1\n", "S", QStringLiteral(" "), QStringLiteral("w"), "[S]\n=w\nK=1\n"},
    {"key \"\" removed", "[S]\n=v\nK=1\n", "S", QStringLiteral(""), std::nullopt, "[S]\nK=1\n"},
    {"quotes kept", "[S]\n", "S", QStringLiteral("Cmd"), QStringLiteral("\"C:\\a b\\zv.exe\" /x"),
     "[S]\nCmd=\"C:\\a b\\zv.exe\" /x\n"},
    {"header indented by a vertical tab is found", "\v[A]\nx=1\n", "A", QStringLiteral("x"), QStringLiteral("2"),
     "\v[A]\nx=2\n"},
    {"header after a form feed is found", "[B]\n\f[A]\nx=1\n", "A", QStringLiteral("x"), std::nullopt, "[B]\n\f[A]\n"},
    {"header without bracket is found", "[A\rx=1\r", "A", QStringLiteral("x"), QStringLiteral("2"), "[A\rx=2\r"},
    {"section removed from a CR file", "[A]\rx=1\r[B]\ry=2\r", "a", std::nullopt, std::nullopt, "[B]\ry=2\r"},
    {"every block of a section removed", "[A]\nx=1\n[B]\n[a]\nx=2", "A", std::nullopt, std::nullopt, "[B]\n"},
    {"every line of a key removed", "[A]\nx=1\nX=2\ny=3\n", "A", QStringLiteral("x"), std::nullopt, "[A]\ny=3\n"},
    {"byte-order mark stays when the first section goes", "\xEF\xBB\xBF[A]\nx=1\n[B]\n", "A", std::nullopt,
     std::nullopt, "\xEF\xBB\xBF[B]\n"},
    {"byte-order mark only: new section follows it", "\xEF\xBB\xBF", "A", QStringLiteral("x"), QStringLiteral("1"),
     "\xEF\xBB\xBF[A]\nx=1\n"},
    {"line breaks in a value become blanks", "[A]\n", "A", QStringLiteral("x"), QStringLiteral("a\r[B]\nk=v"),
     "[A]\nx=a [B] k=v\n"},
    {"blanks around a value are written", "[A]\nx=1\ny=2\n", "A", QStringLiteral("x"), QStringLiteral(" b "),
     "[A]\nx= b \ny=2\n"},
    {"a value change moves the later sections of a large file", "[A]\nx=1\n[B]\ny=2\n[C]\nz=3\n", "B",
     QStringLiteral("y"), QStringLiteral("a longer value"), "[A]\nx=1\n[B]\ny=a longer value\n[C]\nz=3\n"},
    {"removing a missing key: no change", "[A]\nx=1\n", "A", QStringLiteral("q"), std::nullopt, std::nullopt},
    {"removing a missing section: no change", "[A]\nx=1\n", "Q", std::nullopt, std::nullopt, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseEdit, ::testing::ValuesIn(editCases), CaseName());

// Names that the file spells differently from the caller (a line break becomes a blank) or that start with
// a byte-order mark: a second write finds what the first one wrote, and both read back by the same names.
TEST(Parse, WrittenNamesAreFoundAgain)
{
    const std::pair<QString, QString> names[] = {
        {QStringLiteral("Two\nWords"), QStringLiteral("Some\r\nKey")},
        {QStringLiteral(" \xFEFFS"), QStringLiteral("\xFEFFK")},
    };
    for (const auto& [section, key] : names) {
        const Parse first(profile::edited(Parse("[A]\nx=1\n"), section, key, QStringLiteral("1")).content);
        const Parse second(profile::edited(first, section, key, QStringLiteral("2")).content);
        EXPECT_EQ(second.content().count('['), 2) << second.content().constData();
        const int k = second.findKey(second.findSection(Name(section)), Name(key));
        ASSERT_GE(k, 0) << second.content().constData();
        EXPECT_EQ(second.value(second.keys()[static_cast<size_t>(k)]), "2");
        EXPECT_EQ(profile::text(second.sectionName(second.sections().back())),
                  section.trimmed().replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
}

// A value change in a large section moves the parse on with its key table intact.
TEST(Parse, ValueChangeInALargeSectionKeepsItsTable)
{
    QByteArray file = "[List]\n";
    for (int n = 1; n <= 100; ++n) {
        file += "Event" + QByteArray::number(n) + "=d" + QByteArray::number(n) + "\n";
    }
    file += "[Event1]\nProgram=zv.exe\n";
    Parse parse(file);
    const profile::Edit edit = profile::edited(parse, u"List", QStringLiteral("Event50"), QStringLiteral("changed"));
    ASSERT_GE(edit.key, 0);
    parse.valueReplaced(edit.key, edit.content, edit.valueOffset, edit.valueLength, edit.lineLength, edit.addedLineEnd);
    EXPECT_EQ(valueIn(parse, "List", "Event50"), "changed");
    EXPECT_EQ(valueIn(parse, "List", "Event51"), "d51");
    EXPECT_EQ(valueIn(parse, "List", "Event100"), "d100");
    EXPECT_EQ(valueIn(parse, "Event1", "Program"), "zv.exe");
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The names a reader asked for last.

TEST(RecentNames, KnowsAStringAgainOnlyByItsText)
{
    profile::RecentNames recent;
    QString name = QStringLiteral("Event1");
    EXPECT_EQ(recent.of(name).name.folded(), "event1");
    // The same string changed in place: its text moves, the remembered copy keeps the old one.
    name[5] = QLatin1Char('2');
    EXPECT_EQ(recent.of(name).name.folded(), "event2");
    // Text that takes the place of text let go of.
    for (int n = 0; n < 40; ++n) {
        const QString other = QStringLiteral("Name") + QString::number(n);
        ASSERT_EQ(recent.of(other).name.folded(), QByteArray("name") + QByteArray::number(n));
    }
    // A raw string over a buffer the caller changes once every copy of it is gone.
    char16_t buffer[] = u"AbC";
    {
        const QString raw = QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 3);
        EXPECT_EQ(recent.of(raw).name.folded(), "abc");
    }
    recent.clear();
    buffer[0] = u'X';
    const QString raw = QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 3);
    EXPECT_EQ(recent.of(raw).name.folded(), "xbc");
}

// A remembered name holds the very text whose address it remembers, also after looking at it for other
// names of its length: were it to hold a copy instead, the caller's text could be let go of and new text
// of that length made at its address would be taken for the old name.
TEST(RecentNames, HoldTheTextTheyKnowByItsAddress)
{
    profile::RecentNames recent;
    const QString a = QString::fromLatin1("A");
    const QChar* const address = a.constData();
    recent.of(a);
    recent.of(QString::fromLatin1("K")); // same length, another last letter
    EXPECT_EQ(recent.of(a).text.constData(), address);
    for (const char* other : {"B", "C", "a"}) {
        const QString name = QString::fromLatin1(other);
        ASSERT_EQ(recent.of(name).name.folded(), QByteArray(other).toLower());
        EXPECT_EQ(recent.of(name).text.constData(), name.constData());
    }
}

// Texts alike in length and last letter, also beyond the length the first look tells apart, are each
// their own entry; a new string with a known text finds that text's entry, and the entry used longest ago
// is the one that makes room.
TEST(RecentNames, TextsAlikeAtTheirEndsAreEachTheirOwn)
{
    profile::RecentNames recent;
    const QString longName = QString(70000, QLatin1Char('x')) + QLatin1Char('1');
    QString otherLongName = longName;
    otherLongName[5] = QLatin1Char('y');
    const QString names[] = {QStringLiteral("Event11"), QStringLiteral("Event21"), QStringLiteral("EVENT31"), longName,
                             otherLongName};
    for (int i = 0; i < 5; ++i) {
        recent.of(names[i]).section = 100 + i; // a mark that stays with the entry
    }
    for (int i = 0; i < 5; ++i) {
        const QString copy = QString(names[i].constData(), names[i].size()); // same text, new address
        ASSERT_NE(copy.constData(), names[i].constData());
        profile::RecentNames::Entry& entry = recent.of(copy);
        EXPECT_EQ(entry.section, 100 + i) << i;
        EXPECT_EQ(entry.name.folded(), names[i].toLower().toLatin1()) << i;
        EXPECT_EQ(entry.text.constData(), copy.constData()) << i;
    }
    // Eleven more texts fill the entries; the first of them used once more, then one more text.
    QString more[12];
    for (int n = 0; n < 12; ++n) {
        more[n] = QStringLiteral("More") + QString::number(n);
        recent.of(more[n]).section = 200 + n;
    }
    // Sixteen entries: the twelfth text took the place of the first name's entry, used longest ago.
    EXPECT_EQ(recent.of(QStringLiteral("Event21")).section, 101);
    EXPECT_EQ(recent.of(QStringLiteral("Event11")).section, -1);
    EXPECT_EQ(recent.of(QStringLiteral("More0")).section, 200);
}

TEST(RecentNames, TheSectionFoundIsAskedForAgainInEveryNewParse)
{
    profile::RecentNames recent;
    const QString name = QStringLiteral("B");
    const Parse first("[A]\n[B]\nK=1\n");
    const Parse second("[B]\nK=2\n[A]\n");
    EXPECT_EQ(profile::RecentNames::sectionIn(recent.of(name), first, 1), 1);
    EXPECT_EQ(profile::RecentNames::sectionIn(recent.of(name), first, 1), 1);
    EXPECT_EQ(profile::RecentNames::sectionIn(recent.of(name), second, 2), 0);
    const Parse third("[A]\n");
    EXPECT_EQ(profile::RecentNames::sectionIn(recent.of(name), third, 3), -1);
}

// A value read again comes back as a lasting text: its readers may change or keep their copies as they
// like, and the entry still gives each value its own text.
TEST(RecentNames, ValuesReadAgainKeepTheirTextWhateverTheirReadersDo)
{
    profile::RecentNames recent;
    profile::RecentNames::Entry& program = recent.of(QStringLiteral("Program"));
    const QString first = program.valueText("zv.exe");
    QString again = program.valueText("zv.exe");
    const QString kept = program.valueText("zv.exe");
    EXPECT_EQ(first, "zv.exe");
    EXPECT_EQ(kept, "zv.exe");
    again[0] = QLatin1Char('Z');
    again.append(QLatin1String(" /q"));
    EXPECT_EQ(again, "Zv.exe /q");
    EXPECT_EQ(program.valueText("zv.exe"), "zv.exe");
    // The same length with other bytes, and bytes that are not ASCII.
    const struct
    {
        const char* bytes;
        QString text;
    } reads[] = {{"zv.exf", QStringLiteral("zv.exf")},
                 {"zv.exe", QStringLiteral("zv.exe")},
                 {"\xC3\xA9.exe", QStringLiteral("\u00E9.exe")},
                 {"\xC3\xA9.exe", QStringLiteral("\u00E9.exe")},
                 {"\xC3\xA9.exf", QStringLiteral("\u00E9.exf")},
                 {"", QString()},
                 {"zv.exe", QStringLiteral("zv.exe")}};
    for (const auto& read : reads) {
        EXPECT_EQ(program.valueText(read.bytes), read.text) << read.bytes;
    }
    // Many values later the copies handed out hold their text still.
    for (int n = 0; n < 200; ++n) {
        const QByteArray value = "value" + QByteArray::number(n / 2);
        ASSERT_EQ(program.valueText(value), QString::fromLatin1(value));
    }
    EXPECT_EQ(first, "zv.exe");
    EXPECT_EQ(kept, "zv.exe");
}

TEST(LastingText, OneCopyPerTextAndNoneOfLongTexts)
{
    const QString text = QStringLiteral("C:\\ZENTROVA\\ZV.EXE");
    const QString lasting = profile::lasting(text);
    EXPECT_EQ(lasting, text);
    EXPECT_EQ(lasting.constData()[lasting.size()], QChar(0));
    EXPECT_EQ(profile::lasting(QString(text.constData(), text.size())).constData(), lasting.constData());
    const QString longText(2000, QLatin1Char('x'));
    EXPECT_EQ(profile::lasting(longText).constData(), longText.constData());
    EXPECT_TRUE(profile::lasting(QString()).isNull());
    // A view of a buffer its owner changes afterwards.
    char16_t buffer[] = u"raw text";
    const QString fromView = profile::lasting(QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 8));
    buffer[0] = u'X';
    EXPECT_EQ(fromView, "raw text");
}
