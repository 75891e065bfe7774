/*
 * Exercises CvaKeys, a registry-style key and value layer over a RegistryStore kept in an ini file
 * inside a temporary directory. Each call takes either a handle from open or 0. With 0 the key is
 * opened, written or read, and closed in one go, and the code returned is the close's, so a
 * missing value still answers 0. With an open handle the operation's own code comes back instead.
 * Key and value names match without case, path length is measured with the root prefix included,
 * and deleting a key takes its subtree but not siblings that share a name prefix.
 */
#include "registry/CvaKeys.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zek;

namespace {

class CvaKeysTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Each test builds a fresh store file, so keys written in one test are never seen by another.
    CvaKeys keys{RegistryStore(dir.filePath(QStringLiteral("Halvorn/QuorCORVA.ini")))};
    const QString root = CvaKeys::kRoot;
};

TEST_F(CvaKeysTest, ValueWithoutHandleCreatesKeyAndReturnsCloseResult)
{
    EXPECT_FALSE(keys.store().keyExists(root + QStringLiteral("\\Fresh")));
    // The value carries '=', ';', brackets and outer spaces, all of which must survive the ini
    // storage unchanged.
    EXPECT_EQ(keys.setString(0, QStringLiteral("Fresh"), QStringLiteral("Name"), QStringLiteral(" a=b;[c] ")),
              0);
    EXPECT_TRUE(keys.store().keyExists(root + QStringLiteral("\\Fresh")));
    // Key and value names are looked up without case: 'fresh' and 'NAME' find 'Fresh' and 'Name'.
    EXPECT_EQ(keys.queryString(0, QStringLiteral("fresh"), QStringLiteral("NAME")),
              QStringLiteral(" a=b;[c] "));
    // The handle-less call closed its key again, so nothing is left open.
    EXPECT_FALSE(keys.keyOpen());

    std::uint32_t n = 7;
    // 4000000000 is above the signed 32-bit range, so reading it back shows the DWORD is kept
    // unsigned.
    EXPECT_EQ(keys.setDword(0, QStringLiteral("Fresh"), QStringLiteral("Count"), 4000000000u), 0);
    EXPECT_EQ(keys.queryDword(0, QStringLiteral("Fresh"), QStringLiteral("Count"), &n), 0);
    EXPECT_EQ(n, 4000000000u);
    // A missing value leaves the number alone; without a handle the result is the close.
    EXPECT_EQ(keys.queryDword(0, QStringLiteral("Fresh"), QStringLiteral("Nope"), &n), 0);
    EXPECT_EQ(n, 4000000000u);
    EXPECT_EQ(keys.queryString(0, QStringLiteral("Fresh"), QStringLiteral("Nope")), QString());
}

TEST_F(CvaKeysTest, OpenKeyGivesTheOperationsOwnResult)
{
    const CvaKeys::Handle h = keys.open(QStringLiteral("Sub"));
    ASSERT_NE(h, 0);
    EXPECT_TRUE(keys.keyOpen());
    std::uint32_t n = 0;
    // With an open handle a missing value reports kRegFileNotFound rather than the close result of
    // 0.
    EXPECT_EQ(keys.queryDword(h, QString(), QStringLiteral("Missing"), &n), kRegFileNotFound);
    EXPECT_EQ(keys.setDword(h, QString(), QStringLiteral("Here"), 5), kRegSuccess);
    EXPECT_EQ(keys.queryDword(h, QString(), QStringLiteral("Here"), &n), kRegSuccess);
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(keys.deleteValue(h, QString(), QStringLiteral("Here")), kRegSuccess);
    // A second delete of the same value finds nothing and says so.
    EXPECT_EQ(keys.deleteValue(h, QString(), QStringLiteral("Here")), kRegFileNotFound);
    EXPECT_EQ(keys.close(h), kRegSuccess);
    EXPECT_FALSE(keys.keyOpen());
    // Closing a handle that is already closed is refused as invalid.
    EXPECT_EQ(keys.close(h), kRegInvalidHandle);
}

TEST_F(CvaKeysTest, PathsOver260CharactersAreRefused)
{
    EXPECT_EQ(keys.open(QString(260, u'k')), 0);
    // The full path is root, a backslash and the sub-key: a 260-character sub-key exceeds 260,
    // while 260 minus the root length minus 1 makes exactly 260 and opens.
    EXPECT_NE(keys.open(QString(260 - root.size() - 1, u'k')), 0);
}

TEST_F(CvaKeysTest, DeleteKeyRemovesTheSubtreeOnly)
{
    keys.setString(0, QStringLiteral("A\\B\\C"), QStringLiteral("v"), QStringLiteral("1"));
    keys.setString(0, QStringLiteral("A\\B"), QStringLiteral("v"), QStringLiteral("2"));
    keys.setString(0, QStringLiteral("A\\BB"), QStringLiteral("v"), QStringLiteral("3"));
    keys.setString(0, QStringLiteral("A"), QStringLiteral("v"), QStringLiteral("4"));

    // Refused while a key is open, with a reserved value, or with no sub-key.
    const auto h = keys.open(QString());
    // With a handle open, a handle-less deleteKey is refused and the key stays.
    keys.deleteKey(0, QStringLiteral("A\\B"));
    EXPECT_TRUE(keys.store().keyExists(root + QStringLiteral("\\A\\B")));
    keys.close(h);
    keys.deleteKey(1, QStringLiteral("A\\B"));
    keys.deleteKey(0, QString());
    EXPECT_TRUE(keys.store().keyExists(root + QStringLiteral("\\A\\B")));

    // 'a\\b' matches A\\B without case; A\\BB survives because only A\\B and the keys beneath it
    // go, not every key whose name merely starts with A\\B.
    keys.deleteKey(0, QStringLiteral("a\\b"));
    EXPECT_FALSE(keys.store().keyExists(root + QStringLiteral("\\A\\B")));
    EXPECT_FALSE(keys.store().keyExists(root + QStringLiteral("\\A\\B\\C")));
    EXPECT_EQ(keys.queryString(0, QStringLiteral("A\\BB"), QStringLiteral("v")), QStringLiteral("3"));
    EXPECT_EQ(keys.queryString(0, QStringLiteral("A"), QStringLiteral("v")), QStringLiteral("4"));
}

TEST_F(CvaKeysTest, TypesStayApart)
{
    keys.setString(0, QString(), QStringLiteral("Text"), QStringLiteral("12"));
    std::uint32_t n = 99;
    const auto h = keys.open(QString());
    // A string value read as a DWORD fails with kRegInvalidData and leaves n at 99, even though
    // "12" looks numeric.
    EXPECT_EQ(keys.queryDword(h, QString(), QStringLiteral("Text"), &n), kRegInvalidData);
    EXPECT_EQ(n, 99u);
    keys.close(h);
}

} // namespace
