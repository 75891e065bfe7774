/*
 * Tests for ConnectionFile, which reads the connection file without writing it. It loads pools in
 * file order, reads partner values and weights, and lists connections with their descriptions. Ids
 * and keys are matched in any letter case. A section over 2048 bytes yields only its first whole
 * entries, and a single value comes back shorter than its text when it is long.
 */
#include "connections/ConnectionFile.h"
#include "ConnectionTestFiles.h"

#include <gtest/gtest.h>

using namespace qcws;

namespace {

QStringList poolNames(const ConnectionFile &file)
{
    QStringList names;
    for (const Pool &p : file.Pools())
        names.append(p.Name);
    return names;
}

// Pools stay empty until LoadPools is called. Lookups ignore letter case, so "main" finds Main.
TEST(ConnectionFileTest, LoadPoolsInFileOrderWithDecodedListsAndDescriptions)
{
    ConnectionTestDir dir;
    ConnectionFile file(dir.useFixture(QStringLiteral("connect_basic.ini")));
    EXPECT_TRUE(file.Pools().isEmpty());
    file.LoadPools();
    EXPECT_EQ(poolNames(file), QStringList({"Main", "Letters", "Comma", "Digit", "Empty"}));
    EXPECT_EQ(file.Pools().find("main")->IDs, QStringList({"PROD", "TEST"}));
    EXPECT_EQ(file.Pools().find("Main")->description, QStringLiteral("Main servers"));
    EXPECT_EQ(file.Pools().find("Letters")->IDs, QStringList({"A,B,C"}));
    EXPECT_EQ(file.Pools().find("Comma")->IDs, QStringList({"A", "B"}));
    EXPECT_EQ(file.Pools().find("Digit")->IDs, QStringList({"A|2B"}));
    EXPECT_TRUE(file.Pools().find("Empty")->IDs.isEmpty());
    // No description entry: the name stands in.
    EXPECT_EQ(file.Pools().find("Comma")->description, QStringLiteral("Comma"));

    // Without a file the collection loaded before stays.
    QFile::remove(dir.connectFile());
    file.LoadPools();
    EXPECT_EQ(file.Pools().size(), 5);
}

// PartnerValue matches the id and key in any letter case and returns an empty string for a missing
// key or id. partnerWeight gives the file's number, 25 when the Weight key or the id is missing,
// and 0 for text that is not a number.
TEST(ConnectionFileTest, PartnerValuesAndWeights)
{
    ConnectionTestDir dir;
    const ConnectionFile file(dir.useFixture(QStringLiteral("connect_basic.ini")));
    EXPECT_EQ(file.PartnerValue("PROD", "Node"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(file.PartnerValue("prod", "port"), QStringLiteral("7001"));
    EXPECT_EQ(file.PartnerValue("TEST", "MobileDll"), QString());
    EXPECT_EQ(file.PartnerValue("NOSUCH", "Node"), QString());
    EXPECT_EQ(file.partnerWeight("PROD"), 50);
    EXPECT_EQ(file.partnerWeight("TEST"), 25);   // no Weight
    EXPECT_EQ(file.partnerWeight("MOBILE1"), 0); // "heavy" is no number
    EXPECT_EQ(file.partnerWeight("NOSUCH"), 25);
}

// Connections come in file order with their descriptions. hasDuplicateNames is false for the basic
// fixture and true for the duplicates one.
TEST(ConnectionFileTest, ConnectionListInFileOrder)
{
    ConnectionTestDir dir;
    const ConnectionFile file(dir.useFixture(QStringLiteral("connect_basic.ini")));
    const QList<ConnectionEntry> list = file.connectionList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).id, QStringLiteral("PROD"));
    EXPECT_EQ(list.at(0).description, QStringLiteral("Production host"));
    EXPECT_EQ(list.at(2).id, QStringLiteral("MOBILE1"));
    EXPECT_FALSE(file.hasDuplicateNames());

    ConnectionTestDir dupDir;
    EXPECT_TRUE(
        ConnectionFile(dupDir.useFixture(QStringLiteral("connect_duplicates.ini"))).hasDuplicateNames());
}

// The truncated list runs ID000, ID001 and so on without a gap, and each entry is whole, with its
// full description. No entry is cut in the middle.
TEST(ConnectionFileTest, ASectionOver2048BytesLosesItsLastEntriesWhole)
{
    ConnectionTestDir dir;
    const ConnectionFile file(dir.write(ConnectionTestDir::longPartners(100)));
    const QList<ConnectionEntry> list = file.connectionList();
    ASSERT_GT(list.size(), 10);
    ASSERT_LT(list.size(), 100);
    for (qsizetype i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list.at(i).id, QStringLiteral("ID%1").arg(i, 3, 10, QChar(u'0')));
        EXPECT_EQ(list.at(i).description, QStringLiteral("Description of connection number %1").arg(i));
    }
}

// The file exists only as CONNECT.INI. It is still found, and isReadOnly follows the permissions
// of that actual file.
TEST(ConnectionFileTest, AFileNamedInOtherLetterCaseIsFound)
{
    ConnectionTestDir dir;
    dir.useFixture(QStringLiteral("connect_basic.ini"));
    ASSERT_TRUE(QFile::rename(dir.connectFile(), dir.path(QStringLiteral("CONNECT.INI"))));
    ConnectionFile file(dir.connectFile());
    EXPECT_TRUE(file.exists());
    file.LoadPools();
    EXPECT_EQ(poolNames(file).size(), 5);
    EXPECT_EQ(file.PartnerValue("PROD", "Node"), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(file.isReadOnly());
    QFile::setPermissions(dir.path(QStringLiteral("CONNECT.INI")), QFile::ReadOwner);
    EXPECT_TRUE(file.isReadOnly());
}

// A value of 300 characters comes back as 199, which is what a 200-byte read returns.
TEST(ConnectionFileTest, AValueIsReadInto200Bytes)
{
    ConnectionTestDir dir;
    const ConnectionFile file(dir.write("[Partner.CORVA.X]\nNode=" + QByteArray(300, 'n') + "\n"));
    EXPECT_EQ(file.PartnerValue("X", "Node"), QString(199, u'n'));
}

} // namespace
