#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace hostsim {

// One report of the demo folder, as reports/<NAME>.txt holds it (UTF-8):
//
//   # a comment line
//   title: text
//   description: text
//   labels: label2|label3|label4      start-parameter labels (optional)
//   defaults: value2|value3|value4    their default values (optional)
//   chunk: n                          rows per chunk (optional; else the flow's)
//   filter: name                      only rows whose column of that name equals
//                                     the request's first parameter (a hierarchy level)
//   column: UDD|name|width|justification|newline|format[|hidden]
//   rows:
//   value TAB value TAB ...           one line a row, one value a column
//
// One "column:" line a column, in order; a column named "key" holds each
// row's start key (unique, no "|"), else the row number is the key. Header
// texts hold no quote. Row values hold no quote next to a comma (the response
// has no escape for it) and no control character.
struct DemoReportFile
{
    QString title;
    QString description;
    QStringList labels;
    QStringList defaults;
    int chunkRows = 0; // 0: the flow's
    QStringList columns;
    QList<QStringList> rows;
    int keyColumn = -1;
    int filterColumn = -1;

    static std::optional<DemoReportFile> parse(const QByteArray &text, QString *error);
    static std::optional<DemoReportFile> read(const QString &path, QString *error);

    QString keyOf(int row) const;
    // The row whose key that is; -1 when none.
    int rowOfKey(const QString &key) const;
};

} // namespace hostsim
