#include "MessageBoxPrompter.h"

#include "RunnableFiles.h"
#include "ScreenFit.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

QMessageBox::StandardButtons toButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

MsgAnswer toAnswer(int button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    case QMessageBox::Abort:
        return MsgAnswer::Abort;
    case QMessageBox::Ignore:
        return MsgAnswer::Ignore;
    default:
        return MsgAnswer::Ok;
    }
}

// The message texts break lines with carriage returns as well as line feeds; the styles of this platform
// show a lone carriage return as nothing, so each break becomes a line feed on its way to the screen.
QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// A message box that tells a dismissal (Esc, the close box) of a Yes/No question from its buttons. Left to
// itself, a box with Yes and No makes No its Esc answer, so Esc on a question would quietly answer it No.
class QuestionBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

    bool dismissed() const { return dismissed_; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Cancel) && isBareQuestion()) {
            dismissed_ = true;
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (!isBareQuestion()) {
            QMessageBox::closeEvent(event);
            return;
        }
        dismissed_ = true;
        QDialog::closeEvent(event);
    }

private:
    // Yes and No without a Cancel of their own; every other box answers Esc with its Cancel or its only button.
    bool isBareQuestion() const
    {
        return button(QMessageBox::Yes) && button(QMessageBox::No) && !button(QMessageBox::Cancel);
    }

    bool dismissed_ = false;
};

} // namespace

MsgAnswer MessageBoxPrompter::message(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                                      QWidget* parent)
{
    QuestionBox box(toIcon(icon), title, withLineFeeds(text), toButtons(buttons), parent);
    // The texts are plain: a path with "<" in it is no markup.
    box.setTextFormat(Qt::PlainText);
    const int answer = box.exec();
    return box.dismissed() ? MsgAnswer::Cancel : toAnswer(answer);
}

void MessageBoxPrompter::notify(const QString& text, const QString& title, MsgIcon icon)
{
    // Modal to its window only, and without a nested event loop: the caller returns at once.
    auto* box = new QMessageBox(toIcon(icon), title, withLineFeeds(text), QMessageBox::Ok, noticeOwner_.data());
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

QString MessageBoxPrompter::openFileName(const FileDialogRequest& request, QWidget* parent)
{
    QFileDialog dialog(parent, request.title, request.folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(request.filters);
    if (request.filterIndex >= 0 && request.filterIndex < request.filters.size()) {
        dialog.selectNameFilter(request.filters.at(request.filterIndex));
    }
    if (request.runnableFilter >= 0 && request.runnableFilter < request.filters.size()) {
        listRunnableFilesUnder(dialog, request.filters.at(request.runnableFilter));
    }
    keepOnScreen(&dialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}
