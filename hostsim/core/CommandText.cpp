/*
 * Splits a workstation command or submit text on its own first character into parallel name and
 * value lists, then answers case-insensitive lookups on them.
 */
#include "CommandText.h"

namespace hostsim {

CommandText CommandText::parse(const QString &text)
{
    CommandText command;
    // With fewer than two characters there is no item, so the result is an empty, non-submit
    // command.
    if (text.size() < 2)
        return command;
    const QChar d = text.front();
    QStringList items = text.mid(1).split(d);
    // A closing delimiter leaves an empty last item, which is dropped so it is not read as a name:
    // "|a|1|" splits to "a","1","" and keeps "a","1".
    if (!items.isEmpty() && items.back().isEmpty())
        items.removeLast();
    if (items.size() >= 2 && items[0] == QLatin1StringView("ZFHFORM") &&
        items[1] == QLatin1StringView("ZFHHTML")) {
        command.submit = true;
        items.remove(0, 2);
    }
    for (qsizetype i = 0; i < items.size(); i += 2) {
        command.names.append(items[i]);
        // value(i + 1) gives "" past the end, so an odd name count like "|a|1|b" yields b with an
        // empty value.
        command.values.append(items.value(i + 1));
    }
    return command;
}

QString CommandText::value(const QString &name) const
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The first match wins; a repeated name's later values are never returned.
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return values[i];
    }
    return {};
}

bool CommandText::has(const QString &name) const
{
    for (const QString &n : names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace hostsim
