// Reading must never crash; a form that loads writes back exactly the text it
// came from, and a changed form writes a text that loads again without crashing.
#include "formdata/FormData.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    qc::FormData form;
    QString msg;
    if (!form.LoadFromString(text, msg)) {
        if (msg.isEmpty())
            std::abort();
        return 0;
    }
    if (form.toText() != text)
        std::abort();
    for (const qc::InfoTbl &table : form.tables()) {
        for (int line = 1; line <= table.lineCount(); ++line) {
            if (table.Lines().at(line - 1).objCells().size() != table.columns().size())
                std::abort();
        }
    }
    form.setValue(QStringLiteral("QCFUZZ-FIELD"), QStringLiteral("v\r\nw"));
    form.setValue(QStringLiteral("QCFUZZ-CELL(3)"), QStringLiteral("x|y"));
    if (!form.tables().isEmpty()) {
        const qc::InfoTbl &first = form.tables().front();
        if (!first.columns().isEmpty())
            form.setCell(first.name(), first.lineCount() + 1, first.columns().front().udd,
                         QStringLiteral("z"));
    }
    qc::FormData again;
    again.LoadFromString(form.toText(), msg);
    return 0;
}
