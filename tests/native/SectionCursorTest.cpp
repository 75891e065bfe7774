/*
 * Tests SectionCursor, which reads one section into key/value entries and walks them with current
 * and next, and the C routines from zek32.h that share one cursor across calls. walkKeys writes a
 * keyboard map file, reads section Keys and collects each entry as key|value until next reports no
 * more. SetItem, DeleteEntry and ReadSection take byte-string paths. A null key removes a whole
 * section, and bad names answer 0 without touching the file. On failure the out-texts keep their
 * earlier contents, and the test releases them with ZekFreeText.
 */
#include "ini/SectionCursor.h"
#include "zek32.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads section "Keys" of a keyboard map holding `text` and walks it as the
// keyboard map does; each entry as "key|value".
QStringList walkKeys(const QByteArray &text, int *count)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kbrdcva.ini"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();

    zek::SectionCursor cursor;
    *count = cursor.read(path, QStringLiteral("Keys"));
    QStringList seen;
    QString key, value;
    while (cursor.current(&key, &value)) {
        seen << key + u'|' + value;
        // next returning false ends the walk; after that current reports no entry, as checked
        // below.
        if (!cursor.next())
            break;
    }
    EXPECT_FALSE(cursor.current(&key, &value));
    return seen;
}

TEST(SectionCursorTest, WalksOnlyEntriesWithEquals)
{
    int count = 0;
    const QStringList seen = walkKeys("[Keys]\nF1=HELP\nno equals here\nF2=a=b\n", &count);
    // "no equals here" is not an entry, so only two are counted.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(seen, QStringList({QStringLiteral("F1|HELP"), QStringLiteral("F2|a=b")}));
}

TEST(SectionCursorTest, WalkTrimsKeysAndValuesAndSkipsComments)
{
    int count = 0;
    const QStringList seen = walkKeys("[Keys]\n"
                                      "  F1 =  HELP  \n"
                                      ";F2=OLD\n"
                                      "\tF3\t=\t\"quoted\"\t\n"
                                      "F4=\n",
                                      &count);
    // The ';F2' comment is skipped, but 'F4=' still counts with an empty value.
    EXPECT_EQ(count, 3);
    // As the platform's section read: trimmed, quotes kept.
    EXPECT_EQ(seen, QStringList(
                        {QStringLiteral("F1|HELP"), QStringLiteral("F3|\"quoted\""), QStringLiteral("F4|")}));
}

TEST(SectionCursorTest, SetItemWithoutKeyDeletesTheSectionAndBadNamesAnswerZero)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("t.ini")).toUtf8();
    ASSERT_NE(SetItem(path, "Keep", "A", "1", 0), 0);
    ASSERT_NE(SetItem(path, "Gone", "B", "2", 0), 0);

    // A null key deletes section Gone; 'gone' matches it without case, and the value is ignored.
    EXPECT_NE(SetItem(path, "gone", nullptr, "ignored", 0), 0);
    // ReadSection answers the entry count, so 0 means the section is gone.
    EXPECT_EQ(ReadSection(path, "Gone"), 0);
    EXPECT_EQ(ReadSection(path, "Keep"), 1);
    ASSERT_NE(SetItem(path, "Gone", "B", "2", 0), 0);
    // DeleteEntry with a null key also removes the whole section.
    EXPECT_NE(DeleteEntry(path, "Gone", nullptr), 0);
    EXPECT_EQ(ReadSection(path, "Gone"), 0);

    QFile f(QString::fromUtf8(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    struct Case
    {
        const char *section, *key;
    } cases[] = {{"Keep", ""}, {"Keep", " "}, {"Keep]X", "A"}, {"", "A"}, {nullptr, "A"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section ? c.section : "(null)") + "/" + c.key);
        EXPECT_EQ(SetItem(path, c.section, c.key, "v", 0), 0);
        // A null value is refused for the same names as well.
        EXPECT_EQ(SetItem(path, c.section, c.key, nullptr, 0), 0);
        EXPECT_EQ(DeleteEntry(path, c.section, c.key), 0);
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The refusals left the file byte for byte unchanged.
    EXPECT_EQ(f.readAll(), before);
}

TEST(SectionCursorTest, ExportedRoutinesShareOneCursorAndKeepOutTextsOnFailure)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("t.ini")).toUtf8();
    ASSERT_NE(SetItem(path, "S", "A", "1", 0), 0);
    ASSERT_NE(SetItem(path, "S", "B", "2", 0), 0);

    char *value = nullptr;
    EXPECT_EQ(GetItem(&value, path, "S", "A", 0), 1);
    EXPECT_STREQ(value, "1");
    ASSERT_NE(SetItem(path, "S", "A", "", 0), 0);
    // GetIniInfo returns 0 for the now-empty A.
    EXPECT_EQ(GetIniInfo(&value, path, "S", "A"), 0);
    EXPECT_STREQ(value, "1"); // an empty value is "not found" and leaves the old text

    // ReadIniSection loads the shared cursor. Get_Current_Entry/NextEntry and
    // GetSectionEntry/NextSectionEntry then walk the same position, so the two name pairs can be
    // mixed.
    EXPECT_EQ(ReadIniSection(path, "S"), 2);
    char *key = nullptr;
    ASSERT_EQ(Get_Current_Entry(&key, &value), 1);
    EXPECT_STREQ(key, "A");
    // The section walk keeps empty values, so A is listed with "".
    EXPECT_STREQ(value, "");
    EXPECT_EQ(NextEntry(), 1);
    ASSERT_EQ(GetSectionEntry(&key, &value), 1);
    EXPECT_STREQ(key, "B");
    // B is the last entry, so NextSectionEntry answers 0 and the cursor is left with no current
    // entry; key keeps "B".
    EXPECT_EQ(NextSectionEntry(), 0);
    EXPECT_EQ(Get_Current_Entry(&key, &value), 0);
    EXPECT_STREQ(key, "B");

    // DeleteIniKey and DeleteIniSection remove a key and a whole section, as ReadSection's counts
    // show.
    EXPECT_NE(DeleteIniKey(path, "S", "B"), 0);
    EXPECT_EQ(ReadSection(path, "S"), 1);
    EXPECT_NE(DeleteIniSection(path, "S"), 0);
    EXPECT_EQ(ReadSection(path, "S"), 0);
    ZekFreeText(key);
    ZekFreeText(value);
}

} // namespace
