#pragma once

#include "dbRecord.h"
#include "text/FileText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace qcws {

// Writes a local table file (the grammar is in TableFileReader.h): the version
// line, the header as given, then each record with U+0081 as its separator,
// UTF-8, with the line ends the file had. The file is replaced whole, so that a
// crash or a full disk never leaves half a table and a reader never sees one;
// writers hold the table's lock file (lockPath) around reading, merging and
// writing, so that a second process never saves over changes it has not seen.
class TableFileWriter
{
public:
    static inline const QString kVersionLine = QStringLiteral("#DataServer Version: 1.1");

    static QString lockPath(const QString &path) { return path + QStringLiteral(".lock"); }
    // The line a record is written as, without its line end.
    static QByteArray recordLine(const dbRecord &record);

    explicit TableFileWriter(const zek::TextLayout &layout);

    // Room for a table of about this many bytes, so it is not copied as it grows.
    void reserve(qsizetype bytes) { m_bytes.reserve(bytes); }

    void writeLine(const QString &line);
    void writeRecord(const QStringList &values);
    // A record line already in the store's form (separator U+0081 first), as UTF-8.
    void writeStoredRecord(QByteArrayView line);
    // A record of a table: its record, or (record null) its line still as read.
    void writeTableRecord(const dbRecord *record, QByteArrayView line);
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
