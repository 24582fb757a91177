#pragma once

// Blank trimming, text replacement and delimited-list splitting. Both are traced under "COMMON"; a failure goes to the
// error trap and the result is then the empty text.

#include <QString>

// Replaces every occurrence of ReplacePattern, left to right. Text put in by a replacement is never
// searched again, so a Replacement that contains the pattern does not loop. Without CaseSensitive the
// pattern matches without regard to case and the rest of the text keeps its case.
// An empty ReplacePattern gives the empty text.
QString ReplaceString(const QString& InputString, const QString& ReplacePattern, const QString& Replacement,
                      bool CaseSensitive);

// One item of a delimited list per call. The caller keeps the cursor Start: -1 for the first call, then
// whatever the previous call left in it. When no item is left the result is Delimiter itself (the end
// marker) and Start is 0; loop until the result equals the delimiter. Items after the first lose their
// leading blanks. QuoteChars names a quote pair (first character opens, last closes) whose items may hold
// the delimiter; the empty text means no quoting. Start below -1 is an invalid procedure call (5).
QString ParseItem(const QString& ParseString, int& Start, const QString& Delimiter, const QString& QuoteChars);

// Blanks (spaces) trimmed from both ends, as the classic Trim does: tabs, line breaks and other white space
// stay, as they mean something in a command line or a trace entry.
QString trimBlanks(const QString& text);
// Blanks trimmed from the start only.
QString trimLeadingBlanks(const QString& text);
