/*
 * Reads and writes tree files as text. ParseTreeText turns decoded text into one NodeProps per
 * line, with an optional '^' header that maps value positions to properties. ReadTreeFile decodes
 * the bytes with zek::decodeFileText and keeps the detected TextLayout, so a later write can match
 * it. On the way out, TreeLine joins one node's values behind a separator, EncodeTreeText adds
 * line ends and encodes the text as UTF-8 (with an optional BOM) or Windows-1252, and
 * WriteTreeFile replaces the file through QSaveFile.
 */
#include "TreeFile.h"

#include "ControlsLog.h"
#include "lists/ListRoutines.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

namespace qc {
namespace {

// The Windows-1252 byte of each character that has one.
const QHash<char16_t, char> &windows1252Bytes()
{
    // Built once, on first use, by decoding every byte 0..255 and inverting the result; a
    // character that several bytes decode to keeps the highest such byte, because later inserts
    // overwrite earlier ones.
    static const QHash<char16_t, char> bytes = [] {
        QHash<char16_t, char> map;
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString decoded = zek::decodeWindows1252(all);
        for (int i = 0; i < decoded.size() && i < 256; ++i)
            map.insert(decoded.at(i).unicode(), char(i));
        return map;
    }();
    return bytes;
}

// Each UTF-16 unit is looked up on its own, and a character with no entry becomes '?'.
QByteArray toWindows1252(const QString &text)
{
    const QHash<char16_t, char> &bytes = windows1252Bytes();
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text)
        out.append(bytes.value(c.unicode(), '?'));
    return out;
}

} // namespace

TreeFileText ParseTreeText(const QString &text)
{
    TreeFileText file;
    QList<int> columns; // property index of each value, -1 for others
    int methodColumn = -1;
    bool header = false;
    const auto defaultColumns = [&] {
        columns.clear();
        for (int i = 0; i < kNodePropCount; ++i)
            columns.append(i);
    };
    defaultColumns();
    bool separatorSeen = false;

    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(start, end - start);
        start = end + 1;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // A line starting with '^' is a header and replaces the mapping for all following lines;
        // each name takes NodePropIndex's index, and a negative index drops that value.
        if (line.front() == u'^') {
            header = true;
            columns.clear();
            methodColumn = -1;
            const QStringList names = SplitList(line.toString());
            bool expand = false, nodetype = false;
            for (const QString &name : names) {
                const int index = NodePropIndex(name);
                columns.append(index);
                expand = expand || index == int(NodeProp::Expand);
                nodetype = nodetype || index == int(NodeProp::Nodetype);
                if (name.trimmed().compare(QLatin1String("Method"), Qt::CaseInsensitive) == 0)
                    methodColumn = int(columns.size() - 1);
            }
            // Expand and Nodetype get trailing columns when the header lacks them, so values
            // beyond the named ones still land somewhere.
            if (!expand)
                columns.append(int(NodeProp::Expand));
            if (!nodetype)
                columns.append(int(NodeProp::Nodetype));
            continue;
        }
        const QString lineText = line.toString();
        // The first data line not led by a letter or marker fixes the file's separator; later
        // lines do not change it.
        if (!separatorSeen && !IsLetterOrMarker(lineText.front())) {
            file.separator = lineText.front();
            separatorSeen = true;
        }
        const QStringList values = SplitList(lineText);
        NodeProps p;
        // Values beyond the known columns are ignored, and values a line lacks leave their
        // property empty.
        for (qsizetype i = 0; i < values.size() && i < columns.size(); ++i) {
            if (columns.at(i) >= 0)
                p.values[size_t(columns.at(i))] = TreeSafeText(values.at(i));
        }
        // With a header, an empty Expand falls back to the value in the Method column.
        if (header && p[NodeProp::Expand].isEmpty() && methodColumn >= 0)
            p[NodeProp::Expand] = TreeSafeText(values.value(methodColumn));
        // NormaliseNode returns a class it rejects; each such class is listed once, in order of
        // first appearance.
        const QString illegal = NormaliseNode(p);
        if (!illegal.isEmpty() && !file.illegalClasses.contains(illegal))
            file.illegalClasses.append(illegal);
        file.nodes.append(std::move(p));
    }
    return file;
}

std::optional<TreeFileText> ReadTreeFile(const QString &path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    zek::TextLayout layout;
    const QString text = zek::decodeFileText(f.readAll(), &layout);
    TreeFileText file = ParseTreeText(text);
    // An empty file says nothing of its line ends: the tree's own then.
    if (!file.nodes.isEmpty() || !text.isEmpty())
        file.layout = layout;
    // Empty text always ends up with CRLF line ends, whatever the default layout says.
    if (text.isEmpty())
        file.layout.crlf = true;
    return file;
}

QString TreeLine(const NodeProps &p, QChar separator)
{
    QChar sep = separator;
    // If any value holds the requested separator, the whole line switches to the character 0x81,
    // which is also TreeFileText's default separator. The line is also led by the separator, so n
    // values give n separators.
    for (const QString &v : p.values) {
        if (v.contains(sep)) {
            sep = QChar(0x81);
            break;
        }
    }
    QString line;
    for (const QString &v : p.values)
        line += sep + v;
    return line;
}

QByteArray EncodeTreeText(const QStringList &lines, const zek::TextLayout &layout)
{
    // Every line gets a line end, the last one included.
    const QLatin1String end = layout.crlf ? QLatin1String("\r\n") : QLatin1String("\n");
    QString text;
    for (const QString &line : lines)
        text += line + end;
    // A legacy layout is written as Windows-1252 with no BOM; otherwise the text is UTF-8, with
    // the three BOM bytes only when the layout asks for them.
    if (layout.legacy)
        return toWindows1252(text);
    QByteArray out = layout.utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    return out + text.toUtf8();
}

bool WriteTreeFile(const QString &path, const QStringList &lines, const zek::TextLayout &layout)
{
    // QSaveFile writes to a temporary file, and commit() puts it in place only when all writes
    // succeeded, so a failed write leaves the old file untouched.
    QSaveFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::WriteOnly)) {
        qCWarning(lcControls) << "tree file cannot be written:" << path;
        return false;
    }
    f.write(EncodeTreeText(lines, layout));
    return f.commit();
}

} // namespace qc
