#pragma once

// Whether every underlined letter of a window works: a caption shows its letter underlined only when Alt and
// that letter reach it (a button that is pressed, a label's field that takes the focus, a frame, a menu), and
// no letter has two owners in one window (Qt would then only move the focus between them).

#include <QAbstractButton>
#include <QGroupBox>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>

namespace letters {

// The faults of the shown window's access letters, described.
inline QStringList accessLetterFaults(QWidget* window)
{
    QStringList faults;
    QHash<QKeySequence, QStringList> owners;
    const auto own = [&owners](const QKeySequence& letter, const QString& who) { owners[letter].append(who); };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->window() != window) {
            continue;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            const QKeySequence letter = QKeySequence::mnemonic(button->text());
            if (letter.isEmpty()) {
                continue;
            }
            const QString who = QStringLiteral("button \"%1\"").arg(button->text());
            if (button->shortcut() != letter) {
                faults.append(QStringLiteral("%1 shows %2 underlined but does not answer it")
                                  .arg(who, letter.toString(QKeySequence::NativeText)));
            }
            own(letter, who);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QKeySequence letter = QKeySequence::mnemonic(label->text());
            if (letter.isEmpty()) {
                continue;
            }
            const QString who = QStringLiteral("label \"%1\"").arg(label->text());
            if (!label->buddy()) {
                faults.append(QStringLiteral("%1 has no field for its letter to go to").arg(who));
            }
            own(letter, who);
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            const QKeySequence letter = QKeySequence::mnemonic(box->title());
            if (!letter.isEmpty()) {
                own(letter, QStringLiteral("frame \"%1\"").arg(box->title()));
            }
        } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
            for (const QAction* menu : bar->actions()) {
                const QKeySequence letter = QKeySequence::mnemonic(menu->text());
                if (menu->isVisible() && !letter.isEmpty()) {
                    own(letter, QStringLiteral("menu \"%1\"").arg(menu->text()));
                }
            }
        }
    }
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        if (it.value().size() > 1) {
            faults.append(QStringLiteral("%1 has %2 owners: %3")
                              .arg(it.key().toString(QKeySequence::NativeText))
                              .arg(it.value().size())
                              .arg(it.value().join(QStringLiteral(", "))));
        }
    }
    return faults;
}

} // namespace letters
