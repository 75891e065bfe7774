/*
 * Checks that ScreenRuleName gives an empty string for a missing file. Otherwise it gives the
 * trimmed text between "QUORUDIT GMENU:" and "modified" on the first line where that text is not
 * empty. The marker and the word are matched without regard to case.
 */
#include "files/ScreenRuleName.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ScreenRuleNameTest, FirstLineWithANameWins)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screen.htm"));
    EXPECT_EQ(qc::ScreenRuleName(path), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html>\n"
            "<!-- QUORUDIT GMENU: modified -->\n" // empty name: search goes on
            "<!-- GMENU: NOTTHIS modified -->\n"  // lacks the QUORUDIT marker
            "<!-- quorudit gmenu:  CUSTOMER.MAIN  Modified 2026-12-01 -->\r\n"
            "<!-- QUORUDIT GMENU: LATER modified -->\n");
    f.close();
    EXPECT_EQ(qc::ScreenRuleName(path), QStringLiteral("CUSTOMER.MAIN"));
}
