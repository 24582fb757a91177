#pragma once

// Finding and replacing in a page's text for the Replace window, apart from the window: the text to find,
// as plain text (with Find's case and word rules) or as a regular expression, and the text to put in its
// place, which may bring in the expression's groups.
//
// Positions count the UTF-16 code units of the text with one '\n' per line break, as the editing area
// counts them. A match never starts or ends inside a character outside the basic plane.

#include "TextSearch.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace TextReplace {

struct Options
{
    bool matchCase = false;
    // Find's word rule: the characters either side of a match are not word characters.
    bool wholeWord = false;
    // Perl syntax and Unicode; '^' and '$' match at every line's start and end, '.' never matches a line
    // break. In the replacement \0 to \9 bring in the match and its groups, \n is a line break, \t a tab and
    // \\ one backslash. Without it, both texts are taken as they stand.
    bool regularExpression = false;
};

struct Match
{
    qsizetype start = -1; // -1: nothing was found
    qsizetype length = 0;
    // Start and length of the match (group 0) and of each group of the expression, in pairs; a start of -1
    // for a group that took no part.
    QList<qsizetype> groups;

    bool found() const { return start >= 0; }
    qsizetype end() const { return start + length; }
};

// One replacement made in a text: `removed` characters at `start` (a position in the text before) gave
// way to `added` characters.
struct Edit
{
    qsizetype start = 0;
    qsizetype removed = 0;
    qsizetype added = 0;
};

struct Replaced
{
    qsizetype count = 0; // the number of matches replaced; 0 leaves the rest empty
    // The stretch of the text before that changed, from the first match's start to the last one's end,
    // and its new text.
    qsizetype from = 0;
    qsizetype to = 0;
    QString text;
    QList<Edit> edits; // in order
};

class Replacer
{
public:
    Replacer(const QString& what, const QString& replaceWith, const Options& options);

    // "" when the search can run; otherwise why not, in a sentence the user is shown (for an expression
    // that does not compile: the character at fault, counted from 1). An empty search text is refused.
    QString error() const { return error_; }
    bool isValid() const { return error_.isEmpty(); }

    // The first match that starts at or after `from` and lies wholly before `to` (-1: the end of the text).
    // An expression sees the text as ending at `to`; the word rule looks at the whole text. Nothing is
    // found when the replacer is not valid.
    Match find(QStringView text, qsizetype from, qsizetype to = -1) const;

    // The text that takes the place of `match` (found in `text`).
    QString replacementFor(QStringView text, const Match& match) const;

    // Every match in [from, to) replaced, one after another: the search goes on after each match in the
    // text as it was, so a replacement is never searched again, and after an empty match one character
    // on. Nothing is replaced when the replacer is not valid.
    Replaced replaceAll(QStringView text, qsizetype from = 0, qsizetype to = -1) const;

private:
    // Calls `take` with each match in [from, to) in order while it answers true.
    void forEachMatch(QStringView text, qsizetype from, qsizetype to,
                      const std::function<bool(const Match&)>& take) const;
    void appendReplacement(QString& out, QStringView text, const Match& match) const;

    // A replacement is made of literal pieces and groups: `group` -1 for a literal.
    struct Piece
    {
        QString literal;
        int group = -1;
    };

    Options options_;
    QString what_;
    QString error_;
    std::optional<TextSearch::Searcher> plain_;
    QRegularExpression expression_;
    QList<Piece> pieces_;
};

// Where `position` of the text before the edits lies in the text after them. A position inside a replaced
// match goes to the end of its replacement; one at a match's start stays before it.
qsizetype mapPosition(const QList<Edit>& edits, qsizetype position);

// The position of the character after the one at `at`: two code units on for a surrogate pair.
qsizetype nextCharacter(QStringView text, qsizetype at);

} // namespace TextReplace
