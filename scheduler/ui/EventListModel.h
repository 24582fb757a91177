#pragma once

// The main window's event list as rows of text, each with its event number. The list holds tens of
// thousands of events at most, filled in one run at start and at every reload, so the rows are kept in one
// array instead of one item object each.

#include <QAbstractListModel>
#include <QString>

#include <vector>

class EventListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The row's event number, as a list box keeps its item data.
    static constexpr int EventNumberRole = Qt::UserRole;

    struct Row
    {
        QString text;
        int eventNumber = 0;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The row's text and event number; `row` must be in the list.
    const QString& text(int row) const { return rows_[std::size_t(row)].text; }
    int eventNumber(int row) const { return rows_[std::size_t(row)].eventNumber; }

    // Adds the rows at the end, in one insertion.
    void append(std::vector<Row>&& rows);
    // Removes the row; `row` must be in the list.
    void remove(int row);
    void clear();

private:
    std::vector<Row> rows_;
};
