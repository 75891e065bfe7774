/*
 * Exercises KeyMap, which reads the "[professional keys]" section of an INI-style file into
 * commands looked up by key code and shift state, and KeyCommand, which splits a command into a
 * kind and text. The fixture writes one file in a temporary directory with write() and reads it
 * back with read(). Tests load with LoadKeyMap and query with MapKeyToCommand, or edit through
 * copyActiveToEdit, setEdited and undoKey before SaveKeyMap. Loading adds to the active map, and a
 * missing file or an empty section leaves the built-in defaults.
 */
#include "keys/KeyMap.h"

#include "ini/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Key codes used by several tests, matching the F-key codes VirtualKeys produces (F1 is 112).
constexpr int F5 = 116, F6 = 117, F2 = 113;

class KeyMapTest : public ::testing::Test
{
protected:
    // Truncates and rewrites the one fixture file on each call, so a second write replaces the
    // first; it returns the path so the call can be passed straight to LoadKeyMap.
    QString write(const QByteArray &bytes)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QByteArray read() const
    {
        QFile f(path);
        // A missing or unreadable file reads as an empty array instead of failing the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Declared after dir because members are built in declaration order, and this initialiser
    // needs dir's path.
    QString path = dir.filePath(QStringLiteral("Kbrdcva.ini"));
    KeyMap map;
};

TEST_F(KeyMapTest, EntriesOfTheFileMapTheirKeyAndShiftState)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        int key;
        int shift;
        QString command;
    };
    // Shift states are SHIFT 1, CONTROL 2 and ALT 4, and modifier words must match exactly. A
    // lookup whose key code or shift state lies outside the table, or that names a state with no
    // entry (Q with shift 1), gives an empty command. Everything after the first "=" is the
    // command.
    const Case cases[] = {
        {"plain function key", "[professional keys]\nF5=PAGF\n", F5, 0, "PAGF"},
        {"CONTROL modifier", "[professional keys]\nF5,CONTROL=PAGB\n", F5, 2, "PAGB"},
        {"modifier words are exact: Control is none", "[professional keys]\nF5,Control=PAGB\n", F5, 0,
         "PAGB"},
        {"SHIFT and ALT", "[professional keys]\nF6,SHIFT=S\nF6,ALT=A\n", F6, 4, "A"},
        {"section name without regard to case", "[Professional Keys]\nF6=NEXT\n", F6, 0, "NEXT"},
        {"= key released looks up EQUAL", "[professional keys]\nEQUAL=EQ\n", 187, 0, "EQ"},
        {"; key", "[professional keys]\nCOMMAR=CM\n", 188, 0, "CM"},
        {"keypad digit", "[professional keys]\nN7=K7\n", 103, 0, "K7"},
        {"keypad Enter", "[professional keys]\nENTER=ENTR\n", 108, 0, "ENTR"},
        {"Enter", "[professional keys]\nCR=ENTR\n", 13, 0, "ENTR"},
        {"letter", "[professional keys]\nQ=QUEU\n", 81, 1, ""},
        {"a value after the first =", "[professional keys]\nF5=IAUD|[ItemID]=x\n", F5, 0, "IAUD|[ItemID]=x"},
        {"Ctrl+C stays the editor's", "[professional keys]\nC,CONTROL=X\n", 67, 2, ""},
        {"Backspace is never mapped, though its slot holds ]", "[professional keys]\n]=BR\n", 8, 0, ""},
        {"] released", "[professional keys]\n]=BR\n", 221, 0, "BR"},
        {"a shift state out of range", "[professional keys]\nF5=PAGF\n", F5, 9, ""},
        {"a key code above the table", "[professional keys]\nF5=PAGF\n", 300, 0, ""},
        // Not UTF-8: read as Windows-1252.
        {"Windows-1252 file", "[professional keys]\nF5=MSG|M\xfcller\n", F5, 0,
         QStringLiteral("MSG|M\u00fcller")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyMap m;
        // Each case needs a new KeyMap, because loading adds to what is already there.
        m.LoadKeyMap(write(c.file));
        EXPECT_EQ(m.MapKeyToCommand(c.key, c.shift), c.command);
    }
}

