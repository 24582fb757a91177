/*
 * Lays out the introduction window from design positions in twips and paints its picture with
 * drawing calls. One scale from shrinkToFit goes into the window size, the control positions and
 * the title's font, so they shrink together. Go On swaps this window for the main one; Leave, Esc
 * and the close box all pass through Command2_Click into Form2's endProgram. The programEnded
 * signal comes back to hide this window when the program ends elsewhere.
 */
#include "Form1.h"

#include "Form2.h"
#include "ScreenFit.h"
#include "Twips.h"

#include <QDir>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace {
// The screen's design size, shrunk by `scale` where the screen is too small for it.
QRect twipsRect(int left, int top, int width, int height, double scale)
{
    auto px = [scale](int twips) { return int(std::lround(twipsToPixels(twips) * scale)); };
    return {px(left), px(top), px(width), px(height)};
}
} // namespace

IntroPicture::IntroPicture(QWidget* parent) : QWidget(parent) {}

void IntroPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 320 × 200 canvas and scaled to the control.
    painter.scale(width() / 320.0, height() / 200.0);

    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0.0, QColor(18, 36, 84));
    sky.setColorAt(1.0, QColor(52, 96, 160));
    painter.fillRect(QRectF(0, 0, 320, 200), sky);

    // A page of script, seen at a slant behind the name.
    painter.save();
    // The origin moves to the page's top left corner before turning, so the page pivots there and
    // its lines use page coordinates until restore.
    painter.translate(176, 26);
    painter.rotate(8);
    painter.setPen(QPen(QColor(20, 20, 40), 1));
    painter.setBrush(QColor(250, 250, 240));
    painter.drawRect(QRectF(0, 0, 116, 150));
    const QList<QPair<int, QColor>> lines = {
        {70, QColor(0, 0, 160)},  {52, QColor(0, 110, 0)}, {86, QColor(150, 0, 0)}, {40, QColor(0, 0, 160)},
        {94, QColor(90, 90, 90)}, {60, QColor(0, 110, 0)}, {78, QColor(150, 0, 0)}, {30, QColor(0, 0, 160)},
        {88, QColor(90, 90, 90)}, {66, QColor(0, 110, 0)}, {48, QColor(150, 0, 0)}, {72, QColor(0, 0, 160)},
    };
    qreal y = 14;
    for (int i = 0; i < lines.size(); ++i) {
        painter.setPen(QPen(lines.at(i).second, 3, Qt::SolidLine, Qt::RoundCap));
        // The middle two of each four lines are set in, like the body of a block: indexes 1 and 2
        // start at 18, 0 and 3 at 8.
        const qreal indent = (i % 4 == 1 || i % 4 == 2) ? 18 : 8;
        painter.drawLine(QPointF(indent, y), QPointF(indent + lines.at(i).first * 0.9, y));
        y += 11;
    }
    painter.restore();

    // The angle brackets of a tag, large, on the left.
    painter.setPen(QPen(QColor(255, 204, 64), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Drawn after the page, so the right bracket's tip at x 180 lies over the page's edge.
    painter.drawPolyline(QPolygonF({QPointF(70, 56), QPointF(34, 96), QPointF(70, 136)}));
    painter.drawLine(QPointF(118, 50), QPointF(96, 142));
    painter.drawPolyline(QPolygonF({QPointF(144, 56), QPointF(180, 96), QPointF(144, 136)}));

    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(8, 160, 200, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Scriptel"));
    font.setPixelSize(10);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(QColor(210, 220, 240));
    painter.drawText(QRectF(10, 184, 240, 14), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("HTML and JavaScript editor"));
}

QIcon scriptelIcon()
{
    // The renderings of the drawing the desktop's menus show (data/icons).
    QIcon icon;
    const QDir renderings(QStringLiteral(":/icons/com.zentrova.scriptel"));
    // entryList gives bare names, so filePath adds the folder again. If the folder holds no files
    // the icon stays null.
    for (const QString& name : renderings.entryList(QDir::Files)) {
        icon.addFile(renderings.filePath(name));
    }
    return icon;
}

Form1::Form1(Form2* mainWindow, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      main_(mainWindow)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Scriptel Introduction Screen"));
    setModal(false);
    const double scale = shrinkToFit(this, QSize(twipsToPixels(4860), twipsToPixels(6030)));
    setFixedSize(twipsRect(0, 0, 4860, 6030, scale).size());

    Picture1 = new IntroPicture(this);
    Picture1->setGeometry(twipsRect(0, 0, 4860, 3060, scale));

    Label3 = new QLabel(QStringLiteral("Scriptel 1.0"), this);
    Label3->setGeometry(twipsRect(0, 3120, 4815, 495, scale));
    Label3->setAlignment(Qt::AlignCenter);
    QFont title(QStringLiteral("Copperplate Gothic Bold"));
    title.setStyleHint(QFont::Serif);
    // The point size shrinks with the label, or the title could outgrow it on a small screen.
    title.setPointSizeF(14.25 * scale);
    title.setBold(true);
    Label3->setFont(title);

    Command1 = new QPushButton(QStringLiteral("&Go On"), this);
    Command1->setGeometry(twipsRect(0, 5640, 1815, 375, scale));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("&Leave"), this);
    Command2->setGeometry(twipsRect(3360, 5640, 1455, 375, scale));
    // Keeps Leave from becoming the default button when it gets the focus, so Go On keeps that
    // role.
    Command2->setAutoDefault(false);

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    // Ending the program from anywhere takes this window away too.
    connect(main_, &Form2::programEnded, this, &QWidget::hide);
}

void Form1::Command1_Click()
{
    // The main window is shown before this one hides, so the screen is not left without a window
    // of the program.
    main_->show();
    hide();
}

void Form1::Command2_Click()
{
    // endProgram hides this window again through programEnded, which does nothing more once it is
    // hidden.
    hide();
    main_->endProgram();
}

void Form1::reject()
{
    // QDialog::reject is not called, so the dialog's rejected and finished signals are not sent on
    // this path; code that must know of the end connects to programEnded.
    Command2_Click();
}
