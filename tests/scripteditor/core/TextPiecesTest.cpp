// The page's text in shared pieces: every change gives the text a plain string would hold, and a copy taken
// before a change keeps the text it had.

#include "TextPieces.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

// Characters from a small set, so that inserted runs are told apart from their neighbours.
QString someText(QRandomGenerator& random, qsizetype length)
{
    QString text(length, Qt::Uninitialized);
    for (QChar& c : text) {
        c = QChar(u'a' + random.bounded(26));
    }
    return text;
}

TEST(TextPieces, EveryChangeGivesWhatAPlainStringHolds)
{
    // Small edits, edits across many pieces, and inserts large enough to cut pieces and groups again.
    const struct
    {
        const char* name;
        qsizetype start;   // length of the text to begin with
        qsizetype largest; // largest insert and removal
        int edits;
    } rows[] = {
        {"typing into an empty page", 0, 3, 3000},
        {"typing into a large page", 500'000, 5, 1000},
        {"pastes and cuts across pieces", 200'000, 100'000, 300},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QRandomGenerator random(7);
        QString model = someText(random, row.start);
        TextPieces text(model);
        for (int i = 0; i < row.edits; ++i) {
            const qsizetype at = random.bounded(model.size() + 1);
            const qsizetype removed = std::min<qsizetype>(random.bounded(row.largest + 1), model.size() - at);
            const QString added = someText(random, random.bounded(row.largest + 1));
            model.replace(at, removed, added);
            text.replace(at, removed, added);
            ASSERT_EQ(text.size(), model.size()) << "edit " << i;
        }
        EXPECT_EQ(text.toString(), model);
    }
}

TEST(TextPieces, ACopyKeepsTheTextItWasTakenWith)
{
    const QString before = QString(100'000, QLatin1Char('x'));
    TextPieces text(before);
    const TextPieces copy = text;
    text.replace(50'000, 10, QStringLiteral("changed"));
    text.replace(0, 0, QStringLiteral("front "));
    text.replace(text.size() - 5, 5, QString());
    EXPECT_EQ(copy.toString(), before);
    EXPECT_NE(text.toString(), before);

    text.assign(QStringLiteral("short"));
    EXPECT_EQ(text.toString(), QStringLiteral("short"));
    EXPECT_EQ(copy.size(), before.size());
    text.replace(0, 5, QString());
    EXPECT_TRUE(text.isEmpty());
    text.replace(0, 0, QStringLiteral("again"));
    EXPECT_EQ(text.toString(), QStringLiteral("again"));
}

// What makes handing a 20 MB page to another thread cheap: a copy shares every piece, and an edit of the
// original afterwards copies only the piece it changes.
TEST(TextPieces, ACopySharesItsPiecesAndAnEditCopiesOnlyTheOneItChanges)
{
    TextPieces text(QString(1'000'000, QLatin1Char('x')));
    const TextPieces handedOver = text;
    text.replace(500'000, 0, QStringLiteral("typed"));
    QList<const QChar*> ours;
    QList<const QChar*> theirs;
    text.forEachPiece([&](QStringView piece) {
        ours.append(piece.data());
        return true;
    });
    handedOver.forEachPiece([&](QStringView piece) {
        theirs.append(piece.data());
        return true;
    });
    ASSERT_EQ(ours.size(), theirs.size());
    ASSERT_GT(ours.size(), 2);
    qsizetype shared = 0;
    for (qsizetype i = 0; i < ours.size(); ++i) {
        shared += ours.at(i) == theirs.at(i);
    }
    EXPECT_EQ(shared, ours.size() - 1);
}

TEST(TextPieces, PiecesComeInOrderAndStopWhenAsked)
{
    const QString whole = QString(70'000, QLatin1Char('a')) + QString(70'000, QLatin1Char('b'));
    const TextPieces text(whole);
    QString joined;
    int visited = 0;
    EXPECT_TRUE(text.forEachPiece([&](QStringView piece) {
        joined += piece;
        ++visited;
        return true;
    }));
    EXPECT_EQ(joined, whole);
    EXPECT_GT(visited, 1);
    int beforeStop = 0;
    EXPECT_FALSE(text.forEachPiece([&](QStringView) { return ++beforeStop < 2; }));
    EXPECT_EQ(beforeStop, 2);
}

} // namespace
