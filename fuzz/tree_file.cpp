// A tree file's bytes, read as the tree reads them: parsing must never crash,
// every node read and written again must read back alike (reading is stable),
// and dropped text must make a node whose values cannot break a line.
#include "TreeFile.h"
#include "TreeRules.h"
#include "lists/RuleReference.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    zek::TextLayout layout;
    const QString text = zek::decodeFileText(bytes, &layout);
    const qc::TreeFileText file = qc::ParseTreeText(text);
    QStringList lines;
    for (const qc::NodeProps &p : file.nodes)
        lines.append(qc::TreeLine(p, QChar(0x81)));
    const qc::TreeFileText again = qc::ParseTreeText(lines.join(u'\n'));
    if (again.nodes != file.nodes)
        std::abort();
    // Written in the file's own encoding, the lines decode to what was written.
    const QString written = zek::decodeFileText(qc::EncodeTreeText(lines, layout));
    if (!layout.legacy && qc::ParseTreeText(written).nodes != file.nodes)
        std::abort();

    qc::DropText drop = qc::ParseDropText(text.left(4096));
    qc::PrepareNodeDrop(drop);
    const qc::DroppedNode node = qc::NodeFromDrop(drop, &RuleReference::RuleTypeImage);
    for (const QString &v : node.props.values) {
        if (v.contains(u'\n') || v.contains(u'\r') || v.contains(QChar(0x81)))
            std::abort();
    }
    return 0;
}
