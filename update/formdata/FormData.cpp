/*
 * Parses tagged form data into scalars, tables, frames, word-wrap blocks and numbered error lines,
 * and writes it back. The data is a header line followed by records that each start and end with
 * their own delimiter character. Each record read, including the header and blank lines, is kept
 * as an Entry with its raw text, and m_order lists entry ids in output order. toText writes
 * unchanged entries as read and renders anew only those marked changed, so edits made through
 * setValue and setCell leave the other records' text as read. New records are placed after anchors
 * (the last scalar, the last table-line record or the last cell record), and a cell budget shared
 * by the whole form (m_cellCount against MaxCells, lines against MaxTableLines) limits every table
 * that loading or editing creates or grows.
 */
#include "formdata/FormData.h"

#include "UpdateLog.h"
#include "formdata/TaggedText.h"
#include "lists/ListRoutines.h"
#include "text/FileText.h"

#include <QFile>
#include <QSaveFile>

namespace qc {

namespace {

const QString FrameUdd = QStringLiteral("ZCXFRAME");
const QString MemoPrefix = QStringLiteral("$M-");
const QString ErrorLinePrefix = QStringLiteral("@ERRLINES(");
const QString TypeScalar = QStringLiteral("Scalar");
const QString TypeTable = QStringLiteral("Table");
const QString TypeWordWrap = QStringLiteral("WordWrap");
const QString ClipTable = QStringLiteral("CLIP-TABLE");
// @ERRLINES(n) records with n outside 1..MaxErrorLines are read but ignored.
constexpr int MaxErrorLines = 10;

// The message of a rejected load: the 1-based line where the record starts and the text collected
// for it, each ended by CRLF.
QString invalidRecord(int lineNo, const QString &text)
{
    return QStringLiteral("Invalid record. Record No = ") + QString::number(lineNo) + QStringLiteral("\r\n") +
           QStringLiteral(" Data = [") + text + QStringLiteral("]\r\n");
}

bool startsWithCi(const QString &text, const QString &prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool isTableKind(const QString &kind)
{
    return kind.compare(QLatin1String("REPEAT"), Qt::CaseInsensitive) == 0 ||
           kind.compare(QLatin1String("TAGGED-DATA"), Qt::CaseInsensitive) == 0;
}

// The first character of a text, whole when it is a surrogate pair.
QString firstCharacter(const QString &text)
{
    // A delimiter outside the BMP stays one unit, so records led by such a character are split and
    // compared on the whole character.
    const bool pair = text.size() > 1 && text.front().isHighSurrogate() && text.at(1).isLowSurrogate();
    return text.left(pair ? 2 : 1);
}

// TABLE-COLUMN(n): the table, the column's UDD (index emptied) and n; n is 0
// for a UDD that is no indexed field and -1 for a number out of bounds.
struct IndexedUdd
{
    QString table;
    QString column;
    int line = 0;
};

IndexedUdd parseIndexed(const QString &udd, int maxLine)
{
    if (udd.size() < 6 || !udd.endsWith(QLatin1Char(')')))
        return {};
    const qsizetype dash = udd.indexOf(QLatin1Char('-'));
    if (dash <= 0)
        return {};
    const qsizetype open = udd.indexOf(QLatin1Char('('), dash + 1);
    if (open < 0)
        return {};
    const QString index = udd.mid(open + 1, udd.size() - open - 2);
    if (index.isEmpty())
        return {};
    for (QChar c : index) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    }
    bool ok = false;
    // Nine digits always fit an int; a longer index skips the conversion and ends as -1.
    const int n = index.size() <= 9 ? index.toInt(&ok) : 0;
    return {udd.left(dash), udd.left(open + 1) + QLatin1Char(')'), ok && n >= 1 && n <= maxLine ? n : -1};
}

// The separator a line's data starts with ("|" for letter-led data).
QString separatorOf(const QString &data)
{
    // Data that begins with a letter (as IsLetterOrMarker decides) has no leading separator, so
    // "|" is used; otherwise the first character separates the cells.
    if (data.isEmpty() || IsLetterOrMarker(data.front()))
        return QStringLiteral("|");
    return firstCharacter(data);
}

} // namespace

QString InfoTbl::LineTag(int iLineNo) const
{
    // Lines are 1-based; 0 or a number past the last line gives "" here and in LineAttr and
    // LineData.
    return iLineNo >= 1 && iLineNo <= lineCount() ? m_lines.at(iLineNo - 1).tag() : QString();
}

QString InfoTbl::LineAttr(int iLineNo) const
{
    return iLineNo >= 1 && iLineNo <= lineCount() ? m_lines.at(iLineNo - 1).attribute() : QString();
}

QString InfoTbl::LineData(int iLineNo) const
{
    return iLineNo >= 1 && iLineNo <= lineCount() ? m_lines.at(iLineNo - 1).data() : QString();
}

int InfoTbl::columnOf(const QString &udd) const
{
    // The wanted UDD and each column UDD are normalised alike: trailing "()" dropped, the table
    // name and "-" put in front when absent, case folded; so in table "ITEM", "QTY", "ITEM-QTY"
    // and "item-qty()" all find column "ITEM-QTY()".
    const auto key = [this](QString name) {
        if (name.endsWith(QLatin1String("()")))
            name.chop(2);
        if (!startsWithCi(name, m_name + QLatin1Char('-')))
            name = m_name + QLatin1Char('-') + name;
        return name.toCaseFolded();
    };
    const QString wanted = key(udd);
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (key(m_columns.at(i).udd) == wanted)
            return int(i);
    }
    return -1;
}

