#pragma once

// The prompter of the running program: Qt message boxes and the Qt file dialog. main() installs it; the
// layers below reach it only through the Prompter seam, so they need no widgets.

#include "Prompter.h"

class MessageBoxPrompter : public Prompter
{
public:
    MsgAnswer message(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                      QWidget* parent) override;
    void notify(const QString& text, const QString& title, MsgIcon icon, QWidget* parent) override;
    QString openFileName(const FileDialogRequest& request, QWidget* parent) override;
};
