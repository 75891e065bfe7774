// The configuration and user preferences dialogs driven by keys and the mouse.
#include "ui/ConfigurationDialog.h"
#include "ui/UserPreferencesDialog.h"

#include "DialogTestSupport.h"
#include "FakeOperatorInput.h"
#include "connections/ConnectionFile.h"
#include "core/RecordingPrompter.h"
#include "ini/Profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace dialogtest;

namespace {

// Each test gets a fresh temporary program folder whose Connect.ini holds the one partner SIM,
// shown as "Simulator", and the pool SIMPOOL. The preferences and the connection file below both
// point at that folder.
class ConfigurationDialogTest : public ::testing::Test
{
protected:
    ConfigurationDialogTest()
    {
        QFile f(programDir + QStringLiteral("Connect.ini"));
        f.open(QIODevice::WriteOnly);
        f.write("[Partners.CORVA]\nSIM=Simulator\n[Pools.CORVA]\nSIMPOOL=|SIM\n");
    }
    QString item(const QString &file, const QString &section, const QString &key) const
    {
        // "<absent>" is returned for a missing key, so a test can tell a key never written from
        // one written empty.
        return zek::Profile::getItem(programDir + file, section, key).value_or(QStringLiteral("<absent>"));
    }
    void open()
    {
        // Built anew on each call, so the dialog shows the stored settings as they are at that
        // moment.
        dialog = std::make_unique<ConfigurationDialog>(prefs, connections, prompter, input);
        showActive(*dialog);
    }
    QTabWidget *tabs() const { return child<QTabWidget>(*dialog, "tabConfiguration"); }
    QLineEdit *field(const char *name) const { return child<QLineEdit>(*dialog, name); }
    // Puts the keyboard into a field and replaces its text by typing.
    void retype(const char *name, const QString &text)
    {
        // Typing key by key, rather than setting the text, lets the field's input checks act on
        // each keystroke; the timeout check relies on this.
        QLineEdit *edit = field(name);
        edit->setFocus();
        edit->selectAll();
        key(Qt::Key_Backspace);
        type(text);
    }

    QTemporaryDir dir;
    QString programDir = dir.path() + u'/';
    Preferences prefs{programDir};
    qcws::ConnectionFile connections{programDir + QStringLiteral("Connect.ini")};
    RecordingPrompter prompter;
    FakeOperatorInput input;
    std::unique_ptr<ConfigurationDialog> dialog;
};

TEST_F(ConfigurationDialogTest, TheTabKeyStaysOnTheTabShown)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("QuorCORVA Configuration"));
    // The dialog opens on its second tab and has no close box.
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    for (int tab = 0; tab < tabs()->count(); ++tab) {
        SCOPED_TRACE(tabs()->tabText(tab).toStdString());
        tabs()->setCurrentIndex(tab);
        tabs()->tabBar()->setFocus();
        int onTab = 0;
        // Forty presses cycle through each tab's controls. Focus must never reach a page other
        // than the one shown, and must reach the shown page at least once.
        for (int step = 0; step < 40; ++step) {
            key(Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            for (int other = 0; other < tabs()->count(); ++other) {
                if (other != tab) {
                    EXPECT_FALSE(tabs()->widget(other)->isAncestorOf(focus))
                        << focus->objectName().toStdString();
                }
            }
            if (tabs()->widget(tab)->isAncestorOf(focus))
                ++onTab;
        }
        EXPECT_GT(onTab, 0);
    }
}

