#pragma once

// One reported failure as a value: what the report window shows and what the error log records, both
// rendered from it.

#include <QDateTime>
#include <QString>
#include <QStringList>

struct ErrorRecord
{
    QString category; // errorCategory(number)
    QString module;   // of the innermost procedure on the trace stack; empty outside any
    QString procedure;
    int line = 0; // 0: line numbers are not used
    int number = 0;
    QString description;
    // The call tree: the trace entries from depth 1 up, then the error line (errorCallLine).
    QStringList calls;
    // The system information report, one text per line; empty unless it was built (the window does that).
    QStringList systemReport;
    // The log the record goes to; empty when there is none.
    QString logFile;
};

// The six fields, in the order the window lists them and the log writes them.
enum class ErrorField { Category, Module, Procedure, Line, Number, Description };
constexpr ErrorField errorFields[] = {ErrorField::Category, ErrorField::Module, ErrorField::Procedure,
                                      ErrorField::Line,     ErrorField::Number, ErrorField::Description};

// "Category ", "Module ", ...: the caption in front of the field.
QString errorFieldCaption(ErrorField field);
// The field's text as shown: " General run-time error", " COMMON", " <unavailable: line numbers not used>".
QString errorFieldText(const ErrorRecord& record, ErrorField field);

// The last line of the call tree: the failure at `depth`, below the entry it happened in.
QString errorCallLine(int depth, int number, const QString& description);

// The record as the error log gets it, banners stamped with `when`: CR LF line ends, the last line ended too.
QString logRecordText(const ErrorRecord& record, const QDateTime& when);
