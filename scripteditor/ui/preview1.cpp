/*
 * Asks for the viewer's path, checks it and starts that program with the document's path as its
 * argument. Each failure shows a notice and returns before hide(), so the window stays open with
 * the typed path ready to correct; a successful start hides it. The path is held in Text1 alone,
 * so it outlasts hiding but not the window itself.
 */
#include "preview1.h"

#include "DocumentHost.h"
#include "EditorDialogs.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

preview1::preview1(DocumentHost& host, QWidget* parent)
    : ToolWindow(QStringLiteral("View using QuickView Plus"), 4800, 1890, parent), host_(host)
{
    Frame3 = new QGroupBox(QStringLiteral("Previewing using QuickView Plus"), this);
    place(Frame3, 0, 0, 4695, 1335);
    Label1 = new QLabel(QStringLiteral("Where is QuickView Plus?"), Frame3);
    // The label is a child of Frame3, so these twips count from the frame's corner, not the
    // window's.
    place(Label1, 120, 480, 3135);
    Text1 = new QLineEdit(QStringLiteral("c:\\program files\\quick view plus\\program\\qvp32.exe"), Frame3);
    Text1->setCursorPosition(0); // show the start of a long path
    place(Text1, 120, 720, 4335, 285);

    Command1 = new QPushButton(QStringLiteral("&Ok"), this);
    place(Command1, 2160, 1440, 1215, 375);
    Command2 = new QPushButton(QStringLiteral("C&ancel"), this);
    place(Command2, 3480, 1440, 1215, 375);

    connect(Command1, &QPushButton::clicked, this, &preview1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &preview1::Command2_Click);
}

void preview1::Command1_Click()
{
    if (Text1->text().isEmpty()) {
        editorDialogs().notice(QStringLiteral("You haven't given a path"), this);
        return;
    }
    const QString path = Text1->text();
    // A folder is refused here as well, since isFile() is true just for a regular file or a link
    // to one.
    if (!QFileInfo(path).isFile()) {
        editorDialogs().notice(QStringLiteral("Path not found. Give the right path"), this);
        return;
    }
    // The document goes to the viewer as one argument, blanks and all; nothing passes through a shell.
    const QString document = host_.documentPath();
    if (!editorDialogs().startProgram(path, {document})) {
        editorDialogs().notice(QStringLiteral("Quick View Plus could not be started from \"%1\".").arg(path), this);
        return;
    }
    hide();
}

void preview1::Command2_Click()
{
    hide();
}
