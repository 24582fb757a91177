// The error trap's pure parts, without a window, a file or a trap: the catalogue's texts and an error record
// rendered as the log gets it.

#include "ErrorRecord.h"
#include "CaseName.h"
#include "ErrorCatalogue.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

// A fixed moment, so that the banners can be compared as whole texts.
const QDateTime when(QDate(2026, 12, 16), QTime(2, 45, 19));

// A value, the form to write it in, the two separators to use and the text that must come out.
struct FormatCase
{
    const char* name;
    double value;
    NumberForm form;
    const char* decimal;
    const char* thousands;
    const char* text;
};

class FormatNumberTest : public ::testing::TestWithParam<FormatCase>
{
};

// The separators are handed in by the test, so the results do not hang on the locale of the
// machine it runs on.
TEST_P(FormatNumberTest, UsesTheSeparatorsItIsGiven)
{
    const FormatCase& c = GetParam();
    const NumberSeparators separators{QString::fromUtf8(c.decimal), QString::fromUtf8(c.thousands)};
    EXPECT_EQ(formatNumber(c.value, c.form, separators), QString::fromUtf8(c.text));
}

// Grouped gives a whole number: 999.5 is rounded before the digits are grouped, hence "1,000". An
// empty separator leaves the digits unbroken. TimeStamp pads to five digits before the decimal
// separator and writes six after it, with the sign in front of the padding. It cuts off further
// digits instead of rounding: 0.9999999 stays at 00000.999999 and does not become 00001.000000.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, FormatNumberTest,
    ::testing::Values(FormatCase{"negative_grouped", -1234567, NumberForm::Grouped, ".", ",", "-1,234,567"},
                      FormatCase{"half_rounds_up", 999.5, NumberForm::Grouped, ".", ",", "1,000"},
                      FormatCase{"own_thousands", 1234567, NumberForm::Grouped, ",", ".", "1.234.567"},
                      FormatCase{"empty_thousands", 1234567, NumberForm::Grouped, ".", "", "1234567"},
                      FormatCase{"own_decimal", 3.25, NumberForm::TimeStamp, ",", ".", "00003,250000"},
                      FormatCase{"negative_stamp", -1.5, NumberForm::TimeStamp, ".", ",", "-00001.500000"},
                      FormatCase{"fraction_just_below_one", 0.9999999, NumberForm::TimeStamp, ".", ",",
                                 "00000.999999"}),
    [](const auto& info) { return std::string(info.param.name); });

// The stamp puts the month first, pads with zeros and counts 24 hours: 2 January 2027 at five past
// eleven in the evening is "01-02-2027 23:05:09".
TEST(ErrorCatalogueTest, BannersCarryTheVersionAndTheStamp)
{
    EXPECT_EQ(captureStartBanner(when),
              QStringLiteral(
                  "Start QS/FAILSAFE client v1.30.07 (for 32-bit QuillScript) data capture - 12-16-2026 02:45:19"));
    EXPECT_EQ(
        captureStopBanner(QDateTime(QDate(2027, 1, 2), QTime(23, 5, 9))),
        QStringLiteral("Stop QS/FAILSAFE client v1.30.07 (for 32-bit QuillScript) data capture - 01-02-2027 23:05:09"));
}

struct DetailCase
{
    const char* name;
    int number;
    const char* detail;
};

class InternalErrorDetailTest : public ::testing::TestWithParam<DetailCase>
{
};

// Two numbers, 32766 and 32767, have texts about the trap's own limits. Number 7 gets the standard
// text, with the number repeated at its end.
TEST_P(InternalErrorDetailTest, NamesTheTrapsOwnLimitsOrTheStandardText)
{
    EXPECT_EQ(internalErrorDetail(GetParam().number), QString::fromUtf8(GetParam().detail));
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, InternalErrorDetailTest,
    ::testing::Values(
        DetailCase{"too_deep", 32766,
                   "The program is too deeply nested. The error handler can only handle 1000 levels of recursion."},
        DetailCase{"not_initialized", 32767,
                   "The error handler was not initialized before a call to 'fsPOP()' was made."},
        DetailCase{"out_of_memory", 7, "Out of memory : 0 : 7"}),
    [](const auto& info) { return std::string(info.param.name); });

// A record of error 53 raised two calls deep. The category comes from the same number as the
// record, and the last call line is built with depth 2 to fit the two entries above it. The line
// number, system report and log file are left unset, and the tests below fill them in where they
// need them.
ErrorRecord sampleRecord()
{
    ErrorRecord record;
    record.category = errorCategory(53);
    record.module = QStringLiteral("COMMON");
    record.procedure = QStringLiteral("FUNCTION READINI");
    record.number = 53;
    record.description = QStringLiteral("File not found");
    record.calls = {QStringLiteral(" 1 : SCHEDU~1 : SUB TICKTIMER_TIMER : ()"),
                    QStringLiteral(" 2 : \tCOMMON : FUNCTION READINI : (INIFileName=a.ini)"),
                    errorCallLine(2, 53, record.description)};
    return record;
}

