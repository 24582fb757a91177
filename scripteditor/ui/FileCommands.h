#pragma once

// The File menu's commands over the one document: New, Open, Save, Save As, Exit and closing, with the
// save question they share, and pages named from outside (the command line, a dropped file) or brought
// back from a snapshot. The document's rules are the EditorDocument's; the window shows its text.

#include <QObject>
#include <QString>

#include <functional>

class EditorDocument;
class QWidget;
struct FileChoice;

// What the file commands need of the window that shows the document.
class DocumentView
{
public:
    virtual ~DocumentView() = default;
    // The editing area's text with '\n' line breaks.
    virtual QString documentText() const = 0;
    // Puts a page's text in the editing area without marking the document modified.
    virtual void loadText(const QString& text) = 0;
    // The caption follows the document's name.
    virtual void showDocumentName() = 0;
    // Whether the window is on the screen yet (a page named before it shows is opened when it does).
    virtual bool isShown() const = 0;
    virtual QWidget* dialogParent() = 0;
};

class FileCommands : public QObject
{
    Q_OBJECT

public:
    FileCommands(EditorDocument& document, DocumentView& view, QObject* parent);

    void newDocument();
    void open();
    // Save and Save As answer whether the document was written.
    bool save();
    bool saveAs();
    // Exit and closing the window: true when the program may end (the document was saved, or the user
    // chose not to).
    bool mayEnd();

    // Opens a page named from outside with the Open command's rules: the save question first when the
    // document is modified, then the page. Before the window is first shown the page is kept and opened
    // when it shows (windowShown). A recovered page that was not saved yet stays: the user chose to go on
    // with it, so the page from outside is not opened and a notice says so.
    void openFromOutside(const QString& path);
    void windowShown();
    // A page brought back from a snapshot: its text, with its path (empty: untitled), modified.
    void openRecovered(const QString& text, const QString& path);

    // The last file named in the open or save dialog.
    QString chosenFile() const { return chosenFile_; }

    // Keeps the whole text of a page that is about to be written over itself (path, text) where it survives
    // a crash; false, with the reason, when it could not (the page is then not written).
    using KeepWhole = std::function<bool(const QString& path, const QString& text, QString* reason)>;
    void setInPlaceCopy(KeepWhole keep) { keepWhole_ = std::move(keep); }

signals:
    // The document was written to its file.
    void saved();
    // The page in the window is about to be replaced by another (New, Open, a page from outside or from a
    // snapshot); it is still shown, modified unless it was saved.
    void pageLeaving();

private:
    // The save question for New, Open and closing: true when the command may go on.
    bool askToSave(const QString& question);
    // Reads the page into the editing area and names the document after it; says why when it cannot.
    bool openDocument(const QString& path);
    bool writeDocument(const QString& path);
    void showPage(const QString& text);

    EditorDocument& document_;
    DocumentView& view_;
    QString chosenFile_;
    QString pendingOpen_; // named before the window was shown
    KeepWhole keepWhole_;
};
