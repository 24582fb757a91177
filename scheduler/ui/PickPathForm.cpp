/*
 * Shows a drive box above a folder tree and hands the chosen folder back through Path. Choosing a
 * drive and double-clicking a folder both end in FolderTree::setPath, the one place that checks a
 * folder, rebuilds the tree and records what is open. OK copies that recorded folder, while
 * Cancel, closing and Unload empty Path, so a caller has to read Path before it calls Unload.
 */
#include "PickPathForm.h"

#include "CenterForm.h"
#include "EditorLayout.h"
#include "RuntimeError.h"
#include "ScreenFit.h"
#include "Traced.h"
#include "Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

namespace {

using EditorLayout::make;

const QString Module = QStringLiteral("PICKPATH");
const QString NoArgs = QStringLiteral("()");
constexpr int PathRole = Qt::UserRole;

// How the close box and the caller's unloading identify themselves to Form_QueryUnload.
constexpr short UnloadByCloseBox = 0;
constexpr short UnloadByCode = 1;

} // namespace

FolderTree::FolderTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setIndentation(twipsToPixels(150));
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { openItem(item); });
}

QString FolderTree::itemPath(const QTreeWidgetItem* item)
{
    return item ? item->data(0, PathRole).toString() : QString();
}

void FolderTree::openItem(QTreeWidgetItem* item)
{
    // A folder that went away or cannot be read since it was listed stays closed.
    try {
        // itemPath returns the folder by value. The text therefore outlives the item, which
        // setPath deletes when it clears the tree.
        setPath(itemPath(item));
    } catch (const RuntimeError&) {
    }
}

void FolderTree::setPath(const QString& folder)
{
    const QFileInfo info(folder);
    const QDir dir(folder);
    // The checks and the listing of the children come before clear(), so a throw here leaves both
    // the shown tree and path_ as they were.
    if (folder.isEmpty() || !info.isDir() || !dir.isReadable()) {
        throw RuntimeError(76, RuntimeError::standardDescription(76));
    }
    const QString open = QDir::cleanPath(info.absoluteFilePath());
    const QStringList children =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);

    // The chain of folders from the root down to the open one.
    QStringList chain;
    // Each step is put in front of the ones before it, so /home/ann/docs gives /, /home,
    // /home/ann, /home/ann/docs. The root is tested for only after it has been added. A parent
    // that cannot be entered ends the walk early, and the chain then starts below the root.
    for (QDir up(open);;) {
        chain.prepend(up.absolutePath());
        if (up.isRoot() || !up.cdUp()) {
            break;
        }
    }

    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem* parentItem = nullptr;
    for (const QString& step : chain) {
        // The file name of a root is empty, so a root is shown by its whole path.
        const QString name = QDir(step).isRoot() ? step : QFileInfo(step).fileName();
        auto* item = parentItem ? new QTreeWidgetItem(parentItem, {name}) : new QTreeWidgetItem(this, {name});
        item->setData(0, PathRole, step);
        item->setIcon(0, openIcon);
        item->setExpanded(true);
        parentItem = item;
    }
    // The chain holds at least the open folder, so parentItem is set here and stands for that
    // folder.
    for (const QString& child : children) {
        auto* item = new QTreeWidgetItem(parentItem, {child});
        item->setData(0, PathRole, QDir(open).filePath(child));
        item->setIcon(0, closedIcon);
    }
    expandAll();
    setCurrentItem(parentItem);
    scrollToItem(parentItem);
    path_ = open;
}

QStringList PickPathForm::drives()
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Containers mount single files (resolv.conf, hosts) as volumes; only folders are drives.
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir() &&
            !roots.contains(volume.rootPath())) {
            roots.append(volume.rootPath());
        }
    }
    if (roots.isEmpty()) {
        roots.append(QDir::rootPath());
    }
    std::sort(roots.begin(), roots.end());
    return roots;
}

