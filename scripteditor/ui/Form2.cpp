#include "Form2.h"

#include "CommandBars.h"
#include "EditingArea.h"
#include "EditorCommands.h"
#include "EditorDialogs.h"
#include "EditorStatusBar.h"
#include "EditorTools.h"
#include "FileDrop.h"
#include "ScreenFit.h"
#include "SnippetTable.h"
#include "Twips.h"
#include "options1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <utility>

namespace {

const QString kCaptionPrefix = QStringLiteral("Scriptel 1.0 - ");

QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

QFont defaultEditorFont()
{
    if (QFontDatabase::hasFamily(QStringLiteral("Courier New"))) {
        return QFont(QStringLiteral("Courier New"), 10);
    }
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(10);
    return fixed;
}

// Wrapping a line costs time that grows with the square of its length where it has no place to break (a
// minified script, a binary file), so a page with a line longer than this is shown without wrapping and
// scrolls sideways instead; opening it then takes seconds, not hours.
constexpr qsizetype kLongestWrappedLine = 10000;

qsizetype longestLine(const QString& text)
{
    qsizetype longest = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            end = text.size();
        }
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

// The text of a selection with its paragraph marks turned back into line feeds.
QString plainSelection(const QTextCursor& cursor)
{
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

bool printOnDefaultPrinter(const QString& text, QString* error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        *error = QStringLiteral("No printer is available, so the document was not printed.");
        return false;
    }
    QPrinter printer(info);
    QTextDocument document;
    document.setPlainText(text + QLatin1Char('\n'));
    document.print(&printer);
    if (printer.printerState() == QPrinter::Error) {
        *error = QStringLiteral("The printer \"%1\" reported an error; the document may not have been printed.")
                     .arg(info.printerName());
        return false;
    }
    return true;
}

} // namespace

Form2::Form2(QWidget* parent) : QMainWindow(parent), printSink_(printOnDefaultPrinter)
{
    setObjectName(QStringLiteral("Form2"));
    central_ = new QWidget(this);
    setCentralWidget(central_);

    RT1 = new EditingArea(central_);
    RT1->setObjectName(QStringLiteral("RT1"));
    RT1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    RT1->setFont(defaultEditorFont());
    RT1->setContextMenuPolicy(Qt::CustomContextMenu);
    RT1->installEventFilter(this);
    connect(new FileDrop(this, {RT1}), &FileDrop::dropped, this, &Form2::openFromOutside);
    dlogFont_ = RT1->font();

    fileCommands_ = new FileCommands(document_, *this, this);
    buildMenus();
    Toolbar1 = new EditorToolBar(this);
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    // Each button runs its menu item, so whoever connects a menu item connects the button.
    connect(Toolbar1, &EditorToolBar::itemChosen, this, [this](const QString& item) { action(item)->trigger(); });
    buildMenuButtons();
    StatusBar1 = new EditorStatusBar(this);
    setStatusBar(StatusBar1);
    StatusBar1->showTypingMode(RT1->overwriteMode());

    connect(RT1, &QPlainTextEdit::customContextMenuRequested, this,
            [this](const QPoint& pos) { menu(QStringLiteral("mnuedit"))->popup(RT1->mapToGlobal(pos)); });
    // Every change of the text marks the document modified, whoever made it: typing, the edit commands,
    // insertions, the tools, undo and redo. Only the program's own loads are exempt.
    connect(RT1->document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (!loading_ && (removed != 0 || added != 0)) {
            document_.setModified(true);
        }
    });

    // Design size of the inner window, with the menu bar on top of it.
    resize(twipsToPixels(9480), twipsToPixels(6225) + menuBar()->sizeHint().height());
    const QRect area = twipsRect(0, 1200, 9255, 4695);
    RT1->setGeometry(area.x(), area.y() - Toolbar1->height(), area.width(), area.height());

    tools_ = new EditorTools(*this, this);

    // Start-up load: the document is untitled and clean.
    showDocumentName();
}

Form2::~Form2() = default;

QAction* Form2::addItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    if (!shortcut.isEmpty()) {
        item->setShortcut(shortcut);
    }
    actions_.insert(name, item);
    return item;
}

