/*
 * Tests ToolbarDefinition::parse, which splits a definition string into ToolbarEntry values, then
 * ToolbarLayout::build and the built-in default toolbar. Each record starts with "~^" and holds
 * "^"-separated columns: kind word, text, tooltip and key. build takes the parsed entries and a
 * predicate that says whether a picture exists for a key. It splits entries into main and caption
 * buttons and sums a band width in twips.
 */
#include "menus/ToolbarDefinition.h"

#include <gtest/gtest.h>

namespace {

using K = ToolbarEntry::Kind;

// Builds an expected entry in column order: kind, text, tooltip, key.
ToolbarEntry e(K kind, const char *text, const char *tip, const char *key)
{
    return {kind, QString::fromUtf8(text), QString::fromUtf8(tip), QString::fromUtf8(key)};
}

TEST(ToolbarDefinitionTest, ParsesEntriesAndSkipsUnknownKinds)
{
    struct Case
    {
        const char *name;
        QString definition;
        QList<ToolbarEntry> entries;
    };
    // Kind words are matched exactly, so "toolpic" and unknown words are skipped. The empty record
    // "~~" is skipped too. The last record needs no closing "~". Absent columns come back empty. A
    // "|" inside a key is kept as text. A null definition gives no entries.
    const Case cases[] = {
        {"every kind",
         QStringLiteral("~^TOOLPIC^APPR^Approve it^APPR~^TOOLSEP^^^~^TOOLBUT^&Queue^Work queue^QUEU~"),
         {e(K::Picture, "APPR", "Approve it", "APPR"), e(K::Separator, "", "", ""),
          e(K::Caption, "&Queue", "Work queue", "QUEU")}},
        {"unknown, lower-case and empty kinds skipped",
         QStringLiteral("~^TOOLXYZ^a^b^c~^toolpic^a^b^c~~^TOOLPIC^NEXT^^NEXT"),
         {e(K::Picture, "NEXT", "", "NEXT")}},
        {"missing columns are empty",
         QStringLiteral("~^TOOLBUT^Only caption~^TOOLPIC"),
         {e(K::Caption, "Only caption", "", ""), e(K::Picture, "", "", "")}},
        {"key with the list separator of another level",
         QStringLiteral("~^TOOLBUT^Menu^Main menu^MENU|FILE|EXIT"),
         {e(K::Caption, "Menu", "Main menu", "MENU|FILE|EXIT")}},
        {"non-ASCII caption and &",
         QStringLiteral("~^TOOLBUT^Bücher & Co^Tipp^BUCH"),
         {e(K::Caption, "Bücher & Co", "Tipp", "BUCH")}},
        {"empty definition", QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToolbarDefinition::parse(c.definition), c.entries);
    }
}

TEST(ToolbarDefinitionTest, LaysOutButtonsAndPicksActionForMissingPictures)
{
    const auto entries = ToolbarDefinition::parse(
        QStringLiteral("~^TOOLPIC^APPR^A^APPR~^TOOLSEP~^TOOLPIC^NOSUCH^N^NEXT~^TOOLBUT^&Queue^Q^QUEU"));
    const auto layout =
        ToolbarLayout::build(entries, [](const QString &key) { return key == QLatin1String("APPR"); });
    ASSERT_EQ(layout.mainButtons.size(), 3);
    EXPECT_EQ(layout.mainButtons[0].text, QStringLiteral("APPR"));
    EXPECT_EQ(layout.mainButtons[1].kind, K::Separator);
    EXPECT_EQ(layout.mainButtons[2].text, QStringLiteral("ACTION"));
    EXPECT_EQ(layout.mainButtons[2].key, QStringLiteral("NEXT"));
    // The TOOLBUT entry goes only to captionButtons, so the main row holds the two pictures and
    // the separator.
    ASSERT_EQ(layout.captionButtons.size(), 1);
    EXPECT_EQ(layout.captionButtons[0].key, QStringLiteral("QUEU"));
    EXPECT_EQ(layout.bandWidthTwips, 100 + 300 + 100 + 300 + 300);
}

TEST(ToolbarDefinitionTest, DefaultToolbarHasTheFourteenEntries)
{
    const QList<ToolbarEntry> &d = ToolbarDefinition::defaultToolbar();
    ASSERT_EQ(d.size(), 14);
    QStringList keys;
    // Separators are rendered as "-" and other entries as key/text, so one list comparison covers
    // kinds and order.
    for (const ToolbarEntry &x : d)
        keys << (x.kind == K::Separator ? QStringLiteral("-") : x.key + u'/' + x.text);
    // Two keys carry an "XACE:" prefix, and in one of them the text CAMERA differs from the key
    // PRINT.
    EXPECT_EQ(keys, QStringList({"APPR/APPR", "-", "NEXT/NEXT", "BACK/BACK", "CMND/CMND", "GSYE/GSYE", "-",
                                 "PAGF/PAGF", "PAGB/PAGB", "-", "XACE:PRINT/CAMERA", "-", "XACE:IFND/IFND",
                                 "CLIP/CLIP"}));
    EXPECT_EQ(d[0].toolTip, QStringLiteral("Approve the transaction   (F8)"));
    EXPECT_EQ(d[10].toolTip, QStringLiteral("Print work area as Windows bitmap  (CTRL+P)"));
    // keepsCurrent matches exactly: the lower-case "@rwstd" is not recognised.
    EXPECT_TRUE(ToolbarDefinition::keepsCurrent(QStringLiteral("@RULESTD")));
    EXPECT_TRUE(ToolbarDefinition::keepsCurrent(QStringLiteral("@RWSTD")));
    EXPECT_FALSE(ToolbarDefinition::keepsCurrent(QStringLiteral("@rwstd")));
}

} // namespace
