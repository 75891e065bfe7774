/*
 * Keeps the scratch table of remembered values per UDD through clsDataServer. open() returns the
 * table's handle, and creates the file with its header when the first dbOpenTable fails.
 * remember() drops an earlier equal value and then adds a new record, so records stay newest last,
 * and scratch_get_values reads them back from the end. scratch_add_command maps a command's
 * parameters onto UDDs. close() saves the table, keeping recent records.
 */
#include "ScratchPad.h"

#include "StoresLog.h"
#include "clsDataServer.h"
#include "core/SecretFields.h"

#include <QFile>

namespace qcws {

namespace {

const QString kValueField = QStringLiteral("Value");

// A part counts when it is more than blanks.
bool given(const QString &text)
{
    return !text.trimmed().isEmpty();
}

bool is(const QString &code, const char *name)
{
    return code.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

ScratchPad::ScratchPad(clsDataServer &data, const QString &programDir)
    : m_data(data), m_path(programDir + kFileName)
{
}

QString ScratchPad::open()
{
    QString handle = m_data.dbOpenTable(m_path, false);
    if (!handle.isEmpty())
        return handle;
    QFile file(m_path);
    // NewOnly creates the file only when it is absent, so an existing table that failed to open is
    // never overwritten.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        const bool written = file.write(kHeader) == kHeader.size();
        file.close();
        // A short write would leave a file without its full header, so it is removed and the next
        // open() tries again.
        if (!written)
            file.remove();
    }
    handle = m_data.dbOpenTable(m_path, false);
    if (handle.isEmpty())
        qCWarning(lcStores) << "the scratch table cannot be opened:" << m_path;
    return handle;
}

void ScratchPad::close()
{
    // Calls dbOpenTable directly rather than open(), so no file is created only to be closed.
    const QString handle = m_data.dbOpenTable(m_path, false);
    if (!handle.isEmpty() && !m_data.dbCloseTable(handle, kKeepDays))
        qCWarning(lcStores) << "the scratch table cannot be saved:" << m_path;
}

void ScratchPad::scratch_add_udd_value(const QString &theUDD, const QString &theValue)
{
    remember(theUDD, theValue, false);
}

void ScratchPad::remember(const QString &udd, const QString &value, bool inCapitals)
{
    // A blank value is never offered; removing its "duplicates" would empty the whole UDD.
    if (udd.isEmpty() || SecretFields::isSecret(udd.trimmed()) || !given(value))
        return;
    const QString handle = open();
    if (handle.isEmpty())
        return;
    const QString key = udd.toUpper();
    // inCapitals defaults to true, so values from scratch_add_command are stored in capitals,
    // while scratch_add_udd_value keeps the case as entered.
    const QString stored = inCapitals ? value.trimmed().toUpper() : value.trimmed();
    // The record is made before anything is removed, so a failure here leaves the old value in
    // place.
    dbRecordPtr record = m_data.newRecord(handle);
    if (!record)
        return;
    // Removing first keeps each value stored once, as the newest record.
    m_data.dbRemove(handle, key, stored, kValueField);
    record->setfield(QStringLiteral("Udd"), key);
    record->setfield(kValueField, stored);
    m_data.dbAdd(handle, key, record);
}

QStringList ScratchPad::scratch_get_values(const QString &theUDD, int MaxCount)
{
    QStringList values;
    if (theUDD.isEmpty() || MaxCount <= 0)
        return values;
    const QString handle = open();
    if (handle.isEmpty())
        return values;
    const dbKeyCollectionPtr records = m_data.dbGet(handle, QString(), theUDD.toUpper());
    if (!records)
        return values;
    // Walks from the end because records are newest last; blank values are skipped and do not
    // count toward MaxCount.
    for (qsizetype i = records->Records.size() - 1; i >= 0 && values.size() < MaxCount; --i) {
        const QString value = records->Records.at(i)->getfield(kValueField);
        if (given(value))
            values.append(value);
    }
    return values;
}

void ScratchPad::scratch_add_command(const QString &Cmnd, const QString &p1, const QString &p2,
                                     const QString &p3, const QString &p4)
{
    Q_UNUSED(p4);
    auto keep = [this](const QString &udd, const QString &value) {
        if (given(value))
            remember(udd, value);
    };
    // Example: RULE with p2 "X" and p3 "Y" remembers "X" under @YFMSPEC and "Y" under @KEY-X; the
    // given(p2) check keeps a blank name out of the UDD.
    if (is(Cmnd, "RULE") || is(Cmnd, "GFLM")) {
        keep(QStringLiteral("@YFMSPEC"), p2);
        if (given(p2))
            keep(QStringLiteral("@KEY-") + p2, p3);
    } else if (is(Cmnd, "LIST")) {
        keep(QStringLiteral("@YFMSPEC"), p1);
    } else if (is(Cmnd, "GDOO")) {
        keep(QStringLiteral("@NAME-GDOO"), p1);
    } else if (is(Cmnd, "HELP")) {
        keep(QStringLiteral("@NAME-HELP"), p1);
    } else if (is(Cmnd, "GQUA") || is(Cmnd, "GQUE")) {
        keep(QStringLiteral("@KEY-GRSPECIF"), p1);
    } else if (is(Cmnd, "URL")) {
        if (given(p1))
            remember(QStringLiteral("URL"), p1, false);
    } else if (is(Cmnd, "GUTL")) {
        return;
    } else if (given(Cmnd)) {
        // Any other non-blank code is remembered under CMND, and its p1 under the code itself.
        keep(QStringLiteral("CMND"), Cmnd);
        keep(Cmnd, p1);
    }
}

} // namespace qcws
