/*
 * Turns the form elements reported by the page script into the host's submit string and single
 * values, and builds include cache paths and the no-form message. fromJson builds the element list
 * from the script's JSON, and ObtainSubmitString and get_html_value read that list.
 */
#include "FormFields.h"

#include "postdata/PostDataDecoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace FormFields {

QString ObtainSubmitString(const QList<FormElement> &elements)
{
    const QChar sep = qc::kFieldSeparator;
    QString result;
    for (const FormElement &e : elements) {
        // Submit buttons are never sent; every other type goes on to the branches below.
        if (e.type == QLatin1String("submit"))
            continue;
        QString name = e.name;
        QString value;
        if (e.type == QLatin1String("radio") || e.type == QLatin1String("checkbox")) {
            if (!e.checked)
                continue;
            value = e.value.value_or(QString());
        } else if (!e.quorUdd.trimmed().isEmpty()) {
            name = e.quorUdd;
            value = e.text;
        } else {
            // An unreadable value drops the field, while an empty value that could be read still
            // sends the name with an empty value.
            if (!e.value)
                continue;
            value = *e.value;
        }
        // A separator typed into a value would add a field of its own.
        name.remove(sep);
        value.remove(sep);
        // Fields A=1 and B=2 give sep A sep 1 sep B sep 2, so a non-empty result always starts
        // with a separator.
        result += sep + name + sep + value;
    }
    return result;
}

std::optional<QString> get_html_value(const QList<FormElement> &elements, const QString &theName)
{
    for (const FormElement &e : elements) {
        if (e.name.compare(theName, Qt::CaseInsensitive) == 0)
            return e.value.value_or(QString());
    }
    return std::nullopt;
}

QString noFormText(const QString &frame)
{
    return QStringLiteral("Cannot submit: no ") + frame + QStringLiteral(" form is available!");
}

std::optional<QList<FormElement>> fromJson(const QString &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isArray())
        return std::nullopt;
    QList<FormElement> elements;
    for (const QJsonValue &v : doc.array()) {
        // Array entries that are not objects become elements with every field empty.
        const QJsonObject o = v.toObject();
        FormElement e;
        e.type = o.value(QStringLiteral("type")).toString();
        e.name = o.value(QStringLiteral("name")).toString();
        // A null or non-string value stays nullopt, so ObtainSubmitString skips that field.
        if (o.value(QStringLiteral("value")).isString())
            e.value = o.value(QStringLiteral("value")).toString();
        e.checked = o.value(QStringLiteral("checked")).toBool();
        e.quorUdd = o.value(QStringLiteral("quorUdd")).toString();
        e.text = o.value(QStringLiteral("text")).toString();
        elements.append(e);
    }
    return elements;
}

QString IncludeCacheFile(const QString &sessionDir, const QString &includeName)
{
    QString file =
        QStringLiteral("GACEDATA") + QStringLiteral("    ") + includeName.trimmed() + QStringLiteral(".htm");
    // Only the file part is sanitized; sessionDir is prepended unchanged.
    for (const QChar c : QStringLiteral("/\\<>*|:?"))
        file.replace(c, QLatin1Char('_'));
    return sessionDir + QStringLiteral("html/") + file;
}

} // namespace FormFields