FormData::Entry FormData::keptEntry(const QString &raw)
{
    // Entries for the header and blank lines: only their raw text is filled in, and they feed no
    // scalar or table.
    Entry entry;
    entry.raw = raw;
    return entry;
}

void FormData::clear()
{
    m_formType.clear();
    // CRLF is the line end until a loaded header brings its own; records rendered anew and lines
    // that toText inserts use it.
    m_lineEnd = QStringLiteral("\r\n");
    m_scalars = {};
    m_tables.clear();
    m_tableIndex.clear();
    m_cellCount = 0;
    m_frames = {};
    m_wordWraps = {};
    m_messages.clear();
    m_frameName.clear();
    m_entries.clear();
    m_order.clear();
    // With -1 as anchor, scalars added before any header or scalar is read go to the end.
    m_scalarAnchor = -1;
}

bool FormData::Load(const QString &szFile, QString &szMsg)
{
    // Loading again is refused once scalars are held; clear() runs only inside loadText, after
    // this check.
    if (!m_scalars.isEmpty())
        return false;
    m_inputFile = szFile;
    QFile file(szFile);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcUpdate) << "cannot read the form data file" << szFile;
        return false;
    }
    zek::TextLayout layout;
    // The decoder reports whether the file had a UTF-8 BOM, so save can write one back.
    const QString text = zek::decodeFileText(file.readAll(), &layout);
    m_utf8Bom = layout.utf8Bom;
    return loadText(text, szMsg);
}

bool FormData::LoadFromString(const QString &szFileContents, QString &szMsg)
{
    if (!m_scalars.isEmpty())
        return false;
    m_utf8Bom = false;
    return loadText(szFileContents, szMsg);
}

