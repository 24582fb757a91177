#pragma once

// The one door through which Scriptel asks the user anything or reaches outside programs: questions,
// notices, file and font dialogs, the web browser and program starts. The program uses the Qt
// implementation; tests install a scripted one that answers from a queue and records what was asked,
// so no test waits on a modal window or starts a real browser.
//
// Every message carries the title "Scriptel" and no icon; questions offer Yes, No and Cancel,
// notices OK only.

#include <QFont>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

enum class Reply { Yes, No, Cancel };

struct FileChoice
{
    QString title;
    QStringList filters; // Qt filter entries, in the order offered
    int filterIndex = 0; // zero-based index of the entry chosen first
    QString defaultSuffix;
    // Each filter entry is a description followed by " (patterns)"; show only the description, for
    // descriptions that carry a pattern list of their own ("HTML files (*.htm, *.html)").
    bool hidePatterns = false;
};

class EditorDialogs
{
public:
    virtual ~EditorDialogs() = default;
    virtual Reply question(const QString& text, QWidget* parent) = 0;
    virtual void notice(const QString& text, QWidget* parent) = 0;
    // The chosen path, or the empty text when the user cancelled.
    virtual QString openFileName(const FileChoice& choice, QWidget* parent) = 0;
    virtual QString saveFileName(const FileChoice& choice, QWidget* parent) = 0;
    // Returns the dialog's current font; cancelling is not told apart from accepting.
    virtual QFont chooseFont(const QFont& current, QWidget* parent) = 0;
    // Shows the address in the web browser; false when no browser could be started.
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
};

EditorDialogs& editorDialogs();
void setEditorDialogs(EditorDialogs* dialogs); // nullptr restores the Qt implementation
