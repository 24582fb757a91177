/*
 * Prepares a search text and its replacement once, then runs them over whatever text is passed in.
 * The constructor either sets an error, after which searches find nothing, or prepares a plain
 * searcher or an expression, with the replacement cut into literals and group references. Finding
 * one match and replacing all share one walk over the matches, which hands each to a callback that
 * can stop it. Replacing all also lists its edits, from which mapPosition carries old positions to
 * the new text.
 */
#include "TextReplace.h"

#include <algorithm>

namespace TextReplace {

namespace {

// The page's line breaks are all '\n'; a carriage return pasted into a field must not bring another kind.
QString withPageLineBreaks(QString text)
{
    // Pairs go first: the other way round, "\r\n" would become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The text with each lone surrogate (half a character, which a damaged file can bring) as U+FFFD: the
// expression then sees valid text of the same length, and needs no check of the whole text per match.
QString withoutLoneSurrogates(QStringView text)
{
    QString repaired = text.toString();
    for (qsizetype i = 0; i < repaired.size(); ++i) {
        const QChar c = repaired.at(i);
        if (c.isHighSurrogate() && i + 1 < repaired.size() && repaired.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            repaired[i] = QChar::ReplacementCharacter;
        }
    }
    return repaired;
}

} // namespace

Replacer::Replacer(const QString& what, const QString& replaceWith, const Options& options)
    : options_(options), what_(withPageLineBreaks(what))
{
    if (what_.isEmpty()) {
        error_ = QStringLiteral("Enter the text to find.");
        return;
    }
    if (!options.regularExpression) {
        int searchOptions = options.matchCase ? TextSearch::MatchCase : TextSearch::NoOption;
        if (options.wholeWord) {
            searchOptions |= TextSearch::WholeWord;
        }
        plain_.emplace(what_, searchOptions);
        pieces_.append({withPageLineBreaks(replaceWith), -1});
        return;
    }

    QRegularExpression::PatternOptions patternOptions =
        QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
    if (!options.matchCase) {
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    }
    expression_ = QRegularExpression(what_, patternOptions);
    if (!expression_.isValid()) {
        error_ = QStringLiteral("The regular expression is not valid at character %1: %2.")
                     .arg(expression_.patternErrorOffset() + 1)
                     .arg(expression_.errorString());
        return;
    }

    QString literal;
    for (qsizetype i = 0; i < replaceWith.size(); ++i) {
        const QChar c = replaceWith.at(i);
        const QChar next = i + 1 < replaceWith.size() ? replaceWith.at(i + 1) : QChar();
        if (c != u'\\' || next.isNull()) {
            literal += c;
            continue;
        }
        ++i;
        if (next >= u'0' && next <= u'9') {
            // One digit is read, so "\12" is group 1 followed by a literal "2". Group 0, the whole
            // match, passes the check even when the expression has no groups.
            const int group = next.unicode() - u'0';
            if (group > expression_.captureCount()) {
                error_ = QStringLiteral("The replacement brings in group \\%1, which the expression does not have.")
                             .arg(group);
                return;
            }
            // The literal gathered so far must go in before the group, and the exchange empties it
            // for what follows: "a\1b" gives "a", group 1, "b".
            pieces_.append({withPageLineBreaks(std::exchange(literal, QString())), -1});
            pieces_.append({QString(), group});
        } else if (next == u'n') {
            literal += u'\n';
        } else if (next == u't') {
            literal += u'\t';
        } else if (next == u'\\') {
            literal += u'\\';
        } else {
            literal += c;
            literal += next;
        }
    }
    pieces_.append({withPageLineBreaks(literal), -1});
}

void Replacer::forEachMatch(QStringView text, qsizetype from, qsizetype to,
                            const std::function<bool(const Match&)>& take) const
{
    const qsizetype end = to < 0 ? text.size() : std::min(to, text.size());
    from = std::max<qsizetype>(from, 0);
    if (!isValid() || from > end) {
        return;
    }
    if (plain_) {
        const qsizetype length = what_.size();
        // Goes on after the whole match, so matches never overlap: "aa" in "aaaa" is taken at 0
        // and 2. The constructor refuses an empty search text, so `length` is at least 1 and the
        // loop moves on.
        for (qsizetype at = from;; at += length) {
            at = plain_->find(text, at);
            if (at < 0 || at + length > end || !take(Match{at, length, {at, length}})) {
                return;
            }
        }
    }

    // Cut at the end but not at `from`, so positions stay those of `text` and a lookbehind still
    // sees what comes before `from`.
    QStringView subject = text.first(end);
    QString repaired;
    if (!subject.isValidUtf16()) {
        // `repaired` is declared outside this block because `subject` views it until the loop
        // below ends. One code unit replaces one, so positions found here hold in `text` too.
        repaired = withoutLoneSurrogates(subject);
        subject = repaired;
    }
    constexpr auto kChecked = QRegularExpression::DontCheckSubjectStringMatchOption;
    const int groups = expression_.captureCount();
    QRegularExpressionMatchIterator matches =
        expression_.globalMatch(subject, from, QRegularExpression::NormalMatch, kChecked);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype at = match.capturedStart();
        if (options_.wholeWord && !TextSearch::isWholeWordAt(text, at, match.capturedLength())) {
            // As in Find, a true word may start inside a refused candidate.
            const qsizetype on = nextCharacter(subject, at);
            if (on > subject.size()) {
                return;
            }
            // The old iterator would go on after the refused match, so a new one starts one
            // character further. With "foo bar|bar" in "xfoo bar", the candidate at 1 is refused
            // because of the "x"; searching again from 2 finds "bar" at 5.
            matches = expression_.globalMatch(subject, on, QRegularExpression::NormalMatch, kChecked);
            continue;
        }
        Match found{at, match.capturedLength(), {}};
        found.groups.reserve(2 * (groups + 1));
        for (int group = 0; group <= groups; ++group) {
            found.groups.append(match.capturedStart(group));
            found.groups.append(match.capturedLength(group));
        }
        if (!take(found)) {
            return;
        }
    }
}

Match Replacer::find(QStringView text, qsizetype from, qsizetype to) const
{
    Match first;
    forEachMatch(text, from, to, [&first](const Match& match) {
        first = match;
        return false;
    });
    return first;
}

void Replacer::appendReplacement(QString& out, QStringView text, const Match& match) const
{
    for (const Piece& piece : pieces_) {
        if (piece.group < 0) {
            out += piece.literal;
            continue;
        }
        // A start of -1 marks a group that took no part, which adds nothing. Positions refer to
        // the text the match was found in, so the same text must be passed here.
        const qsizetype start = match.groups.value(2 * piece.group, -1);
        if (start >= 0) {
            out += text.sliced(start, match.groups.value(2 * piece.group + 1));
        }
    }
}

QString Replacer::replacementFor(QStringView text, const Match& match) const
{
    QString out;
    appendReplacement(out, text, match);
    return out;
}

Replaced Replacer::replaceAll(QStringView text, qsizetype from, qsizetype to) const
{
    Replaced replaced;
    const qsizetype end = to < 0 ? text.size() : std::min(to, text.size());
    qsizetype last = 0;
    // With \d+ replaced by "<\0>" in "a1b22c", the matches at 1 and 3 give from 1, to 5, the text
    // "<1>b<22>" and the edits {1, 1, 3} and {3, 2, 4}. The text outside from and to is not
    // copied.
    forEachMatch(text, from, end, [&](const Match& match) {
        if (replaced.count == 0) {
            replaced.from = match.start;
            replaced.text.reserve(end - match.start + end / 16);
        } else {
            replaced.text += text.sliced(last, match.start - last);
        }
        const qsizetype before = replaced.text.size();
        appendReplacement(replaced.text, text, match);
        replaced.edits.append({match.start, match.length, replaced.text.size() - before});
        last = match.end();
        ++replaced.count;
        return true;
    });
    replaced.to = replaced.count > 0 ? last : 0;
    return replaced;
}

// Needs the edits in rising order, since it stops at the first one that starts at or after
// `position`. For the edits {1, 1, 3} and {3, 2, 4}, position 5 lies past both and moves by 2 + 2
// to 9; position 4 is inside the second and goes to 3 + 2 + 4, also 9.
qsizetype mapPosition(const QList<Edit>& edits, qsizetype position)
{
    qsizetype shift = 0;
    for (const Edit& edit : edits) {
        if (position <= edit.start) {
            break;
        }
        if (position < edit.start + edit.removed) {
            return edit.start + shift + edit.added;
        }
        shift += edit.added - edit.removed;
    }
    return position + shift;
}

qsizetype nextCharacter(QStringView text, qsizetype at)
{
    if (at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate()) {
        return at + 2;
    }
    return at + 1;
}

} // namespace TextReplace