bool FormData::loadText(const QString &text, QString &szMsg)
{
    clear();
    const QList<TaggedLine> lines = splitTaggedLines(text);
    if (lines.isEmpty() || lines.front().text != TaggedHeader) {
        szMsg = invalidRecord(1, lines.isEmpty() ? QString() : lines.front().text);
        return false;
    }
    if (!lines.front().end.isEmpty())
        m_lineEnd = lines.front().end;
    // The header is the first entry and the first scalar anchor, so scalars added to a form that
    // has none go right after it.
    m_scalarAnchor = addEntry(keptEntry(lines.front().text + lines.front().end), -1);
    m_formType = TypeScalar;

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const TaggedLine &first = lines.at(i);
        const int lineNo = int(i + 1);
        if (first.text.isEmpty()) {
            // A blank line between records holds nothing; it is written back as it was.
            addEntry(keptEntry(first.end), -1);
            continue;
        }
        // A record ends on the first line, this one or a later one, whose text ends with its own
        // first character.
        const QString d = firstCharacter(first.text);
        QString raw = first.text + first.end;
        QString collected = first.text;
        // A line that is only the delimiter counts as complete here, since it ends with itself.
        const bool oneLine = first.text.endsWith(d);
        if (!oneLine) {
            bool closed = false;
            int emptyRun = 0;
            // Breaks between non-blank lines are not kept in collected; a run of blank lines adds
            // a CRLF for its 1st, 3rd, 5th line and so on, so 1 or 2 blank lines give one CRLF and
            // 3 give two. raw keeps every line as read.
            while (!closed && ++i < lines.size()) {
                const TaggedLine &next = lines.at(i);
                raw += next.text + next.end;
                if (next.text.isEmpty()) {
                    if (++emptyRun % 2 == 1)
                        collected += QStringLiteral("\r\n");
                    continue;
                }
                emptyRun = 0;
                collected += next.text;
                closed = next.text.endsWith(d);
            }
            // A record still open at the end of the text fails the whole load, reported at the
            // line where it began.
            if (!closed) {
                szMsg = invalidRecord(lineNo, collected);
                return false;
            }
        }
        Entry entry;
        entry.raw = raw;
        entry.delimiter = d;
        const int id = addEntry(entry, -1);
        if (!oneLine && startsWithCi(collected.mid(d.size()), MemoPrefix)) {
            // A multi-line memo: UDD and attribute from the first line, the rest is text.
            const qsizetype second = collected.indexOf(d, d.size());
            const qsizetype third = second < 0 ? -1 : collected.indexOf(d, second + d.size());
            if (third < 0) {
                szMsg = invalidRecord(lineNo, collected);
                return false;
            }
            const QString udd = collected.mid(d.size(), second - d.size());
            const QString attribute = collected.mid(second + d.size(), third - second - d.size());
            // The value runs from after the third delimiter to before the closing one, so a memo
            // may hold the delimiter and line breaks: lines "|$M-NOTE|A|x|y", "", "z|" give value
            // "x|y\r\nz".
            const QString value = collected.mid(third + d.size(), collected.size() - third - 2 * d.size());
            takeScalar(id, udd, attribute, value);
            continue;
        }
        // Every other record, one-line memos included, is split into three items by takeRecord.
        if (!takeRecord(id, collected, szMsg, lineNo))
            return false;
    }
    dropEmptyTables();
    return true;
}

