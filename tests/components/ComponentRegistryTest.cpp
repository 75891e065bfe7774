/*
 * Tests ComponentRegistry. It reads component entries, either an in-process library or an
 * out-of-process D-Bus service with class, program and arguments, from an INI-style file in the
 * program folder and from the user's file. Lookups ignore case, and the user's file wins. It also
 * writes and removes entries in a user file along with a D-Bus activation file. Each test points
 * XDG_DATA_HOME into its own temporary folder and restores it afterwards, so activation files land
 * there.
 */
#include "components/ComponentRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using qc::ComponentEntry;
using qc::ComponentRegistry;

// Missing parent folders are created first. An ASSERT failure here returns only from this helper,
// so the calling test goes on.
void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// An unreadable or missing file reads as empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A complete out-of-process entry that registerEntry accepts; the tests copy it and change single
// fields.
ComponentEntry workstationEntry()
{
    ComponentEntry entry;
    entry.progId = "QUORPROF.CORVA";
    entry.kind = ComponentEntry::Kind::OutOfProcess;
    entry.service = "org.quorcorva.Workstation";
    entry.className = "CORVA";
    entry.program = "/opt/quorcorva/QCpro";
    return entry;
}

class ComponentRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The old value is saved so TearDown can put it back for later tests.
        m_savedDataHome = qgetenv("XDG_DATA_HOME");
        // Activation files then go under data/dbus-1/services in the temporary folder, as the
        // check of activationFile shows.
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
        QDir().mkpath(programDir());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_savedDataHome); }

    QString programDir() const { return m_dir.filePath("bin"); }
    QString userFile() const { return m_dir.filePath("config/QuorCORVA/components.ini"); }
    QString programFile() const { return ComponentRegistry::programRegistryFile(programDir()); }

    QTemporaryDir m_dir;
    QByteArray m_savedDataHome;
};

TEST_F(ComponentRegistryTest, FindsEntriesWithoutRegardToCaseTheUsersFileFirst)
{
    // The ';' line is a comment. The three sections give an in-process entry, a full
    // out-of-process entry and one that the user's file overrides.
    writeFile(programFile(), "; the build's components\n"
                             "[QCEXIT.CORVAAPPLET]\nType=InProcess\nLibrary=libqcexit.so\n\n"
                             "[QUORPROF.CORVA]\nType=OutOfProcess\nService=org.quorcorva.Workstation\n"
                             "Class=CORVA\nProgram=/opt/quorcorva/QCpro\nArguments=Embed\n"
                             "[Shared.Thing]\nType=InProcess\nLibrary=libprogram.so\n");
    // A lower-case section, keys and type value, and spaces around '=', are all still read. The
    // user's Shared.Thing replaces the program's.
    writeFile(userFile(), "[shared.thing]\ntype=inprocess\nLIBRARY = libuser.so\n");
    const ComponentRegistry registry(programDir(), userFile());

    const auto exitApplet = registry.find("qcexit.corvaapplet");
    ASSERT_TRUE(exitApplet);
    EXPECT_EQ(exitApplet->kind, ComponentEntry::Kind::InProcess);
    EXPECT_EQ(exitApplet->library, "libqcexit.so");

    const auto corva = registry.find("Quorprof.Corva");
    ASSERT_TRUE(corva);
    EXPECT_EQ(corva->kind, ComponentEntry::Kind::OutOfProcess);
    EXPECT_EQ(corva->service, "org.quorcorva.Workstation");
    EXPECT_EQ(corva->className, "CORVA");
    EXPECT_EQ(corva->program, "/opt/quorcorva/QCpro");
    // A single Arguments value becomes a one-item list.
    EXPECT_EQ(corva->arguments, QStringList{"Embed"});

    const auto shared = registry.find("SHARED.THING");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->library, "libuser.so");

    EXPECT_FALSE(registry.find("NOT.REGISTERED"));
    // An empty ProgID matches nothing.
    EXPECT_FALSE(registry.find(""));
}

