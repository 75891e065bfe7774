/*
 * Tests ColumnWidths, which turns caption and width pairs into comma-separated text and builds the
 * key from three parts. It also stores widths in, and reads them back from, the data server's grid
 * table under that key.
 */
#include "stores/ColumnWidths.h"
#include "StoreTestFiles.h"
#include "stores/clsDataServer.h"

#include <gtest/gtest.h>

using namespace qcws;

namespace {

TEST(ColumnWidthsTest, WidthsTextListsCaptionsAndWidths)
{
    EXPECT_EQ(ColumnWidths::widthsText({{QStringLiteral("Name"), 40}, {QStringLiteral("Date"), 60}}),
              QStringLiteral(",Name,40,Date,60,"));
    EXPECT_EQ(ColumnWidths::widthsText({}), QStringLiteral(","));
    // The third part follows a dot, so an empty third part leaves a trailing dot: "PL", "quorlist"
    // and "" give "PLquorlist.".
    EXPECT_EQ(ColumnWidths::key("PL", "quorlist", ""), QStringLiteral("PLquorlist."));
}

TEST(ColumnWidthsTest, StoredUnderTheThreePartKeyAndReadBack)
{
    StoreTestDir files;
    const QString path = files.write(QStringLiteral("gridconf.txt"), "^Key^ColWidths^LastTouched^\n");
    clsDataServer server(TablePathPolicy({files.dir()}));
    // Before setGridTable is called, read finds no table and returns an empty string instead of
    // failing.
    EXPECT_EQ(ColumnWidths::read(server, "PL", "quorlist", "view"), QString()); // no grid table yet
    server.setGridTable(server.dbOpenTable(path, true));

    ColumnWidths::store(server, "PL", "quorlist", "", QStringLiteral("^25^75"));
    ColumnWidths::store(server, "PL", "quorlist", "", QStringLiteral("^30^70"));
    EXPECT_EQ(ColumnWidths::read(server, "PL", "quorlist", ""), QStringLiteral("^30^70"));
    // A second store under the same key replaces the first record, leaving one row. A different
    // third part finds nothing.
    EXPECT_EQ(server.GetRecordCount(server.GetTable("gridconfig")), 1);
    EXPECT_EQ(ColumnWidths::read(server, "PL", "quorlist", "other"), QString());
}

} // namespace
