/*
 * Implements the keyed report: rowNumber decides whether a key names a row, and value, contains
 * and set send row keys to the row list and every other key to the header.
 */
#include "ReportCollection.h"

namespace qc {

qsizetype ReportCollection::rowNumber(const QString &key) const
{
    // A key that is empty, starts with a non-digit, or starts with "0" is never a row, so "017" or
    // "0" stays a header name.
    if (key.isEmpty() || !key.at(0).isDigit() || key.at(0) == u'0')
        return 0;
    bool ok = false;
    const qlonglong n = key.toLongLong(&ok);
    // The limit is rowCount() + 1 so set can append the next row; with 3 rows, "4" is a row key
    // (value gives "", contains gives false), while "5" falls through to the header.
    return ok && n > 0 && n <= m_rows.size() + 1 ? qsizetype(n) : 0;
}

QString ReportCollection::value(const QString &key) const
{
    if (const qsizetype n = rowNumber(key); n > 0)
        return row(n);
    return m_header.value(key);
}

bool ReportCollection::contains(const QString &key) const
{
    if (const qsizetype n = rowNumber(key); n > 0)
        return n <= m_rows.size();
    return m_header.contains(key);
}

void ReportCollection::set(const QString &key, const QString &value)
{
    if (const qsizetype n = rowNumber(key); n > 0) {
        if (n > m_rows.size())
            m_rows.append(value);
        else
            m_rows[n - 1] = value;
        return;
    }
    m_header.set(key, value);
}

QString ReportCollection::row(qsizetype n) const
{
    return n >= 1 && n <= m_rows.size() ? m_rows.at(n - 1) : QString();
}

void ReportCollection::appendRow(const QString &rowString)
{
    m_rows.append(rowString);
}

qsizetype ReportCollection::numberOfRows() const
{
    bool ok = false;
    // A missing, non-numeric, zero or negative entry all give 0.
    const qlonglong n = m_header.value(QStringLiteral("NUMBEROFROWS")).trimmed().toLongLong(&ok);
    return ok && n > 0 ? qsizetype(n) : 0;
}

} // namespace qc
