#include "TableFileWriter.h"

#include <QLockFile>
#include <QSaveFile>

namespace qcws {

namespace {

// U+0081 in UTF-8.
constexpr QByteArrayView kRecordDelimiter("\xC2\x81");

} // namespace

TableFileWriter::TableFileWriter(const zek::TextLayout &layout)
    : m_eol(layout.crlf ? QByteArrayView("\r\n") : QByteArrayView("\n"))
{
    if (layout.utf8Bom)
        m_bytes += QByteArrayView("\xEF\xBB\xBF");
}

void TableFileWriter::writeLine(const QString &line)
{
    m_bytes += line.toUtf8();
    m_bytes += m_eol;
}

void TableFileWriter::writeRecord(const QStringList &values)
{
    // Each value is encoded on its own: a value is whole characters, so this
    // gives the bytes the whole line would.
    m_bytes += kRecordDelimiter;
    for (const QString &v : values) {
        m_bytes += v.toUtf8();
        m_bytes += kRecordDelimiter;
    }
    m_bytes += m_eol;
}

void TableFileWriter::writeStoredRecord(QByteArrayView line)
{
    m_bytes += line;
    if (!line.endsWith(kRecordDelimiter))
        m_bytes += kRecordDelimiter;
    m_bytes += m_eol;
}

bool TableFileWriter::commit(const QString &path) const
{
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        return false;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(m_bytes) != m_bytes.size())
        return false;
    return out.commit();
}

} // namespace qcws