// Caption and text are joined with nothing added, so the two blanks in each expected line come
// from the functions themselves. The order of errorFields is checked along with the texts.
TEST(ErrorRecordTest, FieldsShowTheirCaptionAndABlankBeforeTheValue)
{
    ErrorRecord record = sampleRecord();
    QStringList shown;
    for (ErrorField field : errorFields) {
        shown << errorFieldCaption(field) + errorFieldText(record, field);
    }
    EXPECT_EQ(shown, QStringList({QStringLiteral("Category  File System (disk, directory or file) access error"),
                                  QStringLiteral("Module  COMMON"), QStringLiteral("Procedure  FUNCTION READINI"),
                                  QStringLiteral("Line Number  <unavailable: line numbers not used>"),
                                  QStringLiteral("Error No.  53"), QStringLiteral("Description  File not found")}));
    // Once a line number is set, it takes the place of the "unavailable" text. The value brings
    // its own leading blank.
    record.line = 120;
    EXPECT_EQ(errorFieldText(record, ErrorField::Line), QStringLiteral(" 120"));
}

// The first argument is the depth, written as that many tabs after five blanks. At depth 2 the
// error gets two tabs, while the second entry in sampleRecord has one, so the error stands one
// step further in. The description is put in capitals.
TEST(ErrorRecordTest, ErrorLineStandsOneLevelBelowTheDeepestEntry)
{
    EXPECT_EQ(errorCallLine(0, 5, QStringLiteral("Invalid procedure call")),
              QStringLiteral("     ERROR: INVALID PROCEDURE CALL NO: 5"));
    EXPECT_EQ(errorCallLine(2, 53, QStringLiteral("File not found")),
              QStringLiteral("     \t\tERROR: FILE NOT FOUND NO: 53"));
}

// The log's record, from the record alone: every line ended with CR LF, the report's lines as they are
// (a line break inside one written as CR LF too), an empty line before the closing banner.
TEST(ErrorRecordTest, LogTextIsRenderedFromTheRecordAlone)
{
    // Fields and call lines are set in by 14 blanks; headings, banners and the system report start
    // at the margin.
    const QString indent(14, QLatin1Char(' '));
    // The part both expected texts share, up to the heading of the system report. The banner comes
    // from the function tested above, but the fields and calls are spelled out, so a changed
    // caption shows up here too.
    const QStringList head = {
        captureStartBanner(when),
        QString(65, QLatin1Char('*')),
        QStringLiteral("Error Information"),
        indent + QStringLiteral("Category  File System (disk, directory or file) access error"),
        indent + QStringLiteral("Module  COMMON"),
        indent + QStringLiteral("Procedure  FUNCTION READINI"),
        indent + QStringLiteral("Line Number  <unavailable: line numbers not used>"),
        indent + QStringLiteral("Error No.  53"),
        indent + QStringLiteral("Description  File not found"),
        QString(),
        QStringLiteral("Call Tree & Arguments"),
        indent + QStringLiteral(" 1 : SCHEDU~1 : SUB TICKTIMER_TIMER : ()"),
        indent + QStringLiteral(" 2 : \tCOMMON : FUNCTION READINI : (INIFileName=a.ini)"),
        indent + QStringLiteral("     \t\tERROR: FILE NOT FOUND NO: 53"),
        QString(),
        QStringLiteral("System State Information"),
    };
    const QString crlf = QStringLiteral("\r\n");

    ErrorRecord record = sampleRecord();
    // With no system report, the empty line and the closing banner follow its heading directly.
    // The join puts CR LF only between lines, so the last one is added by hand.
    EXPECT_EQ(logRecordText(record, when),
              (head + QStringList({QString(), captureStopBanner(when)})).join(crlf) + crlf);

    // The third entry holds a line break and must come out as two lines, "a" and "b". A bare LF
    // left in the text would fail the comparison.
    record.systemReport = {QStringLiteral("Call Stack:"), QStringLiteral("Printer"), QStringLiteral("a\nb")};
    EXPECT_EQ(logRecordText(record, when),
              (head + QStringList({QStringLiteral("Call Stack:"), QStringLiteral("Printer"), QStringLiteral("a"),
                                   QStringLiteral("b"), QString(), captureStopBanner(when)}))
                      .join(crlf) +
                  crlf);

    // The log file it goes to is the window's business, not the record's text.
    record.logFile = QStringLiteral("/var/log/zv/ZVERROR.LOG");
    // The name set here must not turn up anywhere in the rendered text.
    EXPECT_FALSE(logRecordText(record, when).contains(QStringLiteral("ZVERROR")));
}

} // namespace
