#pragma once

// The Preferences window: the three start-up settings as check boxes. Ok stores them, Cancel puts the
// boxes back to what is stored; either way the window is hidden, not destroyed, and the changes take
// effect at the next start.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

class options1 : public QDialog
{
    Q_OBJECT

public:
    explicit options1(QWidget* parent = nullptr);

    // Reads the three settings from the store and ticks the boxes to match.
    void LoadPreferences();

    void Command1_Click(); // "&Ok"
    void Command2_Click(); // "C&ancel"

    QCheckBox* Check1 = nullptr; // "Show Introduction Screen"
    QCheckBox* Check2 = nullptr; // "Start with ready-made text"
    QCheckBox* Check3 = nullptr; // "Start Maximized"
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

public slots:
    // Esc and the close box cancel.
    void reject() override;

private:
    QGroupBox* Frame1 = nullptr;
};
