#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace qcws {

// Field name (upper case) to its 1-based position, shared by a table and its records.
using dbFieldMap = QHash<QString, int>;

// One record of a local table: its values in header order, the first being the
// key and the last the time stamp. Key and time stamp are kept in step with
// those two values.
//
// A value can never hold the record delimiter or a line break: those would add
// fields or records when the table is written, so they become blanks here.
//
// A record read from a file keeps its line (a piece of the file's text) and is
// split into values only when they are first asked for, so that loading and
// saving a large table does not take every value apart and put it together again.
class dbRecord
{
public:
    dbRecord() = default;
    explicit dbRecord(std::shared_ptr<const dbFieldMap> fields, QStringList values = {});
    // A record line "sep value sep value ... [sep]" as read, lying in the UTF-8
    // text[from, from + size).
    dbRecord(std::shared_ptr<const dbFieldMap> fields, std::shared_ptr<const QByteArray> text, qsizetype from,
             qsizetype size);

    void timeStamp(const QDateTime &theStamp);
    void TimeString(const QString &theStamp);
    // Invalid when the stamp text names no date.
    QDateTime getTimestamp() const;
    QString getTimeString() const;

    void useFields(std::shared_ptr<const dbFieldMap> theFields);
    const std::shared_ptr<const dbFieldMap> &fields() const { return m_fields; }
    void setKey(const QString &theNewKey);
    void setValues(const QStringList &theValues);
    const QStringList &getValues() const;
    const QString &getKey() const { return m_key; }
    QString getfield(const QString &fieldname) const;
    // False when the table has no such field.
    bool setfield(const QString &fieldname, const QString &value);

    // The stamp as a day number, for ordering; nothing when it names no date.
    std::optional<double> stampDayNumber() const { return m_stamp; }
    void setStampDayNumber(double dayNumber);
    // The line as read (UTF-8), when no value was asked for or changed since
    // and the line is already in the form the store writes; empty otherwise.
    QByteArrayView storedLine() const;

private:
    void split() const;
    int fieldCount() const;
    qsizetype stampIndex() const;
    void refreshFromValues();

    QString m_key;
    std::optional<double> m_stamp;
    mutable QStringList m_values;
    std::shared_ptr<const dbFieldMap> m_fields;
    // The line as read while it is not yet split.
    mutable std::shared_ptr<const QByteArray> m_text;
    qsizetype m_from = 0;
    qsizetype m_size = 0;
};

using dbRecordPtr = std::shared_ptr<dbRecord>;

} // namespace qcws
