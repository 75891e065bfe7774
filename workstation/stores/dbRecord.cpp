/*
 * Holds one table record either as an unsplit slice of the file's shared text or as a list of
 * values. It moves from the first form to the second the first time any value is read or changed.
 * Key and stamp are cached and kept matching the first and last values by refreshFromValues,
 * setKey and setStampDayNumber. Values from a line not in stored form, and values given to the
 * constructors and setters, pass through cleanValue.
 */
#include "dbRecord.h"

#include "DayNumber.h"
#include "DelimitedList.h"
#include "StoredLine.h"

#include <algorithm>

namespace qcws {

namespace {

constexpr char16_t kRecordDelimiter = 0x81;

bool isBreaking(QChar c)
{
    return c == QChar(kRecordDelimiter) || c == u'\n' || c == u'\r';
}

QString cleanValue(QString value)
{
    // Most values are clean: look before writing, so a shared text is not copied.
    if (std::none_of(value.cbegin(), value.cend(), isBreaking))
        return value;
    // E.g. "a\r\nb" becomes "a  b": each breaking character turns into one blank.
    std::replace_if(value.begin(), value.end(), isBreaking, QChar(u' '));
    return value;
}

} // namespace

dbRecord::dbRecord(std::shared_ptr<const dbFieldMap> fields, std::shared_ptr<const QByteArray> text,
                   qsizetype from, qsizetype size)
    : m_fields(std::move(fields)), m_text(std::move(text)), m_from(from), m_size(size)
{
    const QByteArrayView line = QByteArrayView(*m_text).sliced(m_from, m_size);
    // A line in stored form can be written back unchanged, so it stays unsplit. Any other line is
    // split and cleaned at once, which also drops the text and leaves storedLine empty.
    if (!StoredLine::isStoredForm(line)) {
        // Not in the store's own form: take it apart now (and clean it).
        split();
        for (QString &v : m_values)
            v = cleanValue(std::move(v));
        refreshFromValues();
        return;
    }
    // Key and stamp straight from the line: its first and last values.
    m_key = StoredLine::text(StoredLine::firstValue(line)).trimmed();
    m_stamp = DayNumber::fromText(StoredLine::lastValue(line));
}

void dbRecord::split() const
{
    if (!m_text)
        return;
    // StoredLine::text: a leading U+FEFF is the line's first character, not a mark.
    m_values = splitDelimitedList(StoredLine::text(QByteArrayView(*m_text).sliced(m_from, m_size)));
    // Dropping the text marks the record as split, so a second call does nothing. storedLine is
    // empty from then on, because the values may now change.
    m_text.reset();
}

const QStringList &dbRecord::getValues() const
{
    split();
    return m_values;
}

QByteArrayView dbRecord::storedLine() const
{
    return m_text ? QByteArrayView(*m_text).sliced(m_from, m_size) : QByteArrayView();
}

dbRecord::dbRecord(std::shared_ptr<const dbFieldMap> fields, QStringList values)
    : m_values(std::move(values)), m_fields(std::move(fields))
{
    for (QString &v : m_values)
        v = cleanValue(std::move(v));
    refreshFromValues();
}

int dbRecord::fieldCount() const
{
    return m_fields ? int(m_fields->size()) : 0;
}

qsizetype dbRecord::stampIndex() const
{
    // The stamp sits at the last position reached by the header or the values. E.g. 4 fields and 2
    // values give 3; no fields and no values give 0, the key's own position.
    return std::max<qsizetype>({m_values.size(), fieldCount(), 1}) - 1;
}

void dbRecord::refreshFromValues()
{
    m_key = m_values.isEmpty() ? QString() : m_values.constFirst().trimmed();
    m_stamp = m_values.isEmpty() ? std::nullopt : DayNumber::fromText(m_values.constLast());
}

void dbRecord::setStampDayNumber(double dayNumber)
{
    split();
    const qsizetype at = stampIndex();
    // Blanks pad the values so the stamp lands in the last field.
    while (m_values.size() <= at)
        m_values.append(QString());
    m_values[at] = DayNumber::toText(dayNumber);
    m_stamp = dayNumber;
    // With a single position, the key and the stamp are the same value.
    if (at == 0)
        m_key = m_values.constFirst();
}

void dbRecord::timeStamp(const QDateTime &theStamp)
{
    setStampDayNumber(DayNumber::fromDateTime(theStamp));
}

void dbRecord::TimeString(const QString &theStamp)
{
    // Text that names no date leaves the stamp as it was.
    if (const auto d = DayNumber::fromText(theStamp))
        setStampDayNumber(*d);
}

QDateTime dbRecord::getTimestamp() const
{
    return m_stamp ? DayNumber::toDateTime(*m_stamp) : QDateTime();
}

QString dbRecord::getTimeString() const
{
    split();
    return m_values.isEmpty() ? QString() : m_values.constLast();
}

void dbRecord::useFields(std::shared_ptr<const dbFieldMap> theFields)
{
    m_fields = std::move(theFields);
}

void dbRecord::setKey(const QString &theNewKey)
{
    split();
    // Cleaned after trimming, so any line break inside the key becomes a blank.
    m_key = cleanValue(theNewKey.trimmed());
    if (m_values.isEmpty())
        m_values.append(m_key);
    else
        m_values[0] = m_key;
    // A lone value is also the last one, so it is the stamp as well.
    if (m_values.size() == 1)
        m_stamp = DayNumber::fromText(m_key);
}

void dbRecord::setValues(const QStringList &theValues)
{
    // The unsplit line is dropped, because the new values replace it entirely.
    m_text.reset();
    m_values = theValues;
    for (QString &v : m_values)
        v = cleanValue(v);
    refreshFromValues();
}

QString dbRecord::getfield(const QString &fieldname) const
{
    split();
    if (!m_fields)
        return {};
    const int pos = m_fields->value(fieldname.toUpper(), 0);
    // Positions are 1-based. An unknown field maps to 0, and a record shorter than the header
    // gives an empty value for its missing fields.
    if (pos < 1 || pos > m_values.size())
        return {};
    return m_values.at(pos - 1);
}

bool dbRecord::setfield(const QString &fieldname, const QString &value)
{
    split();
    if (!m_fields)
        return false;
    const int pos = m_fields->value(fieldname.toUpper(), 0);
    if (pos < 1)
        return false;
    // A field past the current values is reached by padding with blanks.
    while (m_values.size() < pos)
        m_values.append(QString());
    m_values[pos - 1] = cleanValue(value);
    // Only the first and last positions feed key and stamp. After padding, the field just set is
    // the last one and so becomes the stamp.
    if (pos == 1 || pos == m_values.size())
        refreshFromValues();
    return true;
}

} // namespace qcws
