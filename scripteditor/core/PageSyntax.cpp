/*
 * Walks one line of a page from left to right and hands out coloured ranges, carrying nothing from
 * line to line but a state number. scanPageLine builds a LineScanner for the line; its run loop
 * picks a scanner by state, and that scanner moves the shared position i_, reports ranges through
 * add and answers the next state. Each line therefore has to start with the state its predecessor
 * returned. Markup and script meet at two points: the '>' of a script's opening tag leads into the
 * script scanner, and "</script" leads back to the text scanner.
 */
#include "PageSyntax.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Sorted, for a binary search; JavaScript's keywords and its few literal names, in their one right case.
constexpr std::array<std::u16string_view, 44> kKeywords = {
    u"Infinity", u"NaN",      u"async",     u"await",  u"break",  u"case",   u"catch",      u"class",   u"const",
    u"continue", u"debugger", u"default",   u"delete", u"do",     u"else",   u"export",     u"extends", u"false",
    u"finally",  u"for",      u"function",  u"if",     u"import", u"in",     u"instanceof", u"let",     u"new",
    u"null",     u"of",       u"return",    u"static", u"super",  u"switch", u"this",       u"throw",   u"true",
    u"try",      u"typeof",   u"undefined", u"var",    u"void",   u"while",  u"with",       u"yield",
};

// A binary search misses words in an unsorted table, so a name put in the wrong place stops the
// build here. The order is by code unit, which puts capitals first: NaN stands before async. An
// array size left too large fails as well, since the empty entries at the end sort before "yield".
static_assert(std::is_sorted(kKeywords.begin(), kKeywords.end()));

bool isKeyword(QStringView word)
{
    // The view is not null-terminated, so its length goes along.
    const std::u16string_view key(reinterpret_cast<const char16_t*>(word.utf16()), size_t(word.size()));
    return std::binary_search(kKeywords.begin(), kKeywords.end(), key);
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// ASCII digits alone; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Letters beyond ASCII count too. Without them the scan of "éin" would skip the first letter and
// then colour "in" as a keyword.
bool isIdentifierStart(QChar c)
{
    return isAsciiLetter(c) || c == u'_' || c == u'$' || (c.unicode() > 127 && c.isLetter());
}

bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || isDigit(c);
}

// Hyphens, colons and dots keep names such as "my-item" or "o:p" in one range, and keep
// "<script-x" from passing for a script tag.
bool isTagNameChar(QChar c)
{
    return isAsciiLetter(c) || isDigit(c) || c == u'-' || c == u':' || c == u'_' || c == u'.';
}

// Good for a single line: i_ starts at 0 and is never reset. The line's characters and the list
// are borrowed, so both have to outlive the scanner. With spans_ null the same path is walked and
// the same state comes out.
class LineScanner
{
public:
    LineScanner(QStringView line, QList<SyntaxSpan>* spans) : line_(line), n_(int(line.size())), spans_(spans) {}

    // A scanner may return without moving, as script does at "</script", but then it has to change
    // the state, or this loop would never end. An empty line keeps the state it was given. For
    // "<script>let", text stops at 7, insideTag takes the '>' and stops at 8, and script colours 8
    // to 11 as a keyword.
    int run(int state)
    {
        while (i_ < n_) {
            switch (state) {
            case PageHtmlComment:
                state = htmlComment();
                break;
            case PageTag:
            case PageScriptTag:
                state = insideTag(state == PageScriptTag);
                break;
            case PageTagDoubleQuoted:
            case PageTagSingleQuoted:
                state = quotedValue(state == PageTagDoubleQuoted ? u'"' : u'\'', false);
                break;
            case PageScriptTagDoubleQuoted:
            case PageScriptTagSingleQuoted:
                state = quotedValue(state == PageScriptTagDoubleQuoted ? u'"' : u'\'', true);
                break;
            case PageScript:
                state = script();
                break;
            case PageScriptBlockComment:
                state = blockComment();
                break;
            case PageScriptTemplate:
                state = templateString();
                break;
            default:
                state = text();
                break;
            }
        }
        return state;
    }

private:
    // Takes a half-open range and drops empty ones, so callers need not check whether anything
    // lies between two marks.
    void add(int start, int end, SyntaxKind kind)
    {
        if (spans_ && end > start) {
            spans_->append({start, end - start, kind});
        }
    }

    bool at(int pos, QStringView what) const { return line_.mid(pos).startsWith(what, Qt::CaseInsensitive); }

