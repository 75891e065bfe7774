#pragma once

#include "text/FileText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

namespace qcws {

// Reads a local table file.
//
//   file     := [version] header record*
//   version  := "#" anything EOL           (the store writes "#DataServer Version: 1.1")
//   header   := line                       field names; the first names the key,
//                                          the last the time stamp
//   record   := line                       values in header order
//   line     := sep (value sep)* [value] EOL      sep: the line's first character,
//             | lead (text)* EOL                   or "|" when that is a letter, "?" or "$"
//                                                  (then the whole line is data)
//   EOL      := CR* LF | CR* end of file
//
// Blank lines carry nothing and are skipped. The bytes are UTF-8, or, when they
// are not valid UTF-8, Windows-1252 (the byte 0x81 being the separator U+0081).
//
// The text is kept as UTF-8 bytes (a valid UTF-8 file as it was read, without
// copying it), so that lines the store does not change go back out unchanged.
struct TableFileContent
{
    struct Line
    {
        qsizetype from = 0;
        qsizetype size = 0;
    };

    bool hasVersionLine = false;
    QString header;                         // the header line as read
    std::shared_ptr<const QByteArray> text; // the file as UTF-8 (any byte-order mark left in front)
    QList<Line> records;                    // where each record line lies in the text
    zek::TextLayout layout;

    QByteArrayView recordBytes(qsizetype i) const
    {
        return QByteArrayView(*text).sliced(records.at(i).from, records.at(i).size);
    }
    QString record(qsizetype i) const { return QString::fromUtf8(recordBytes(i)); }
};

enum class TableReadStatus
{
    Ok,
    CannotOpen,
    TooLarge, // no local table comes near; reading it would only exhaust memory
    NoHeader,
};

struct TableReadResult
{
    TableReadStatus status = TableReadStatus::CannotOpen;
    TableFileContent content;
};

namespace TableFileReader {

inline constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

TableReadResult readFile(const QString &path);
// The file's bytes as they are (Ok), or why they cannot be had.
TableReadStatus readBytes(const QString &path, QByteArray *bytes);
TableReadResult parse(const QByteArray &bytes);

} // namespace TableFileReader
} // namespace qcws