TEST_F(ConfigurationDialogTest, OkWritesTheFieldsThatTheNextOpeningShows)
{
    open();
    // Tab "Connection" by its accelerator; the list holds "Do not auto-connect", the pool, the ID.
    alt('N');
    EXPECT_EQ(tabs()->currentIndex(), 3);
    auto *autoConnect = child<QComboBox>(*dialog, "cboAutoConnect");
    ASSERT_EQ(autoConnect->count(), 3);
    autoConnect->setFocus();
    // End picks the last entry, the partner ID. It is stored under its key SIM, not its shown name
    // "Simulator".
    key(Qt::Key_End);
    EXPECT_EQ(autoConnect->currentText(), QStringLiteral("Simulator"));
    retype("txtTimeout", QStringLiteral("4a5678"));
    // Of "4a5678" the field kept "456": the letter and every digit after the third were refused.
    EXPECT_EQ(field("txtTimeout")->text(), QStringLiteral("456"));
    retype("txtTimeout", QString());
    key(Qt::Key_Tab); // left empty: 0
    EXPECT_EQ(field("txtTimeout")->text(), QStringLiteral("0"));
    child<QCheckBox>(*dialog, "chkChainPools")->setFocus();
    // Space toggles the check box; ChainPools is later stored as 1.
    key(Qt::Key_Space);

    alt('R');
    child<QCheckBox>(*dialog, "chkLogging")->setFocus();
    key(Qt::Key_Space);
    // Turning logging on enables the log file field, which must be enabled before it can be
    // retyped.
    EXPECT_TRUE(field("txtLogFile")->isEnabled());
    retype("txtLogFile", programDir + QStringLiteral("trace.txt"));
    retype("txtCaption", QStringLiteral("Desk 7"));

    alt('F');
    // The browse button takes its folder from this queue.
    input.directories << programDir;
    QTest::mouseClick(child<QPushButton>(*dialog, "txtHelpHomeBrowse"), Qt::LeftButton);
    EXPECT_EQ(field("txtHelpHome")->text(), programDir);

    alt('W');
    retype("txtJavaEditor", QString());
    EXPECT_FALSE(child<QCheckBox>(*dialog, "chkJavaDebugger")->isEnabled());
    alt('O');
    // Alt+O is OK. The wait covers the dialog closing, and an empty prompt list means every field
    // passed its checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.prompts.isEmpty());

    EXPECT_EQ(item(QStringLiteral("Corva.ini"), QStringLiteral("QuorCORVA"), QStringLiteral("AutoConnect")),
              QStringLiteral("SIM"));
    // With an ID chosen, AutoToPool is 0; with "Do not auto-connect" in the next test it is 1.
    EXPECT_EQ(item(QStringLiteral("Corva.ini"), QStringLiteral("QuorCORVA"), QStringLiteral("AutoToPool")),
              QStringLiteral("0"));
    EXPECT_EQ(item(QStringLiteral("Corva.ini"), QStringLiteral("QuorCORVA"), QStringLiteral("Timeout")),
              QStringLiteral("0"));
    EXPECT_EQ(item(QStringLiteral("Corva.ini"), QStringLiteral("QuorCORVA"), QStringLiteral("ChainPools")),
              QStringLiteral("1"));
    EXPECT_EQ(item(QStringLiteral("Corva.ini"), QStringLiteral("QuorCORVA"), QStringLiteral("Caption")),
              QStringLiteral("Desk 7"));
    // The logging settings go to the Local section of Connect.ini, not to Corva.ini.
    EXPECT_EQ(item(QStringLiteral("Connect.ini"), QStringLiteral("Local"), QStringLiteral("Logging")),
              QStringLiteral("1"));
    EXPECT_EQ(item(QStringLiteral("Connect.ini"), QStringLiteral("Local"), QStringLiteral("LogFile")),
              programDir + QStringLiteral("trace.txt"));

    // A fresh program reads them back, and the dialog shows them again.
    Preferences fresh(programDir);
    // LoadPreferences reads back what OK wrote, so the second dialog fills itself from the files.
    fresh.LoadPreferences();
    ConfigurationDialog again(fresh, connections, prompter, input);
    EXPECT_EQ(child<QComboBox>(again, "cboAutoConnect")->currentText(), QStringLiteral("Simulator"));
    EXPECT_EQ(child<QLineEdit>(again, "txtCaption")->text(), QStringLiteral("Desk 7"));
    EXPECT_EQ(child<QLineEdit>(again, "txtTimeout")->text(), QStringLiteral("0"));
    EXPECT_TRUE(child<QCheckBox>(again, "chkLogging")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(again, "chkChainPools")->isChecked());
}

