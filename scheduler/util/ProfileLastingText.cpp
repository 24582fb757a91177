#include "ProfileLastingText.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace profile {

namespace {

// A schedule's repeated values come to a few hundred characters; this bounds what a file with very many
// distinct values can make the program keep.
constexpr qsizetype budget = 1024 * 1024; // characters
constexpr qsizetype longest = 1024;

struct Kept
{
    QMutex lock;
    QSet<QString> texts;
    qsizetype used = 0;
};

// Never destroyed: strings over its texts may live to the program's very end.
Kept& kept()
{
    static Kept* const k = new Kept;
    return *k;
}

} // namespace

QString lasting(const QString& text)
{
    if (text.isEmpty() || text.size() > longest) {
        return text;
    }
    Kept& k = kept();
    const QMutexLocker locker(&k.lock);
    auto at = k.texts.constFind(text);
    if (at == k.texts.constEnd()) {
        if (k.used + text.size() > budget) {
            return text;
        }
        // A copy of its own: `text` may itself be a view of text that its owner frees or changes. (Its own
        // text also ends in a '\0', as callers of constData() may expect of any string.)
        at = k.texts.insert(QString(text.constData(), text.size()));
        k.used += text.size();
    }
    return QString::fromRawData(at->constData(), at->size());
}

} // namespace profile