QMenu* Form2::addSubmenu(QWidget* parent, const QString& name, const QString& caption)
{
    QMenu* sub = new QMenu(caption, parent);
    sub->setObjectName(name);
    sub->menuAction()->setObjectName(name);
    menus_.insert(name, sub);
    actions_.insert(name, sub->menuAction());
    if (auto* bar = qobject_cast<QMenuBar*>(parent)) {
        bar->addMenu(sub);
    } else if (auto* owner = qobject_cast<QMenu*>(parent)) {
        owner->addMenu(sub);
    }
    return sub;
}

void Form2::buildMenus()
{
    // Only the menu bar shows at start; the items are made when a menu first opens or just after the window
    // first shows, whichever comes first, and the JavaScript menu's 92 commands when first needed.
    for (const EditorCommand& command : editorCommands()) {
        if (command.kind == EditorCommand::Menu) {
            QMenu* header =
                addSubmenu(menuBar(), QString::fromLatin1(command.name), QString::fromLatin1(command.caption));
            connect(header, &QMenu::aboutToShow, this, &Form2::ensureMenuItems);
        }
    }
    connect(menus_.value(QStringLiteral("mnuj")), &QMenu::aboutToShow, this, &Form2::ensureJavaScriptMenu);
}

void Form2::ensureMenuItems()
{
    if (std::exchange(menuItemsBuilt_, true)) {
        return;
    }
    QMenu* current = nullptr;
    for (const EditorCommand& command : editorCommands()) {
        const QString name = QString::fromLatin1(command.name);
        switch (command.kind) {
        case EditorCommand::Menu:
            current = menus_.value(name);
            break;
        case EditorCommand::Separator:
            current->addSeparator()->setObjectName(name);
            break;
        case EditorCommand::Item: {
            QAction* item = addItem(current, name, QString::fromLatin1(command.caption), command.shortcut);
            connect(item, &QAction::triggered, this, [this, run = command.run] { run(*this); });
            break;
        }
        }
    }
}

void Form2::ensureJavaScriptMenu()
{
    if (javaScriptMenuBuilt_) {
        return;
    }
    javaScriptMenuBuilt_ = true;
    buildJavaScriptMenu(menus_.value(QStringLiteral("mnuj")), javaScriptMenu());
}

void Form2::buildJavaScriptMenu(QMenu* menu, const MenuNode& node)
{
    for (const MenuNode& child : node.children) {
        if (child.snippet >= 0) {
            // Every snippet command leaves the focus in the editing area.
            const Snippet& snippet = snippetTable().at(child.snippet);
            connect(addItem(menu, child.name, child.caption), &QAction::triggered, this,
                    [this, &snippet] { InsertSnippet(snippet.text, snippet.caretBack, true); });
        } else {
            QMenu* sub = addSubmenu(menu, child.name, child.caption);
            buildJavaScriptMenu(sub, child);
        }
    }
    if (node.name == QLatin1String(kLocationMenuName)) {
        // Opening this submenu types "document.location" at the caret, every time; the focus stays on
        // the menu.
        connect(menu, &QMenu::aboutToShow, this, [this] { InsertSnippet(locationMenuText(), 0, false); });
    }
}

QToolBar* Form2::toolBar() const
{
    Toolbar1->ensureIcons();
    return Toolbar1;
}

QStatusBar* Form2::statusBarWidget() const
{
    return StatusBar1;
}

void Form2::Toolbar1_ButtonClick(int index)
{
    const QString item = Toolbar1->itemAt(index);
    if (!item.isEmpty()) {
        action(item)->trigger();
    }
}