TEST_F(KeyMapTest, BadEntriesAreSkippedAndTheRestLoads)
{
    struct Case
    {
        const char *name;
        QByteArray entry;
        int key;
        int shift;
    };
    // Each bad entry beside a good one; the good one always loads.
    const Case cases[] = {
        {"unknown key name would make plain C, V and X send it", "PGUP=NEXT", 67, 0},
        {"unknown key name, lower case", "f6=NEXT", F6, 0},
        {"binary bytes in the name",
         QByteArray("F\x01"
                    "6=NEXT",
                    8),
         F6, 0},
        {"control character in the command", QByteArray("F6=NE\x00XT", 8), F6, 0},
        {"field separator in the command", "F6=NE\xc2\x81XT", F6, 0},
        {"duplicate key: the first counts", "F2=FIRST\nF2=SECOND", F2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyMap m;
        // The good F7 entry comes first, so the check below shows that a bad line after it does
        // not stop the section from loading.
        m.LoadKeyMap(write("[professional keys]\nF7=BACK\n" + c.entry + "\n"));
        EXPECT_EQ(m.MapKeyToCommand(118, 0), QStringLiteral("BACK"));
        const QString got = m.MapKeyToCommand(c.key, c.shift);
        // The duplicate row is the only case whose key should still map, and it maps to its first
        // value.
        if (c.key == F2)
            EXPECT_EQ(got, QStringLiteral("FIRST"));
        else
            EXPECT_EQ(got, QString());
        EXPECT_EQ(m.MapKeyToCommand(86, 0), QString()); // slot 0 never filled
    }
}

TEST_F(KeyMapTest, MissingFileOrSectionGivesTheDefaultMap)
{
    // Entry 0 is never written; that iteration loads a path that does not exist.
    const QByteArray files[] = {QByteArray(), "[other]\nF5=X\n", "[professional keys]\n; only a comment\n"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        KeyMap m;
        if (i == 0)
            m.LoadKeyMap(dir.filePath(QStringLiteral("none.ini")));
        else
            m.LoadKeyMap(write(files[i]));
        // All three cases must yield these defaults, including keypad Enter captured and Enter
        // not.
        EXPECT_EQ(m.MapKeyToCommand(F2, 0), QStringLiteral("IAUD|[ItemID]"));
        EXPECT_EQ(m.MapKeyToCommand(F2, 1), QStringLiteral("DATT|[ItemID]"));
        EXPECT_EQ(m.MapKeyToCommand(F5, 1), QStringLiteral("PAGB"));
        EXPECT_EQ(m.MapKeyToCommand(123, 0), QStringLiteral("GOTOWB"));
        EXPECT_TRUE(m.capturesKeypadEnter());
        EXPECT_FALSE(m.capturesEnter());
    }
}

TEST_F(KeyMapTest, CaptureFlagsFollowTheUnshiftedEnterEntries)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        bool keypadEnter;
        bool enter;
    };
    // Only an unshifted entry with a non-blank command sets a capture flag. The extra F5=X line
    // gives those files an entry that loads, and with it the expected keypad Enter flag is false,
    // unlike the default map's.
    const Case cases[] = {
        {"only keypad Enter", "[professional keys]\nENTER=ENTR\n", true, false},
        {"only Enter", "[professional keys]\nCR=ENTR\n", false, true},
        {"shifted Enter does not capture", "[professional keys]\nCR,SHIFT=ENTR\nF5=X\n", false, false},
        {"blank command does not capture", "[professional keys]\nCR=   \nF5=X\n", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyMap m;
        m.LoadKeyMap(write(c.file));
        EXPECT_EQ(m.capturesKeypadEnter(), c.keypadEnter);
        EXPECT_EQ(m.capturesEnter(), c.enter);
    }
}

TEST_F(KeyMapTest, LoadingAddsToTheActiveMap)
{
    // The second load replaces F5 but keeps F6 from the first.
    map.LoadKeyMap(write("[professional keys]\nF5=ONE\nF6=SIX\n"));
    map.LoadKeyMap(write("[professional keys]\nF5=TWO\n"));
    EXPECT_EQ(map.MapKeyToCommand(F5, 0), QStringLiteral("TWO"));
    EXPECT_EQ(map.MapKeyToCommand(F6, 0), QStringLiteral("SIX"));
}

TEST_F(KeyMapTest, SavingAnExistingFileWritesOnlyChangesAndKeepsTheRest)
{
    // The leading comment and the [other] section must come back unchanged after saving.
    write("; the operators' keys\n[professional keys]\nF6=NEXT\nF7=BACK\n[other]\nx=1\n");
    map.LoadKeyMap(path);
    map.copyActiveToEdit();
    // Shift index 0 is unshifted; the cleared entry stays in the file as "F6=", and on reload it
    // yields no command.
    map.setEdited(0, F6, QString()); // cleared: written empty
    // Index 2 is written with the CONTROL word and added at the end of the professional keys
    // section, ahead of [other].
    map.setEdited(2, F5, QStringLiteral("PAGB"));
    // ASSERT stops the test if saving fails, since read() would otherwise compare old content.
    ASSERT_TRUE(map.SaveKeyMap(path));
    EXPECT_EQ(read(), QByteArray("; the operators' keys\n[professional keys]\nF6=\nF7=BACK\nF5,CONTROL=PAGB\n"
                                 "[other]\nx=1\n"));
    KeyMap again;
    again.LoadKeyMap(path);
    EXPECT_EQ(again.MapKeyToCommand(F5, 2), QStringLiteral("PAGB"));
    EXPECT_EQ(again.MapKeyToCommand(F6, 0), QString());
}

