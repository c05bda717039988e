#pragma once

#include "holders/HolderList.h"

#include <QAbstractTableModel>
#include <QList>

// The card holder list behind the administration grid, replaced whole on every reload.
// Passwords never reach the screen through it.
class HolderListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Nume, Cod2, Marca, Snume, Spass, Email, Codcard, ColumnCount };

    explicit HolderListModel(QObject *parent = nullptr);

    void setRows(QList<HolderListRow> rows);
    const QList<HolderListRow> &holders() const { return m_rows; }
    // The row showing holder ROWID, or -1.
    int rowOf(qint32 rowId) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<HolderListRow> m_rows;
};
