#include "PrintModule.h"

#include "RuntimeError.h"
#include "ScreenFit.h"
#include "StringUtil.h"
#include "Traced.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace {

class StandardPrintDialog : public PrintDialogSeam
{
public:
    bool choosePrinter(QPrinter& printer, QWidget* parent) override
    {
        QPrintDialog dialog(&printer, parent);
        // No page range, no selection, no current page: the whole text is printed.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        // No print-to-file choice either, unless there is no printer at all: then printing to a PDF file
        // is the only way left to get the report on paper.
        dialog.setOption(QAbstractPrintDialog::PrintToFile, QPrinterInfo::availablePrinters().isEmpty());
        keepOnScreen(&dialog, true);
        return dialog.exec() == QDialog::Accepted;
    }
};

StandardPrintDialog standardPrintDialog;

// Tabs (the call tree of an error report is indented with them) move on to the next multiple of eight
// characters, as on a line printer.
QString withTabsExpanded(const QString& line)
{
    if (!line.contains(QLatin1Char('\t'))) {
        return line;
    }
    QString out;
    for (const QChar c : line) {
        if (c == QLatin1Char('\t')) {
            out += QString(8 - out.size() % 8, QLatin1Char(' '));
        } else {
            out += c;
        }
    }
    return out;
}
PrintDialogSeam* installedSeam = nullptr;

// Prints lines one under the other from the top of the printable area, starting a new page when the
// next line would not fit. Lines are not wrapped; the page edge cuts what is wider.
class LinePrinter
{
public:
    explicit LinePrinter(QPrinter& printer) : printer_(printer) {}

    bool begin() { return painter_.begin(&printer_); }
    bool end() { return painter_.end(); }

    void setPointSize(int points)
    {
        QFont font = painter_.font();
        font.setPointSize(points);
        painter_.setFont(font);
    }

    qreal pageWidth() const { return printer_.pageRect(QPrinter::DevicePixel).width(); }
    qreal textWidth(const QString& text) const { return painter_.fontMetrics().horizontalAdvance(text); }

    void printLine(const QString& line, qreal x)
    {
        const QFontMetricsF metrics(painter_.font(), painter_.device());
        const qreal pageHeight = printer_.pageRect(QPrinter::DevicePixel).height();
        if (y_ > 0 && y_ + metrics.height() > pageHeight) {
            printer_.newPage();
            y_ = 0;
        }
        if (!line.isEmpty()) {
            painter_.drawText(QPointF(x, y_ + metrics.ascent()), withTabsExpanded(line));
        }
        y_ += metrics.lineSpacing();
    }

private:
    QPrinter& printer_;
    QPainter painter_;
    qreal y_ = 0;
};

} // namespace

PrintDialogSeam& printDialogSeam()
{
    return installedSeam ? *installedSeam : standardPrintDialog;
}

void setPrintDialogSeam(PrintDialogSeam* seam)
{
    installedSeam = seam;
}

QString IndentLines(const QString& text, qint16 indent)
{
    if (indent < 0) {
        throw RuntimeError(5, RuntimeError::standardDescription(5));
    }
    const QString crlf = QStringLiteral("\r\n");
    const QString spaces(indent, QLatin1Char(' '));
    QString result;
    int start = -1;
    for (QString item = ParseItem(text, start, crlf, QString()); item != crlf;
         item = ParseItem(text, start, crlf, QString())) {
        result += spaces + item + crlf;
        if (start == 0) {
            // That was the last item (also when a failure inside ParseItem left the cursor at 0).
            break;
        }
    }
    return result;
}

void PrintString(QWidget* CMDialog, const QString& InString, const std::optional<QString>& Title,
                 const std::optional<QString>& Header, const std::optional<QString>& Footer)
{
    const QString missing = QStringLiteral("<Missing>");
    traced(QStringLiteral("PRINT"), QStringLiteral("SUB PRINTSTRING"),
           QStringLiteral("(CMDialog=<CommonDialog>, InString=") + InString + QStringLiteral(", Title=") +
               Title.value_or(missing) + QStringLiteral(", Header=") + Header.value_or(missing) +
               QStringLiteral(", Footer=") + Footer.value_or(missing) + QLatin1Char(')'),
           [&] {
               const QString text = IndentLines(InString, 5);

               QPrinter printer(QPrinter::HighResolution);
               if (!printDialogSeam().choosePrinter(printer, CMDialog)) {
                   throw RuntimeError(32755, RuntimeError::standardDescription(32755));
               }
               LinePrinter out(printer);
               if (!out.begin()) {
                   throw RuntimeError(482, RuntimeError::standardDescription(482));
               }
               if (Title) {
                   out.setPointSize(14);
                   out.printLine(*Title, (out.pageWidth() - out.textWidth(*Title)) / 2);
               }
               if (Header) {
                   out.setPointSize(14);
                   out.printLine(*Header, 0);
               }
               out.setPointSize(12);
               // The text's own line ends start each of its lines at the left edge; the line break after
               // the text gives one more, empty, line after its final CR LF.
               static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
               for (const QString& line : text.split(lineEnd)) {
                   out.printLine(line, 0);
               }
               if (Footer) {
                   out.setPointSize(12);
                   out.printLine(*Footer, 0);
               }
               if (!out.end() || printer.printerState() == QPrinter::Error) {
                   throw RuntimeError(482, RuntimeError::standardDescription(482));
               }
           });
}
