#pragma once

// Printing a block of text: the user picks and sets up the printer in the standard print dialog, then
// one job prints an optional centred title, an optional header, the text with every line indented, and
// an optional footer.

#include <QString>

#include <optional>

class QPrinter;
class QWidget;

// The print dialog, behind a seam so that tests can print to a file without any window.
class PrintDialogSeam
{
public:
    virtual ~PrintDialogSeam() = default;
    // Lets the user pick and set up the printer for one job; false when the user cancels.
    virtual bool choosePrinter(QPrinter& printer, QWidget* parent) = 0;
};

// The installed print dialog; the standard one unless something else was installed.
PrintDialogSeam& printDialogSeam();
void setPrintDialogSeam(PrintDialogSeam* seam); // nullptr restores the standard one

// The text split into lines at CR LF, each line put after `indent` spaces and ended with CR LF. Lines
// after the first lose their own leading blanks; a text ending in CR LF gets one more, empty, indented
// line; the empty text gives the empty text. A negative indent is an invalid procedure call (5).
QString IndentLines(const QString& text, qint16 indent);

// Prints InString (lines separated by CR LF), indented by five, in 12 points, after the title (centred,
// 14 points) and the header (14 points) and before the footer (12 points); those three only when given.
// CMDialog is the window that owns the print dialog. Cancelling the dialog raises error 32755 and
// nothing is printed; a printer that cannot be opened raises 482. Traced under "PRINT".
void PrintString(QWidget* CMDialog, const QString& InString, const std::optional<QString>& Title = std::nullopt,
                 const std::optional<QString>& Header = std::nullopt,
                 const std::optional<QString>& Footer = std::nullopt);