bool FormData::takeRecord(int entry, const QString &text, QString &szMsg, int lineNo)
{
    const QStringList items = SplitList(text);
    // SplitList must give exactly UDD, attribute and value; any other count fails the load.
    if (items.size() != 3) {
        szMsg = invalidRecord(lineNo, text);
        return false;
    }
    const QString &udd = items.at(0);
    const QString &attribute = items.at(1);
    const QString &value = items.at(2);
    m_entries[entry].udd = udd;
    m_entries[entry].attribute = attribute;

    if (udd.compare(FrameUdd, Qt::CaseInsensitive) == 0) {
        if (!takeFrame(value)) {
            szMsg = invalidRecord(lineNo, text);
            return false;
        }
        // A table frame record becomes the table's last line entry, so lines that setCell adds
        // later follow it when no table line has been read since.
        if (InfoTbl *table = mutableTable(m_frameName); table && m_formType == TypeTable)
            table->m_lastLineEntry = entry;
        return true;
    }
    if (startsWithCi(udd, MemoPrefix)) {
        takeScalar(entry, udd, attribute, value);
        return true;
    }
    if (startsWithCi(udd, ErrorLinePrefix)) {
        const qsizetype close = udd.indexOf(QLatin1Char(')'));
        const int number =
            close < 0 ? 0 : udd.mid(ErrorLinePrefix.size(), close - ErrorLinePrefix.size()).toInt();
        // Error lines are kept sorted by number; a repeated number replaces the earlier text, and
        // an unreadable or out-of-range number is ignored without failing the load.
        if (number >= 1 && number <= MaxErrorLines) {
            auto at = std::find_if(m_messages.begin(), m_messages.end(),
                                   [number](const InfoMsg &m) { return m.number >= number; });
            if (at != m_messages.end() && at->number == number)
                at->text = value;
            else
                m_messages.insert(at, {number, value});
        }
        return true;
    }
    const QString framePrefix = m_frameName + QLatin1Char('-');
    if (m_formType == TypeTable) {
        // Records of a table form other than its lines are not kept.
        if (startsWithCi(udd, framePrefix) && !takeTableLine(entry, udd, attribute, value)) {
            szMsg = invalidRecord(lineNo, text);
            return false;
        }
        return true;
    }
    // In a word-wrap form each frame-prefixed record adds its value as the block's next line.
    if (m_formType == TypeWordWrap && startsWithCi(udd, framePrefix)) {
        InfoWW block = m_wordWraps.value(m_frameName);
        block.lines.append(value);
        m_wordWraps.set(m_frameName, block);
        return true;
    }
    // Outside table and word-wrap frames an indexed UDD becomes a table cell, a plain one a
    // scalar, and an index out of bounds fails the load.
    const int indexed = takeIndexed(entry, udd, value);
    if (indexed < 0) {
        szMsg = invalidRecord(lineNo, text);
        return false;
    }
    if (indexed == 0)
        takeScalar(entry, udd, attribute, value);
    return true;
}

bool FormData::takeFrame(const QString &value)
{
    const QStringList items = SplitList(value);
    // The frame value lists name, kind and then the kind's own items; an empty name fails the
    // record.
    if (items.isEmpty() || items.front().isEmpty())
        return false;
    const QString &name = items.front();
    const QString kind = items.value(1);
    const QStringList rest = items.mid(2);
    m_frames.set(name, {name, kind, rest});
    m_frameName = name;
    if (kind.compare(QLatin1String("WORDWRAP"), Qt::CaseInsensitive) == 0) {
        m_formType = TypeWordWrap;
        // For WORDWRAP the first two items after the kind go into the block, the first trimmed and
        // read as a number; a text that is no number reads as 0.
        m_wordWraps.set(name, {name, rest.value(0).trimmed().toInt(), rest.value(1), {}});
    } else if (isTableKind(kind)) {
        m_formType = TypeTable;
        // A REPEAT or TAGGED-DATA frame takes over a table of that name even when indexed cells
        // made it a CLIP-TABLE, and declares the listed columns.
        InfoTbl &table = ensureTable(name, kind);
        table.m_kind = kind;
        for (const QString &column : rest)
            ensureColumn(table, column);
    } else {
        m_formType = TypeScalar;
    }
    return true;
}

