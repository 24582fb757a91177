#include "RunnableFiles.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPointer>
#include <QSortFilterProxyModel>

namespace {

// Sits between the dialog's file system model and its views. The model keeps the files that do not match
// the chosen filter's patterns, disabled; this proxy hides them again, except the runnable ones while the
// runnable filter is chosen, which it shows enabled.
class RunnableFilesProxy : public QSortFilterProxyModel
{
public:
    RunnableFilesProxy(QFileDialog& dialog, const QString& filter)
        : QSortFilterProxyModel(&dialog), dialog_(&dialog), filter_(filter)
    {
    }

    void filterChosen() { invalidateFilter(); }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
        if (!flags.testFlag(Qt::ItemIsEnabled) && runnable(mapToSource(index))) {
            flags |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        }
        return flags;
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files) {
            return true;
        }
        const QModelIndex index = files->index(row, 0, parent);
        return files->isDir(index) || files->flags(index).testFlag(Qt::ItemIsEnabled) || runnable(index);
    }

private:
    // A file, not a folder, that the user may run, while the runnable filter is the chosen one.
    bool runnable(const QModelIndex& sourceIndex) const
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || !dialog_ || dialog_->selectedNameFilter() != filter_ || files->isDir(sourceIndex)) {
            return false;
        }
        const QFileInfo info = files->fileInfo(sourceIndex);
        return info.isFile() && info.isExecutable();
    }

    QPointer<QFileDialog> dialog_;
    QString filter_;
};

} // namespace

void listRunnableFilesUnder(QFileDialog& dialog, const QString& filter)
{
    auto* proxy = new RunnableFilesProxy(dialog, filter);
    dialog.setProxyModel(proxy); // the dialog owns it
    if (auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel())) {
        // Files that miss the patterns stay in the model, disabled, for the proxy to decide on.
        files->setNameFilterDisables(true);
    }
    QObject::connect(&dialog, &QFileDialog::filterSelected, proxy, [proxy] { proxy->filterChosen(); });
}
