#pragma once

// The texts the two wizards insert into the document. Line breaks are single line feeds.

#include <QString>
#include <QStringList>

namespace WizardText {

// The comparison operators of the Conditions Wizard, in the order of its option buttons.
enum class Comparison { NotEqual, Equal, Less, LessOrEqual, EqualOrGreater, Greater };

// The operator as inserted, with one blank either side (" != ").
QString comparisonText(Comparison comparison);

// The four-line condition block:
//   "If " left LF op right LF " {" thenPart "}" LF " Else {" elsePart "}"
// Operands and branches are used exactly as given; line breaks inside the branches stay.
QString conditionBlock(const QString& left, Comparison comparison, const QString& right, const QString& thenPart,
                       const QString& elsePart);

// What the Conditions Wizard says when an operand is missing, or "" when both are there. The first
// operand is checked first.
QString missingOperandMessage(const QString& left, const QString& right);

enum class DateTimeKind { Date, Time, Whole };

// The Date/Time Wizard's output as three successive insertions: the new-paragraph statement (or "" when
// not wanted), then the two lines of the chosen kind. Only the first and second pieces end in a line feed.
QStringList dateTimeSteps(DateTimeKind kind, bool newParagraph);

} // namespace WizardText
