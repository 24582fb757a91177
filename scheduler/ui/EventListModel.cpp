/*
 * Keeps the rows in one vector and tells the attached views of each change as it is made:
 * appending and removing are bracketed by begin and end calls, clearing by a model reset, and a
 * changed disabled flag goes out as dataChanged. Views read back through rowCount and data. The
 * disabled colour is worked out from the palette at each request, not stored with the row.
 */
#include "EventListModel.h"

#include "ReadableText.h"

#include <QBrush>
#include <QPalette>
#include <QWidget>

#include <iterator>

int EventListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant EventListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return QVariant();
    }
    const Row& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return row.text;
    case EventNumberRole:
        return row.eventNumber;
    case Qt::ForegroundRole:
        return row.disabled ? QVariant(QBrush(disabledTextColour())) : QVariant();
    default:
        return QVariant();
    }
}

void EventListModel::append(std::vector<Row>&& rows)
{
    if (rows.empty()) {
        return;
    }
    const int first = int(rows_.size());
    // The last index is inclusive: three rows added to five are announced as 5 to 7. An empty
    // batch has to leave before this, since its last index would lie below the first.
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    if (rows_.empty()) {
        rows_ = std::move(rows);
    } else {
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    }
    endInsertRows();
}

QColor EventListModel::disabledTextColour() const
{
    // Qualified because the model classes declare a parent(index) of their own. Without a widget
    // as parent the view is null and the default palette is used.
    const auto* view = qobject_cast<const QWidget*>(QObject::parent());
    const QPalette palette = view ? view->palette() : QPalette();
    return readableOn(palette.color(QPalette::Disabled, QPalette::Text),
                      {palette.color(QPalette::Active, QPalette::Base),
                       palette.color(QPalette::Inactive, QPalette::Base),
                       palette.color(QPalette::Active, QPalette::AlternateBase)});
}

void EventListModel::setDisabled(int row, bool disabled)
{
    if (rows_[std::size_t(row)].disabled == disabled) {
        return;
    }
    rows_[std::size_t(row)].disabled = disabled;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::ForegroundRole});
}

void EventListModel::remove(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void EventListModel::clear()
{
    if (rows_.empty()) {
        return;
    }
    beginResetModel();
    rows_.clear();
    endResetModel();
}
