/*
 * Checks MenuFile. parse() reads delimited text whose first line names the columns, matched by
 * name in any order and case, and turns each later non-blank line into a MenuRecord. read() loads
 * a file decoded as UTF-8 or Windows-1252, and gives no value for a missing path or a folder.
 */
#include "menus/MenuFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Strings are compared after UTF-8 decoding, so non-ASCII expected captions can be written as
// literals.
struct Expected
{
    const char *caption;
    const char *name;
    const char *parent;
    const char *dblClick;
    bool checked;
};

struct Case
{
    const char *name;
    QString text;
    std::vector<Expected> records;
};

TEST(MenuFileTest, ReadsRecordsByTheirHeaderColumns)
{
    // The first character of a line is the delimiter ("|" or "~") unless it is a letter; then "|"
    // splits the line and the letter stays part of the first field. Checked is true only for
    // exactly "Y", and also when the column is absent or the row ends before it, whereas a row
    // ending before DblClick leaves that field empty. Unknown column names still yield one record
    // per line, with empty fields.
    const Case cases[] = {
        {"columns in file order",
         QStringLiteral("|Caption|Name|Parent|DblClick|Checked\n"
                        "|&Work||||\n"
                        "|&Queue|WORK|WORK|QUEU|Y\n"
                        "|Work &item||WORK|WORK|N\n"),
         {{"&Work", "", "", "", true},
          {"&Queue", "WORK", "WORK", "QUEU", true},
          {"Work &item", "", "WORK", "WORK", false}}},
        {"columns in another order and case, CRLF",
         QStringLiteral("~dblclick~PARENT~caption~name\r\n~~~&File~FILE\r\n~MENU|FILE|EXIT~FILE~E&xit~\r\n"),
         {{"&File", "FILE", "", "", true}, {"E&xit", "", "FILE", "MENU|FILE|EXIT", true}}},
        {"no Checked column: every item checked",
         QStringLiteral("|Caption|Name|Parent|DblClick\n|&Go|GO||\n|Main|GO|GO|MAIN\n"),
         {{"&Go", "GO", "", "", true}, {"Main", "GO", "GO", "MAIN", true}}},
        {"line ending before Checked is checked; before DblClick empty",
         QStringLiteral("|Caption|Name|Parent|DblClick|Checked\n|A|X|X|CMD\n|B|X|X\n"),
         {{"A", "X", "X", "CMD", true}, {"B", "X", "X", "", true}}},
        {"checked only for exact Y",
         QStringLiteral("|Caption|Parent|Checked\n|a|X|y\n|b|X|Yes\n|c|X|Y\n"),
         {{"a", "", "X", "", false}, {"b", "", "X", "", false}, {"c", "", "X", "", true}}},
        {"letter-led lines use | and keep the whole text",
         QStringLiteral("Caption|Name\nTools|TOOLS\n"),
         {{"Tools", "TOOLS", "", "", true}}},
        {"blank lines skipped, non-ASCII kept",
         QStringLiteral("|Caption|Name\n\n   \n|Bücher & Café €|BOOKS\n"),
         {{"Bücher & Café €", "BOOKS", "", "", true}}},
        {"header only", QStringLiteral("|Caption|Name|Parent|DblClick|Checked"), {}},
        {"empty file", QString(), {}},
        {"header without known columns: records with empty fields",
         QStringLiteral("|A|B\n|x|y\n"),
         {{"", "", "", "", true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<MenuRecord> records = MenuFile::parse(c.text);
        // The sizes must match before the loop, so that indexing the expected records stays in
        // range.
        ASSERT_EQ(records.size(), qsizetype(c.records.size()));
        for (qsizetype i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(i);
            const Expected &e = c.records[size_t(i)];
            EXPECT_EQ(records[i].caption, QString::fromUtf8(e.caption));
            EXPECT_EQ(records[i].name, QString::fromUtf8(e.name));
            EXPECT_EQ(records[i].parent, QString::fromUtf8(e.parent));
            EXPECT_EQ(records[i].dblClick, QString::fromUtf8(e.dblClick));
            EXPECT_EQ(records[i].checked, e.checked);
        }
    }
}

TEST(MenuFileTest, ReadsFilesInUtf8OrWindows1252AndNothingWhenMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString utf8 = dir.filePath(QStringLiteral("u.ptp"));
    const QString legacy = dir.filePath(QStringLiteral("l.ptp"));
    QFile u(utf8), l(legacy);
    ASSERT_TRUE(u.open(QIODevice::WriteOnly) && l.open(QIODevice::WriteOnly));
    // The same "Café" is written once with é as two UTF-8 bytes and once as the single
    // Windows-1252 byte. Both files must decode to the same caption.
    u.write("|Caption|Name\n|Caf\xc3\xa9|C\n");
    l.write("|Caption|Name\n|Caf\xe9|C\n");
    u.close();
    l.close();
    for (const QString &path : {utf8, legacy}) {
        SCOPED_TRACE(path.toStdString());
        const auto records = MenuFile::read(path);
        ASSERT_TRUE(records.has_value());
        ASSERT_EQ(records->size(), 1);
        EXPECT_EQ(records->first().caption, QStringLiteral("Café"));
    }
    EXPECT_FALSE(MenuFile::read(dir.filePath(QStringLiteral("none.ptp"))).has_value());
    EXPECT_FALSE(MenuFile::read(dir.path()).has_value()); // a folder is no menu file
}

} // namespace
