#include "TableFileWriter.h"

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

void TableFileWriter::flushRun()
{
    if (!m_run.data())
        return;
    m_bytes += m_run;
    m_bytes += m_eol;
    m_run = QByteArrayView();
}

const QByteArray &TableFileWriter::bytes()
{
    flushRun();
    return m_bytes;
}

void TableFileWriter::writeLine(const QString &line)
{
    flushRun();
    m_bytes += line.toUtf8();
    m_bytes += m_eol;
}

void TableFileWriter::writeRecord(const QStringList &values)
{
    // Each value is encoded on its own: a value is whole characters, so this
    // gives the bytes the whole line would.
    flushRun();
    m_bytes += kRecordDelimiter;
    for (const QString &v : values) {
        m_bytes += v.toUtf8();
        m_bytes += kRecordDelimiter;
    }
    m_bytes += m_eol;
}

void TableFileWriter::writeStoredRecord(QByteArrayView line)
{
    if (line.endsWith(kRecordDelimiter)) {
        if (m_run.data() && line.data() == m_run.data() + m_run.size() + m_eol.size()) {
            // The bytes between are inside the text (a line end, or its final
            // NUL); compared one by one so nothing past that is read.
            const char *gap = m_run.data() + m_run.size();
            bool sameEnd = true;
            for (qsizetype i = 0; sameEnd && i < m_eol.size(); ++i)
                sameEnd = gap[i] == m_eol.at(i);
            if (sameEnd) {
                m_run = QByteArrayView(m_run.data(), line.data() + line.size() - m_run.data());
                return;
            }
        }
        flushRun();
        m_run = line;
        return;
    }
    flushRun();
    m_bytes += line;
    m_bytes += kRecordDelimiter;
    m_bytes += m_eol;
}

void TableFileWriter::writeTableRecord(const dbRecord *record, QByteArrayView line)
{
    if (!record)
        writeStoredRecord(line);
    else if (const QByteArrayView stored = record->storedLine(); !stored.isEmpty())
        writeStoredRecord(stored);
    else
        writeRecord(record->getValues());
}

QByteArray TableFileWriter::recordLine(const dbRecord &record)
{
    TableFileWriter writer{zek::TextLayout()};
    writer.writeTableRecord(&record, {});
    QByteArray line = writer.bytes();
    line.chop(writer.m_eol.size());
    return line;
}

bool TableFileWriter::commit(const QString &path)
{
    flushRun();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(m_bytes) != m_bytes.size())
        return false;
    return out.commit();
}

} // namespace qcws
