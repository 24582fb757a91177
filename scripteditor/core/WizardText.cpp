/*
 * Builds the text the wizards insert, purely from the arguments: nothing is stored and nothing is
 * escaped or checked on the way. The comparison text is a building block of the condition block,
 * while the operand check stands apart, so a caller has to ask for it before building a block. The
 * date and time texts come back as a list whose order is the order of insertion.
 */
#include "WizardText.h"

namespace WizardText {

QString comparisonText(Comparison comparison)
{
    switch (comparison) {
    case Comparison::NotEqual:
        return QStringLiteral(" != ");
    case Comparison::Equal:
        return QStringLiteral(" == ");
    case Comparison::Less:
        return QStringLiteral(" < ");
    case Comparison::LessOrEqual:
        return QStringLiteral(" <= ");
    case Comparison::EqualOrGreater:
        return QStringLiteral(" => ");
    case Comparison::Greater:
        return QStringLiteral(" > ");
    }
    return QString();
}

QString conditionBlock(const QString& left, Comparison comparison, const QString& right, const QString& thenPart,
                       const QString& elsePart)
{
    // With "a", Equal, "b", "x" and "y" this gives the four lines "If a", " == b", " {x}" and "
    // Else {y}", with no line feed after the last.
    return QStringLiteral("If ") + left + u'\n' + comparisonText(comparison) + right + u'\n' + QStringLiteral(" {") +
           thenPart + u'}' + u'\n' + QStringLiteral(" Else {") + elsePart + u'}';
}

QString missingOperandMessage(const QString& left, const QString& right)
{
    // Only a truly empty string counts as missing; an operand of blanks passes.
    if (left.isEmpty()) {
        return QStringLiteral("You haven't written the name of the first variable");
    }
    if (right.isEmpty()) {
        return QStringLiteral("You haven't written the name of the second variable");
    }
    return QString();
}

QStringList dateTimeSteps(DateTimeKind kind, bool newParagraph)
{
    // An unwanted paragraph stays in the list as an empty string, so the other two pieces keep
    // their positions.
    const QString paragraph = newParagraph ? QStringLiteral("document.write(\"<P>\")\n") : QString();
    switch (kind) {
    case DateTimeKind::Date:
        // JavaScript counts months from 0, so the inserted statement adds 1: January's 0 is
        // written as 1.
        return {paragraph, QStringLiteral("Date1 = new Date()\n"),
                QStringLiteral(" document.write(\"The date is: \", Date1.getMonth()+1,\"/\",Date1.getDate(),\"/\","
                               "Date1.getYear())")};
    case DateTimeKind::Time:
        return {paragraph, QStringLiteral("Time1 = new Date()\n"),
                QStringLiteral("document.write(\"The time now is: \",Time1.getHours(),\":\",Time1.getMinutes())")};
    case DateTimeKind::Whole:
        return {paragraph, QStringLiteral("WholeDate1 = new Date()\n"),
                QStringLiteral("document.write(\"Today is \"+WholeDate1)")};
    }
    return {};
}

} // namespace WizardText