TEST_F(ComponentRegistryTest, ADamagedOrPartialSectionIsNoEntry)
{
    writeFile(programFile(), "[Fallback.Thing]\nType=InProcess\nLibrary=libprogram.so\n");
    // Each section breaks one rule: an unknown Type, InProcess without Library, OutOfProcess
    // without Class or without Service, a key without '=', keys commented out, and a last section
    // cut off mid-value. The user's Fallback.Thing is also incomplete.
    writeFile(userFile(), "[Unknown.Type]\nType=Remote\nLibrary=libx.so\n"
                          "[No.Library]\nType=InProcess\n"
                          "[No.Class]\nType=OutOfProcess\nService=org.quorcorva.Test\nProgram=/bin/true\n"
                          "[No.Service]\nType=OutOfProcess\nClass=X\n"
                          "[No.Equals]\nType=InProcess\nLibrary\n"
                          "[Commented.Out]\n;Type=InProcess\n;Library=libx.so\n"
                          "[Fallback.Thing]\nType=InProcess\n" // damaged: the program's entry stands
                          "[Unclosed.Header\nType=InProcess\nLibrary=libu.so\n"
                          "[Truncated.Last]\nType=OutOfProc");
    const ComponentRegistry registry(programDir(), userFile());
    for (const char *id : {"Unknown.Type", "No.Library", "No.Class", "No.Service", "No.Equals",
                           "Commented.Out", "Truncated.Last"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(registry.find(QString::fromLatin1(id)));
    }
    // The user's broken Fallback.Thing does not hide the program's valid one.
    const auto fallback = registry.find("fallback.thing");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->library, "libprogram.so");
    // A header without its bracket still names the section.
    ASSERT_TRUE(registry.find("Unclosed.Header"));
}