void Form2::buildMenuButtons()
{
    QList<QKeySequence> usedLetters;
    for (const QAction* item : menuBar()->actions()) {
        usedLetters.append(QKeySequence::mnemonic(item->text()));
    }
    const QList<QPushButton*> made =
        makeMenuButtons(central_, Toolbar1->height(), usedLetters,
                        [this](const QString& menuName, const QPoint& at) { menu(menuName)->popup(at); });
    for (QPushButton* button : made) {
        buttons_.insert(button->objectName(), button);
    }
    SSCommand1 = buttons_.value(QStringLiteral("SSCommand1"));
    SSCommand2 = buttons_.value(QStringLiteral("SSCommand2"));
    SSCommand3 = buttons_.value(QStringLiteral("SSCommand3"));
    SSCommand4 = buttons_.value(QStringLiteral("SSCommand4"));
    SSCommand5 = buttons_.value(QStringLiteral("SSCommand5"));
    SSCommand6 = buttons_.value(QStringLiteral("SSCommand6"));
    SSCommand7 = buttons_.value(QStringLiteral("SSCommand7"));
    SSCommand8 = buttons_.value(QStringLiteral("SSCommand8"));
}

QAction* Form2::action(const QString& itemName) const
{
    if (!actions_.contains(itemName)) {
        const_cast<Form2*>(this)->ensureMenuItems();
    }
    if (!actions_.contains(itemName)) {
        const_cast<Form2*>(this)->ensureJavaScriptMenu();
    }
    return actions_.value(itemName);
}

QMenu* Form2::menu(const QString& name) const
{
    // Whoever asks for a menu may walk its items, so every menu is complete from here on.
    const_cast<Form2*>(this)->ensureMenuItems();
    const_cast<Form2*>(this)->ensureJavaScriptMenu();
    return menus_.value(name);
}

QPushButton* Form2::menuButton(const QString& name) const
{
    return buttons_.value(name);
}

