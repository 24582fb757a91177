#pragma once

// The editor's tool commands: the two wizards, Find and Find Next with the search state, Replace, the two
// outside viewers, the Live Preview and help. The main window owns one instance and connects its menu items,
// tool bar buttons and menu buttons to the slots below. The dialogs are created on first use, shown without
// blocking the main window and hidden, never destroyed, so their fields keep their contents.

#include <QObject>
#include <QPointer>
#include <QString>

class DocumentHost;
class DocumentText;
class LivePreviewCommand;
class QWidget;
class ReplaceCommands;
class find1;
class preview1;
class replace1;
class wiz1;
class wiz2;

class EditorTools : public QObject
{
    Q_OBJECT
public:
    explicit EditorTools(DocumentHost& host, QObject* parent = nullptr);
    ~EditorTools() override;

    // The search state of the last Find. SearchOptions: 0 none, 2 whole words only, 4 match case.
    // SearchStart is the character index the last Find started from; documents of any size are handled.
    QString searchText() const { return SearchText; }
    int searchOptions() const { return SearchOptions; }
    qsizetype searchStart() const { return SearchStart; }

    // Runs a Find as the Find dialog's "&Find" button does: records the search state, searches from the
    // start of the document or from the caret, and selects the match. Shows the nothing-found message
    // (owned by `messageParent`) and returns false when there is no match.
    bool startFind(const QString& text, bool fromCaret, int options, QWidget* messageParent);

    // The help page shown by help(); by default the one shipped beside the program.
    QString helpFile() const { return helpFile_; }
    void setHelpFile(const QString& path) { helpFile_ = path; }
    static QString defaultHelpFile();
    // The page's anchor for the topic help opens at.
    static QString helpTopicAnchor();

    // The dialogs, or nullptr until first used.
    wiz1* conditionsWizardWindow() const;
    wiz2* dateTimeWizardWindow() const;
    find1* findWindow() const;
    replace1* replaceWindow() const;
    preview1* viewerWindow() const;
    // The Live Preview, or nullptr until first used.
    LivePreviewCommand* livePreviewCommand() const { return livePreview_; }

public slots:
    void find();
    void findNext();
    void replace();
    void conditionsWizard();
    void dateTimeWizard();
    // Saves the document, then opens it in the desktop's web browser.
    void viewUsingNetscape();
    // Saves the document, then asks for the Quick View Plus program and starts it with the document.
    void viewUsingQuickViewPlus();
    // Starts the preview server on first use and shows the page, saved or not, in the web browser
    // (chosen as for viewUsingNetscape); the browser reloads it as the page changes.
    void livePreview();
    void help();

private:
    // Looks for SearchText from `from` with SearchOptions; selects the match. Returns its index or -1.
    qsizetype searchFrom(qsizetype from);
    qsizetype caretIndex() const;
    void showNothingFound(QWidget* parent);
    // Opens the address in the web browser, or tells that none could be started to show `shown`.
    void showInWebBrowser(const QUrl& url, const QString& shown);

    DocumentHost& host_;

    QString SearchText;
    int SearchOptions = 0;
    qsizetype SearchStart = 0;

    // The editing area's plain text, kept up to date between searches.
    DocumentText* documentText_;

    QString helpFile_;

    QPointer<wiz1> wiz1_;
    QPointer<wiz2> wiz2_;
    QPointer<find1> find1_;
    QPointer<replace1> replace1_;
    ReplaceCommands* replaceCommands_;
    QPointer<preview1> preview1_;
    LivePreviewCommand* livePreview_ = nullptr;
};
