/*
 * Lists the pages left behind in a modal window and records what the user wants done with them.
 * The constructor builds one row per page in the order given, so a row number is also the index
 * into the caller's list. Whether a page can be read is stored in its row, and that flag alone
 * decides if Open is enabled. Each way out through the buttons or a double click goes through
 * finish(), which stores the choice before the window closes; the caller reads choice() and
 * chosenRow() afterwards.
 */
#include "RecoverPagesDialog.h"

#include "ScreenFit.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

RecoverPagesDialog::RecoverPagesDialog(const QList<PageSnapshot>& pages, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RecoverPages"));
    setWindowTitle(QStringLiteral("Recover Pages"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Scriptel ended before these pages were saved. "
                                            "Open one to go on with it, keep them for later, or discard them."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("PageList"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("Page"), QStringLiteral("Saved"), QStringLiteral("First line")});
    for (const PageSnapshot& page : pages) {
        auto* row = new QTreeWidgetItem(list_);
        row->setText(1, QLocale().toString(page.savedAt.toLocalTime(), QLocale::ShortFormat));
        if (page.canBeRead()) {
            const QString firstLine = page.firstLine();
            row->setText(0, page.documentPath.isEmpty() ? QStringLiteral("Untitled") : page.documentPath);
            // At most 80 characters of the first line are shown: a line of 200 becomes its first
            // 80 and an ellipsis.
            row->setText(2, firstLine.size() > 80 ? firstLine.left(80) + QChar(0x2026) : firstLine);
            row->setToolTip(0, row->text(0));
        } else {
            // Kept for the user to look at; only Discard removes it.
            row->setText(0, page.file);
            row->setText(2, QStringLiteral("cannot be read"));
            row->setToolTip(0, page.file);
            row->setToolTip(2, page.problem);
        }
        // Read back by chosenCanBeRead(), so that the window need not keep the page list.
        row->setData(0, Qt::UserRole, page.canBeRead());
    }
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The first row is current from the start, so Open works without a click when that page can be
    // read.
    list_->setCurrentItem(list_->topLevelItem(0));
    layout->addWidget(list_);

    auto* buttons = new QDialogButtonBox(this);
    open_ = buttons->addButton(QStringLiteral("&Open"), QDialogButtonBox::AcceptRole);
    keep_ = buttons->addButton(QStringLiteral("&Keep for Later"), QDialogButtonBox::RejectRole);
    discard_ = buttons->addButton(QStringLiteral("&Discard"), QDialogButtonBox::DestructiveRole);
    open_->setDefault(true);
    layout->addWidget(buttons);

    connect(open_, &QPushButton::clicked, this, [this] { finish(Choice::Open); });
    connect(keep_, &QPushButton::clicked, this, [this] { finish(Choice::Keep); });
    connect(discard_, &QPushButton::clicked, this, [this] { finish(Choice::Discard); });
    // Activating a row that cannot be read does nothing; the window stays open.
    connect(list_, &QTreeWidget::itemActivated, this, [this] {
        if (chosenCanBeRead()) {
            finish(Choice::Open);
        }
    });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { open_->setEnabled(chosenCanBeRead()); });
    // The first row was made current before the signal was connected, so the button's state has to
    // be set once by hand.
    open_->setEnabled(chosenCanBeRead());
    resize(640, 300);
    keepOnScreen(this, true);
}

int RecoverPagesDialog::chosenRow() const
{
    // Without a current row the answer is 0, which is no valid index if the list is empty; callers
    // check the range.
    QTreeWidgetItem* item = list_->currentItem();
    return item ? list_->indexOfTopLevelItem(item) : 0;
}

bool RecoverPagesDialog::chosenCanBeRead() const
{
    const QTreeWidgetItem* item = list_->currentItem();
    return item && item->data(0, Qt::UserRole).toBool();
}

void RecoverPagesDialog::finish(Choice choice)
{
    // Stored before accept() or reject(), since exec() returns to the caller after them.
    choice_ = choice;
    if (choice == Choice::Keep) {
        reject();
    } else {
        accept();
    }
}
