#pragma once

#include "lists/KeyedCollection.h"

#include <QList>
#include <QString>

#include <memory>

namespace qc {

// The keyed report every report consumer works on: header entries (NUMBEROFROWS,
// COLUMNLIST, NEXTSTARTKEY, ...) under case-insensitive names, and the row strings
// under the keys "1" to "N". Rows live in a list of their own so a million-row
// report costs one string per row, not a hash entry; value("17") still finds row 17.
class ReportCollection
{
public:
    // A header entry, or a row when the key is a row number ("1" to rowCount()).
    QString value(const QString &key) const;
    bool contains(const QString &key) const;
    // Sets a header entry, or replaces a row when the key is an existing row number;
    // the next row number (rowCount() + 1) appends a row.
    void set(const QString &key, const QString &value);

    // Header entries only, in the order they were first set.
    const KeyedCollection<QString> &header() const { return m_header; }

    qsizetype rowCount() const { return m_rows.size(); }
    // Row n, 1-based; "" outside 1..rowCount().
    QString row(qsizetype n) const;
    void appendRow(const QString &rowString);
    void reserveRows(qsizetype n) { m_rows.reserve(n); }
    const QList<QString> &rows() const { return m_rows; }

    // The NUMBEROFROWS entry as a number (0 when missing or not a number).
    qsizetype numberOfRows() const;

private:
    // The row number a key names, or 0 when it names none.
    qsizetype rowNumber(const QString &key) const;

    KeyedCollection<QString> m_header;
    QList<QString> m_rows;
};

// A report that may be absent ("null" before the first chunk, a cache that could not be read).
using ReportCollectionPtr = std::shared_ptr<ReportCollection>;

} // namespace qc
