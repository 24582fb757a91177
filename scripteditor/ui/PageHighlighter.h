#pragma once

// Colours the page in an editing area: HTML and the JavaScript of its <SCRIPT> blocks, in colours worked
// out from the editing area's palette so that they read on light and dark themes. Each line keeps the
// state it ends in, so an edit re-colours lines only until the state settles again.
//
// The colours live in the lines' layouts, not in the text: saving, printing, copying, undo and the
// modified flag never see them. Pages larger than kLargestColouredPage characters stay plain (and cost
// nothing), as do lines longer than kLongestColouredLine.

#include "PageSyntax.h"

#include <QObject>
#include <QTextCharFormat>

#include <array>

class QPalette;
class QPlainTextEdit;
class QTextBlock;
class QTextDocument;

class PageHighlighter : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLargestColouredPage = 1'000'000;
    static constexpr int kLongestColouredLine = 10'000;

    // Colours the editing area's page from now on; owned by the editing area.
    explicit PageHighlighter(QPlainTextEdit* editor);

    // The character format of each kind, for the given palette. Its UserProperty holds the kind.
    static QTextCharFormat formatFor(SyntaxKind kind, const QPalette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void contentsChanged(int from, int removed, int added);
    void recolourAll();
    // Colours one line from the state the line before ended in; true when its layout's formats changed.
    bool colourLine(const QTextBlock& block);
    void takeColours();

    QPlainTextEdit* editor_;
    QTextDocument* document_;
    std::array<QTextCharFormat, kSyntaxKindCount> formats_;
    QList<SyntaxSpan> spans_;
    bool large_ = false;
};
