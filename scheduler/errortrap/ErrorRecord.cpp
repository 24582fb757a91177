/*
 * Renders an ErrorRecord as text, field by field for display and as one complete block for the
 * log. logRecordText builds its field lines from errorFieldCaption and errorFieldText, so a change
 * of wording in either shows up in the log. The call lines are taken from the record as they stand
 * and only indented, so the error line from errorCallLine has to be among them beforehand.
 */
#include "ErrorRecord.h"

#include "ErrorCatalogue.h"

QString errorFieldCaption(ErrorField field)
{
    switch (field) {
    case ErrorField::Category:
        return QStringLiteral("Category ");
    case ErrorField::Module:
        return QStringLiteral("Module ");
    case ErrorField::Procedure:
        return QStringLiteral("Procedure ");
    case ErrorField::Line:
        return QStringLiteral("Line Number ");
    case ErrorField::Number:
        return QStringLiteral("Error No. ");
    case ErrorField::Description:
        return QStringLiteral("Description ");
    }
    return QString();
}

QString errorFieldText(const ErrorRecord& record, ErrorField field)
{
    const QLatin1Char blank(' ');
    switch (field) {
    case ErrorField::Category:
        return blank + record.category + QStringLiteral(" error");
    case ErrorField::Module:
        return blank + record.module;
    case ErrorField::Procedure:
        return blank + record.procedure;
    case ErrorField::Line:
        return record.line == 0 ? QStringLiteral(" <unavailable: line numbers not used>")
                                : blank + QString::number(record.line);
    case ErrorField::Number:
        return blank + QString::number(record.number);
    case ErrorField::Description:
        return blank + record.description;
    }
    return QString();
}

QString errorCallLine(int depth, int number, const QString& description)
{
    // One tab per level: at depth 2 the text starts with five spaces and two tabs, and the log
    // puts its own 14 spaces in front.
    return QString(5, QLatin1Char(' ')) + QString(depth, QLatin1Char('\t')) + QStringLiteral("ERROR: ") +
           description.toUpper() + QStringLiteral(" NO: ") + QString::number(number);
}

QString logRecordText(const ErrorRecord& record, const QDateTime& when)
{
    const QString indent(14, QLatin1Char(' '));
    const QString lineEnd = QStringLiteral("\r\n");
    QStringList lines;
    lines << captureStartBanner(when) << QString(65, QLatin1Char('*')) << QStringLiteral("Error Information");
    for (ErrorField field : errorFields) {
        lines << indent + errorFieldCaption(field) + errorFieldText(record, field);
    }
    lines << QString() << QStringLiteral("Call Tree & Arguments");
    for (const QString& call : record.calls) {
        lines << indent + call;
    }
    lines << QString() << QStringLiteral("System State Information");
    // The report as the window's box holds it: every line ended, a line break within a line made CR LF too.
    QString report;
    if (!record.systemReport.isEmpty()) {
        report = record.systemReport.join(QLatin1Char('\n')) + QLatin1Char('\n');
        report.replace(QLatin1Char('\n'), lineEnd);
    }
    // The join puts a line end after the report, which already ends in one, so an empty line
    // stands before the stop banner; an empty report leaves the same single empty line.
    lines << report << captureStopBanner(when);
    return lines.join(lineEnd) + lineEnd;
}
