#include "Prompter.h"

#include <QtDebug>

namespace {

// Stands in until the program installs its own (main installs the message boxes): a program or test
// without a display must never block on a window, so the text goes to the log and every box is answered
// as if the user had sent it away.
class LogPrompter : public Prompter
{
public:
    MsgAnswer message(const QString& text, const QString& title, MsgIcon, MsgButtons buttons, QWidget*) override
    {
        qWarning().noquote() << "Unanswered message" << title << ":" << text;
        switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::AbortRetryIgnore:
            return MsgAnswer::Abort;
        case MsgButtons::OkCancel:
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
        case MsgButtons::RetryCancel:
            return MsgAnswer::Cancel;
        }
        return MsgAnswer::Cancel;
    }

    QString openFileName(const FileDialogRequest& request, QWidget*) override
    {
        qWarning().noquote() << "Unanswered file dialog" << request.title;
        return QString();
    }
};

LogPrompter logPrompter;
Prompter* installed = nullptr;

} // namespace

Prompter& prompter()
{
    return installed ? *installed : static_cast<Prompter&>(logPrompter);
}

void setPrompter(Prompter* p)
{
    installed = p;
}
