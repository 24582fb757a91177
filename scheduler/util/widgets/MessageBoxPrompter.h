#pragma once

// The prompter of the running program: Qt message boxes and the Qt file dialog. main() installs it; the
// layers below reach it only through the Prompter seam, so they need no widgets.

#include "Prompter.h"

#include <QPointer>
#include <QWidget>

class MessageBoxPrompter : public Prompter
{
public:
    MsgAnswer message(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                      QWidget* parent) override;
    // Modal to the notice owner only, so the rest of the program goes on.
    void notify(const QString& text, const QString& title, MsgIcon icon) override;
    QString openFileName(const FileDialogRequest& request, QWidget* parent) override;

    // The window the notices of the layers below the windows belong to: the main window, set once it exists.
    // Until then (and after it is gone) a notice stands alone.
    void setNoticeOwner(QWidget* owner) { noticeOwner_ = owner; }

private:
    QPointer<QWidget> noticeOwner_;
};
