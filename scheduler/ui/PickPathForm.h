#pragma once

// The folder picker: a drive list and a folder tree. The user opens a folder by double-clicking it; OK
// answers the folder that is open (not one that is only highlighted) through Path. Cancel, the close box
// and every unloading leave Path empty.

#include <QDialog>
#include <QString>
#include <QTreeWidget>

class QComboBox;
class QPushButton;

// A folder list in the classic style: the open folder's ancestors from the root down, the open folder
// itself, and the folders inside it. A double click opens a folder; a single click only highlights.
class FolderTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit FolderTree(QWidget* parent = nullptr);

    // The open folder: no trailing separator except for a root.
    QString path() const { return path_; }
    // Opens `folder`. Throws RuntimeError 76 (path not found) when it is no readable folder; the tree then
    // keeps showing the folder it showed before.
    void setPath(const QString& folder);

    // The folder of an item of the tree.
    static QString itemPath(const QTreeWidgetItem* item);

private:
    void openItem(QTreeWidgetItem* item);

    QString path_;
};

class PickPathForm : public QDialog
{
    Q_OBJECT

public:
    explicit PickPathForm(QWidget* parent = nullptr);

    // The answer: the open folder after OK, empty otherwise. A value set before showing is not read.
    QString Path;

    // The caller's unloading after it has read Path.
    void Unload();

    // The drives: the mounted volumes that are folders, or the root folder when none is found.
    static QStringList drives();
    // The drive that holds `folder`: the drive with the longest root that contains it.
    static QString driveOf(const QString& folder);

    QComboBox* DriveBox;
    FolderTree* DirBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void DriveBox_Change();
    void OKButton_Click();
    void CancelButton_Click();
    void Form_QueryUnload(int Cancel, int UnloadMode);
};
