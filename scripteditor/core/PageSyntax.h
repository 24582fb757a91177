#pragma once

// The colouring of a page, one line at a time: HTML tags, attributes, values, comments and entities, and
// inside <SCRIPT> blocks JavaScript keywords, strings, numbers and comments. A line is scanned from the
// state the line before it ended in, so an edit needs only the lines up to where the state settles again.

#include <QList>
#include <QStringView>

enum class SyntaxKind {
    Tag,
    Attribute,
    Value,
    Comment,
    Entity,
    Keyword,
    String,
    Number,
};
inline constexpr int kSyntaxKindCount = 8;

struct SyntaxSpan
{
    int start = 0;
    int length = 0;
    SyntaxKind kind = SyntaxKind::Tag;
    friend bool operator==(const SyntaxSpan&, const SyntaxSpan&) = default;
};

// Where a line ends up: plain HTML text, inside a comment, a tag or one of its quoted values, or inside a
// script, its block comment or its template string. The first line starts from PageText.
enum PageLineState : int {
    PageText = 0,
    PageHtmlComment,
    PageTag,
    PageTagDoubleQuoted,
    PageTagSingleQuoted,
    PageScriptTag, // the opening tag of a script: its '>' leads into the script
    PageScriptTagDoubleQuoted,
    PageScriptTagSingleQuoted,
    PageScript,
    PageScriptBlockComment,
    PageScriptTemplate,
};

// Scans one line (without its line break) that starts in the given state; appends the coloured ranges, in
// order and without overlap, to spans (none when spans is nullptr, which only follows the state) and
// answers the state the line ends in. Unknown states count as PageText.
int scanPageLine(QStringView line, int state, QList<SyntaxSpan>* spans);