    // Where "</script" starts at or after from, or the line's end: it ends a script wherever it stands,
    // even inside one of the script's strings or comments.
    int scriptEnd(int from) const
    {
        // Answering n_ when nothing is found lets callers use the result as a limit right away; a
        // limit below n_ tells them that the closing tag is on this line.
        const qsizetype found = line_.indexOf(u"</script", from, Qt::CaseInsensitive);
        return found < 0 ? n_ : int(found);
    }

    // "&amp;", "&#160;", "&#xA0;" at pos: the entity's length, or 0.
    int entityAt(int pos) const
    {
        // For "&#xA0;" at 0, j passes "&#x" to reach 3, the digits run to 5 where the ';' stands,
        // and the length is 6.
        int j = pos + 1;
        if (j < n_ && line_[j] == u'#') {
            ++j;
            const bool hex = j < n_ && (line_[j] == u'x' || line_[j] == u'X');
            if (hex) {
                ++j;
            }
            const int digits = j;
            while (j < n_ && (isDigit(line_[j]) ||
                              (hex && isAsciiLetter(line_[j]) && QChar(line_[j]).toLower().unicode() <= u'f'))) {
                ++j;
            }
            if (j == digits) {
                return 0;
            }
        } else {
            // Names are not looked up in a list: a letter followed by letters or digits is enough,
            // so "&foo;" counts as well.
            if (j >= n_ || !isAsciiLetter(line_[j])) {
                return 0;
            }
            while (j < n_ && (isAsciiLetter(line_[j]) || isDigit(line_[j]))) {
                ++j;
            }
        }
        // Without the ';' the run stays plain, so the "&b" in "a&b=1" is no entity.
        return j < n_ && line_[j] == u';' ? j + 1 - pos : 0;
    }

    // A range of one kind with the entities in it picked out.
    void addWithEntities(int start, int end, SyntaxKind kind)
    {
        // Everything before from has been handed out. The part ahead of an entity goes first,
        // which keeps the ranges in order: "a&lt;b" gives 0 to 1, the entity 1 to 5, then 5 to 6.
        int from = start;
        for (int j = start; j < end; ++j) {
            if (line_[j] != u'&') {
                continue;
            }
            const int length = std::min(entityAt(j), end - j);
            if (length > 0) {
                add(from, j, kind);
                add(j, j + length, SyntaxKind::Entity);
                // Leaves j on the entity's last character, as the loop itself steps past it.
                j += length - 1;
                from = j + 1;
            }
        }
        add(from, end, kind);
    }

    int text()
    {
        while (i_ < n_) {
            const QChar c = line_[i_];
            if (c == u'&') {
                const int length = entityAt(i_);
                if (length > 0) {
                    add(i_, i_ + length, SyntaxKind::Entity);
                    i_ += length;
                    continue;
                }
            } else if (c == u'<') {
                // Has to come before the tag test, which would take "<!--" for a declaration and
                // colour it as a tag.
                if (at(i_, u"<!--")) {
                    add(i_, i_ + 4, SyntaxKind::Comment);
                    i_ += 4;
                    return PageHtmlComment;
                }
                const int start = i_;
                int j = i_ + 1;
                const bool closing = j < n_ && line_[j] == u'/';
                if (closing) {
                    ++j;
                }
                // A '<' opens a tag only with a letter behind it, or '!' or '?' when there is no
                // slash, so "a < b" and "1<2" stay plain text.
                if (j < n_ && (isAsciiLetter(line_[j]) || (!closing && (line_[j] == u'!' || line_[j] == u'?')))) {
                    const int name = j;
                    ++j;
                    while (j < n_ && isTagNameChar(line_[j])) {
                        ++j;
                    }
                    add(start, j, SyntaxKind::Tag);
                    i_ = j;
                    // The whole name is compared, so "<scripts" is an ordinary tag; a closing
                    // "</script>" goes through PageTag back to plain text.
                    const bool script =
                        !closing && line_.mid(name, j - name).compare(u"script", Qt::CaseInsensitive) == 0;
                    return script ? PageScriptTag : PageTag;
                }
            }
            ++i_;
        }
        return PageText;
    }

    int htmlComment()
    {
        const qsizetype end = line_.indexOf(u"-->", i_);
        if (end < 0) {
            add(i_, n_, SyntaxKind::Comment);
            i_ = n_;
            return PageHtmlComment;
        }
        add(i_, int(end) + 3, SyntaxKind::Comment);
        i_ = int(end) + 3;
        return PageText;
    }

