#include "Form2.h"

#include "EditingArea.h"
#include "EditorCommands.h"
#include "EditorDialogs.h"
#include "EditorTools.h"
#include "LockKeys.h"
#include "ScreenFit.h"
#include "SnippetTable.h"
#include "Twips.h"
#include "options1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDropEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTime>
#include <QTimer>
#include <QToolBar>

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

// A picture for the tool bar: the desktop theme's icon when there is one, else the style's own, else a
// small drawn sign so that no button is blank.
QIcon toolIcon(const QString& themeName, QStyle::StandardPixmap standard, const QString& sign)
{
    QIcon icon = QIcon::fromTheme(themeName);
    if (!icon.isNull()) {
        return icon;
    }
    if (standard != QStyle::SP_CustomBase) {
        icon = QApplication::style()->standardIcon(standard);
        if (!icon.isNull()) {
            return icon;
        }
    }
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 60, 110), 1.5));
    painter.setBrush(QColor(235, 240, 250));
    painter.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(sign.size() > 1 ? 9 : 14);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(2, 2, 20, 20), Qt::AlignCenter, sign);
    return QIcon(pixmap);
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

// The open and save dialogs' choice of document: HTML first, then server-side-include pages (each dialog
// words that entry its own way), scripts and any file.
FileChoice documentChoice(const QString& title, const QString& ssiFilter)
{
    FileChoice choice;
    choice.title = title;
    choice.filters = {QStringLiteral("HTML files (*.htm, *.html) (*.htm *.html)"), ssiFilter,
                      QStringLiteral("Javascripts (*.js) (*.js)"), QStringLiteral("Any file... *.* (*)")};
    choice.filterIndex = 0;
    choice.defaultSuffix = QStringLiteral("htm");
    choice.hidePatterns = true;
    return choice;
}

// A menu button remembers whether the keyboard pressed it (Space, or its letter), so that its menu can
// open under it rather than at a mouse pointer that may be anywhere.
class MenuButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
    bool takeKeyboardPress() { return std::exchange(byKeyboard_, false); }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut) {
            byKeyboard_ = true;
        }
        return QPushButton::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) {
            byKeyboard_ = true;
        }
        QPushButton::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        byKeyboard_ = false;
        QPushButton::mousePressEvent(event);
    }

private:
    bool byKeyboard_ = false;
};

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
    setAcceptDrops(true);
    dlogFont_ = RT1->font();

    buildMenus();
    buildToolBar();
    buildMenuButtons();
    buildStatusBar();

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

    connectTools();

    // Start-up load: the document is untitled and clean.
    showDocumentName();
}

Form2::~Form2() = default;

void Form2::connectTools()
{
    tools_ = new EditorTools(*this, this);
}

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

void Form2::buildToolBar()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    Toolbar1->setFixedHeight(twipsToPixels(510));
    Toolbar1->setIconSize(QSize(22, 22));
    addToolBar(Qt::TopToolBarArea, Toolbar1);

    // Buttons count from 1, separators included, as the tool bar reports them; each runs its menu item,
    // so whoever connects a menu item connects the button.
    int index = 0;
    for (const EditorCommand& command : editorCommands()) {
        const ToolBarButton& b = command.button;
        if (!b.tooltip) {
            continue;
        }
        if (b.separatorBefore) {
            Toolbar1->addSeparator();
            ++index;
        }
        ++index;
        // The pictures are looked up in the icon theme once the window shows.
        QAction* button = Toolbar1->addAction(QString());
        button->setToolTip(QString::fromLatin1(b.tooltip));
        button->setObjectName(QStringLiteral("Toolbar1_%1").arg(index));
        const QString item = QString::fromLatin1(command.name);
        toolBarItems_.insert(index, item);
        pendingIcons_.append({button, &b});
        connect(button, &QAction::triggered, this, [this, item] { action(item)->trigger(); });
    }
}

void Form2::ensureToolBarIcons()
{
    for (const auto& [button, b] : std::exchange(pendingIcons_, {})) {
        button->setIcon(toolIcon(QString::fromLatin1(b->theme), b->standard, QString::fromLatin1(b->sign)));
    }
}

QToolBar* Form2::toolBar() const
{
    const_cast<Form2*>(this)->ensureToolBarIcons();
    return Toolbar1;
}

void Form2::Toolbar1_ButtonClick(int index)
{
    const QString item = toolBarItems_.value(index);
    if (!item.isEmpty()) {
        action(item)->trigger();
    }
}

