/*
 * Checks that TablePathPolicy::resolve returns a canonical path only for a .txt file that exists
 * under one of the directories the policy was given, and an empty string for anything else.
 */
#include "stores/TablePathPolicy.h"
#include "StoreTestFiles.h"

#include <gtest/gtest.h>

using namespace qcws;

namespace {

TEST(TablePathPolicyTest, OnlyTextFilesInsideTheNamedDirectories)
{
    StoreTestDir inside;
    StoreTestDir outside;
    QDir(inside.dir()).mkdir(QStringLiteral("session"));
    const QString table = inside.write(QStringLiteral("session/qchistory.txt"), "^K^\n");
    const QString ini = inside.write(QStringLiteral("Connect.ini"), "[Local]\n");
    const QString foreign = outside.write(QStringLiteral("secret.txt"), "^K^\n");
    // Both links sit inside the allowed directory, but one points at a file outside it and one at
    // the inside .ini file; both are expected to be refused, so resolve judges where a link leads,
    // not where it sits.
    QFile::link(foreign, inside.path(QStringLiteral("link.txt")));
    QFile::link(ini, inside.path(QStringLiteral("ini-link.txt")));

    const TablePathPolicy policy({inside.dir()});
    EXPECT_EQ(policy.resolve(table), QFileInfo(table).canonicalFilePath());
    EXPECT_EQ(policy.resolve(inside.dir() + QStringLiteral("/session/../session/qchistory.txt")),
              QFileInfo(table).canonicalFilePath());
    EXPECT_EQ(policy.resolve(ini), QString());
    EXPECT_EQ(policy.resolve(foreign), QString());
    EXPECT_EQ(policy.resolve(inside.dir() + QStringLiteral("/../") + QFileInfo(outside.dir()).fileName() +
                             QStringLiteral("/secret.txt")),
              QString());
    EXPECT_EQ(policy.resolve(inside.path(QStringLiteral("link.txt"))), QString());
    EXPECT_EQ(policy.resolve(inside.path(QStringLiteral("ini-link.txt"))), QString());
    EXPECT_EQ(policy.resolve(inside.path(QStringLiteral("missing.txt"))), QString());
    EXPECT_EQ(policy.resolve(inside.dir()), QString());
    // A policy built with no directories resolves nothing, even a file the other policy accepts.
    EXPECT_EQ(TablePathPolicy().resolve(table), QString());
}

} // namespace
