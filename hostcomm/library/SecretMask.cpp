#include "SecretMask.h"

namespace qccomm {
namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'@' || c == u'-' || c == u'_' || c == u'&';
}

} // namespace

QString maskSecrets(const QString &text)
{
    static const QLatin1StringView secretNames[] = {QLatin1StringView("@PASSWORD"),
                                                    QLatin1StringView("f6p1")};
    QString out = text;
    for (QLatin1StringView name : secretNames) {
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = out.indexOf(name, from, Qt::CaseInsensitive);
            if (at < 0)
                break;
            const qsizetype afterName = at + name.size();
            from = afterName;
            const bool standsAlone = (at == 0 || !isNameChar(out[at - 1]) || out[at - 1] == u'&');
            if (!standsAlone || afterName >= out.size() || isNameChar(out[afterName]))
                continue;
            const QChar separator = out[afterName];
            const qsizetype valueStart = afterName + 1;
            qsizetype valueEnd;
            if (separator == u'=') {
                valueEnd = out.size();
                for (qsizetype i = valueStart; i < out.size(); ++i) {
                    if (out[i] == u'&' || (i > 0 && out[i] == out[0])) {
                        valueEnd = i;
                        break;
                    }
                }
            } else {
                valueEnd = out.indexOf(separator, valueStart);
                if (valueEnd < 0)
                    valueEnd = out.size();
            }
            out.replace(valueStart, valueEnd - valueStart, kMaskedValue);
            from = valueStart + kMaskedValue.size();
        }
    }
    return out;
}

} // namespace qccomm
