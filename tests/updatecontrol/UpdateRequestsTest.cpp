/*
 * Checks the request texts UpdateRequests builds: GMET rule requests per mode, YMET editor and
 * clipboard requests, and outline-editor calls. It also checks update-list parsing and cache
 * labels, plus the MenuPage helpers that cut pages, rewrite edit-key markers, make file names and
 * read and write line files. Texts with character 127 are written with "~" and converted by withS.
 */
#include "UpdateRequests.h"
#include "MenuPage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qc;

namespace {

const QString S(QChar(0x7f));

// Replaces every "~" with character 127.
QString withS(QString text)
{
    return text.replace(u'~', QChar(0x7f));
}

TEST(UpdateRequestsTest, RuleRequestsByMode)
{
    // Review-style modes send an empty f993 and no data. FORCE, ADD and DELETE send APPR with
    // their verb and append the data, and GETFULL sends ENTR. UPDATEHTML and REVIEWHTML cross the
    // verb and the f993 value, and the mode is matched ignoring case.
    const struct
    {
        const char *mode;
        const char *expected; // "~" stands for character 127
    } cases[] = {
        {"", "~f990~GMET~f991~~f992~@INPUT~f993~~@GMETPRM1~RULE;REVIEW;ACTIVITY;K1~"},
        {"reviewonly", "~f990~GMET~f991~~f992~@INPUT~f993~~@GMETPRM1~RULE;REVIEW;ACTIVITY;K1~"},
        {"FORCE", "~f990~GMET~f991~~f992~@INPUT~f993~APPR~@GMETPRM1~RULE;UPDATE;ACTIVITY;K1~A~1~"},
        {"ADD", "~f990~GMET~f991~~f992~@INPUT~f993~APPR~@GMETPRM1~RULE;ADD;ACTIVITY;K1~A~1~"},
        {"DELETE", "~f990~GMET~f991~~f992~@INPUT~f993~APPR~@GMETPRM1~RULE;DELETE;ACTIVITY;K1~A~1~"},
        {"GETFULL", "~f990~GMET~f991~~f992~@INPUT~f993~ENTR~@GMETPRM1~RULE;UPDATE;ACTIVITY;K1~A~1~"},
        {"UPDATEHTML", "~f990~GMET~f991~~f992~@INPUT~f993~APPR~@GMETPRM1~RULE;REVIEW;ACTIVITY;K1~"},
        {"REVIEWHTML", "~f990~GMET~f991~~f992~@INPUT~f993~~@GMETPRM1~RULE;UPDATE;ACTIVITY;K1~"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const auto shape = UpdateRequests::ruleShape(QString::fromUtf8(c.mode));
        ASSERT_TRUE(shape.has_value());
        // The data "~A~1" shows up only in the shapes that carry data, right after the parameter
        // list.
        EXPECT_EQ(UpdateRequests::ruleRequest(*shape, "ACTIVITY", "K1", withS("~A~1")), withS(c.expected));
    }
    // Modes with no rule shape at all, including one that is unknown.
    for (const char *other : {"GETHTML", "TDGET", "LAUNCH_OA_EDITOR", "NONSENSE"})
        EXPECT_FALSE(UpdateRequests::ruleShape(QString::fromUtf8(other)).has_value()) << other;
}

TEST(UpdateRequestsTest, EditorClipAndOutlineRequests)
{
    // The type is matched ignoring case and maps to an object name: activity gives
    // RULE-OBJ-ACTIVITY, METHOD gives RULE-METHOD, and GMENU gives no request.
    EXPECT_EQ(
        UpdateRequests::openInEditorRequest("activity", "A1"),
        "|f990|YMET|f991||f992||f993||f994||f995||@YMET-OBJECT|RULE-OBJ-ACTIVITY|@YMET-METHOD|OPEN-SHOW|"
        "@INS-NAME|A1|@CIRCUMSTANCE|@DEFAULT|");
    EXPECT_EQ(UpdateRequests::openInEditorRequest("METHOD", "M1"),
              "|f990|YMET|f991||f992||f993||f994||f995||@YMET-OBJECT|RULE-METHOD|@YMET-METHOD|OPEN-SHOW|"
              "@INS-NAME|M1|@CIRCUMSTANCE|@DEFAULT|");
    EXPECT_FALSE(UpdateRequests::openInEditorRequest("GMENU", "X").has_value());
    // %TEMPDIR% is kept literally in the request text.
    EXPECT_EQ(UpdateRequests::clipPageRequest("CBGET", "NOTE=K"),
              withS("~f990~YMET~f991~~f992~~f993~~f994~~f995~~@YMET-OBJECT~CLIENT-TOOL~@YMET-METHOD~CBGET"
                    "~@CLPB-PGKEY~NOTE=K~@CLPB-DIR~%TEMPDIR%~@CLPB-MODE~TAGDATA~@CLPB-RESP-SUCCESS~~"
                    "@CLPB-RESP-ERROR~~~~"));
    EXPECT_EQ(UpdateRequests::clipSaveRequest("NOTE=K", "^A^1"),
              "CLIP:^@YIS-OVERWRITE^Y^@YIS-PAGEKEY^NOTE=K^A^1");
    // Type and key are upper-cased; the edit key after "<ACE>/" keeps its case.
    EXPECT_EQ(UpdateRequests::outlineEditorRequest("gmenu", "main", "Ek1"),
              "OFFSTACK:ZOAE|E|GMENU|MAIN|<ACE>/Ek1|");
}

TEST(UpdateRequestsTest, UpdateListsAndCacheLabels)
{
    using Pairs = UpdateRequests::Pairs;
    // Leading and trailing separators are optional. A key without a value gets an empty one, and
    // an empty key still makes a pair.
    EXPECT_EQ(UpdateRequests::updatePairs("a|1|B|2"), Pairs({{"a", "1"}, {"B", "2"}}));
    EXPECT_EQ(UpdateRequests::updatePairs("^A^1^B^2^"), Pairs({{"A", "1"}, {"B", "2"}}));
    EXPECT_EQ(UpdateRequests::updatePairs("^A^1^B"), Pairs({{"A", "1"}, {"B", ""}}));
    EXPECT_EQ(UpdateRequests::updatePairs(withS("~A(2)~x~~")), Pairs({{"A(2)", "x"}, {"", ""}}));
    EXPECT_TRUE(UpdateRequests::updatePairs("").isEmpty());

    // The label is the type, "|" and the key with spaces removed; a trailing "/" is dropped for
    // GDOORULE but kept for ACTIVITY.
    EXPECT_EQ(UpdateRequests::cacheLabel("ACTIVITY", "WORK 1"), "ACTIVITY|WORK1");
    EXPECT_EQ(UpdateRequests::cacheLabel("GDOORULE", "A B/"), "GDOORULE|AB");
    EXPECT_EQ(UpdateRequests::cacheLabel("ACTIVITY", "K/"), "ACTIVITY|K/");
}

TEST(MenuPageTest, CutMarkerAndFileNames)
{
    const QStringList page{"<html><title>x</title>", "<p>Corva WFW Generated Menu here</p></form> tail",
                           "</body>"};
    // The line with the generated-menu marker loses the marker text and splits at "</form>". The
    // new lines go in between.
    EXPECT_EQ(MenuPage::cut(page, "<a href=\"QUOR:NEW\">New</a>"),
              QStringList({"<html><title>x</title>", "<p> here</p>", "<a href=\"QUOR:NEW\">New</a>",
                           "</form> tail", "</body>"}));

    EXPECT_EQ(MenuPage::withEditKey("<body><!--QUOROAKEY OLD --></body>", "NEW1"),
              "<body><!--QUOROAKEY NEW1 --></body>");
    // A page without the marker comes back unchanged.
    EXPECT_EQ(MenuPage::withEditKey("<body>no marker</body>", "NEW1"), "<body>no marker</body>");
    EXPECT_EQ(MenuPage::stringFileName(" a/b\\c<d>e*f|g:h?i "), "a_b_c_d_e_f_g_h_i.html");

    for (const char *bad : {"", ".", "..", "a/b", "a\\b", "x\ny"})
        EXPECT_FALSE(MenuPage::isPlainFileName(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(MenuPage::isPlainFileName("QS1_rule3"));

    QTemporaryDir dir;
    const QString path = dir.filePath("page.txt");
    // A file that doesn't exist gives no lines at all, not an empty list.
    EXPECT_FALSE(MenuPage::readLines(path).has_value());
    // The round trip keeps the empty line and the non-ASCII character.
    ASSERT_TRUE(MenuPage::writeLines(path, {"one", "", "Caf\u00e9"}));
    EXPECT_EQ(MenuPage::readLines(path), QStringList({"one", "", "Caf\u00e9"}));
}

} // namespace
