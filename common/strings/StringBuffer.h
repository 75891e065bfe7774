#pragma once

#include <QString>

namespace qc {

// Collects a long text from many pieces without copying it again at every
// append. Every piece is kept whole, whatever its length.
class StringBuffer
{
public:
    void Append(const QString &text);
    QString toString() const { return m_text; }
    qsizetype size() const { return m_text.size(); }

private:
    QString m_text;
};

} // namespace qc
