#pragma once

// The introduction screen: the product's picture and name, and the choice between going on to the main
// window (already loaded behind it) and leaving the program.

#include <QDialog>

#include <QIcon>

class Form2;
class QLabel;
class QPushButton;

// The 320 × 200 picture of the product, drawn rather than loaded so that nothing can go missing.
class IntroPicture : public QWidget
{
public:
    explicit IntroPicture(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The program's icon: the tag brackets of the introduction picture on its blue ground.
QIcon scriptelIcon();

class Form1 : public QDialog
{
    Q_OBJECT

public:
    explicit Form1(Form2* mainWindow, QWidget* parent = nullptr);

    void Command1_Click(); // "&Go On": show the main window, hide this one
    void Command2_Click(); // "&Leave": end the program at once, nothing saved, nothing asked

    IntroPicture* Picture1 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

public slots:
    // Esc and the close box leave: the main window is still hidden, so nothing would be left on screen.
    void reject() override;

private:
    Form2* main_;
};