bool FormData::takeTableLine(int entry, const QString &udd, const QString &attribute, const QString &value)
{
    InfoTbl *table = mutableTable(m_frameName);
    if (!table)
        return false;
    const QStringList cells = SplitList(value);
    // The budget is checked for one more line at the wider of the declared columns and this line's
    // cells, before anything changes.
    if (!withinBudget(table, table->lineCount() + 1, std::max(table->m_columns.size(), cells.size())))
        return false;
    // Cells past the declared columns get columns named "#" and their 1-based position: two
    // declared columns and four cells add "#3" and "#4", and earlier lines get empty cells for
    // them.
    for (qsizetype k = table->m_columns.size(); k < cells.size(); ++k)
        ensureColumn(*table, QLatin1Char('#') + QString::number(k + 1));
    InfoLine line;
    line.m_tag = udd;
    line.m_attribute = attribute;
    // The line keeps its data as read, while its cells hold the split values, "" for columns this
    // line leaves out.
    line.m_data = value;
    line.m_separator = separatorOf(value);
    line.m_position = table->lineCount() + 1;
    line.m_entry = entry;
    for (qsizetype k = 0; k < table->m_columns.size(); ++k) {
        const QString &column = table->m_columns.at(k).udd;
        line.m_cells.add(column, {column, cells.value(k), -1});
    }
    table->m_lines.append(line);
    m_cellCount += table->m_columns.size();
    table->m_lastLineEntry = entry;
    Entry &e = m_entries[entry];
    e.role = Role::TableLine;
    e.tableName = table->m_name;
    e.line = line.m_position;
    return true;
}

int FormData::takeIndexed(int entry, const QString &udd, const QString &value)
{
    // 0 for a plain UDD and -1 for an index out of bounds pass through as parseIndexed gave them;
    // 1 means the cell was stored.
    const IndexedUdd indexed = parseIndexed(udd, MaxTableLines);
    if (indexed.line <= 0)
        return indexed.line;
    const InfoTbl *existing = table(indexed.table);
    // The check uses the table's size after the change: the greater of line n and the present line
    // count, and one more column when this one is new. Example: "ITEM-QTY(3)" with no table ITEM
    // asks for 3 lines of 1 column.
    const qsizetype lines =
        std::max(qsizetype(indexed.line), existing ? qsizetype(existing->lineCount()) : 0);
    const qsizetype columns =
        existing ? existing->columns().size() + (existing->columnOf(indexed.column) < 0) : 1;
    if (!withinBudget(existing, lines, columns))
        return -1;
    InfoTbl &table = ensureTable(indexed.table, ClipTable);
    const int column = ensureColumn(table, indexed.column);
    growTo(table, indexed.line);
    setCellValue(table, indexed.line, column, value, entry);
    table.m_lastCellEntry = entry;
    Entry &e = m_entries[entry];
    e.role = Role::Cell;
    e.tableName = table.m_name;
    e.line = indexed.line;
    return 1;
}

void FormData::takeScalar(int entry, const QString &udd, const QString &attribute, const QString &value)
{
    m_scalars.set(udd, {udd, attribute, value, entry});
    Entry &e = m_entries[entry];
    e.role = Role::Scalar;
    e.udd = udd;
    e.attribute = attribute;
    // Each scalar read moves the anchor, so scalars added by setValue follow the last one read.
    m_scalarAnchor = entry;
}

void FormData::dropEmptyTables()
{
    QList<InfoTbl> kept;
    for (const InfoTbl &table : std::as_const(m_tables)) {
        // A table is dropped when its only line is one character repeated, e.g. data "|||"; an
        // empty data line keeps it. The cell count and the name index are rebuilt because
        // positions in m_tables shift.
        const QString data = table.lineCount() == 1 ? table.LineData(1) : QString();
        const bool emptyRow = !data.isEmpty() && data.count(data.front()) == data.size();
        if (!emptyRow)
            kept.append(table);
    }
    m_tables = kept;
    m_cellCount = 0;
    for (const InfoTbl &table : std::as_const(m_tables))
        m_cellCount += table.lineCount() * table.columns().size();
    m_tableIndex.clear();
    for (qsizetype i = 0; i < m_tables.size(); ++i)
        m_tableIndex.insert(m_tables.at(i).m_name.toCaseFolded(), int(i));
}

const InfoTbl *FormData::table(const QString &name) const
{
    // Names are looked up case-folded; the pointer is into m_tables and may not outlast a table
    // being appended or dropped.
    const auto it = m_tableIndex.constFind(name.toCaseFolded());
    return it == m_tableIndex.constEnd() ? nullptr : &m_tables.at(*it);
}