TEST_F(ConfigurationDialogTest, AnInvalidHelpPathKeepsTheDialogOpen)
{
    open();
    alt('F');
    retype("txtHelpHome", programDir + QStringLiteral("missing/"));
    // An invalid help folder brings one Error prompt and keeps the dialog open. Nothing is
    // written, so Corva.ini is not even created.
    QTest::mouseClick(child<QPushButton>(*dialog, "cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts.first().text,
              QStringLiteral("Invalid pathname specified for location of help files"));
    EXPECT_EQ(prompter.prompts.first().title, QStringLiteral("Error"));
    EXPECT_FALSE(QFile::exists(programDir + QStringLiteral("Corva.ini")));
    // "Do not auto-connect" is stored as "NONE" once the path is right.
    field("txtHelpHome")->clear();
    // An empty help path passes and is stored as the program folder itself.
    QTest::mouseClick(child<QPushButton>(*dialog, "cmdOK"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(item(QStringLiteral("Corva.ini"), QStringLiteral("QuorCORVA"), QStringLiteral("AutoConnect")),
              QStringLiteral("NONE"));
    EXPECT_EQ(item(QStringLiteral("Corva.ini"), QStringLiteral("QuorCORVA"), QStringLiteral("AutoToPool")),
              QStringLiteral("1"));
    EXPECT_EQ(item(QStringLiteral("Corva.ini"), QStringLiteral("QuorCORVA"), QStringLiteral("HelpHome")),
              programDir);
}

TEST_F(ConfigurationDialogTest, ConnectionSetupOpensFromItsButtonOnAWritableFile)
{
    open();
    alt('S');
    // The setup dialog is found by its object name once it appears, and is driven while it is
    // shown.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dialog->findChild<QDialog *>(QStringLiteral("frmConnectSetup")); }));
    auto *setup = dialog->findChild<QDialog *>(QStringLiteral("frmConnectSetup"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return setup->isVisible(); }));
    // The new-ID button asks for a name, which this queue answers with SECOND.
    input.texts << QStringLiteral("SECOND");
    click(*setup, "cmdNewId");
    click(*setup, "cmdOK");
    // The auto-connect list takes the new ID.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QComboBox>(*dialog, "cboAutoConnect")->count() == 4; }));

    // With Connect.ini read-only, the button shows one critical prompt instead of the setup.
    QFile::setPermissions(programDir + QStringLiteral("Connect.ini"), QFile::ReadOwner);
    click(*dialog, "cmdConnectionSetup");
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts.first().text, QStringLiteral("Connect.ini file not writeable."));
    EXPECT_EQ(prompter.prompts.first().icon, Prompter::Icon::Critical);
}

TEST_F(ConfigurationDialogTest, TheUserPreferencesCloseBoxSavesLikeOk)
{
    // Uses the fixture's prefs, so the second dialog below sees what this one saved.
    UserPreferencesDialog preferences(prefs);
    showActive(preferences);
    EXPECT_EQ(preferences.windowTitle(), QStringLiteral("Professional User Preferences"));
    auto *toolbar = child<QCheckBox>(preferences, "chkToolbar");
    auto *warning = child<QCheckBox>(preferences, "chkExitWarning");
    EXPECT_TRUE(toolbar->isChecked());
    std::optional<ViewingChanges> told;
    QObject::connect(&preferences, &UserPreferencesDialog::saved, [&](const ViewingChanges &c) { told = c; });
    toolbar->setFocus();
    key(Qt::Key_Space);
    warning->setFocus();
    key(Qt::Key_Space);
    // Closing the window saves like OK: both toggles are written and the change is reported
    // through saved.
    preferences.close();
    ASSERT_TRUE(told.has_value());
    // hideToolbar matches the stored ToolBarVisible of 0.
    EXPECT_TRUE(told->hideToolbar);
    EXPECT_EQ(
        item(QStringLiteral("Corva.ini"), QStringLiteral("CORVASizing"), QStringLiteral("ToolBarVisible")),
        QStringLiteral("0"));
    EXPECT_EQ(
        item(QStringLiteral("Corva.ini"), QStringLiteral("CORVASizing"), QStringLiteral("ShowExitWarning")),
        QStringLiteral("1"));

    // Escape is Cancel: nothing is saved.
    UserPreferencesDialog second(prefs);
    showActive(second);
    // The second dialog opens from the saved state with the toolbar unchecked. Its toggle is
    // dropped by Escape, so the stored 0 stays.
    EXPECT_FALSE(child<QCheckBox>(second, "chkToolbar")->isChecked());
    child<QCheckBox>(second, "chkToolbar")->setFocus();
    key(Qt::Key_Space);
    key(Qt::Key_Escape);
    EXPECT_FALSE(second.isVisible());
    EXPECT_EQ(
        item(QStringLiteral("Corva.ini"), QStringLiteral("CORVASizing"), QStringLiteral("ToolBarVisible")),
        QStringLiteral("0"));
}

} // namespace
