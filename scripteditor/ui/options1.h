#pragma once

// The Preferences window: the three start-up settings as check boxes, and the Live Preview's site folder.
// Ok stores them, Cancel puts the fields back to what is stored; either way the window is hidden, not
// destroyed. The start-up settings take effect at the next start, the preview root at the next preview.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class options1 : public QDialog
{
    Q_OBJECT

public:
    explicit options1(QWidget* parent = nullptr);

    // Reads the settings from the store and sets the fields to match.
    void LoadPreferences();

    void Command1_Click(); // "&Ok"
    void Command2_Click(); // "C&ancel"

    QCheckBox* Check1 = nullptr; // "Show Introduction Screen"
    QCheckBox* Check2 = nullptr; // "Start with ready-made text"
    QCheckBox* Check3 = nullptr; // "Start Maximized"
    QLineEdit* Text1 = nullptr;  // the preview root; empty for the page's own folder
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

public slots:
    // Esc and the close box cancel.
    void reject() override;

private:
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
};
