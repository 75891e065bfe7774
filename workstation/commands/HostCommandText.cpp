/*
 * Builds and reads the separator-delimited texts exchanged with the host. It makes command texts
 * from a command list and submit texts with the ZFHFORM/ZFHHTML head, and reads name/value pairs
 * back out of either. fields is the one parser: hasField, fieldValue, hasSecretField and
 * historyList all scan its result, so a name matches on its first occurrence without regard to
 * case. replaceFields fills "[NAME]" placeholders from a submit text. Every builder strips the
 * separator from values, so no value can start a new field.
 */
#include "HostCommandText.h"

#include "core/AppState.h"
#include "core/SecretFields.h"
#include "lists/ListRoutines.h"

#include <algorithm>

namespace HostCommandText {

namespace {

const QChar X(kFieldSeparator);

QString head()
{
    // The head has no closing separator; each caller adds one before the first field or at the
    // end.
    return X + QStringLiteral("ZFHFORM") + X + QStringLiteral("ZFHHTML");
}

} // namespace

QString clean(const QString &text)
{
    // A text without the separator is returned as is, with no copy made.
    if (!text.contains(X))
        return text;
    QString copy = text;
    copy.remove(X);
    return copy;
}

QString commandPart(const QStringList &list)
{
    static const char *const names[] = {"f990", "f991", "f992", "f993", "f994"};
    QString text;
    // The first five items always produce f990 to f994, empty when the list is shorter; {"RULE"}
    // gives f990 RULE and four empty parameters.
    for (int i = 0; i < 5; ++i)
        text += X + QLatin1String(names[i]) + X + clean(list.value(i));
    for (qsizetype i = 5; i < list.size(); ++i) {
        const QString &item = list.at(i);
        const qsizetype eq = item.indexOf(u'=');
        // "A=B=C" gives name "A" and value "B=C"; "FLAG" gives name "FLAG" with an empty value.
        const QString name = clean(eq < 0 ? item : item.left(eq));
        if (name.trimmed().isEmpty())
            continue;
        text += X + name + X + (eq < 0 ? QString() : clean(item.mid(eq + 1)));
    }
    return text;
}

QString command(const QStringList &list)
{
    return commandPart(list) + X;
}

QList<Field> fields(const QString &text)
{
    QList<Field> result;
    if (text.isEmpty())
        return result;
    // One leading separator is skipped and one trailing empty item is dropped, so a closed text
    // yields no extra empty field.
    QStringList items = text.mid(text.startsWith(X) ? 1 : 0).split(X);
    if (!items.isEmpty() && items.constLast().isEmpty())
        items.removeLast();
    qsizetype from = 0;
    if (items.size() >= 2 && items.at(0) == QLatin1String("ZFHFORM") &&
        items.at(1) == QLatin1String("ZFHHTML"))
        from = 2;
    // Items pair up from the start; a name left last without a partner gets an empty value.
    for (qsizetype i = from; i < items.size(); i += 2)
        result.append({items.at(i), items.value(i + 1)});
    return result;
}

bool hasField(const QString &text, const QString &name)
{
    for (const Field &f : fields(text)) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString fieldValue(const QString &text, const QString &name)
{
    for (const Field &f : fields(text)) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return f.value;
    }
    return QString();
}

QString withoutClosingSeparator(const QString &text)
{
    return text.endsWith(X) ? text.chopped(1) : text;
}

bool isSubmit(const QString &text)
{
    // The head must be followed by a separator or end the text, so a first field named like
    // "ZFHHTMLX" is not taken for the head.
    return text.startsWith(head() + X) || text == head();
}

QString makeSubmit(const QString &text)
{
    // A text that already has the head loses it here, so the head is written exactly once.
    QString body = withoutClosingSeparator(isSubmit(text) ? text.mid(head().size()) : text);
    if (body.startsWith(X))
        body.remove(0, 1);
    if (body.isEmpty())
        return head() + X;
    // Items stay as they are; only the first f990 in a name place may change.
    QStringList items = body.split(X);
    // Only name positions (even indexes) are checked; "f990" followed by "" gets "ENTR", and an
    // f990 left last gets an "ENTR" value appended.
    for (qsizetype i = 0; i < items.size(); i += 2) {
        if (items.at(i).compare(QLatin1String("f990"), Qt::CaseInsensitive) != 0)
            continue;
        if (i + 1 == items.size())
            items.append(QString());
        if (items.at(i + 1).isEmpty())
            items[i + 1] = QStringLiteral("ENTR");
        break;
    }
    return head() + X + items.join(X) + X;
}

bool isSecretField(const QString &name)
{
    return SecretFields::isSecret(name);
}

bool hasSecretField(const QString &text)
{
    const QList<Field> all = fields(text);
    return std::any_of(all.begin(), all.end(), [](const Field &f) { return isSecretField(f.name); });
}

QString replaceFields(const QString &text, const QString &submitText, QStringList *secretValues)
{
    // The list separator the text is split at later.
    const QChar first = text.isEmpty() ? QChar(u'|') : text.front();
    // The list separator is the text's first character unless that is a letter, a marker or "[";
    // then "|" is used. For example, ";A;[P]" uses ";".
    const QChar listSeparator = qc::IsLetterOrMarker(first) || first == u'[' ? QChar(u'|') : first;
    QString result = text;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = result.indexOf(u'[', from);
        // Both brackets are searched from the same point, so a "]" before the next "[" ends all
        // replacement.
        const qsizetype close = result.indexOf(u']', from);
        if (open < 0 || close < 0 || close < open)
            break;
        const QString name = result.mid(open + 1, close - open - 1);
        QString value = fieldValue(submitText, name);
        value.remove(X);
        value.remove(listSeparator);
        value.remove(u'|');
        // Each distinct, non-empty secret value is collected once.
        if (secretValues && isSecretField(name) && !value.isEmpty() && !secretValues->contains(value))
            secretValues->append(value);
        result.replace(open, close - open + 1, value);
        from = open + value.size(); // a value holding brackets is not read again
    }
    return result;
}

QStringList historyList(const QString &submitText, bool *fromActionFields)
{
    static const char *const groups[3][5] = {{"&COMMAND", "&PRM1", "&PRM2", "&PRM3", "&PRM4"},
                                             {"f8p1", "f10p1", "f12p1", "f14p1", "f16p1"},
                                             {"f990", "f991", "f992", "f993", "f994"}};
    if (fromActionFields)
        *fromActionFields = false;
    // Groups are tried in order. The first group whose leading name is present wins, and its
    // missing names read as empty.
    for (int g = 0; g < 3; ++g) {
        if (!hasField(submitText, QLatin1String(groups[g][0])))
            continue;
        QStringList list;
        for (const char *name : groups[g])
            list << fieldValue(submitText, QLatin1String(name));
        if (fromActionFields)
            *fromActionFields = g == 2;
        return list;
    }
    return {};
}

} // namespace HostCommandText
