/*
 * Asks the user through modal Qt dialogs and starts outside programs, unless another
 * implementation has been installed. Callers get the current one from editorDialogs(). Opening and
 * saving share one routine that differs only in its mode. A dismissed dialog still gives a usable
 * answer: Cancel, an empty path or the font passed in.
 */
#include "EditorDialogs.h"

#include "ScreenFit.h"
#include "WebBrowser.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QProcess>

namespace {

const QString kTitle = QStringLiteral("Scriptel");

QString runFileDialog(const FileChoice& choice, QWidget* parent, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, choice.title);
    dialog.setAcceptMode(mode);
    // Saving must accept a name that does not exist yet; opening must not.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (choice.hidePatterns) {
        dialog.setOption(QFileDialog::HideNameFilterDetails);
    }
    dialog.setNameFilters(choice.filters);
    // An index outside the list leaves the dialog's own first choice: with three filters, 0 to 2
    // count and 3 is passed over.
    if (choice.filterIndex >= 0 && choice.filterIndex < choice.filters.size()) {
        dialog.selectNameFilter(choice.filters.at(choice.filterIndex));
    }
    if (!choice.defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(choice.defaultSuffix);
    }
    keepOnScreen(&dialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

class QtEditorDialogs : public EditorDialogs
{
public:
    Reply question(const QString& text, QWidget* parent) override
    {
        QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                        parent);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Reply::Yes;
        case QMessageBox::No:
            return Reply::No;
        // Closing the box without pressing a button ends here too, so it never counts as Yes or
        // No.
        default:
            return Reply::Cancel;
        }
    }

    void notice(const QString& text, QWidget* parent) override
    {
        QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok, parent);
        box.exec();
    }

    QString openFileName(const FileChoice& choice, QWidget* parent) override
    {
        return runFileDialog(choice, parent, QFileDialog::AcceptOpen);
    }

    QString saveFileName(const FileChoice& choice, QWidget* parent) override
    {
        return runFileDialog(choice, parent, QFileDialog::AcceptSave);
    }

    QFont chooseFont(const QFont& current, QWidget* parent) override
    {
        QFontDialog dialog(current, parent);
        keepOnScreen(&dialog, true);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFont() : current;
    }

    bool openUrl(const QUrl& url) override { return openInWebBrowser(url); }

    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        // The result tells only whether the program started; it runs on independently of the
        // editor.
        return QProcess::startDetached(program, arguments);
    }
};

QtEditorDialogs qtDialogs;
EditorDialogs* installed = nullptr;

} // namespace

EditorDialogs& editorDialogs()
{
    return installed ? *installed : static_cast<EditorDialogs&>(qtDialogs);
}

void setEditorDialogs(EditorDialogs* dialogs)
{
    // Ownership stays with the caller, who must keep the object alive until another one or nullptr
    // is set.
    installed = dialogs;
}
