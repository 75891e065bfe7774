#pragma once

#include "dbRecord.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

namespace qcws {

// Reads a table file (grammar in TableFileReader.h) one record at a time
// without loading it. After Openfile the first record is current; MoveNext
// steps on; isEOF is set once no record is current.
class clsFiledata
{
public:
    void Openfile(const QString &filepath);
    void MoveNext();
    QString getfield(const QString &fieldname) const;
    void Closefile();
    bool isEOF() const { return m_eof; }

private:
    bool readLine(QString *line);

    QFile m_file;
    bool m_legacy = false;
    bool m_eof = true;
    dbFieldMap m_fields;
    QStringList m_values;
};

} // namespace qcws