QString Form2::documentText() const
{
    // The raw text keeps U+00A0 and U+2028, which toPlainText() would turn into a blank and a line feed;
    // only the paragraph marks are the document's own line breaks.
    QString text = RT1->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void Form2::showDocumentName()
{
    setWindowTitle(kCaptionPrefix + document_.path());
}

void Form2::loadText(const QString& text)
{
    loading_ = true;
    // The old text goes first, so that changing the wrap mode never lays out a long line wrapped.
    RT1->clear();
    RT1->setLineWrapMode(longestLine(text) > kLongestWrappedLine ? QPlainTextEdit::NoWrap
                                                                 : QPlainTextEdit::WidgetWidth);
    RT1->setPlainText(text);
    loading_ = false;
}

void Form2::insertReadyMadeText()
{
    loading_ = true;
    for (const QString& piece : readyMadeTextPieces()) {
        RT1->textCursor().insertText(piece);
    }
    RT1->document()->clearUndoRedoStacks();
    loading_ = false;
}

void Form2::clearStartupText()
{
    loadText(QString());
}

void Form2::InsertSnippet(const QString& text, int caretBack, bool focus)
{
    QTextCursor cursor = RT1->textCursor();
    cursor.insertText(text);
    if (caretBack != 0) {
        cursor.setPosition(cursor.position() - caretBack);
    }
    RT1->setTextCursor(cursor);
    if (focus) {
        RT1->setFocus();
    }
}

void Form2::mnuprint_Click()
{
    QString reason;
    if (!printSink_(documentText(), &reason)) {
        editorDialogs().notice(reason, this);
    }
}

void Form2::mnuexit_Click()
{
    if (fileCommands_->mayEnd()) {
        endProgram();
    }
}

void Form2::closeEvent(QCloseEvent* event)
{
    if (ended_) {
        event->accept();
        return;
    }
    if (!fileCommands_->mayEnd()) {
        event->ignore();
        return;
    }
    event->accept();
    endProgram();
}

void Form2::endProgram()
{
    if (ended_) {
        return;
    }
    ended_ = true;
    if (options1_) {
        options1_->hide();
    }
    hide();
    emit programEnded();
}

void Form2::mnucut_Click()
{
    QTextCursor cursor = RT1->textCursor();
    QApplication::clipboard()->setText(plainSelection(cursor));
    cursor.removeSelectedText();
    RT1->setTextCursor(cursor);
    RT1->setFocus();
}

void Form2::mnucopy_Click()
{
    QApplication::clipboard()->setText(plainSelection(RT1->textCursor()));
    RT1->setFocus();
}

void Form2::mnupaste_Click()
{
    QTextCursor cursor = RT1->textCursor();
    cursor.insertText(QApplication::clipboard()->text());
    RT1->setTextCursor(cursor);
    RT1->setFocus();
}

void Form2::mnudel_Click()
{
    QTextCursor cursor = RT1->textCursor();
    cursor.removeSelectedText();
    RT1->setTextCursor(cursor);
    RT1->setFocus();
}

void Form2::mnuselall_Click()
{
    RT1->selectAll();
}

void Form2::mnudelall_Click()
{
    mnuselall_Click();
    QTextCursor cursor = RT1->textCursor();
    cursor.removeSelectedText();
    RT1->setTextCursor(cursor);
}

void Form2::mnufont_Click()
{
    // The font is the whole text's, but the user's caret and selection are given back afterwards, so the
    // next key does not replace the page.
    const QTextCursor before = RT1->textCursor();
    mnuselall_Click();
    // Cancelling the dialog keeps its current values, which are then applied as they are.
    dlogFont_ = editorDialogs().chooseFont(dlogFont_, this);
    QFont font = RT1->font();
    font.setFamily(dlogFont_.family());
    if (dlogFont_.pointSizeF() > 0) {
        font.setPointSizeF(dlogFont_.pointSizeF());
    }
    RT1->setFont(font);
    RT1->setTextCursor(before);
}

void Form2::mnupref_Click()
{
    if (!options1_) {
        options1_ = new options1(this);
    }
    options1_->LoadPreferences();
    options1_->show();
    options1_->raise();
    options1_->activateWindow();
}

std::optional<Form2::EditingAreaSize> Form2::editingAreaSizeFor(int widthTwips, int heightTwips)
{
    if (heightTwips - 1200 < 0) {
        return std::nullopt;
    }
    EditingAreaSize size;
    size.height = std::max(0, heightTwips - 1200 - 450 - 500);
    size.width = std::max(0, widthTwips - 180);
    size.rightMargin = std::max(0, size.width - 300);
    return size;
}

void Form2::applyResizeRule(int widthTwips, int heightTwips)
{
    const std::optional<EditingAreaSize> size = editingAreaSizeFor(widthTwips, heightTwips);
    if (!size) {
        return;
    }
    RT1->resize(twipsToPixels(size->width), twipsToPixels(size->height));
    rightMargin_ = size->rightMargin;
    static_cast<EditingArea*>(RT1)->setRightMargin(twipsToPixels(rightMargin_));
}

void Form2::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        // The first time in the middle of the screen; later the window only stays wholly on it.
        placeOnScreen(this, !placed_);
        placed_ = true;
        fileCommands_->windowShown();
    }
}

bool Form2::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Paint && !std::exchange(painted_, true)) {
        // What the first look does not need is made once it is on the screen: the menus' items (and with
        // them their shortcuts) and the tool bar's pictures.
        QTimer::singleShot(0, this, [this] {
            ensureMenuItems();
            Toolbar1->ensureIcons();
        });
    }
    return handled;
}

void Form2::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The rule is written for the window's outer size, frame and title bar included.
    const QSize outer = frameGeometry().size().expandedTo(size());
    applyResizeRule(pixelsToTwips(outer.width()), pixelsToTwips(outer.height()));
}

bool Form2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RT1 && event->type() == QEvent::ShortcutOverride) {
        // A key typed before the menus' items were made still finds its shortcut.
        ensureMenuItems();
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
            // Del belongs to the editing area: it deletes the selection, or the next character when
            // nothing is selected. The Delete menu item keeps the key for the rest of the window.
            event->accept();
            return true;
        }
        if (key->key() == Qt::Key_Delete && mods == Qt::ShiftModifier) {
            // Shift+Del is Delete All here, not the editing area's cut.
            event->ignore();
            return true;
        }
    }
    if (watched == RT1 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock) {
            StatusBar1->refreshLockKeys();
        }
    }
    if (watched == RT1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            RT1->setOverwriteMode(!RT1->overwriteMode());
            StatusBar1->showTypingMode(RT1->overwriteMode());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
