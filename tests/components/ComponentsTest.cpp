/*
 * Tests qc::Components, which creates components by ProgId, trying local classes first and then
 * plugin libraries named in a registry file. The fixture builds a program directory "bin" holding
 * a copy of the test plugin, a sibling folder "elsewhere" with another copy, and a user registry
 * file. Each test registers entries with registerLibrary and then calls create. The tests expect
 * ProgIds to match in any case and the program's own registry to be used when the user's file has
 * no entry. They also expect every refusal to come back as a null handle with kCannotCreate and a
 * reason in errorString.
 */
#include "components/Components.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Path of the built test plugin, taken from the compile-time QC_PROGRAM_DIR string.
const QString kPlugin = QStringLiteral(QC_PROGRAM_DIR "/libqctestcomponent.so");

class Local : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE int answer() { return 42; }
};

// A program directory of its own with the test plugin in it, and a folder beside it.
class ComponentsTest : public ::testing::Test
{
protected:
    // A fatal ASSERT in SetUp skips the test body, so no test runs on a half-built directory
    // layout.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(programDir()));
        ASSERT_TRUE(QDir().mkpath(outside()));
        ASSERT_TRUE(QFile::copy(kPlugin, programDir() + "/libplugged.so"));
        // The same file lies both inside and outside the program directory, so refusing the
        // outside copies can only come from where they are, not from what they contain.
        ASSERT_TRUE(QFile::copy(kPlugin, outside() + "/libplugged.so"));
    }

    QString programDir() const { return m_dir.filePath("bin"); }
    QString outside() const { return m_dir.filePath("elsewhere"); }
    QString userFile() const { return m_dir.filePath("user.ini"); }

    // Adds one ProgId and library pair to the user registry file; the cases below give relative
    // names, a climbing path and an absolute path.
    void registerLibrary(const QString &progId, const QString &library)
    {
        qc::ComponentEntry entry;
        entry.progId = progId;
        entry.library = library;
        ASSERT_TRUE(qc::ComponentRegistry::registerEntry(userFile(), entry));
    }

    QTemporaryDir m_dir;
};

TEST_F(ComponentsTest, LocalClassesComeBeforeTheRegistry)
{
    // The registry entry names a library that does not exist, so success shows the local class was
    // found before the registry was used.
    registerLibrary("Local.Thing", "libmissing.so");
    qc::Components components(programDir(), userFile());
    components.addLocalClass("Local.Thing", [] { return new Local; });
    qc::CallResult failure;
    const qc::Component c = components.create("LOCAL.THING", &failure);
    ASSERT_FALSE(c.isNull()) << failure.errorString.toStdString();
    EXPECT_TRUE(failure.ok());
    // A class created in this process is not remote.
    EXPECT_FALSE(c.isRemote());
    EXPECT_EQ(c.call("Answer").value, 42);
}

TEST_F(ComponentsTest, LoadsAComponentPluginFromTheProgramDirectory)
{
    registerLibrary("QCTEST.PLUGGED", "libplugged.so");
    qc::Components components(programDir(), userFile());
    qc::CallResult failure;
    const qc::Component c = components.create("qctest.plugged", &failure);
    ASSERT_FALSE(c.isNull()) << failure.errorString.toStdString();
    EXPECT_FALSE(c.isRemote());
    EXPECT_EQ(c.call("greet", {"you"}).value, "plugged you");

    // The program's own registry serves when the user's has no entry.
    QFile::rename(userFile(), qc::ComponentRegistry::programRegistryFile(programDir()));
    // After the rename there is no user file, so this create can only find its entry in the
    // program's registry file.
    EXPECT_FALSE(qc::Components(programDir(), userFile()).create("QCTEST.PLUGGED").isNull());
}

TEST_F(ComponentsTest, FailsWith429NamingTheReason)
{
    QFile text(programDir() + "/libtext.so");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library");
    text.close();
    // liblinked.so sits in the program directory by name but points at the copy outside; the test
    // expects it refused.
    ASSERT_TRUE(QFile::link(outside() + "/libplugged.so", programDir() + "/liblinked.so"));
    registerLibrary("QCTEST.MISSING", "libmissing.so");
    registerLibrary("QCTEST.TEXT", "libtext.so");
    registerLibrary("QCTEST.NOTPLUGIN", "libqccomponents.so"); // a library, but no plugin
    registerLibrary("QCTEST.CLIMBS", "../elsewhere/libplugged.so");
    registerLibrary("QCTEST.ABSOLUTE", outside() + "/libplugged.so");
    registerLibrary("QCTEST.LINKED", "liblinked.so");
    // Names a real plugin whose progIds lists only QCTEST.PLUGGED, so the library loads but does
    // not make this ProgId.
    registerLibrary("QCTEST.NOTSERVED", "libplugged.so");
    // "." names the program directory itself, not a file in it.
    registerLibrary("QCTEST.FOLDER", ".");
    // Puts a real library in the program directory, so the NOTPLUGIN case meets an existing
    // library rather than a missing file.
    QFile::copy(QC_PROGRAM_DIR "/libqccomponents.so", programDir() + "/libqccomponents.so");

    qc::Components components(programDir(), userFile());
    struct Case
    {
        const char *progId;
        const char *reason;
    } cases[] = {
        {"QCTEST.UNREGISTERED", "is not registered"},
        {"QCTEST.MISSING", "is missing"},
        {"QCTEST.TEXT", "is not a component plugin"},
        {"QCTEST.NOTPLUGIN", "is not a component plugin"},
        {"QCTEST.CLIMBS", "is not in the program directory"},
        {"QCTEST.ABSOLUTE", "is not in the program directory"},
        {"QCTEST.LINKED", "is not in the program directory"},
        {"QCTEST.NOTSERVED", "does not make QCTEST.NOTSERVED"},
        {"QCTEST.FOLDER", "is not in the program directory"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.progId);
        qc::CallResult failure;
        EXPECT_TRUE(components.create(QString::fromLatin1(k.progId), &failure).isNull());
        EXPECT_EQ(failure.error, qc::kCannotCreate);
        // Reasons are matched as substrings, so the full message may carry the library path or
        // more text.
        EXPECT_TRUE(failure.errorString.contains(QString::fromLatin1(k.reason)))
            << failure.errorString.toStdString();
    }
}

} // namespace

#include "ComponentsTest.moc"
