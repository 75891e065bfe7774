/*
 * Tests the key map editor against a Kbrdcva.ini in a temporary directory. SetUp writes a comment
 * line and three entries to the file, then loads the preferences from that directory and builds
 * the frame and the editor on those preferences. The tests pick a key by number, edit the kind and
 * command combo boxes inside each shift group box, and then check the file's exact bytes, the
 * frame's key map and the prompts recorded. The `combos` helpers find those boxes by group box
 * name.
 */
#include "ui/frmKeyReMap.h"

#include "../support/IdleFrameHost.h"
#include "config/Preferences.h"
#include "core/AppState.h"
#include "core/RecordingPrompter.h"
#include "mainwindow/frmMDIFrame.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class frmKeyReMapTest : public ::testing::Test, public IdleFrameHost
{
protected:
    // The file is written before the preferences and the frame are built, because
    // TheKeyListShowsTheActiveMap expects the frame's map to already hold these three entries. The
    // first line is a comment, and OkSaves checks that it survives a save untouched.
    void SetUp() override
    {
        write(
            "; operators' keys\n[professional keys]\nF6=NEXT\nF5=PAGF\nF5,SHIFT=HELP:PROHELP.CHM?keys.htm\n");
        prefs.LoadPreferences();
        frame = std::make_unique<frmMDIFrame>(app, prefs, prompter, *this);
        editor = std::make_unique<frmKeyReMap>(*frame, prefs, prompter);
    }
    void write(const QByteArray &text)
    {
        QFile f(mapFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QByteArray read() const
    {
        QFile f(mapFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The kind and command boxes of a shift frame.
    QComboBox *kind(const char *frameName) { return combos(frameName).value(0); }
    QComboBox *command(const char *frameName) { return combos(frameName).value(1); }
    // A missing group box gives an empty list, so `value(0)` and `value(1)` return null instead of
    // indexing out of range. `kind` and `command` rely on the kind box being the first child combo
    // box and the command box the second.
    QList<QComboBox *> combos(const char *frameName)
    {
        auto *box = editor->findChild<QGroupBox *>(QLatin1String(frameName));
        return box ? box->findChildren<QComboBox *>() : QList<QComboBox *>();
    }

    QTemporaryDir dir;
    QString mapFile = dir.filePath(QStringLiteral("Kbrdcva.ini"));
    AppState app;
    Preferences prefs{dir.path() + u'/'};
    RecordingPrompter prompter;
    std::unique_ptr<frmMDIFrame> frame;
    std::unique_ptr<frmKeyReMap> editor;
};

TEST_F(frmKeyReMapTest, AChosenKeyShowsItsEntriesByKind)
{
    // The unprefixed F5 entry shows as kind Quor. The `HELP:` entry shows kind Help with the
    // prefix stripped from its command. Control has no entry and so an empty command.
    editor->chooseKey(116);
    EXPECT_EQ(editor->findChild<QLabel *>(QStringLiteral("lblKey"))->text(), QStringLiteral("F5"));
    EXPECT_EQ(kind("fraUnshifted")->currentText(), QStringLiteral("Quor"));
    EXPECT_EQ(command("fraUnshifted")->currentText(), QStringLiteral("PAGF"));
    EXPECT_EQ(kind("fraShifted")->currentText(), QStringLiteral("Help"));
    EXPECT_EQ(command("fraShifted")->currentText(), QStringLiteral("PROHELP.CHM?keys.htm"));
    EXPECT_EQ(command("fraControl")->currentText(), QString());
    EXPECT_FALSE(editor->findChild<QGroupBox *>(QStringLiteral("fraALT"))->isEnabled());
    EXPECT_TRUE(editor->findChild<QGroupBox *>(QStringLiteral("fraControl"))->isEnabled());
}

TEST_F(frmKeyReMapTest, OkSavesTheChangesAndTheFrameUsesThem)
{
    editor->chooseKey(117);
    // The F6 edits are kept while F5 is chosen next. Undo only reverts the current key's unsaved
    // change, so F5 is back to PAGF and the F6 changes still reach the file.
    command("fraUnshifted")->setEditText(QString()); // cleared: written empty
    kind("fraControl")->setCurrentIndex(2);          // Menu
    command("fraControl")->setEditText(QStringLiteral("File|Exit"));
    editor->chooseKey(116);
    command("fraUnshifted")->setEditText(QStringLiteral("SAVE"));
    editor->undoKeyChange();
    EXPECT_EQ(command("fraUnshifted")->currentText(), QStringLiteral("PAGF"));
    editor->acceptChanges();

    // A key the operator opened is stored with its kind's prefix.
    EXPECT_EQ(read().toStdString(),
              std::string("; operators' keys\n[professional keys]\nF6=\nF5=QUOR:PAGF\n"
                          "F5,SHIFT=HELP:PROHELP.CHM?keys.htm\nF6,CONTROL=MENU:File|Exit\n"));
    // The frame answers with the saved Control entry right after acceptChanges, with no reload by
    // the test.
    EXPECT_EQ(frame->keyMap().MapKeyToCommand(117, 2), QStringLiteral("MENU:File|Exit"));
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

TEST_F(frmKeyReMapTest, AMapThatCannotBeWrittenIsSaidSo)
{
    // The preference and the program directory name the same read-only file.
    QFile(mapFile).setPermissions(QFileDevice::ReadOwner);
    // The file is read-only for its owner, so acceptChanges cannot write it. The test expects
    // exactly one Warning prompt and no other message.
    editor->chooseKey(117);
    command("fraUnshifted")->setEditText(QStringLiteral("BACK"));
    editor->acceptChanges();
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.prompts.at(0).text, QStringLiteral("Keyboard Map not written"));
    EXPECT_EQ(prompter.prompts.at(0).title, QStringLiteral("Warning"));
    EXPECT_EQ(prompter.prompts.at(0).icon, Prompter::Icon::Warning);
}

TEST_F(frmKeyReMapTest, TheKeyListShowsTheActiveMap)
{
    // The list is built on the frame's active map. It has one row per entry in the seeded file
    // (three), and the comment line makes no row.
    frmKeyList list(frame->keyMap());
    auto *table = list.findChild<QTableWidget *>(QStringLiteral("lstKeys"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("F5"));
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("SHIFT"));
    EXPECT_EQ(table->item(2, 2)->text(), QStringLiteral("NEXT"));
}

} // namespace
