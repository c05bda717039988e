#pragma once

#include "data/OrderConnection.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// One card holder as the administration lists it.
struct HolderListRow {
    qint32 rowId = 0;
    QString nume;
    QString cod2;
    QString marca;
    QString snume;
    QString spass;
    QString email;
    QString codcard;
};

// The card holder list behind the administration grid: built once per reload from the rows of
// the list statement. Passwords never reach the screen through it.
class HolderListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Nume, Cod2, Marca, Snume, Spass, Email, Codcard, ColumnCount };

    explicit HolderListModel(QObject *parent = nullptr);

    // Replaces the list with ROWS of the list statement.
    void setRows(const Rows &rows);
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
