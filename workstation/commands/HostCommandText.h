#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Host command and submit texts. X is the field separator (character 129):
//
//   command := X "f990" X code X "f991" X p1 X "f992" X p2 X "f993" X p3 X "f994" X p4
//              (X name X value)* X
//   submit  := X "ZFHFORM" X "ZFHHTML" (X name X value)* X
//
// The command list is code, up to four parameters, then items "NAME=VALUE"
// (the value is everything after the first "="; an item without "=" is a name
// with an empty value; blank names are left out). The field separator is taken
// out of every name and value: a value can never add a field.
namespace HostCommandText {

struct Field
{
    QString name;
    QString value;
};

// The command text of a command list (missing parameters are empty).
QString command(const QStringList &list);
// The command text without its closing separator, for appending form fields.
QString commandPart(const QStringList &list);

// Field pairs of a separator-led text (a submit string or a host command
// text, with or without the "ZFHFORM"/"ZFHHTML" head).
QList<Field> fields(const QString &text);
// The first value of a field (name compared without regard to case); none when absent.
bool hasField(const QString &text, const QString &name);
QString fieldValue(const QString &text, const QString &name);

// A submit text from a host command or a submit string: the head goes in
// front (once), a closing separator at the end, and a first "f990" with an
// empty value becomes "ENTR".
QString makeSubmit(const QString &text);
bool isSubmit(const QString &text);

// text without its trailing separator (when it has one).
QString withoutClosingSeparator(const QString &text);
// The field separator removed.
QString clean(const QString &text);

// Each "[NAME]" replaced by the value of that field of submitText (nothing
// when there is none). Unmatched or reversed brackets stop the replacement.
// A value loses the field separator and the list's separator, so it can
// never add a list item or a field. secretValues: the values of secret
// fields put into the text.
QString replaceFields(const QString &text, const QString &submitText, QStringList *secretValues = nullptr);

// The fields whose values are passwords: "@PASSWORD" and "f6p1" (any case).
bool isSecretField(const QString &name);
bool hasSecretField(const QString &text);

// The history list of a submit text: "&COMMAND" and "&PRM1".."&PRM4", else
// "f8p1".."f16p1", else "f990".."f994"; empty when none is there.
QStringList historyList(const QString &submitText, bool *fromActionFields = nullptr);

} // namespace HostCommandText
