// Input: a command text, a NUL byte, a submit text (UTF-8). Checks that no
// value can add a field or a list item, and that building never crashes.
#include "commands/HostCommandText.h"
#include "core/AppState.h"
#include "lists/ListRoutines.h"
#include "lists/RuleReference.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
    const QString submit = nul < 0 ? QString() : QString::fromUtf8(bytes.mid(nul + 1));

    const QStringList list = qc::SplitList(text);
    const QString command = HostCommandText::command(list);
    // Five action fields, then one pair per named extra item: never more.
    qsizetype named = 0;
    for (qsizetype i = 5; i < list.size(); ++i) {
        const QString name = list.at(i).left(list.at(i).indexOf(u'='));
        named += !HostCommandText::clean(name).trimmed().isEmpty();
    }
    if (HostCommandText::fields(command).size() != 5 + named)
        std::abort();

    // Replaced values never add list items (a leading field decides the separator itself).
    if (!text.startsWith(u'[') &&
        qc::SplitList(HostCommandText::replaceFields(text, submit)).size() > list.size())
        std::abort();

    const QString made = HostCommandText::makeSubmit(submit);
    if (!HostCommandText::isSubmit(made) || !made.endsWith(QChar(kFieldSeparator)))
        std::abort();
    HostCommandText::historyList(made);
    RuleReference::ReadReference(text);
    RuleReference::RuleTypeImage(text);
    return 0;
}
