/*
 * Checks ServerDefinitions::ShowServerDefinitions, which turns a server text into a list of Steps.
 * A Step either closes a report applet, sets a menu file found in the menu folders, reports a
 * missing menu, or raises the session's toolbar set. The fixture supplies a lookup of session
 * values from a map plus two search folders, each holding one menu file.
 */
#include "menus/ServerDefinitions.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <ostream>

#include <gtest/gtest.h>

// Lets gtest print Steps in failure messages; like the other PrintTo, it stays outside the
// anonymous namespace for argument-dependent lookup.
void PrintTo(const ServerDefinitions::Step &s, std::ostream *os)
{
    *os << (s.kind == ServerDefinitions::Step::Kind::CloseApplet ? "close " : "gui ")
        << s.target.toStdString() << " [" << s.data.toStdString() << "]";
}

namespace {

using Step = ServerDefinitions::Step;
using K = Step::Kind;

class ServerDefinitionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // WORK.PTP goes into the first search folder and CVAMENU.PTP into the second, so lookups
        // must search both folders.
        ASSERT_TRUE(menus.isValid() && program.isValid());
        touch(menus.filePath(QStringLiteral("WORK.PTP")));
        touch(program.filePath(QStringLiteral("CVAMENU.PTP")));
    }
    static void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("|Caption|Name\n");
    }
    ServerDefinitions definitions() const
    {
        // The lambda captures this, so each call to definitions() sees changes a test makes to
        // values. QMap::value returns an empty string for names not in the map.
        return ServerDefinitions([this](const QString &name) { return values.value(name); },
                                 {menus.path(), program.path()});
    }

    QTemporaryDir menus;
    QTemporaryDir program;
    QMap<QString, QString> values;
};

TEST_F(ServerDefinitionsTest, AppliesEachKindOfText)
{
    const QString work = QDir(menus.path()).filePath(QStringLiteral("WORK.PTP"));
    const QString cva = QDir(program.path()).filePath(QStringLiteral("CVAMENU.PTP"));
    struct Case
    {
        const char *text;
        QList<Step> steps;
    };
    // ":ALL" closes both report applets with empty data, while any other suffix closes only QCGQUA
    // and passes the suffix on. A MENUFILE name is trimmed, matched without regard to case, and
    // may follow other text. A name that is absent or holds path parts gives UPDATESTATUS. A blank
    // name, lower-case "change" and unknown text give no steps.
    const Case cases[] = {
        {"GQUAWINDOWEND:ALL",
         {{K::CloseApplet, "QCGQUA.CORVAAPPLET", ""}, {K::CloseApplet, "QCPLIST.CORVAAPPLET", ""}}},
        {"GQUAWINDOWEND:POP", {{K::CloseApplet, "QCGQUA.CORVAAPPLET", "POP"}}},
        {"MENUFILE:WORK.PTP", {{K::GuiCommand, "SETMENU", work}}},
        {"MENUFILE:work.ptp", {{K::GuiCommand, "SETMENU", work}}},
        {"MENUFILE:CVAMENU.PTP", {{K::GuiCommand, "SETMENU", cva}}},
        {"xx MENUFILE:  WORK.PTP  ", {{K::GuiCommand, "SETMENU", work}}},
        {"MENUFILE:NONE.PTP", {{K::GuiCommand, "UPDATESTATUS", "Menu not found:NONE.PTP"}}},
        {"MENUFILE:../etc/passwd", {{K::GuiCommand, "UPDATESTATUS", "Menu not found:../etc/passwd"}}},
        {"MENUFILE:/etc/passwd", {{K::GuiCommand, "UPDATESTATUS", "Menu not found:/etc/passwd"}}},
        {"MENUFILE:   ", {}},
        {"change", {}},
        {"OTHER", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(definitions().ShowServerDefinitions(QString::fromUtf8(c.text)), c.steps);
    }
    // A full path inside a menu folder is read as it is.
    EXPECT_EQ(definitions().ShowServerDefinitions(QStringLiteral("MENUFILE:") + work),
              QList<Step>({{K::GuiCommand, "SETMENU", work}}));
}

TEST_F(ServerDefinitionsTest, ChangeRaisesTheSessionsToolbarSet)
{
    // The DEL character wraps and separates the toolbar name, the toolbar text and the buttons
    // value in the SETGUI data.
    const QChar d(0x7f);
    values = {{"TOOLBARNAME", "TOOLB1"}, {"TOOLBAR", "~^TOOLPIC^APPR^A^APPR"}, {"BUTTONS", "BTN1"}};
    EXPECT_EQ(
        definitions().ShowServerDefinitions(QStringLiteral("CHANGE")),
        QList<Step>({{K::GuiCommand, "SETGUI",
                      QString(d + QStringLiteral("TOOLB1") + d + QStringLiteral("~^TOOLPIC^APPR^A^APPR") + d +
                              QStringLiteral("BTN1") + d)}}));

    // The report window's end button is cut off, and the report windows close.
    values[QStringLiteral("TOOLBAR")] =
        QStringLiteral("~^TOOLPIC^APPR^A^APPR~^TOOLBUT^GQUAWINDOWENDALL^^||||~^TOOLSEP");
    const auto cut = definitions().ShowServerDefinitions(QStringLiteral("CHANGE"));
    ASSERT_EQ(cut.size(), 3);
    EXPECT_EQ(cut[0], (Step{K::CloseApplet, "QCGQUA.CORVAAPPLET", ""}));
    EXPECT_EQ(cut[1], (Step{K::CloseApplet, "QCPLIST.CORVAAPPLET", ""}));
    EXPECT_EQ(cut[2].data, QString(d + QStringLiteral("TOOLB1") + d +
                                   QStringLiteral("~^TOOLPIC^APPR^A^APPR") + d + QStringLiteral("BTN1") + d));

    // Only for toolbar names beginning "TOOLB".
    values[QStringLiteral("TOOLBARNAME")] = QStringLiteral("OTHER");
    // With a name not starting "TOOLB", nothing is cut and no close steps are added, leaving the
    // single SETGUI step.
    EXPECT_EQ(definitions().ShowServerDefinitions(QStringLiteral("CHANGE")).size(), 1);

    // No name: the toolbars are cleared.
    values[QStringLiteral("TOOLBARNAME")] = QStringLiteral("  ");
    // A blank toolbar name sends SETGUI with empty data instead of the DEL-joined values.
    EXPECT_EQ(definitions().ShowServerDefinitions(QStringLiteral("CHANGE")),
              QList<Step>({{K::GuiCommand, "SETGUI", ""}}));
}

} // namespace