void Form2::buildMenuButtons()
{
    struct Button
    {
        QPushButton** member;
        const char* name;
        const char* caption;
        int left;
        int width;
        const char* menu;
    };
    const Button buttons[] = {
        {&SSCommand6, "SSCommand6", "&All commands", 0, 1335, "mnuj"},
        {&SSCommand4, "SSCommand4", "&Tools", 1320, 1335, "mnutools"},
        {&SSCommand1, "SSCommand1", "&Structure", 2760, 1095, "mnustructure"},
        {&SSCommand2, "SSCommand2", "&Window", 3840, 1095, "mnuwindow"},
        {&SSCommand3, "SSCommand3", "&Document", 4920, 1095, "mnudocument"},
        {&SSCommand5, "SSCommand5", "&History", 6000, 1095, "mnuhistory"},
        {&SSCommand7, "SSCommand7", "&Variables", 7080, 1095, "mnuvariables"},
        {&SSCommand8, "SSCommand8", "&Time / Date", 8160, 1095, "mnutimedate"},
    };
    QList<QKeySequence> usedLetters;
    for (const QAction* item : menuBar()->actions()) {
        usedLetters.append(QKeySequence::mnemonic(item->text()));
    }
    for (const Button& b : buttons) {
        auto* button = new MenuButton(QString::fromLatin1(b.caption), central_);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
        // The buttons were laid out for a small dialog font; keep their captions inside them.
        QFont small = button->font();
        small.setPointSizeF(std::min<qreal>(small.pointSizeF(), 8.5));
        button->setFont(small);
        const QRect r = twipsRect(b.left, 600, b.width, 495);
        button->setGeometry(r.x(), r.y() - Toolbar1->height(), r.width(), r.height());
        // A letter the menu bar or an earlier button already owns would only move the focus here; such a
        // button keeps its caption and is reached with Tab and Space.
        const QKeySequence letter = QKeySequence::mnemonic(button->text());
        if (usedLetters.contains(letter)) {
            button->setShortcut(QKeySequence());
        }
        usedLetters.append(letter);
        const QString opened = QString::fromLatin1(b.menu);
        // From the mouse the menu opens where the pointer is; from the keyboard, under the button.
        connect(button, &QPushButton::clicked, this, [this, opened, button] {
            menu(opened)->popup(button->takeKeyboardPress() ? button->mapToGlobal(QPoint(0, button->height()))
                                                            : QCursor::pos());
        });
        *b.member = button;
        buttons_.insert(button->objectName(), button);
    }
}

void Form2::buildStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    setStatusBar(StatusBar1);

    auto panel = [this](const QString& text, int widthTwips, Qt::Alignment alignment, bool stretch) {
        auto* label = new QLabel(text, StatusBar1);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(alignment | Qt::AlignVCenter);
        if (!stretch) {
            label->setMinimumWidth(twipsToPixels(widthTwips));
        }
        if (stretch) {
            StatusBar1->addWidget(label, 1);
        } else {
            StatusBar1->addPermanentWidget(label);
        }
        return label;
    };
    panelText_ = panel(QStringLiteral("Scriptel 1.0"), 7056, Qt::AlignLeft, true);
    // The lock key panels are lit while their key is on, dimmed while it is off or cannot be read.
    panelCaps_ = panel(QStringLiteral("CAPS"), 1058, Qt::AlignHCenter, false);
    panelNum_ = panel(QStringLiteral("NUM"), 1058, Qt::AlignHCenter, false);
    panelIns_ = panel(QStringLiteral("INS"), 1058, Qt::AlignHCenter, false);
    panelTime_ = panel(QString(), 1411, Qt::AlignHCenter, false);
    // The first panel takes what the others leave; holding it at its design width would keep the window
    // wider than a small or scaled screen.
    panelText_->setMinimumWidth(0);
    panelText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    updateInsertPanel();
    updateClock();

    // The status bar keeps its own clock.
    auto* clock = new QTimer(StatusBar1);
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &Form2::updateClock);
    clock->start();
}

void Form2::updateInsertPanel()
{
    panelIns_->setText(RT1->overwriteMode() ? QStringLiteral("OVR") : QStringLiteral("INS"));
}

void Form2::updateLockKeys()
{
    const std::optional<LockKeys> keys = readLockKeys();
    const QString unknown = keys ? QString() : QStringLiteral("The state of this key cannot be read on this desktop.");
    panelCaps_->setEnabled(keys && keys->caps);
    panelNum_->setEnabled(keys && keys->num);
    panelCaps_->setToolTip(unknown);
    panelNum_->setToolTip(unknown);
}

