#include "postdata/PostDataDecoder.h"

#include "text/FileText.h"

#include <QStringDecoder>

namespace qc {

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// Escaped bytes are UTF-8 as the browser posts them; bytes that are not valid
// UTF-8 come from an older page and are read as Windows-1252.
QString textOfBytes(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? zek::decodeWindows1252(bytes) : text;
}

// Appends decoded text, leaving out any separator that came with the data.
void appendData(QString &out, QStringView data)
{
    for (const QChar c : data) {
        if (c != kFieldSeparator)
            out += c;
    }
}

QString decodeFields(QStringView text)
{
    QString out;
    out.reserve(text.size());
    QByteArray escaped; // a run of %XX bytes, decoded together so UTF-8 sequences hold
    const auto flush = [&] {
        if (!escaped.isEmpty()) {
            appendData(out, textOfBytes(escaped));
            escaped.clear();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 2 < text.size() && hexValue(text.at(i + 1)) >= 0 &&
            hexValue(text.at(i + 2)) >= 0) {
            escaped.append(char(hexValue(text.at(i + 1)) * 16 + hexValue(text.at(i + 2))));
            i += 2;
            continue;
        }
        flush();
        if (c == QLatin1Char('+'))
            out += QLatin1Char(' ');
        else if (c == QLatin1Char('&') || c == QLatin1Char('='))
            out += kFieldSeparator;
        else
            appendData(out, QStringView(&c, 1));
    }
    flush();
    return out;
}

// Where the action pair starts, in either spelling of its "@"; -1 when absent.
// Only a field name can name the action: a value that holds the marker (an
// operator typed it) never does.
struct ActionMarker
{
    qsizetype at = -1;
    qsizetype length = 0;
};

ActionMarker findActionMarker(const QString &text)
{
    static const QString plain = QStringLiteral("@ACTION%3D");
    static const QString escaped = QStringLiteral("%40ACTION%3D");
    for (qsizetype name = 0; name < text.size();) {
        const QStringView rest = QStringView(text).mid(name);
        if (rest.startsWith(plain, Qt::CaseInsensitive))
            return {name, plain.size()};
        if (rest.startsWith(escaped, Qt::CaseInsensitive))
            return {name, escaped.size()};
        const qsizetype pairEnd = text.indexOf(QLatin1Char('&'), name);
        if (pairEnd < 0)
            break;
        name = pairEnd + 1;
    }
    return {};
}

} // namespace

QString DecodePostData(QString &text, QString &pendingAction)
{
    const ActionMarker marker = findActionMarker(text);
    if (marker.at >= 0) {
        const qsizetype actionStart = marker.at + marker.length;
        const qsizetype equals = text.indexOf(QLatin1Char('='), actionStart);
        const qsizetype actionEnd = equals < 0 ? text.size() : equals;
        pendingAction = UrlDecodeFields(text.mid(actionStart, actionEnd - actionStart));
        const qsizetype nextPair = equals < 0 ? -1 : text.indexOf(QLatin1Char('&'), equals);
        text = text.left(marker.at) + (nextPair < 0 ? QString() : text.mid(nextPair + 1));
    }
    QString result = kFieldSeparator + decodeFields(text);
    if (!result.endsWith(kFieldSeparator))
        result += kFieldSeparator;
    return result;
}

QString UrlDecodeFields(const QString &text)
{
    return decodeFields(text);
}

} // namespace qc