InfoTbl *FormData::mutableTable(const QString &name)
{
    const auto it = m_tableIndex.constFind(name.toCaseFolded());
    return it == m_tableIndex.constEnd() ? nullptr : &m_tables[*it];
}

InfoTbl &FormData::ensureTable(const QString &name, const QString &kind)
{
    // An existing table keeps its kind; the returned reference points into m_tables.
    if (InfoTbl *existing = mutableTable(name))
        return *existing;
    InfoTbl table;
    table.m_name = name;
    table.m_kind = kind;
    m_tableIndex.insert(name.toCaseFolded(), int(m_tables.size()));
    m_tables.append(table);
    return m_tables.last();
}

bool FormData::withinBudget(const InfoTbl *table, qsizetype lines, qsizetype columns) const
{
    const qsizetype now = table ? table->lineCount() * table->columns().size() : 0;
    // The limit counts the whole form, with the table's present cells replaced by lines × columns.
    // Example: 100 cells in all, 20 of them in this table, and a request for 5 × 5 give 100 - 20 +
    // 25 = 105, which must not exceed MaxCells.
    return lines <= MaxTableLines && columns <= MaxCells && m_cellCount - now + lines * columns <= MaxCells;
}

int FormData::ensureColumn(InfoTbl &table, const QString &udd)
{
    const int existing = table.columnOf(udd);
    if (existing >= 0)
        return existing;
    // A new column gives each existing line an empty cell, so the count grows by the line count.
    m_cellCount += table.lineCount();
    table.m_columns.append({udd});
    for (InfoLine &line : table.m_lines)
        line.m_cells.add(udd, {udd, QString(), -1});
    return int(table.m_columns.size() - 1);
}

void FormData::growTo(InfoTbl &table, int line)
{
    // Padding lines get tag NAME-n, separator "|" and empty cells; no entry is set for them here.
    while (table.lineCount() < line) {
        InfoLine added;
        added.m_position = table.lineCount() + 1;
        added.m_tag = table.m_name + QLatin1Char('-') + QString::number(added.m_position);
        added.m_separator = QStringLiteral("|");
        QStringList empty;
        for (const InfoCol &column : std::as_const(table.m_columns)) {
            added.m_cells.add(column.udd, {column.udd, QString(), -1});
            empty.append(QString());
        }
        added.m_data = renderList(empty, added.m_separator);
        table.m_lines.append(added);
        m_cellCount += table.m_columns.size();
    }
}

bool FormData::setCellValue(InfoTbl &table, int line, int column, const QString &value, int entry)
{
    // The line must already exist, so callers run growTo first; the line's data is rendered again
    // from all its cells, and the cell's entry is replaced only when entry is 0 or more.
    InfoLine &target = table.m_lines[line - 1];
    const QString &udd = table.m_columns.at(column).udd;
    InfoCell cell = target.m_cells.value(udd, {udd, QString(), -1});
    cell.m_value = value;
    if (entry >= 0)
        cell.entry = entry;
    target.m_cells.set(udd, cell);
    QStringList cells;
    for (const InfoCol &c : std::as_const(table.m_columns))
        cells.append(target.m_cells.value(c.udd).value());
    target.m_data = renderList(cells, target.m_separator);
    return true;
}

