#pragma once

// Find Next, Replace and Replace All of the Replace window, carried out on the editing area. Each answers
// the line the window shows in its status line.
//
// Replace All works on the text as a whole: it works out the new text of the stretch from the first match
// to the last and puts it in with one edit, which is one undo step, one change notice (so the page is
// coloured again once) and marks the page modified. Matching sees the text as it is saved (a no-break
// space is not a blank).

#include "TextReplace.h"

#include <QObject>
#include <QString>

class DocumentHost;
class DocumentText;

// What the Replace window's fields ask for.
struct ReplaceRequest
{
    QString what;
    QString with;
    TextReplace::Options options;
    bool inSelection = false; // Replace All: only the matches that lie wholly in the selection
};

class ReplaceCommands : public QObject
{
    Q_OBJECT
public:
    explicit ReplaceCommands(DocumentHost& host, QObject* parent = nullptr);

    // Selects the next match after the selection (at the caret when nothing is selected), going on from
    // the top of the page once when there is none before its end.
    QString findNext(const ReplaceRequest& request);
    // Replaces the selection when it is a match, then selects the next match after the replacement; when
    // the selection is not a match, only selects the next one.
    QString replace(const ReplaceRequest& request);
    // Replaces every match of the page, or of the selection, as one undo step. The caret (or the
    // selection) keeps its place in the text around it.
    QString replaceAll(const ReplaceRequest& request);

private:
    struct Found
    {
        TextReplace::Match match;
        bool wrapped = false;
    };
    // The first match from `from`, then from the top of the page. An empty match at `emptyNotAt` does not
    // count: the caret stands on it already.
    static Found search(const TextReplace::Replacer& replacer, QStringView text, qsizetype from, qsizetype emptyNotAt);
    // Selects what was found; the status line's words for it.
    QString show(const Found& found, const ReplaceRequest& request);

    DocumentHost& host_;
    DocumentText* text_;
};
