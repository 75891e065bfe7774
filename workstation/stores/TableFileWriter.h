#pragma once

#include "text/FileText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace qcws {

// Writes a local table file (the grammar is in TableFileReader.h): the version
// line, the header as given, then each record with U+0081 as its separator,
// UTF-8, with the line ends the file had. The file is replaced whole, under a
// lock file shared with every other writer, so that a crash, a full disk or a
// second process never leaves half a table.
class TableFileWriter
{
public:
    static inline const QString kVersionLine = QStringLiteral("#DataServer Version: 1.1");

    explicit TableFileWriter(const zek::TextLayout &layout);

    // Room for a table of about this many bytes, so it is not copied as it grows.
    void reserve(qsizetype bytes) { m_bytes.reserve(bytes); }
    qsizetype size() const { return m_bytes.size() + (m_run.data() ? m_run.size() + m_eol.size() : 0); }

    void writeLine(const QString &line);
    void writeRecord(const QStringList &values);
    // A record line already in the store's form (separator U+0081 first), as UTF-8.
    void writeStoredRecord(QByteArrayView line);
    const QByteArray &bytes();
    bool commit(const QString &path);

private:
    void flushRun();

    QByteArray m_bytes;
    QByteArrayView m_eol;
    // Stored lines that lie one after the other in the text they were read
    // from, each ended by this file's line end: copied in one piece.
    QByteArrayView m_run;
};

} // namespace qcws
