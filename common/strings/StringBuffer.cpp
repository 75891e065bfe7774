#include "strings/StringBuffer.h"

namespace qc {

void StringBuffer::Append(const QString &text)
{
    // QString grows geometrically, so many small pieces cost no repeated copies.
    m_text += text;
}

} // namespace qc
