#include "TableFileWriter.h"

#include <QLockFile>
#include <QSaveFile>

namespace qcws {

namespace {

constexpr QChar kRecordDelimiter(char16_t(0x81));

} // namespace

TableFileWriter::TableFileWriter(const zek::TextLayout &layout)
    : m_eol(layout.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")), m_bom(layout.utf8Bom)
{
}

void TableFileWriter::writeLine(const QString &line)
{
    m_text += line;
    m_text += m_eol;
}

void TableFileWriter::writeRecord(const QStringList &values)
{
    m_text += kRecordDelimiter;
    for (const QString &v : values) {
        m_text += v;
        m_text += kRecordDelimiter;
    }
    m_text += m_eol;
}

void TableFileWriter::writeStoredRecord(QStringView line)
{
    m_text += line;
    if (!line.endsWith(kRecordDelimiter))
        m_text += kRecordDelimiter;
    m_text += m_eol;
}

QByteArray TableFileWriter::bytes() const
{
    if (!m_bom)
        return m_text.toUtf8();
    return QByteArray("\xEF\xBB\xBF") + m_text.toUtf8();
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
    const QByteArray data = bytes();
    if (out.write(data) != data.size())
        return false;
    return out.commit();
}

} // namespace qcws
