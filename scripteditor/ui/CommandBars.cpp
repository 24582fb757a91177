#include "CommandBars.h"

#include "EditorCommands.h"
#include "Twips.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include <utility>

namespace {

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

EditorToolBar::EditorToolBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("Toolbar1"));
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFixedHeight(twipsToPixels(510));
    setIconSize(QSize(22, 22));

    int index = 0;
    for (const EditorCommand& command : editorCommands()) {
        const ToolBarButton& b = command.button;
        if (!b.tooltip) {
            continue;
        }
        if (b.separatorBefore) {
            addSeparator();
            ++index;
        }
        ++index;
        QAction* button = addAction(QString());
        button->setToolTip(QString::fromLatin1(b.tooltip));
        button->setObjectName(QStringLiteral("Toolbar1_%1").arg(index));
        const QString item = QString::fromLatin1(command.name);
        items_.insert(index, item);
        pendingIcons_.append({button, &b});
        connect(button, &QAction::triggered, this, [this, item] { emit itemChosen(item); });
    }
}

void EditorToolBar::ensureIcons()
{
    for (const auto& [button, b] : std::exchange(pendingIcons_, {})) {
        button->setIcon(toolIcon(QString::fromLatin1(b->theme), b->standard, QString::fromLatin1(b->sign)));
    }
}

QList<QPushButton*> makeMenuButtons(QWidget* parent, int lift, QList<QKeySequence> usedLetters,
                                    const std::function<void(const QString& menuName, const QPoint& at)>& open)
{
    struct Design
    {
        const char* name;
        const char* caption;
        int left;
        int width;
        const char* menu;
    };
    static constexpr Design designs[] = {
        {"SSCommand6", "&All commands", 0, 1335, "mnuj"},
        {"SSCommand4", "&Tools", 1320, 1335, "mnutools"},
        {"SSCommand1", "&Structure", 2760, 1095, "mnustructure"},
        {"SSCommand2", "&Window", 3840, 1095, "mnuwindow"},
        {"SSCommand3", "&Document", 4920, 1095, "mnudocument"},
        {"SSCommand5", "&History", 6000, 1095, "mnuhistory"},
        {"SSCommand7", "&Variables", 7080, 1095, "mnuvariables"},
        {"SSCommand8", "&Time / Date", 8160, 1095, "mnutimedate"},
    };
    QList<QPushButton*> buttons;
    for (const Design& d : designs) {
        auto* button = new MenuButton(QString::fromLatin1(d.caption), parent);
        button->setObjectName(QString::fromLatin1(d.name));
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
        // The buttons were laid out for a small dialog font; keep their captions inside them.
        QFont small = button->font();
        small.setPointSizeF(std::min<qreal>(small.pointSizeF(), 8.5));
        button->setFont(small);
        button->setGeometry(twipsToPixels(d.left), twipsToPixels(600) - lift, twipsToPixels(d.width),
                            twipsToPixels(495));
        // A letter the menu bar or an earlier button already owns would only move the focus here; such a
        // button keeps its caption and is reached with Tab and Space.
        const QKeySequence letter = QKeySequence::mnemonic(button->text());
        if (usedLetters.contains(letter)) {
            button->setShortcut(QKeySequence());
        }
        usedLetters.append(letter);
        QObject::connect(button, &QPushButton::clicked, parent, [button, open, menu = QString::fromLatin1(d.menu)] {
            open(menu, button->takeKeyboardPress() ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
        });
        buttons.append(button);
    }
    return buttons;
}