bool FormData::setValue(const QString &udd, const QString &value)
{
    // Frame records and error lines cannot be set.
    if (udd.isEmpty() || udd.compare(FrameUdd, Qt::CaseInsensitive) == 0 ||
        startsWithCi(udd, ErrorLinePrefix))
        return false;
    const IndexedUdd indexed = parseIndexed(udd, MaxTableLines);
    // An index out of bounds is refused; an indexed memo UDD is set as a scalar.
    if (indexed.line < 0)
        return false;
    if (indexed.line > 0 && !startsWithCi(udd, MemoPrefix))
        return setCell(indexed.table, indexed.line, indexed.column, value);
    // The value is first rendered as a trial record; one that renderTaggedRecord rejects leaves
    // the form unchanged.
    if (!renderTaggedRecord(udd, QString(), value, QStringLiteral("|"), m_lineEnd))
        return false;
    InfoSclr scalar = m_scalars.value(udd);
    scalar.m_value = value;
    // A scalar not yet in the form gets a new entry after the anchor, which then moves to it, so
    // several new scalars keep the order in which they were set.
    if (scalar.entry < 0) {
        Entry entry;
        entry.role = Role::Scalar;
        entry.udd = udd;
        entry.delimiter = QStringLiteral("|");
        scalar.udd = udd;
        scalar.entry = addEntry(entry, m_scalarAnchor);
        m_scalarAnchor = scalar.entry;
    }
    // Marked changed, the entry is rendered anew by toText instead of written from its raw text.
    m_entries[scalar.entry].changed = true;
    m_scalars.set(udd, scalar);
    return true;
}

bool FormData::setCell(const QString &tableName, int line, const QString &column, const QString &value)
{
    // The value is rendered as a trial record under the table name before any change, as in
    // setValue.
    if (tableName.isEmpty() || line < 1 || line > MaxTableLines ||
        !renderTaggedRecord(tableName, QString(), value, QStringLiteral("|"), m_lineEnd))
        return false;
    InfoTbl *table = mutableTable(tableName);
    const bool declared = table && isTableKind(table->m_kind);
    // The budget is counted as in takeIndexed: lines up to the one asked for, and one more column
    // when it is new.
    const qsizetype lines = std::max(line, table ? table->lineCount() : 0);
    const qsizetype columns = table ? table->columns().size() + (table->columnOf(column) < 0) : 1;
    if (!withinBudget(table, lines, columns))
        return false;
    if (!table)
        table = &ensureTable(tableName, ClipTable);
    int col = table->columnOf(column);
    // A declared REPEAT or TAGGED-DATA table accepts only its own columns; other tables gain the
    // column under the name TABLE-COL().
    if (col < 0) {
        if (declared)
            return false;
        QString udd = column.endsWith(QLatin1String("()")) ? column.chopped(2) : column;
        if (!startsWithCi(udd, tableName + QLatin1Char('-')))
            udd = tableName + QLatin1Char('-') + udd;
        col = ensureColumn(*table, udd + QStringLiteral("()"));
    }
    const int before = table->lineCount();
    // Lines are numbered in the order they are read: a new line can be a
    // table-line record only while every line before it is one.
    const bool linesAreRecords = declared && std::all_of(table->m_lines.cbegin(), table->m_lines.cend(),
                                                         [](const InfoLine &l) { return l.m_entry >= 0; });
    growTo(*table, line);
    if (linesAreRecords) {
        // New lines of a declared table are table-line records after its last one.
        for (int n = before + 1; n <= line; ++n) {
            Entry entry;
            entry.role = Role::TableLine;
            entry.tableName = table->m_name;
            entry.line = n;
            entry.delimiter = QStringLiteral("^");
            entry.changed = true;
            // Each new line record is placed after the previous one, so lines before+1 to line
            // appear in line order.
            table->m_lastLineEntry = addEntry(entry, table->m_lastLineEntry);
            table->m_lines[n - 1].m_entry = table->m_lastLineEntry;
        }
    }
    setCellValue(*table, line, col, value, -1);
    InfoLine &target = table->m_lines[line - 1];
    const InfoCell cell = target.m_cells.value(table->m_columns.at(col).udd);
    // The change is marked on the narrowest record there is: the cell's own indexed record, else
    // the line's record; otherwise a new indexed record is made.
    if (cell.entry >= 0) {
        m_entries[cell.entry].changed = true;
    } else if (target.m_entry >= 0) {
        m_entries[target.m_entry].changed = true;
    } else {
        Entry entry;
        entry.role = Role::Cell;
        entry.tableName = table->m_name;
        entry.line = line;
        // A declared column may be named without its table: the record needs it.
        QString udd = table->m_columns.at(col).udd;
        if (udd.endsWith(QLatin1String("()")))
            udd.chop(2);
        if (!startsWithCi(udd, table->m_name + QLatin1Char('-')))
            udd = table->m_name + QLatin1Char('-') + udd;
        // Example: setCell("ITEM", 2, "QTY", "5") on a clip table makes the record "ITEM-QTY(2)",
        // placed after the table's last cell record or else after the scalar anchor.
        entry.udd = udd + QLatin1Char('(') + QString::number(line) + QLatin1Char(')');
        entry.delimiter = QStringLiteral("|");
        entry.changed = true;
        const int id = addEntry(entry, table->m_lastCellEntry >= 0 ? table->m_lastCellEntry : m_scalarAnchor);
        table->m_lastCellEntry = id;
        InfoCell withEntry = cell;
        withEntry.entry = id;
        target.m_cells.set(withEntry.udd, withEntry);
    }
    return true;
}

