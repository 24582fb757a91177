#pragma once

// The one door through which the scheduler asks the user anything: message boxes, questions and the
// file dialog. The program installs the Qt message boxes (MessageBoxPrompter, in the widgets library);
// tests install a scripted one that answers from a queue and records every text shown, so no test ever
// waits on a modal window. The layers below the windows need no widgets to ask.

#include <QString>
#include <QStringList>

class QWidget;

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct FileDialogRequest
{
    QString title;
    QString folder;
    QStringList filters; // "Programs (*.exe)" style entries, in order
    int filterIndex = 0; // the filter chosen first
    // The filter that also lists every file the user may run (execute permission), whatever its name; -1 for
    // none. Its caption and patterns stay as given.
    int runnableFilter = -1;
};

class Prompter
{
public:
    virtual ~Prompter() = default;
    // The button pressed; a Yes/No question sent away with Esc or its close box answers Cancel. A window
    // asking passes itself as `parent`; the layers below the windows pass nullptr.
    virtual MsgAnswer message(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                              QWidget* parent) = 0;
    // A notice with an OK button that does not hold the caller up: it stays open while the program goes on,
    // so the scheduler's clock keeps running behind a launch message. The layers below the windows send it and
    // name no window: the prompter shows it over the program's main window. By default it is shown as
    // message().
    virtual void notify(const QString& text, const QString& title, MsgIcon icon)
    {
        message(text, title, icon, MsgButtons::Ok, nullptr);
    }
    // Full path of the chosen file, or the empty text when cancelled.
    virtual QString openFileName(const FileDialogRequest& request, QWidget* parent) = 0;
};

// The installed prompter. Until one is installed, every question is written to the log and answered as
// if its box had been sent away (Cancel where there is one, else OK or Abort); no window is shown.
Prompter& prompter();
void setPrompter(Prompter* prompter); // nullptr uninstalls

// Convenience for the common "show this and wait for OK" case.
inline MsgAnswer msgBox(const QString& text, const QString& title, MsgIcon icon = MsgIcon::None,
                        MsgButtons buttons = MsgButtons::Ok, QWidget* parent = nullptr)
{
    return prompter().message(text, title, icon, buttons, parent);
}
