/*
 * Builds the Preferences window, sizes it to the platform's font and carries its fields to and
 * from the settings store. LoadPreferences is the one path from store to fields, and both buttons
 * run it before hiding the window, so a window they hide holds stored values rather than abandoned
 * edits. Ok checks the preview folder before it writes anything; a refused folder leaves the
 * window open and the store unchanged.
 */
#include "options1.h"

#include "EditorDialogs.h"
#include "OwnAccessKeys.h"
#include "StartupSettings.h"
#include "Twips.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}
} // namespace

options1::options1(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("options1"));
    setWindowTitle(QStringLiteral("Preferences"));
    setModal(false);
    keepOwnAccessKeys(this);

    Frame1 = new QGroupBox(QStringLiteral("Start-up options"), this);
    Frame1->setGeometry(twipsRect(0, 0, 2415, 1455));
    // Check boxes sit inside the frame, at the frame's own coordinates.
    Check1 = new QCheckBox(QStringLiteral("Show Introduction Screen"), Frame1);
    Check1->setGeometry(twipsRect(120, 360, 2175, 255));
    Check2 = new QCheckBox(QStringLiteral("Start with ready-made text"), Frame1);
    Check2->setGeometry(twipsRect(120, 720, 2175, 255));
    Check3 = new QCheckBox(QStringLiteral("Start Maximized"), Frame1);
    Check3->setGeometry(twipsRect(120, 1080, 2055, 255));

    Command1 = new QPushButton(QStringLiteral("&Ok"), this);
    Command1->setGeometry(twipsRect(2520, 120, 1455, 375));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("C&ancel"), this);
    Command2->setGeometry(twipsRect(2520, 600, 1455, 375));
    Command2->setAutoDefault(false);

    // The Live Preview's site folder, under the start-up options.
    Label1 = new QLabel(QStringLiteral("Preview &root (empty: the page's own folder):"), this);
    Label1->setGeometry(twipsRect(120, 1560, 3855, 255));
    Text1 = new QLineEdit(this);
    Text1->setGeometry(twipsRect(120, 1830, 3855, 315));
    Label1->setBuddy(Text1);

    // The boxes were laid out for a small dialog font; where this platform's font is wider, the frame
    // grows to hold their captions and the buttons move right with it.
    int boxWidth = 0;
    // Each box grows to the width its caption needs but is never made narrower than its laid-out
    // width; boxWidth collects the widest need.
    for (QCheckBox* box : {Check1, Check2, Check3}) {
        boxWidth = std::max(boxWidth, box->sizeHint().width());
        box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
    }
    // At 96 dpi the frame starts 161 pixels wide with the boxes at x = 8. A widest box of 170
    // gives max(161, 8 + 170 + 8) = 186, so shift is 25; it is 0 when the captions already fit,
    // never negative.
    const int frameWidth = std::max(Frame1->width(), Check1->x() + boxWidth + twipsToPixels(120));
    const int shift = frameWidth - Frame1->width();
    Frame1->resize(frameWidth, Frame1->height());
    Command1->move(Command1->x() + shift, Command1->y());
    Command2->move(Command2->x() + shift, Command2->y());
    Label1->resize(Label1->width() + shift, Label1->height());
    Text1->resize(Text1->width() + shift, Text1->height());
    setFixedSize(twipsToPixels(4095) + shift, twipsToPixels(2265));

    connect(Command1, &QPushButton::clicked, this, &options1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &options1::Command2_Click);
}

void options1::LoadPreferences()
{
    const StartupSettings settings = readStartupSettings(startupStore());
    currentStartupSettings() = settings;
    Check1->setChecked(settings.showIntro);
    Check2->setChecked(settings.readyText);
    Check3->setChecked(settings.maximized);
    Text1->setText(readPreviewRoot(startupStore()));
}

void options1::Command1_Click()
{
    // A root of blanks alone becomes empty and passes the check as the page's own folder.
    const QString root = Text1->text().trimmed();
    if (!root.isEmpty() && !QFileInfo(root).isDir()) {
        editorDialogs().notice(QStringLiteral("The preview root \"%1\" is not a folder.").arg(root), this);
        Text1->setFocus();
        return;
    }
    // The boxes go by position, so their order here must be kept: swapping two would store one
    // option under another.
    writeStartupSettings(startupStore(), {Check1->isChecked(), Check2->isChecked(), Check3->isChecked()});
    if (root != readPreviewRoot(startupStore())) {
        writePreviewRoot(startupStore(), root);
    }
    // Read back from the store, so the field shows the trimmed path and the shared current
    // settings follow what was written.
    LoadPreferences();
    hide();
}

void options1::Command2_Click()
{
    LoadPreferences();
    hide();
}

void options1::reject()
{
    // QDialog's own reject() would hide the window without putting the fields back.
    Command2_Click();
}
