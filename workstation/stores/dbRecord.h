#pragma once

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
class dbRecord
{
public:
    dbRecord() = default;
    explicit dbRecord(std::shared_ptr<const dbFieldMap> fields, QStringList values = {});

    void timeStamp(const QDateTime &theStamp);
    void TimeString(const QString &theStamp);
    // Invalid when the stamp text names no date.
    QDateTime getTimestamp() const;
    QString getTimeString() const;

    void useFields(std::shared_ptr<const dbFieldMap> theFields);
    const std::shared_ptr<const dbFieldMap> &fields() const { return m_fields; }
    void setKey(const QString &theNewKey);
    void setValues(const QStringList &theValues);
    const QStringList &getValues() const { return m_values; }
    const QString &getKey() const { return m_key; }
    QString getfield(const QString &fieldname) const;
    // False when the table has no such field.
    bool setfield(const QString &fieldname, const QString &value);

    // The stamp as a day number, for ordering; nothing when it names no date.
    std::optional<double> stampDayNumber() const { return m_stamp; }
    void setStampDayNumber(double dayNumber);

private:
    int fieldCount() const;
    qsizetype stampIndex() const;
    void refreshFromValues();

    QString m_key;
    std::optional<double> m_stamp;
    QStringList m_values;
    std::shared_ptr<const dbFieldMap> m_fields;
};

using dbRecordPtr = std::shared_ptr<dbRecord>;

} // namespace qcws
