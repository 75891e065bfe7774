#pragma once

#include <QList>
#include <QString>

#include <optional>

// One element of a form as the page script reads it.
struct FormElement
{
    QString type; // lower case; "" when the element has none
    QString name;
    std::optional<QString> value; // nullopt when it cannot be read
    bool checked = false;
    QString quorUdd; // the QuorUdd property of an embedded control
    QString text;    // that control's Text
};

// The submit string and single values read out of a shown form.
namespace FormFields {

// Separator, name, separator, value for each field in document order; buttons
// never count, radio buttons and check boxes only when checked. "" for none.
// Separator characters inside names and values are dropped.
QString ObtainSubmitString(const QList<FormElement> &elements);

// The value of the first element named theName (without regard to case).
std::optional<QString> get_html_value(const QList<FormElement> &elements, const QString &theName);

QString noFormText(const QString &frame);

// A form as the page script hands it over: a JSON array of objects with type,
// name, value (null when unreadable), checked, quorUdd and text. nullopt when
// the text is no array (the page had no form).
std::optional<QList<FormElement>> fromJson(const QString &json);

// The cache file of an include below the session directory (ends in "/"):
// "html/" + "GACEDATA" + four spaces + name + ".htm", with / \ < > * | : ?
// in the file name replaced by "_".
QString IncludeCacheFile(const QString &sessionDir, const QString &includeName);

} // namespace FormFields
