#pragma once

#include "formdata/FormParts.h"

#include <QHash>
#include <QList>
#include <QString>

namespace qc {

// Tagged form data (grammar in formdata/TaggedText.h) held as fields, tables,
// frames, word-wrap blocks and messages. The object also keeps every record's
// text as read, so an unchanged form writes back byte for byte and a changed
// one differs only in the records that hold the changes.
//
// How records are taken in, in this order: "ZCXFRAME" declares a frame (its
// kind sets the form type: "WORDWRAP" "WordWrap", "REPEAT" and "TAGGED-DATA"
// "Table", any other "Scalar"); "$M-" records are (memo) fields and
// "@ERRLINES(n)" lines of the host's message (n 1..10); in a "Table" form a
// record named frame + "-" is a line of the frame's table and any other record
// is dropped; in a "WordWrap" form a record named frame + "-" is a line of the
// block; TABLE-COLUMN(n) sets a cell of line n (1..MaxTableLines); anything
// else is a scalar field, a later one replacing an earlier one.
class FormData
{
public:
    static constexpr int MaxTableLines = 10000;
    // Cells of all tables together: a short record can add a line or a column
    // to a whole table, so the form's size is bounded, not just line numbers.
    static constexpr qsizetype MaxCells = 100000;

    FormData() = default;

    // False without reading when the object already holds scalar fields; false
    // with szMsg set to the invalid-record text when a record cannot be taken
    // in (what came before it stays).
    bool Load(const QString &szFile, QString &szMsg);
    bool LoadFromString(const QString &szFileContents, QString &szMsg);
    const QString &InputFileIs() const { return m_inputFile; }

    // "Scalar", "Table" or "WordWrap"; "" before a form was recognised.
    const QString &formType() const { return m_formType; }
    static QChar separator() { return QChar(0x81); }

    const KeyedCollection<InfoSclr> &UDDs() const { return m_scalars; }
    const QList<InfoTbl> &tables() const { return m_tables; }
    const InfoTbl *table(const QString &name) const;
    const KeyedCollection<InfoFram> &frames() const { return m_frames; }
    const KeyedCollection<InfoWW> &wordWraps() const { return m_wordWraps; }
    // In the order of their numbers.
    const QList<InfoMsg> &messages() const { return m_messages; }

    // Sets a scalar field by UDD, or with TABLE-COLUMN(n) the cell of line n.
    bool setValue(const QString &udd, const QString &value);
    // Sets the cell of line (1..MaxTableLines) in a column of a table; lines up
    // to it are added. A "REPEAT"/"TAGGED-DATA" table takes only its declared
    // columns. False when the change cannot be written back (a value with a
    // lone CR or LF, or one starting with a line break).
    bool setCell(const QString &tableName, int line, const QString &column, const QString &value);

    // The form as tagged text; with no changes, the text as read.
    QString toText() const;
    // Writes toText() as UTF-8 (with the byte-order mark the input had) atomically.
    bool save(const QString &path) const;

private:
    enum class Role
    {
        Kept,
        Scalar,
        TableLine,
        Cell
    };
    // One record of the text as read or added.
    struct Entry
    {
        QString raw; // its lines with their line ends, as read
        QString delimiter;
        Role role = Role::Kept;
        QString udd;
        QString attribute;
        QString tableName;
        int line = 0;
        bool changed = false;
    };

    // Text that is written back as it stands.
    static Entry keptEntry(const QString &raw);
    void clear();
    bool loadText(const QString &text, QString &szMsg);
    bool takeRecord(int entry, const QString &text, QString &szMsg, int lineNo);
    bool takeFrame(const QString &value);
    bool takeTableLine(int entry, const QString &udd, const QString &attribute, const QString &value);
    // 1: taken, 0: not an indexed field, -1: a line number out of bounds.
    int takeIndexed(int entry, const QString &udd, const QString &value);
    void takeScalar(int entry, const QString &udd, const QString &attribute, const QString &value);
    void dropEmptyTables();

    InfoTbl *mutableTable(const QString &name);
    InfoTbl &ensureTable(const QString &name, const QString &kind);
    int ensureColumn(InfoTbl &table, const QString &udd);
    // False when giving the table that many lines and columns would pass MaxCells.
    bool withinBudget(const InfoTbl *table, qsizetype lines, qsizetype columns) const;
    void growTo(InfoTbl &table, int line);
    bool setCellValue(InfoTbl &table, int line, int column, const QString &value, int entry);

    int addEntry(Entry entry, int after);
    std::optional<QString> render(const Entry &entry) const;

    QString m_inputFile;
    QString m_formType;
    QString m_lineEnd = QStringLiteral("\r\n");
    bool m_utf8Bom = false;
    KeyedCollection<InfoSclr> m_scalars;
    QList<InfoTbl> m_tables;
    QHash<QString, int> m_tableIndex; // case-folded name -> position
    qsizetype m_cellCount = 0;
    KeyedCollection<InfoFram> m_frames;
    KeyedCollection<InfoWW> m_wordWraps;
    QList<InfoMsg> m_messages;
    QString m_frameName;
    QList<Entry> m_entries; // ids are positions; never removed
    QList<int> m_order;     // entry ids in file order
    int m_scalarAnchor = -1;
};

} // namespace qc
