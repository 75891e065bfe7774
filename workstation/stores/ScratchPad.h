#pragma once

#include <QString>
#include <QStringList>

namespace qcws {

class clsDataServer;

// The scratch pad: per field (its UDD), the values the operator entered and
// the parameters of the commands issued, so they can be offered again. It
// lives in the scratch table "qcScratch.txt" of the program directory:
//
//   ^Udd^Value^LastTouched^
//
// a record per remembered value, keyed by the UDD in capitals, the newest
// last. The table is created with that header when it is missing. Values of
// secret fields are never stored. Every failure is swallowed: a table that
// cannot be opened makes the operations do nothing.
class ScratchPad
{
public:
    static constexpr qint16 kKeepDays = 7;
    static inline const QString kFileName = QStringLiteral("qcScratch.txt");
    static inline const QByteArray kHeader = QByteArrayLiteral("^Udd^Value^LastTouched^\n");

    // programDir ends in "/".
    ScratchPad(clsDataServer &data, const QString &programDir);

    const QString &path() const { return m_path; }

    // Remembers a value (trimmed) under the UDD; the same value (any case)
    // remembered before goes, so it is stored once, the newest. A blank
    // value is not remembered.
    void scratch_add_udd_value(const QString &theUDD, const QString &theValue);
    // The values of the UDD, newest first, at most MaxCount.
    QStringList scratch_get_values(const QString &theUDD, int MaxCount);
    // Remembers the parameters of a command under the UDDs its code implies.
    void scratch_add_command(const QString &Cmnd, const QString &p1, const QString &p2, const QString &p3,
                             const QString &p4);

    // The table's handle, opened (and created) when needed; empty when it cannot be.
    QString open();
    // At the program's end: the table is written back keeping the records of
    // the last kKeepDays days. A missing table is not made for it.
    void close();

private:
    void remember(const QString &udd, const QString &value, bool inCapitals = true);

    clsDataServer &m_data;
    QString m_path;
};

} // namespace qcws