TEST_F(KeyMapTest, SavingANewFileWritesTheNonEmptyEntries)
{
    // No file exists yet, so the defaults load, and copyActiveToEdit copies them into the edit
    // table.
    map.LoadKeyMap(path); // none yet: the default map
    map.copyActiveToEdit();
    // Because the entry cannot be written, the saved file has no "[=" line and the reload shows
    // the 14 default entries.
    map.setEdited(0, 4, QStringLiteral("NOFILE")); // "[" cannot be a key of the file
    ASSERT_TRUE(map.SaveKeyMap(path));
    KeyMap again;
    again.LoadKeyMap(path);
    EXPECT_EQ(again.listing(), map.listing()); // the default map; "[" skipped
    EXPECT_EQ(again.listing().size(), 14);
    EXPECT_FALSE(read().contains("[="));
}

TEST_F(KeyMapTest, SavePathFallsBackToTheProgramDirectory)
{
    // savePath keeps a path whose folder exists, falls back to the program directory with the
    // fixed file name, and gives nullopt when neither folder exists.
    const QString programDir = dir.path() + u'/';
    EXPECT_EQ(KeyMap::savePath(path, programDir), path);
    EXPECT_EQ(KeyMap::savePath(dir.filePath(QStringLiteral("no/such/dir/k.ini")), programDir),
              programDir + QStringLiteral("Kbrdcva.ini"));
    EXPECT_EQ(KeyMap::savePath(QString(), QStringLiteral("/no/such/dir/")), std::nullopt);
}

TEST_F(KeyMapTest, ListingAndUndo)
{
    map.LoadKeyMap(write("[professional keys]\nF6=NEXT\nF6,SHIFT=S\nF6,ALT=A\nF5=PAGF\n"));
    // The listing is ordered by key and then by shift state (none, SHIFT, ALT), not by the order
    // of lines in the file.
    const QList<KeyMap::Listing> expected = {
        {"F5", "", "PAGF"}, {"F6", "", "NEXT"}, {"F6", "SHIFT", "S"}, {"F6", "ALT", "A"}};
    EXPECT_EQ(map.listing(), expected);

    map.copyActiveToEdit();
    map.setEdited(0, F6, QStringLiteral("X"));
    map.setEdited(1, F6, QString());
    // undoKey brings back every shift state of the key from the active map, both the changed entry
    // and the cleared one.
    map.undoKey(F6);
    EXPECT_EQ(map.edited(0, F6), QStringLiteral("NEXT"));
    EXPECT_EQ(map.edited(1, F6), QStringLiteral("S"));
}

TEST(KeyCommandTest, SplitAndJoinByKind)
{
    using KeyCommand::Kind;
    struct Case
    {
        QString command;
        Kind kind;
        QString text;
        QString joined;
    };
    // The prefix before ":" picks the kind regardless of case, and join writes it in upper case
    // ("help:" becomes "HELP:"). HTTP keeps the "//" out of the text, and a command with no known
    // prefix is Quor and is joined with "QUOR:".
    const Case cases[] = {
        {"QUOR:NEXT", Kind::Quor, "NEXT", "QUOR:NEXT"},
        {"help:PROHELP.CHM?x", Kind::Help, "PROHELP.CHM?x", "HELP:PROHELP.CHM?x"},
        {"MENU:File|Exit", Kind::Menu, "File|Exit", "MENU:File|Exit"},
        {"HTTP://www.example.com", Kind::Http, "www.example.com", "HTTP://www.example.com"},
        {"PAGF", Kind::Quor, "PAGF", "QUOR:PAGF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        const KeyCommand::Split s = KeyCommand::split(c.command);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(KeyCommand::join(s.kind, s.text), c.joined);
    }
    // Joining empty text gives an empty command, not a bare prefix.
    EXPECT_EQ(KeyCommand::join(Kind::Menu, QString()), QString());
}

TEST(KeyCommandTest, HelpTopicsAreThePagesOfBothHelpFolders)
{
    QTemporaryDir dir;
    auto write = [&](const QString &name) {
        QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath());
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly);
    };
    // Only .htm and .html pages under prohelp and WbHelp count, with subfolders kept after "?";
    // notes.txt, other/page.htm and the top-level keys.htm are left out.
    for (const char *name : {"prohelp/keys.htm", "prohelp/sub/Commands.html", "prohelp/notes.txt",
                             "WbHelp/index.htm", "other/page.htm", "keys.htm"})
        ASSERT_TRUE(write(QString::fromLatin1(name))) << name;
    EXPECT_EQ(
        KeyCommand::helpTopics({dir.path()}),
        (QStringList{QStringLiteral("PROHELP.CHM?keys.htm"), QStringLiteral("PROHELP.CHM?sub/Commands.html"),
                     QStringLiteral("WBHELP.CHM?index.htm")}));
    // With a second argument of 1, the result is just the first topic of the full list.
    EXPECT_EQ(KeyCommand::helpTopics({dir.path()}, 1), QStringList{QStringLiteral("PROHELP.CHM?keys.htm")});
    // A missing folder and an empty path give no topics and no failure.
    EXPECT_TRUE(KeyCommand::helpTopics({dir.filePath(QStringLiteral("missing")), QString()}).isEmpty());
}

} // namespace
