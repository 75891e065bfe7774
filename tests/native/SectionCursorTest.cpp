#include "ini/SectionCursor.h"
#include "zek32.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SectionCursorTest, WalksOnlyEntriesWithEquals)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kbrdcva.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Keys]\nF1=HELP\nno equals here\nF2=a=b\n");
    f.close();

    zek::SectionCursor cursor;
    EXPECT_EQ(cursor.read(path, QStringLiteral("Keys")), 2);
    QStringList seen;
    QString key, value;
    while (cursor.current(&key, &value)) {
        seen << key + u'|' + value;
        if (!cursor.next())
            break;
    }
    EXPECT_EQ(seen, QStringList({QStringLiteral("F1|HELP"), QStringLiteral("F2|a=b")}));
    EXPECT_FALSE(cursor.current(&key, &value));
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
    EXPECT_EQ(GetIniInfo(&value, path, "S", "A"), 0);
    EXPECT_STREQ(value, "1"); // an empty value is "not found" and leaves the old text

    EXPECT_EQ(ReadIniSection(path, "S"), 2);
    char *key = nullptr;
    ASSERT_EQ(Get_Current_Entry(&key, &value), 1);
    EXPECT_STREQ(key, "A");
    EXPECT_STREQ(value, "");
    EXPECT_EQ(NextEntry(), 1);
    ASSERT_EQ(GetSectionEntry(&key, &value), 1);
    EXPECT_STREQ(key, "B");
    EXPECT_EQ(NextSectionEntry(), 0);
    EXPECT_EQ(Get_Current_Entry(&key, &value), 0);
    EXPECT_STREQ(key, "B");

    EXPECT_NE(DeleteIniKey(path, "S", "B"), 0);
    EXPECT_EQ(ReadSection(path, "S"), 1);
    EXPECT_NE(DeleteIniSection(path, "S"), 0);
    EXPECT_EQ(ReadSection(path, "S"), 0);
    ZekFreeText(key);
    ZekFreeText(value);
}

} // namespace
