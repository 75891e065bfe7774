/*
 * Tests for buildSelectionList, which turns a ConnectionFile into the entries offered for choosing
 * a connection. Each entry has the text shown, the name chosen and a kind. A problem message
 * explains a missing file or a file without connections. Online, pools come first, then
 * connections. Offline, only mobile connections appear, with "@MOBILE" appended to the name.
 */
#include "connections/ConnectionSelection.h"
#include "ConnectionTestFiles.h"

#include <gtest/gtest.h>

using namespace qcws;

namespace {

// Each entry is shown as "text -> name", so one string checks both the shown text and the chosen
// name.
QStringList shown(const SelectionList &list)
{
    QStringList texts;
    for (const SelectionEntry &e : list.entries)
        texts.append(e.text + QStringLiteral(" -> ") + e.name);
    return texts;
}

// Pools show their description, or their name when there is none, and precede the connections,
// which show their descriptions in file order.
TEST(ConnectionSelectionTest, OnlinePoolsFirstThenConnectionsByDescription)
{
    ConnectionTestDir dir;
    ConnectionFile file(dir.useFixture(QStringLiteral("connect_basic.ini")));
    const SelectionList list = buildSelectionList(file, false);
    EXPECT_FALSE(list.problem.hasMessage());
    EXPECT_EQ(shown(list), QStringList({"Main servers -> Main", "Letters -> Letters", "Comma -> Comma",
                                        "Digit -> Digit", "Empty -> Empty", "Production host -> PROD",
                                        "Test host -> TEST", "Laptop -> MOBILE1"}));
    EXPECT_EQ(list.entries.at(0).kind, SelectionEntry::Kind::Pool);
    EXPECT_EQ(list.entries.at(5).kind, SelectionEntry::Kind::Connection);
}

TEST(ConnectionSelectionTest, OfflineOnlyMobileConnections)
{
    ConnectionTestDir dir;
    ConnectionFile file(dir.useFixture(QStringLiteral("connect_basic.ini")));
    EXPECT_EQ(shown(buildSelectionList(file, true)), QStringList({"Laptop -> MOBILE1@MOBILE"}));
}

// With no file, there are no entries and an error message appears. A file with pools but no
// connections gives a message yet still lists the pools.
TEST(ConnectionSelectionTest, MissingFileOrNoConnections)
{
    ConnectionTestDir dir;
    ConnectionFile file(dir.connectFile());
    SelectionList list = buildSelectionList(file, false);
    EXPECT_TRUE(list.entries.isEmpty());
    EXPECT_EQ(list.problem.text, QStringLiteral("Connect.ini file not found"));
    EXPECT_EQ(list.problem.title, QStringLiteral("Error"));
    EXPECT_EQ(list.problem.icon, MessageIcon::Error);

    dir.write("[Pools.CORVA]\nMain=|PROD\n");
    list = buildSelectionList(file, false);
    EXPECT_EQ(list.problem.text, QStringLiteral("Connect.ini file contains no connection entries"));
    EXPECT_EQ(shown(list), QStringList({"Main -> Main"}));
}

// An empty description falls back to the id as the shown text.
TEST(ConnectionSelectionTest, AConnectionWithoutDescriptionShowsItsId)
{
    ConnectionTestDir dir;
    ConnectionFile file(dir.write("[Partners.CORVA]\nNEW=\n"));
    EXPECT_EQ(shown(buildSelectionList(file, false)), QStringList({"NEW -> NEW"}));
}

} // namespace
