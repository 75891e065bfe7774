/*
 * Replaces placeholders in one left-to-right pass and copies the text between matches unchanged.
 */
#include "ScreenRenderer.h"

#include <QRegularExpression>

namespace hostsim {

QByteArray renderTemplate(const QByteArray &html, const std::function<QString(const QString &)> &lookup)
{
    // Braces around other characters, as in "{{A B}}", do not match and stay in the output as
    // written.
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{([A-Za-z0-9@&_\\-]+)\\}\\}"));
    const QString text = QString::fromUtf8(html);
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).sliced(last, m.capturedStart() - last);
        // Only the value is escaped: with lookup("A") = "x<y", "<p>{{A}}</p>" becomes
        // "<p>x&lt;y</p>".
        out += lookup(m.captured(1)).toHtmlEscaped();
        last = m.capturedEnd();
    }
    out += QStringView(text).sliced(last);
    return out.toUtf8();
}

} // namespace hostsim