void Form2::updateClock()
{
    updateLockKeys();
    panelTime_->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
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

bool Form2::askToSave(const QString& question)
{
    if (!document_.isModified()) {
        return true;
    }
    switch (editorDialogs().question(question, this)) {
    case Reply::Yes:
        return mnusave_Click(); // a cancelled or failed save stops the command
    case Reply::No:
        return true;
    case Reply::Cancel:
        return false;
    }
    return false;
}

void Form2::mnunew_Click()
{
    if (!askToSave(QStringLiteral("Document has changed, do you wish to save it?"))) {
        return;
    }
    loadText(QString());
    document_.reset();
    showDocumentName();
}

void Form2::mnuopen_Click()
{
    if (!askToSave(QStringLiteral("Document has changed. Do you wish to save it?"))) {
        return;
    }
    ChosenFile = editorDialogs().openFileName(
        documentChoice(QStringLiteral("Open Document..."), QStringLiteral("SSI HTML Document(*.shtml) (*.shtml)")),
        this);
    if (ChosenFile.isEmpty()) {
        return;
    }
    openDocument(ChosenFile);
}

bool Form2::openDocument(const QString& path)
{
    EditorDocument::Opened opened = document_.open(path);
    if (!opened.ok) {
        editorDialogs().notice(opened.message, this);
        return false;
    }
    loadText(opened.text);
    showDocumentName();
    return true;
}

void Form2::openFromOutside(const QString& path)
{
    if (!isVisible()) {
        // Named at start while the introduction screen shows: opened when the window comes up.
        pendingOpen_ = path;
        return;
    }
    if (!askToSave(QStringLiteral("Document has changed. Do you wish to save it?"))) {
        return;
    }
    ChosenFile = path;
    openDocument(path);
}

QString Form2::droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls()) {
        return QString();
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return QString();
}

bool Form2::takeDrop(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (droppedFile(drag->mimeData()).isEmpty()) {
            return false;
        }
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = droppedFile(drop->mimeData());
        if (path.isEmpty()) {
            return false;
        }
        drop->acceptProposedAction();
        // The save question must not run inside the drag and drop exchange, which holds the dragging
        // program until it ends.
        QTimer::singleShot(0, this, [this, path] { openFromOutside(path); });
        return true;
    }
    default:
        return false;
    }
}

bool Form2::writeDocument(const QString& path)
{
    const EditorDocument::Saved saved = document_.saveAs(path, documentText());
    if (!saved.message.isEmpty()) {
        editorDialogs().notice(saved.message, this);
    }
    showDocumentName();
    return saved.ok;
}

bool Form2::mnusave_Click()
{
    if (document_.isUntitled()) {
        return mnusaveas_Click();
    }
    return writeDocument(document_.path());
}

bool Form2::mnusaveas_Click()
{
    const QString name = editorDialogs().saveFileName(
        documentChoice(QStringLiteral("Save Document As..."), QStringLiteral("SSI+ HTML Files (*.shtml) (*.shtml)")),
        this);
    if (name.isEmpty() || name == QLatin1String(" ")) {
        return false;
    }
    ChosenFile = name;
    return writeDocument(name);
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
    if (askToSave(QStringLiteral("Document has changed. Do you wish to save it before closing?"))) {
        endProgram();
    }
}

void Form2::closeEvent(QCloseEvent* event)
{
    if (ended_) {
        event->accept();
        return;
    }
    if (!askToSave(QStringLiteral("Document has changed. Do you wish to save it before closing?"))) {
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
        if (!pendingOpen_.isEmpty()) {
            QTimer::singleShot(0, this,
                               [this, path = std::exchange(pendingOpen_, QString())] { openFromOutside(path); });
        }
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
            ensureToolBarIcons();
        });
    }
    return handled;
}

void Form2::dragEnterEvent(QDragEnterEvent* event)
{
    if (!takeDrop(event)) {
        QMainWindow::dragEnterEvent(event);
    }
}

void Form2::dragMoveEvent(QDragMoveEvent* event)
{
    if (!takeDrop(event)) {
        QMainWindow::dragMoveEvent(event);
    }
}

void Form2::dropEvent(QDropEvent* event)
{
    if (!takeDrop(event)) {
        QMainWindow::dropEvent(event);
    }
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
    if (watched == RT1 && takeDrop(event)) {
        return true;
    }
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
            updateLockKeys();
        }
    }
    if (watched == RT1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            RT1->setOverwriteMode(!RT1->overwriteMode());
            updateInsertPanel();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form2::openRecoveredPage(const QString& text, const QString& path)
{
    loadText(text);
    document_.recover(path);
    showDocumentName();
}
