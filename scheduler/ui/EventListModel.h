#pragma once

// The main window's event list as rows of text, each with its event number. The list holds tens of
// thousands of events at most, filled in one run at start and at every reload, so the rows are kept in one
// array instead of one item object each. The rows of disabled events are drawn in the palette's disabled text
// colour (of the view the model belongs to), made readable on the list's background where the theme's is not.

#include <QAbstractListModel>
#include <QColor>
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
        bool disabled = false; // drawn in the disabled text colour
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The row's text and event number; `row` must be in the list.
    const QString& text(int row) const { return rows_[std::size_t(row)].text; }
    int eventNumber(int row) const { return rows_[std::size_t(row)].eventNumber; }

    bool disabled(int row) const { return rows_[std::size_t(row)].disabled; }
    void setDisabled(int row, bool disabled);

    // Adds the rows at the end, in one insertion.
    void append(std::vector<Row>&& rows);
    // Removes the row; `row` must be in the list.
    void remove(int row);
    void clear();

private:
    QColor disabledTextColour() const;

    std::vector<Row> rows_;
};