TEST_F(ComponentRegistryTest, RegisterAndUnregisterRoundTripWithTheActivationFile)
{
    // The comment line and the other section must survive every write unchanged.
    writeFile(userFile(), "; kept as it is\n[Other.Thing]\nType=InProcess\nLibrary=libother.so\n");
    ComponentEntry server = workstationEntry();
    // The space in the program path and the quote, '$' and backslash in the arguments check the
    // quoting in both the registry and the activation file.
    server.program = "/opt/quor corva/QCpro";
    server.arguments = {"Embed", "two words", "quote\"d", "$HOME", "back\\slash"};
    QString error;
    ASSERT_TRUE(ComponentRegistry::registerEntry(userFile(), server, &error)) << error.toStdString();
    // Registering again replaces the entry.
    ASSERT_TRUE(ComponentRegistry::registerEntry(userFile(), server, &error)) << error.toStdString();

    const QByteArray text = readFile(userFile());
    // The new entry is appended after the existing text.
    EXPECT_TRUE(text.startsWith("; kept as it is\n[Other.Thing]\nType=InProcess\nLibrary=libother.so\n"));
    // Registering twice leaves one section, not two.
    EXPECT_EQ(text.count("[QUORPROF.CORVA]"), 1);

    const ComponentRegistry registry(programDir(), userFile());
    const auto found = registry.find("quorprof.corva");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->program, server.program);
    EXPECT_EQ(found->arguments, server.arguments);

    // The activation file is named after the service, under dbus-1/services in XDG_DATA_HOME.
    const QString activation = ComponentRegistry::activationFile(server.service);
    EXPECT_EQ(activation, m_dir.filePath("data/dbus-1/services/org.quorcorva.Workstation.service"));
    // An argument with a space, quote, '$' or backslash is wrapped in double quotes and those
    // characters get a backslash, so "$HOME" is not expanded. A plain argument such as Embed stays
    // bare.
    EXPECT_EQ(readFile(activation), "[D-BUS Service]\n"
                                    "Name=org.quorcorva.Workstation\n"
                                    "Exec=\"/opt/quor corva/QCpro\" Embed \"two words\" \"quote\\\"d\" "
                                    "\"\\$HOME\" \"back\\\\slash\"\n");

    // A second entry of the same server keeps the activation file until the last goes.
    ComponentEntry second = server;
    // A second ProgID that shares the same service.
    second.progId = "QUORPROF.SECOND";
    ASSERT_TRUE(ComponentRegistry::registerEntry(userFile(), second));
    // QUORPROF.SECOND still uses the service, so its activation file remains.
    ASSERT_TRUE(ComponentRegistry::unregisterEntry(userFile(), "quorprof.corva", &error))
        << error.toStdString();
    EXPECT_TRUE(QFile::exists(activation));
    ASSERT_TRUE(ComponentRegistry::unregisterEntry(userFile(), "QUORPROF.SECOND", &error))
        << error.toStdString();
    // The last entry of the service takes its activation file with it.
    EXPECT_FALSE(QFile::exists(activation));
    // The user file is back to its earlier text plus one blank line.
    EXPECT_EQ(readFile(userFile()),
              "; kept as it is\n[Other.Thing]\nType=InProcess\nLibrary=libother.so\n\n");
    EXPECT_FALSE(ComponentRegistry(programDir(), userFile()).find("QUORPROF.CORVA"));

    // Unregistering what is not there changes nothing.
    EXPECT_TRUE(ComponentRegistry::unregisterEntry(userFile(), "NOT.THERE"));

    // An entry with only a ProgID and a library is accepted, and it writes no activation file, as
    // the empty services folder below shows.
    ComponentEntry plugin;
    plugin.progId = "QCEXIT.CORVAAPPLET";
    plugin.library = "libqcexit.so";
    ASSERT_TRUE(ComponentRegistry::registerEntry(userFile(), plugin));
    EXPECT_EQ(ComponentRegistry(programDir(), userFile()).find("qcexit.corvaapplet")->library,
              "libqcexit.so");
    EXPECT_TRUE(QDir(m_dir.filePath("data/dbus-1/services")).entryList(QDir::Files).isEmpty());
}

TEST_F(ComponentRegistryTest, RefusesEntriesThatCannotBeWrittenSafely)
{
    // Each case spoils one field of a valid entry. A service with "../" or '/' would place the
    // activation file outside its folder, and a program path must be absolute. A ProgID with ']'
    // and a newline would open a new section, and so would an argument spanning lines add a key.
    // An empty ProgID and a missing class are refused too.
    const ComponentEntry good = workstationEntry();
    struct Case
    {
        const char *name;
        std::function<void(ComponentEntry &)> spoil;
    } cases[] = {
        {"service climbing out of the folder", [](ComponentEntry &e) { e.service = "../../evil"; }},
        {"service with a slash", [](ComponentEntry &e) { e.service = "org.quorcorva/x"; }},
        {"relative program", [](ComponentEntry &e) { e.program = "QCpro"; }},
        {"ProgID opening a section", [](ComponentEntry &e) { e.progId = "A]\n[B"; }},
        {"empty ProgID", [](ComponentEntry &e) { e.progId = ""; }},
        {"argument spanning lines", [](ComponentEntry &e) { e.arguments = {"a\nType=InProcess"}; }},
        {"no class", [](ComponentEntry &e) { e.className.clear(); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ComponentEntry entry = good;
        k.spoil(entry);
        QString error;
        EXPECT_FALSE(ComponentRegistry::registerEntry(userFile(), entry, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // No refused entry created the user file.
    EXPECT_FALSE(QFile::exists(userFile()));

    // A registry path whose folder is a file cannot be written.
    writeFile(m_dir.filePath("blocked"), "x");
    QString error;
    // The folder "blocked" is a file, so the write fails and reports a message.
    EXPECT_FALSE(ComponentRegistry::registerEntry(m_dir.filePath("blocked/components.ini"), good, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
