#pragma once

#include <QString>

// Trims blanks (spaces) only, as the classic Trim does: tabs, line breaks and other white space stay.
inline QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ') {
        ++first;
    }
    while (last > first && text.at(last - 1) == u' ') {
        --last;
    }
    return text.mid(first, last - first);
}