    // The script flag chooses between the paired states to return, so that a '>' several lines
    // further down still knows whether a script follows.
    int insideTag(bool script)
    {
        // Tells a value from a name: set by '=', kept across spaces, and cleared once a value or
        // name has been taken. In "a = 1 b" the 1 is a Value and the b an Attribute.
        bool afterEquals = false;
        while (i_ < n_) {
            const QChar c = line_[i_];
            if (c.isSpace()) {
                ++i_;
            } else if (c == u'>') {
                add(i_, i_ + 1, SyntaxKind::Tag);
                ++i_;
                return script ? PageScript : PageText;
            } else if (c == u'/' && i_ + 1 < n_ && line_[i_ + 1] == u'>') {
                add(i_, i_ + 2, SyntaxKind::Tag);
                i_ += 2;
                // Browsers read a script's content even after "/>".
                return script ? PageScript : PageText;
            } else if (c == u'=') {
                afterEquals = true;
                ++i_;
            } else if (c == u'"' || c == u'\'') {
                ++i_;
                const int state = quotedValue(c.unicode(), script, i_ - 1);
                // Another state means the line ended inside the quotes. It has to be passed on, or
                // the next line would be read as attribute names.
                if (state != (script ? PageScriptTag : PageTag)) {
                    return state;
                }
                afterEquals = false;
            } else {
                // A slash ends the run only in front of '>': the value in "href=a/b>" stays whole,
                // while "a=b/>" leaves "/>" to be coloured as part of the tag.
                const int start = i_;
                // A name stops at a quote; an unquoted value may hold one.
                while (i_ < n_ && !line_[i_].isSpace() && line_[i_] != u'>' && line_[i_] != u'=' &&
                       (afterEquals || (line_[i_] != u'"' && line_[i_] != u'\'')) &&
                       !(line_[i_] == u'/' && i_ + 1 < n_ && line_[i_ + 1] == u'>')) {
                    ++i_;
                }
                if (i_ == start) {
                    ++i_; // a lone '/' or a stray quote
                    continue;
                }
                if (afterEquals) {
                    addWithEntities(start, i_, SyntaxKind::Value);
                } else {
                    add(start, i_, SyntaxKind::Attribute);
                }
                afterEquals = false;
            }
        }
        return script ? PageScriptTag : PageTag;
    }

    // The rest of a quoted attribute value, from i_ (after the opening quote); start is where the value's
    // colour begins (its opening quote when it opened on this line).
    int quotedValue(char16_t quote, bool script, int start = -1)
    {
        // Called from run, the value was opened on an earlier line, so its colour starts where
        // this line does.
        if (start < 0) {
            start = i_;
        }
        const qsizetype end = line_.indexOf(QChar(quote), i_);
        if (end < 0) {
            addWithEntities(start, n_, SyntaxKind::Value);
            i_ = n_;
            if (quote == u'"') {
                return script ? PageScriptTagDoubleQuoted : PageTagDoubleQuoted;
            }
            return script ? PageScriptTagSingleQuoted : PageTagSingleQuoted;
        }
        addWithEntities(start, int(end) + 1, SyntaxKind::Value);
        i_ = int(end) + 1;
        return script ? PageScriptTag : PageTag;
    }

    // Lets script take "-->" for a comment only at the start of a line; elsewhere it can be code,
    // as in "n-->0".
    bool onlySpaceBefore(int pos) const
    {
        for (int j = 0; j < pos; ++j) {
            if (!line_[j].isSpace()) {
                return false;
            }
        }
        return true;
    }

