/*
 * Shows the holder rows as a read-only table model: setRows swaps the whole list under a model
 * reset, rowOf finds a holder by row_id, and data maps each Column to a HolderListRow field, with
 * a fixed background colour for name, code, login and password.
 */
#include "holders/HolderListModel.h"

#include <QColor>

namespace {

// Header captions indexed by Column, so their order must follow the enum.
const char *const kColumnNames[] = {"nume", "cod2", "marca", "snume", "spass", "email", "codcard"};
const QString kMask = QStringLiteral("••••••");

} // namespace

HolderListModel::HolderListModel(QObject *parent) : QAbstractTableModel(parent) {}

void HolderListModel::setRows(QList<HolderListRow> rows)
{
    // The reset drops the views' current index and selection.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// Linear scan; the first row with this row_id wins.
int HolderListModel::rowOf(qint32 rowId) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).rowId == rowId)
            return i;
    }
    return -1;
}

int HolderListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HolderListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HolderListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const HolderListRow &h = m_rows.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Nume: return h.nume;
        case Cod2: return h.cod2;
        case Marca: return h.marca;
        case Snume: return h.snume;
        // Any stored password shows as the same six-dot mask, so neither its text nor its length
        // reaches the view; an empty one stays blank.
        case Spass: return h.spass.isEmpty() ? QString() : kMask;
        case Email: return h.email;
        case Codcard: return h.codcard;
        default: return QVariant();
        }
    }
    if (role == Qt::BackgroundRole) {
        switch (index.column()) {
        case Nume: return QColor(255, 255, 200);
        case Cod2: return QColor(200, 255, 200);
        case Snume:
        case Spass: return QColor(255, 220, 200);
        default: return QVariant();
        }
    }
    return QVariant();
}

QVariant HolderListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromLatin1(kColumnNames[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}
