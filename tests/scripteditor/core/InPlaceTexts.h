#pragma once

// The two versions of the 8 MB page the in-place kill test saves in turn: lines told apart by their
// number, the new one shorter, so that a page cut short or not cut at all is seen.

#include <QByteArray>

inline QByteArray inPlaceText(const char* before, const char* after, qsizetype size)
{
    QByteArray text;
    text.reserve(size + 64);
    for (int n = 0; text.size() < size; ++n) {
        text.append(before).append(QByteArray::number(n)).append(after);
    }
    return text;
}

inline const QByteArray& inPlaceOldText()
{
    static const QByteArray text = inPlaceText("<P>the old page, line ", ", as it was</P>\n", 8 << 20);
    return text;
}

inline const QByteArray& inPlaceNewText()
{
    static const QByteArray text = inPlaceText("<P>new line ", "</P>\n", (8 << 20) - (512 << 10));
    return text;
}
