// The page's text in shared pieces: every edit reads back as the same edit on one string, across piece
// boundaries too; a copy shares its pieces, and an edit copies only the piece it touches.

#include "PageText.h"
#include "PrintQt.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

// A text of several pieces: lines that tell where they are.
QString longText(int lines)
{
    // Each line carries its own number, so pieces that are lost, doubled or out of order change
    // the text.
    QString text;
    for (int i = 0; i < lines; ++i) {
        text += QStringLiteral("line %1 of the page\n").arg(i);
    }
    return text;
}

TEST(PageTextTest, EditsReadBackAsOnOneString)
{
    const QString start = longText(20000); // about 400 K characters, seven pieces
    const qsizetype piece = PageText::kPieceSize;
    // The edits build on one another: each works on the text the previous one left. A from of -1
    // means the end of the text, and a length of -1 means all that follows from.
    const struct
    {
        const char* name;
        qsizetype from;
        qsizetype length;
        QString text;
    } edits[] = {
        {"type at the start", 0, 0, QStringLiteral("x")},
        {"type at the end", -1, 0, QStringLiteral("end")},
        {"type on a piece boundary", piece, 0, QStringLiteral("|")},
        {"delete across a boundary", piece - 5, 10, QString()},
        {"delete across several pieces", piece / 2, 3 * piece, QString()},
        {"replace across a boundary", 2 * piece - 3, 6, QStringLiteral("REPLACED")},
        {"paste a large text", 10, 0, QString(5 * piece, QLatin1Char('p'))},
        {"delete everything", 0, -1, QString()},
        {"type into an empty text", 0, 0, QStringLiteral("new")},
    };
    QString expected = start;
    PageText text(start);
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        const qsizetype from = edit.from < 0 ? expected.size() : edit.from;
        const qsizetype length = edit.length < 0 ? expected.size() - from : edit.length;
        expected.replace(from, length, edit.text);
        text.replace(from, length, edit.text);
        EXPECT_EQ(text.size(), expected.size());
        EXPECT_EQ(text.toString(), expected);
        // No piece may be empty or longer than twice kPieceSize, so the paste of five piece sizes
        // has to be split up, and deleting everything may not leave an empty piece behind.
        for (const QString& part : text.pieces()) {
            EXPECT_FALSE(part.isEmpty());
            EXPECT_LE(part.size(), 2 * piece);
        }
    }
}

TEST(PageTextTest, RandomEditsReadBackAsOnOneString)
{
    // The fixed seed gives the same edits in each run, so a failure can be repeated.
    QRandomGenerator random(31);
    QString expected = longText(10000);
    PageText text(expected);
    for (int i = 0; i < 2000; ++i) {
        const qsizetype from = random.bounded(int(expected.size() + 1));
        // bounded() excludes its upper limit, hence the + 1. With 100 characters and from at 98,
        // the length is 0 to 2, so a deletion stays inside the text; from may equal the size,
        // which appends.
        const qsizetype length = random.bounded(int(std::min<qsizetype>(expected.size() - from, 3000) + 1));
        const QString with(random.bounded(200), QLatin1Char('a' + i % 26));
        expected.replace(from, length, with);
        text.replace(from, length, with);
    }
    EXPECT_EQ(text.toString(), expected);
}

TEST(PageTextTest, ACopySharesItsPiecesAndAnEditCopiesOnlyOne)
{
    PageText text(longText(20000));
    const PageText handedOver = text;
    const QString before = handedOver.toString();
    // Five characters put just inside the second piece: too few to force a split, so the two texts
    // keep the same number of pieces and can be compared one by one.
    text.replace(PageText::kPieceSize + 3, 0, QStringLiteral("typed"));
    EXPECT_EQ(handedOver.toString(), before);
    ASSERT_EQ(text.pieces().size(), handedOver.pieces().size());
    int shared = 0;
    for (qsizetype i = 0; i < text.pieces().size(); ++i) {
        // Equal addresses mean one shared buffer. at() and constData() are used because the
        // non-const ways in could detach a string and spoil the count.
        shared += text.pieces().at(i).constData() == handedOver.pieces().at(i).constData();
    }
    EXPECT_EQ(shared, text.pieces().size() - 1);
}

} // namespace