QString PickPathForm::driveOf(const QString& folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString best;
    for (const QString& root : drives()) {
        // The separator keeps a drive /mnt/a from claiming /mnt/ab. The root folder is let in by a
        // test of its own, since "/" with a separator added would be "//" and match nothing. For
        // /mnt/a/x both / and /mnt/a match, and the longer one wins.
        const bool inside = root == QDir::rootPath() || path == root || path.startsWith(root + QDir::separator());
        if (inside && root.size() > best.size()) {
            best = root;
        }
    }
    return best.isEmpty() ? QDir::rootPath() : best;
}

PickPathForm::PickPathForm(QWidget* parent) : QDialog(parent, EditorLayout::FixedDialogFlags)
{
    setWindowTitle(QStringLiteral("Select Path"));
    setFont(EditorLayout::dialogFont());
    setFixedSize(twipsToPixels(3912), twipsToPixels(3468));

    DriveBox = make<QComboBox>(this, 120, 120, 3615, 315);
    DirBox = make<FolderTree>(this, 120, 600, 3615, 2280);
    OKButton = make<QPushButton>(this, QStringLiteral("&OK"), 480, 3000, 1320, 390);
    OKButton->setDefault(true);
    CancelButton = make<QPushButton>(this, QStringLiteral("&Cancel"), 2040, 3000, 1320, 390);
    CancelButton->setAutoDefault(false);

    // Loaded before the signals are connected, so filling the drive box does not run
    // DriveBox_Change and build the tree an extra time.
    Form_Load();
    keepOnScreen(this);

    connect(DriveBox, &QComboBox::currentIndexChanged, this, &PickPathForm::DriveBox_Change);
    connect(OKButton, &QPushButton::clicked, this, &PickPathForm::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &PickPathForm::CancelButton_Click);
}

void PickPathForm::Form_Load()
{
    traced(Module, QStringLiteral("SUB FORM_LOAD"), NoArgs, [&] {
        CenterForm(this);
        // Both lists open on the process's current drive and folder.
        const QString current = QDir::currentPath();
        const QStringList roots = drives();
        DriveBox->addItems(roots);
        DriveBox->setCurrentIndex(int(roots.indexOf(driveOf(current))));
        DirBox->setPath(current);
    });
}

void PickPathForm::DriveBox_Change()
{
    traced(Module, QStringLiteral("SUB DRIVEBOX_CHANGE"), NoArgs, [&] {
        // A drive's current folder: the process's current folder when it lies on that drive, else its root.
        const QString drive = DriveBox->currentText();
        const QString current = QDir::currentPath();
        // With drives / and /data and the process in /data/jobs, choosing /data opens /data/jobs,
        // while choosing / opens / itself.
        DirBox->setPath(driveOf(current) == drive ? current : drive);
    });
}

void PickPathForm::OKButton_Click()
{
    traced(Module, QStringLiteral("SUB OKBUTTON_CLICK"), NoArgs, [&] {
        Path = DirBox->path();
        hide();
        done(QDialog::Accepted);
    });
}

void PickPathForm::CancelButton_Click()
{
    traced(Module, QStringLiteral("SUB CANCELBUTTON_CLICK"), NoArgs, [&] {
        Path.clear();
        hide();
        done(QDialog::Rejected);
    });
}

void PickPathForm::Form_QueryUnload(int Cancel, int UnloadMode)
{
    // The two arguments only reach the trace text: Path is emptied in the same way for the close
    // box and for the caller's unloading.
    traced(Module, QStringLiteral("SUB FORM_QUERYUNLOAD"),
           QStringLiteral("(Cancel=%1, UnloadMode=%2)").arg(Cancel).arg(UnloadMode), [&] { Path.clear(); });
}

void PickPathForm::Unload()
{
    Form_QueryUnload(0, UnloadByCode);
    hide();
}

void PickPathForm::closeEvent(QCloseEvent* event)
{
    // Path is emptied before the base class ends the dialog, so a caller whose exec() returns
    // finds it empty already.
    Form_QueryUnload(0, UnloadByCloseBox);
    QDialog::closeEvent(event);
}

void PickPathForm::keyPressEvent(QKeyEvent* event)
{
    // Esc is Cancel and a focused button takes Enter; elsewhere Enter goes to the default button, if any.
    if (!EditorLayout::handleDialogKey(event, this, CancelButton)) {
        QDialog::keyPressEvent(event);
    }
}
