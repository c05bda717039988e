#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

// Rows handed to a report: named columns and their values, as the data layer returned them.
class Dataset {
public:
    Dataset() = default;
    explicit Dataset(const QStringList &columns) : m_columns(columns) {}

    void append(const QVariantList &row) { m_rows.append(row); }
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const QStringList &columns() const { return m_columns; }
    // Index of a column, -1 when the dataset has none of that name.
    int column(const QString &name) const { return int(m_columns.indexOf(name)); }
    QVariant value(int row, int column) const
    {
        if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
            return QVariant();
        return m_rows[row][column];
    }
    QVariant value(int row, const QString &name) const { return value(row, column(name)); }

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
};

// Everything a template prints: the master rows, further named datasets read from their first
// row (a count, a date), and the moment the report is made.
struct ReportData {
    Dataset master;
    QHash<QString, Dataset> others;
    QDateTime printedAt;
};

} // namespace report
