#pragma once

// Scriptel's main window: the tool bar, the eight menu buttons, the editing area that shows the one
// document, the status bar and the menus; the edit, font and insertion commands. The document's state and
// its open and save rules are the EditorDocument's; the file commands are FileCommands' (their handlers
// here hand over to it).

#include "DocumentHost.h"
#include "EditorDocument.h"
#include "FileCommands.h"

#include <QFont>
#include <QHash>
#include <QMainWindow>

#include <functional>
#include <optional>

class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolBar;
class EditorStatusBar;
class EditorToolBar;
class EditorTools;
class options1;

class Form2 : public QMainWindow, public DocumentHost, private DocumentView
{
    Q_OBJECT

public:
    explicit Form2(QWidget* parent = nullptr);
    ~Form2() override;

    // What the tools need of the main window.
    QPlainTextEdit* editingArea() override { return RT1; }
    void saveDocument() override { mnusave_Click(); }
    QString documentPath() const override { return document_.path(); }
    QWidget* hostWindow() override { return this; }

    // The menu item (or submenu header) of that name: "mnunew", "mnufind", "mnualert", "mnulocation"...
    // nullptr for an unknown name.
    QAction* action(const QString& itemName) const;
    // The menu of that name: "mnuf", "mnuedit", "mnuj", "mnutools", "mnustructure"...
    QMenu* menu(const QString& name) const;
    // "SSCommand1" to "SSCommand8".
    QPushButton* menuButton(const QString& name) const;
    // The tool bar, with its pictures.
    QToolBar* toolBar() const;
    QStatusBar* statusBarWidget() const;

    const EditorDocument& document() const { return document_; }
    bool isUntitled() const override { return document_.isUntitled(); }
    bool isModified() const { return document_.isModified(); }
    QString chosenFile() const { return fileCommands_->chosenFile(); }
    DocumentFormat documentFormat() const override { return document_.format(); }
    // The editing area's text with '\n' line breaks, U+2028 and U+00A0 kept as they are.
    QString documentText() const override;

    // Start-up steps: the ready-made page at the caret, or an empty text; neither marks the document
    // modified, and neither can be undone.
    void insertReadyMadeText();
    void clearStartupText();
    // A page brought back from a snapshot: its text, with its path (empty: untitled), modified.
    void openRecoveredPage(const QString& text, const QString& path) { fileCommands_->openRecovered(text, path); }
    FileCommands& fileCommands() const { return *fileCommands_; }

    // The insertion behind every JavaScript command: replace the selection by text, leave the caret
    // caretBack characters before the end of it, give the editing area the focus if asked to.
    void InsertSnippet(const QString& text, int caretBack, bool focus);

    // File commands. Save and Save As answer whether the document was written.
    void mnunew_Click() { fileCommands_->newDocument(); }
    void mnuopen_Click() { fileCommands_->open(); }
    bool mnusave_Click() { return fileCommands_->save(); }
    bool mnusaveas_Click() { return fileCommands_->saveAs(); }
    void mnuprint_Click();
    void mnuexit_Click();

    // Opens a page named from outside (the command line, a dropped file) with the Open command's rules:
    // the save question first when the document is modified, then the page. Before the window is first
    // shown the page is kept and opened when it shows.
    void openFromOutside(const QString& path) { fileCommands_->openFromOutside(path); }

    // Edit commands and the font command.
    void mnucut_Click();
    void mnucopy_Click();
    void mnupaste_Click();
    void mnudel_Click();
    void mnuselall_Click();
    void mnudelall_Click();
    void mnufont_Click();
    void mnupref_Click();

    void Toolbar1_ButtonClick(int index);

    // Resizing, in twips of the window's inner size: nothing happens below 1200; otherwise the editing
    // area becomes (w - 180) wide and (h - 2150) high, never less than nothing.
    struct EditingAreaSize
    {
        int width = 0;
        int height = 0;
        int rightMargin = 0;
    };
    static std::optional<EditingAreaSize> editingAreaSizeFor(int widthTwips, int heightTwips);
    void applyResizeRule(int widthTwips, int heightTwips);
    int rightMarginTwips() const { return rightMargin_; }

    // Ends the program: no question, nothing saved; every window goes away and programEnded() is sent.
    void endProgram();
    bool hasEnded() const { return ended_; }

    // Where Print sends the text; the default prints on the system's default printer. Answers false with
    // a reason when nothing was printed.
    using PrintSink = std::function<bool(const QString& text, QString* error)>;
    void setPrintSink(PrintSink sink) { printSink_ = std::move(sink); }

    options1* preferencesWindow() const { return options1_; }
    // The wizards, Find, the viewers and help, with the search state.
    EditorTools* tools() const { return tools_; }

signals:
    void programEnded();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the file commands see of this window.
    void loadText(const QString& text) override;
    void showDocumentName() override;
    bool isShown() const override { return isVisible(); }
    QWidget* dialogParent() override { return this; }

    void buildMenus();
    void buildMenuButtons();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut = {});
    QMenu* addSubmenu(QWidget* parent, const QString& name, const QString& caption);
    void buildJavaScriptMenu(QMenu* menu, const struct MenuNode& node);
    void ensureJavaScriptMenu();
    void ensureMenuItems();

    EditorToolBar* Toolbar1 = nullptr;
    QPushButton* SSCommand1 = nullptr;
    QPushButton* SSCommand2 = nullptr;
    QPushButton* SSCommand3 = nullptr;
    QPushButton* SSCommand4 = nullptr;
    QPushButton* SSCommand5 = nullptr;
    QPushButton* SSCommand6 = nullptr;
    QPushButton* SSCommand7 = nullptr;
    QPushButton* SSCommand8 = nullptr;
    QPlainTextEdit* RT1 = nullptr;
    EditorStatusBar* StatusBar1 = nullptr;
    QWidget* central_ = nullptr;

    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QPushButton*> buttons_;

    EditorDocument document_;
    FileCommands* fileCommands_ = nullptr;
    QFont dlogFont_; // the font dialog's current values
    int rightMargin_ = 0;
    bool loading_ = false; // text changes made by the program itself
    bool ended_ = false;
    bool javaScriptMenuBuilt_ = false;
    bool menuItemsBuilt_ = false;
    bool placed_ = false;  // shown on screen once already
    bool painted_ = false; // drawn once already
    PrintSink printSink_;
    options1* options1_ = nullptr;
    EditorTools* tools_ = nullptr;
};
