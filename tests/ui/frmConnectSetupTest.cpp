// The connection setup dialog driven by keys and the mouse as an operator uses it.
#include "ui/frmConnectSetup.h"

#include "DialogTestSupport.h"
#include "FakeOperatorInput.h"
#include "connections/SetupMessages.h"
#include "core/RecordingPrompter.h"
#include "ini/Profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

using namespace dialogtest;

namespace {

// Each test gets a fresh temporary program directory holding Connect.ini. A test seeds the file
// with `write`, builds the dialog with `open`, and then checks what the dialog put on disk through
// `item` and `read`.
class frmConnectSetupTest : public ::testing::Test
{
protected:
    // Must run before `open()`, because the dialog reads the file only in `load()`. The ASSERT
    // returns only from this helper, not from the test.
    void write(const QByteArray &text)
    {
        QFile f(file.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Gives an empty array when the file cannot be opened, for example when it was never written.
    // CancelAfterSeveralEdits compares these bytes exactly.
    QByteArray read() const
    {
        QFile f(file.path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // "<absent>" tells a missing key apart from a key stored with an empty value.
    QString item(const QString &section, const QString &key) const
    {
        return zek::Profile::getItem(file.path(), section, key).value_or(QStringLiteral("<absent>"));
    }
    // The window is made active because `key` and `type` send to the active window, so that
    // accelerators and default buttons take part.
    void open()
    {
        dialog = std::make_unique<frmConnectSetup>(file, programDir, prompter, input);
        dialog->load();
        showActive(*dialog);
    }
    QListWidget *list() const { return child<QListWidget>(*dialog, "lstConnections"); }

    QTemporaryDir dir;
    // Members initialise in declaration order, so `dir` must come before `programDir` and `file`.
    // The trailing slash lets file names be appended directly.
    QString programDir = dir.path() + u'/';
    qcws::ConnectionFile file{programDir + QStringLiteral("Connect.ini")};
    RecordingPrompter prompter;
    FakeOperatorInput input;
    std::unique_ptr<frmConnectSetup> dialog;
};

TEST_F(frmConnectSetupTest, ANewConnectionIsMadeWithTheKeyboardAlone)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("QuorCORVA Server Connection Setup "));
    EXPECT_EQ(child<QLabel>(*dialog, "lblConnectFile")->text(), file.path());
    EXPECT_FALSE(child<QLineEdit>(*dialog, "txtName")->isEnabled());
    // From the list, Tab reaches New ID; Space presses it.
    EXPECT_EQ(QApplication::focusWidget(), list());
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cmdNewId"));
    // The answer is queued before Space, because the dialog asks for the ID while handling that
    // key press.
    input.texts << QStringLiteral("SIM");
    key(Qt::Key_Space);
    ASSERT_EQ(input.asked, QStringList({"Enter new connection ID name below:"}));
    EXPECT_EQ(list()->currentItem()->text(), QStringLiteral("SIM"));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("txtName"));
    key(Qt::Key_Tab);
    type(QStringLiteral("Host simulator"));
    key(Qt::Key_Tab);
    type(QStringLiteral("127.0.0.1"));
    key(Qt::Key_Tab);
    // The port field drops the non-digit, so the keys "4x710" leave 4710.
    type(QStringLiteral("4x710")); // the letter is not taken
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtPort")->text(), QStringLiteral("4710"));
    key(Qt::Key_Tab); // the weight field is hidden with the pools: the box comes next
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("chkEncryption"));
    // OK by its accelerator, with no field left by a focus change.
    alt('O');
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(item(QStringLiteral("Partners.CORVA"), QStringLiteral("SIM")),
              QStringLiteral("Host simulator"));
    EXPECT_EQ(item(QStringLiteral("Partner.CORVA.SIM"), QStringLiteral("Node")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(item(QStringLiteral("Partner.CORVA.SIM"), QStringLiteral("Port")), QStringLiteral("4710"));
    // A new ID gets no Weight key while the pools are hidden. Node and Port are still written.
    EXPECT_EQ(item(QStringLiteral("Partner.CORVA.SIM"), QStringLiteral("Weight")),
              QStringLiteral("<absent>"));
    // The Local section is written with HostName LOCAL even though nothing was typed for it.
    EXPECT_EQ(item(QStringLiteral("Local"), QStringLiteral("HostName")), QStringLiteral("LOCAL"));
    // Saving a new file is expected to make no Conbckup.ini and to show no message.
    EXPECT_FALSE(QFile::exists(programDir + QStringLiteral("Conbckup.ini")));
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

TEST_F(frmConnectSetupTest, APortTypedAs70000EndsAs7000AfterTheMessage)
{
    write("[Partners.CORVA]\nSIM=Simulator\n[Partner.CORVA.SIM]\nPort=1\n");
    open();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualItemRect(list()->item(0)).center());
    auto *port = child<QLineEdit>(*dialog, "txtPort");
    EXPECT_EQ(port->text(), QStringLiteral("1"));
    // The double click and selectAll make the typed digits replace the "1". Making the dialog
    // active again keeps `type` aimed at it after the mouse clicks.
    QTest::mouseDClick(port, Qt::LeftButton);
    port->selectAll();
    QApplication::setActiveWindow(dialog.get());
    // The digits arrive one at a time. "7000" is still within 65535, but the fifth 0 would make
    // 70000, so that key is refused with one message and the field keeps 7000.
    type(QStringLiteral("70000"));
    EXPECT_EQ(port->text(), QStringLiteral("7000"));
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts.first().text,
              QStringLiteral("Port numbers are not allowed to be greater than 65,535"));
    EXPECT_EQ(prompter.prompts.first().title, QStringLiteral("Port Number Limitation"));
    // Leaving the field with Tab is what writes 7000 to the file.
    key(Qt::Key_Tab);
    EXPECT_EQ(item(QStringLiteral("Partner.CORVA.SIM"), QStringLiteral("Port")), QStringLiteral("7000"));
}

TEST_F(frmConnectSetupTest, CancelAfterSeveralEditsLeavesTheFileAsItWas)
{
    // The seed has two IDs, a node for A and a pool P holding A and B. This gives Delete, Up and
    // the pools something to change.
    write("[Partners.CORVA]\nA=First\nB=Second\n[Partner.CORVA.A]\nNode=a\n[Pools.CORVA]\nP=|A|B\n");
    const QByteArray before = read();
    open();
    input.texts << QStringLiteral("C");
    click(*dialog, "cmdNewId");
    key(Qt::Key_Tab);
    type(QStringLiteral("Third"));
    key(Qt::Key_Tab); // written as the field is left
    // Edits reach the file as soon as a field is left. Cancel therefore has to put back the bytes
    // read before the dialog opened, not just skip a save.
    EXPECT_EQ(item(QStringLiteral("Partners.CORVA"), QStringLiteral("C")), QStringLiteral("Third"));
    list()->setCurrentRow(0);
    // Deleting row 0 (A) out of A, B and C leaves B and C.
    click(*dialog, "cmdDeleteId");
    EXPECT_EQ(list()->count(), 2);
    click(*dialog, "cmdUp");
    click(*dialog, "cmdCancel");
    EXPECT_EQ(read(), before);
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

TEST_F(frmConnectSetupTest, PoolsAreMadeAndFilledWithTheButtonsAndDoubleClicks)
{
    write("[Partners.CORVA]\nA=First\nB=Second\n[Pools.CORVA]\nMAIN=|A\n");
    open();
    auto *pools = child<QPushButton>(*dialog, "cmdPools");
    auto *weight = child<QLineEdit>(*dialog, "txtWeight");
    EXPECT_FALSE(dialog->poolsShown());
    EXPECT_FALSE(weight->isVisible());
    QTest::mouseClick(pools, Qt::LeftButton);
    EXPECT_TRUE(dialog->poolsShown());
    EXPECT_TRUE(weight->isVisible());
    EXPECT_EQ(pools->text(), QStringLiteral("<-- Hide Pools"));

    // Two answers are queued for two clicks. The first, "main", clashes with the existing MAIN
    // ignoring case, so it is refused with a message. The second click takes SECOND and selects
    // it.
    input.texts << QStringLiteral("main") << QStringLiteral("SECOND");
    click(*dialog, "cmdAddPool");
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts.first().text, QStringLiteral("Halvorn names must be unique"));
    click(*dialog, "cmdAddPool");
    EXPECT_EQ(child<QComboBox>(*dialog, "cboPools")->currentText(), QStringLiteral("SECOND"));

    auto *members = child<QListWidget>(*dialog, "lstPool");
    // Row 1 is B, added with Include. A double click on row 0 then adds A. Members are stored in
    // the order they were added, each behind a bar: "|B|A".
    list()->setCurrentRow(1);
    click(*dialog, "cmdInclude");
    const QRect first = list()->visualItemRect(list()->item(0));
    doubleClick(list()->viewport(), first.center());
    ASSERT_EQ(members->count(), 2);
    EXPECT_EQ(item(QStringLiteral("Pools.CORVA"), QStringLiteral("SECOND")), QStringLiteral("|B|A"));
    // A double click on the pool's first member, B, removes it and leaves "|A".
    doubleClick(members->viewport(), members->visualItemRect(members->item(0)).center());
    EXPECT_EQ(item(QStringLiteral("Pools.CORVA"), QStringLiteral("SECOND")), QStringLiteral("|A"));

    auto *poolName = child<QLineEdit>(*dialog, "txtPoolName");
    poolName->setFocus();
    poolName->selectAll();
    // Renaming SECOND to MAIN is refused when the field is left, and the name goes back to SECOND.
    type(QStringLiteral("MAIN"));
    key(Qt::Key_Tab);
    EXPECT_EQ(prompter.prompts.last().text, QStringLiteral("Pool names must be unique"));
    EXPECT_EQ(poolName->text(), QStringLiteral("SECOND"));

    QTest::mouseClick(pools, Qt::LeftButton);
    EXPECT_FALSE(dialog->poolsShown());
    EXPECT_EQ(pools->text(), QStringLiteral("Pool Creation -->"));
}

TEST_F(frmConnectSetupTest, AFileWithTwoIdsOfOneNameLeavesOnlyCancel)
{
    // The IDs A and a count as one name ignoring case. The dialog reports the error on load and
    // disables everything but Cancel, which becomes the default button.
    write("[Partners.CORVA]\nA=First\na=Again\n");
    open();
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts.first().title, QStringLiteral("Connection Setup Error"));
    for (const char *name : {"cmdOK", "cmdNewId", "cmdPools", "cmdUp", "cmdDeleteId", "cmdBrowse"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(child<QPushButton>(*dialog, name)->isEnabled());
    }
    auto *cancel = child<QPushButton>(*dialog, "cmdCancel");
    EXPECT_TRUE(cancel->isDefault());
    // Return goes to the default button, so the dialog closes rejected.
    key(Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(frmConnectSetupTest, TheMobileLibraryIsBrowsedAndKeptByItsFileName)
{
    write("[Partners.CORVA]\nA=First\n");
    open();
    list()->setCurrentRow(0);
    auto *mobile = child<QCheckBox>(*dialog, "chkMobile");
    auto *library = child<QLineEdit>(*dialog, "txtMobileDll");
    EXPECT_FALSE(library->isEnabled());
    // Ticking the box enables the library field. Browse stores only the file name of the chosen
    // path, both in the field and in MobileDll. Unticking clears the field and removes the key.
    QTest::mouseClick(mobile, Qt::LeftButton);
    EXPECT_TRUE(library->isEnabled());
    input.files << QStringLiteral("/opt/mobile/libmobile.so");
    click(*dialog, "cmdBrowse");
    EXPECT_EQ(library->text(), QStringLiteral("libmobile.so"));
    EXPECT_EQ(item(QStringLiteral("Partner.CORVA.A"), QStringLiteral("MobileDll")),
              QStringLiteral("libmobile.so"));
    QTest::mouseClick(mobile, Qt::LeftButton);
    EXPECT_TRUE(library->text().isEmpty());
    EXPECT_EQ(item(QStringLiteral("Partner.CORVA.A"), QStringLiteral("MobileDll")),
              QStringLiteral("<absent>"));
}

TEST_F(frmConnectSetupTest, IdsDraggedOntoThePoolJoinItOnce)
{
    write("[Partners.CORVA]\nA=First\nB=Second\n[Pools.CORVA]\nMAIN=|A\n");
    open();
    click(*dialog, "cmdPools");
    auto *members = child<QListWidget>(*dialog, "lstPool");
    // The two cases run in order on one dialog. The second drops A, which is already in MAIN,
    // after the first has added B, so both expect "|A|B" and two members.
    const struct
    {
        const char *name;
        int row;
        QString stored;
    } drags[] = {
        {"an ID not in the pool", 1, "|A|B"},
        {"an ID in the pool already", 0, "|A|B"},
    };
    for (const auto &d : drags) {
        SCOPED_TRACE(d.name);
        // What the connection list gives a drag of its item, dropped where the pool's list shows.
        std::unique_ptr<QMimeData> data(list()->model()->mimeData({list()->model()->index(d.row, 0)}));
        ASSERT_NE(data, nullptr);
        const QPointF at = members->viewport()->rect().center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(members->viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(members->viewport(), &drop);
        EXPECT_EQ(item(QStringLiteral("Pools.CORVA"), QStringLiteral("MAIN")), d.stored);
        ASSERT_EQ(members->count(), 2);
        EXPECT_EQ(members->item(1)->text(), QStringLiteral("B"));
    }
    // Text from another program is not taken.
    QMimeData text;
    // A plain-text drag is refused at drag enter, even though its text names an ID that exists.
    text.setText(QStringLiteral("B"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(members->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(frmConnectSetupTest, F10OnTheUpButtonShowsTheOrderPositionsAndRefreshRefillsThem)
{
    write("[Partners.CORVA]\nA=First\nB=Second\n");
    open();
    auto *positions = child<QListWidget>(*dialog, "lstPositions");
    EXPECT_FALSE(positions->isVisible());
    list()->setCurrentRow(0);
    auto *up = child<QPushButton>(*dialog, "cmdUp");
    up->setFocus();
    // F10 with focus on the Up button shows the position list. Each line is the position number,
    // two spaces, then the ID.
    key(Qt::Key_F10);
    ASSERT_TRUE(positions->isVisible());
    const auto shown = [&] {
        QStringList lines;
        for (int i = 0; i < positions->count(); ++i)
            lines << positions->item(i)->text();
        return lines;
    };
    EXPECT_EQ(shown(), QStringList({"1  A", "2  B"}));
    key(Qt::Key_Space); // the up button, still with the focus: A wraps to the bottom
    EXPECT_EQ(list()->item(0)->text(), QStringLiteral("B"));
    // The positions still show the old order after the move. Only Refresh refills them, giving B
    // first and then A.
    EXPECT_EQ(shown(), QStringList({"1  A", "2  B"}));
    click(*dialog, "cmdRefresh");
    EXPECT_EQ(shown(), QStringList({"1  B", "2  A"}));
}

} // namespace