int FormData::addEntry(Entry entry, int after)
{
    // Ids are positions in m_entries, which only grows, so they stay valid; the output position is
    // kept apart in m_order.
    const int id = int(m_entries.size());
    m_entries.append(entry);
    // An anchor of -1, or one not in m_order, appends at the end.
    const qsizetype at = after < 0 ? -1 : m_order.indexOf(after);
    if (at < 0)
        m_order.append(id);
    else
        m_order.insert(at + 1, id);
    return id;
}

std::optional<QString> FormData::render(const Entry &entry) const
{
    switch (entry.role) {
    case Role::Scalar: {
        // Scalars render with the attribute read from the file and the current value.
        const InfoSclr scalar = m_scalars.value(entry.udd);
        return renderTaggedRecord(entry.udd, scalar.attribute, scalar.value(), entry.delimiter, m_lineEnd);
    }
    case Role::TableLine:
    case Role::Cell: {
        const InfoTbl *t = table(entry.tableName);
        // nullopt when the table was dropped or the line is gone; toText then writes the raw text.
        if (!t || entry.line < 1 || entry.line > t->lineCount())
            return std::nullopt;
        const InfoLine &line = t->Lines().at(entry.line - 1);
        if (entry.role == Role::TableLine)
            return renderTaggedRecord(line.tag(), line.attribute(), line.data(), entry.delimiter, m_lineEnd);
        const IndexedUdd indexed = parseIndexed(entry.udd, MaxTableLines);
        const int column = t->columnOf(indexed.column);
        if (column < 0)
            return std::nullopt;
        const QString value = line.objCells().value(t->columns().at(column).udd).value();
        return renderTaggedRecord(entry.udd, entry.attribute, value, entry.delimiter, m_lineEnd);
    }
    case Role::Kept:
        break;
    }
    return std::nullopt;
}

QString FormData::toText() const
{
    QString out;
    for (int id : m_order) {
        const Entry &entry = m_entries.at(id);
        // Unchanged entries, and changed ones that no longer render, keep their raw text.
        const QString piece = entry.changed ? render(entry).value_or(entry.raw) : entry.raw;
        // Pieces with no text, such as a last blank line with no line end, add nothing.
        if (piece.isEmpty())
            continue;
        // A record added after a last line that had no line end starts a line of its own.
        if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
            out += m_lineEnd;
        out += piece;
    }
    return out;
}

bool FormData::save(const QString &path) const
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The BOM is written only when the loaded file had one; the text is always UTF-8.
    if (m_utf8Bom)
        file.write("\xEF\xBB\xBF");
    file.write(toText().toUtf8());
    return file.commit();
}

} // namespace qc