    int script()
    {
        while (i_ < n_) {
            const QChar c = line_[i_];
            // At the line's end next is a null character, which matches none of the tests below.
            const QChar next = i_ + 1 < n_ ? line_[i_ + 1] : QChar();
            if (c == u'<' && at(i_, u"</script")) {
                return PageText; // the text scanner colours the closing tag
            }
            if ((c == u'/' && next == u'/') || (c == u'<' && at(i_, u"<!--")) ||
                (c == u'-' && at(i_, u"-->") && onlySpaceBefore(i_))) {
                // Line comments, and the old hiding comments that browsers read as line comments.
                const int end = scriptEnd(i_);
                add(i_, end, SyntaxKind::Comment);
                i_ = end;
            } else if (c == u'/' && next == u'*') {
                add(i_, i_ + 2, SyntaxKind::Comment);
                i_ += 2;
                return PageScriptBlockComment;
            } else if (c == u'"' || c == u'\'') {
                // A string ends at its quote or at the line's end.
                const int start = i_;
                const int limit = scriptEnd(i_);
                ++i_;
                while (i_ < limit && line_[i_] != c) {
                    // A backslash takes the following character with it. In "a\"b", quotes
                    // included, i_ goes 1, 2, 4, 5 and the range is 0 to 6.
                    i_ += line_[i_] == u'\\' ? 2 : 1;
                }
                // Steps over the closing quote. An unclosed string has none, and a backslash at
                // the end can carry i_ past limit; the minimum brings both back.
                i_ = std::min(limit, i_ + 1);
                add(start, i_, SyntaxKind::String);
            } else if (c == u'`') {
                add(i_, i_ + 1, SyntaxKind::String);
                ++i_;
                return PageScriptTemplate;
            } else if (isDigit(c) || (c == u'.' && isDigit(next))) {
                const int start = i_;
                // Catches a dot right after a name: in "a.5" the ".5" is passed over without a
                // colour.
                const bool partOfName = i_ > 0 && isIdentifierPart(line_[i_ - 1]);
                // The first character is a digit or a dot, so the look back at i_ - 1 never leaves
                // the number. A sign belongs to it only after an exponent's e: "1e-5" is one
                // range, while "0xe-1" breaks into 0xe and 1, because there e is a digit.
                while (i_ < n_ &&
                       (isIdentifierPart(line_[i_]) || line_[i_] == u'.' ||
                        ((line_[i_] == u'+' || line_[i_] == u'-') && (line_[i_ - 1] == u'e' || line_[i_ - 1] == u'E') &&
                         !line_.mid(start, i_ - start).startsWith(u"0x", Qt::CaseInsensitive)))) {
                    ++i_;
                }
                if (!partOfName) {
                    add(start, i_, SyntaxKind::Number);
                }
            } else if (isIdentifierStart(c)) {
                // The whole name is taken before the look-up, so "format" is not coloured for its
                // "for".
                const int start = i_;
                while (i_ < n_ && isIdentifierPart(line_[i_])) {
                    ++i_;
                }
                // A name after a dot is a property ("document.default"), not a keyword.
                if (isKeyword(line_.mid(start, i_ - start)) && !(start > 0 && line_[start - 1] == u'.')) {
                    add(start, i_, SyntaxKind::Keyword);
                }
            } else {
                ++i_;
            }
        }
        return PageScript;
    }

    int blockComment()
    {
        const int limit = scriptEnd(i_);
        const qsizetype close = line_.mid(0, limit).indexOf(u"*/", i_);
        if (close >= 0) {
            add(i_, int(close) + 2, SyntaxKind::Comment);
            i_ = int(close) + 2;
            return PageScript;
        }
        add(i_, limit, SyntaxKind::Comment);
        i_ = limit;
        // When "</script" stopped the comment, script gets the next turn and hands over to text
        // without moving.
        return limit < n_ ? PageScript : PageScriptBlockComment;
    }

    // A template may run over several lines, so unlike the quoted strings it has a state of its
    // own. Its opening backtick is already coloured when this is called.
    int templateString()
    {
        const int start = i_;
        const int limit = scriptEnd(i_);
        while (i_ < limit && line_[i_] != u'`') {
            i_ += line_[i_] == u'\\' ? 2 : 1;
        }
        if (i_ < limit) {
            ++i_;
            add(start, i_, SyntaxKind::String);
            return PageScript;
        }
        // A backslash just before limit leaves i_ one too far; this puts it back, so the range
        // does not reach into "</script" or past the line.
        i_ = limit;
        add(start, i_, SyntaxKind::String);
        return limit < n_ ? PageScript : PageScriptTemplate;
    }

    QStringView line_;
    int n_;
    QList<SyntaxSpan>* spans_;
    int i_ = 0;
};

} // namespace

int scanPageLine(QStringView line, int state, QList<SyntaxSpan>* spans)
{
    // Relies on the enum's order, PageText first and PageScriptTemplate last: a state added behind
    // the last one would be read as PageText, just as -1 is.
    if (state < PageText || state > PageScriptTemplate) {
        state = PageText;
    }
    return LineScanner(line, spans).run(state);
}
