/*
 * Tests Tolbri, the bridge a web page uses to reach the workstation session, against a
 * ScriptedSession whose commands answer from a fixed table. The bridge is built with two
 * callbacks: one says whether the current page is the workstation's own, the other supplies the
 * Components from which the automation object is created by its prog id. NamedCorva is that object
 * here: it records every session name it is asked for and hands out the scripted session for an
 * empty name or any casing of 'demo'. Registry reads go through a RegistryStore file with values
 * under the workstation's own key and one outside it.
 */
#include "Tolbri.h"

#include "../support/ScriptedSession.h"
#include "automation/objCorva.h"
#include "components/Components.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHostInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The automation object: hands out the session by its name, the first one for "".
class NamedCorva : public QObject
{
    Q_OBJECT
public:
    explicit NamedCorva(QObject *session) : m_session(session) {}
    // Records every requested name so tests can count connections.
    Q_INVOKABLE QObject *GetSession(const QString &name)
    {
        asked << name;
        // An empty name means the current session and 'demo' matches in any case; anything else
        // gives null.
        return name.isEmpty() || name.compare(QLatin1String("demo"), Qt::CaseInsensitive) == 0 ? m_session
                                                                                               : nullptr;
    }
    QStringList asked;

private:
    QObject *m_session;
};

class TolbriTest : public ::testing::Test
{
protected:
    // Components gets paths that don't exist; the automation class is registered locally below
    // instead.
    TolbriTest() : components(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini"))
    {
        session.answers = {{"SessionName", "DEMO"},
                           {"SessionID", "ABC_1234"},
                           {"ServerVersionNumber", "1.5"},
                           {"SessionDate", "12/13/2026 08:00:00"},
                           {"TempDirectory", "/tmp/corvatmp1/"},
                           {"CorvaHome", "/opt/corva/"},
                           {"Corvapath", "/opt/corva/bin/"},
                           {"SessionDirectory", "/home/op/DEMO/"},
                           {"WORKITEM", "4711"}};
        // Each creation makes a new NamedCorva and keeps it in corva, so a test can see whether
        // the bridge connected.
        components.addLocalClass(QString::fromLatin1(objCorva::kProgId), [this] {
            corva = new NamedCorva(&session);
            return corva;
        });
        registry.createKey(QStringLiteral("Software\\Halvorn\\QuorCORVA\\Pages"));
        registry.setString(QStringLiteral("Software\\Halvorn\\QuorCORVA\\Pages"), QStringLiteral("Greeting"),
                           QStringLiteral("Hello"));
        registry.setDword(QStringLiteral("Software\\Halvorn\\QuorCORVA"), QStringLiteral("Count"), 42);
        registry.createKey(QStringLiteral("Software\\Other"));
        // A value outside the workstation's own key, which GetRegSet must not return.
        registry.setString(QStringLiteral("Software\\Other"), QStringLiteral("Secret"), QStringLiteral("no"));
    }

    std::unique_ptr<Tolbri> bridge(qc::Components *with)
    {
        // The page check reads ownPage at every call, so a test can flip it after building the
        // bridge; 'with' may be null, meaning no Components at all.
        auto t = std::make_unique<Tolbri>([this] { return ownPage; }, [with] { return with; });
        t->setRegistry(registry);
        return t;
    }

    QTemporaryDir dir;
    zek::RegistryStore registry{dir.filePath(QStringLiteral("QuorCORVA.ini"))};
    ScriptedSession session;
    qc::Components components;
    NamedCorva *corva = nullptr;
    bool ownPage = true;
};

TEST_F(TolbriTest, SessionFactsAreShapedFromTheSessionCommands)
{
    auto t = bridge(&components);
    EXPECT_EQ(t->GetCorvaSessionName(), QStringLiteral("DEMO")); // empty name: the current session
    // The process id is the part of SessionID after the underscore: ABC_1234 gives 1234.
    EXPECT_EQ(t->GetProcessID(), QStringLiteral("1234"));
    EXPECT_DOUBLE_EQ(t->GetQuorServerVersion(), 1.5);
    // The server date is the session date with its time part dropped.
    EXPECT_EQ(t->GetQuorServerDate(), QStringLiteral("12/13/2026"));
    EXPECT_EQ(t->GetCorvaTempDir(), QStringLiteral("/tmp/corvatmp1/"));
    EXPECT_EQ(t->GetCorvaHomeDir(), QStringLiteral("/opt/corva/"));
    EXPECT_EQ(t->GetCorvaPath(), QStringLiteral("/opt/corva/bin/"));
    EXPECT_EQ(t->GetCorvaSessionDir(), QStringLiteral("/home/op/DEMO/"));
    EXPECT_EQ(t->CorvaExecute(QStringLiteral("WORKITEM")), QStringLiteral("4711"));
    ASSERT_TRUE(corva);
    // Every call above reused one connection, made with an empty name.
    EXPECT_EQ(corva->asked, QStringList{QString()}); // one connection for all calls
}

TEST_F(TolbriTest, ASessionThatDoesNotExistGivesTheErrorTextAndEmptyFacts)
{
    auto t = bridge(&components);
    t->setQuorServerName(QStringLiteral("NOSUCH"));
    // An unknown server name gets no session, so execute gives kExecuteError and every fact comes
    // back empty or zero.
    EXPECT_EQ(t->CorvaExecute(QStringLiteral("SessionName")), Tolbri::kExecuteError);
    EXPECT_EQ(t->GetCorvaSessionName(), QString());
    EXPECT_EQ(t->GetProcessID(), QString());
    EXPECT_DOUBLE_EQ(t->GetQuorServerVersion(), 0);
    EXPECT_EQ(t->getData(QStringLiteral("X"), QStringLiteral("Y")), QString());

    // A new name connects again.
    t->setQuorServerName(QStringLiteral("Demo"));
    // Setting a new name connects again; 'Demo' matches without case.
    EXPECT_EQ(t->GetCorvaSessionName(), QStringLiteral("DEMO"));

    // No workstation at all.
    auto none = bridge(nullptr);
    // A null Components also yields the error text.
    EXPECT_EQ(none->CorvaExecute(QStringLiteral("SessionName")), Tolbri::kExecuteError);
}

TEST_F(TolbriTest, RegistryValuesComeOnlyFromTheWorkstationsOwnKey)
{
    auto t = bridge(&components);
    struct Case
    {
        const char *name;
        QString hive, key, value, delimiter, expected;
    };
    const QString hkcu = QStringLiteral("HKEY_CURRENT_USER");
    // Only HKEY_CURRENT_USER under the workstation's own key is readable. Other keys, '..' steps
    // out of it and other hives read as kNotFound, while an abbreviated or missing hive name gives
    // kRegError.
    const Case cases[] = {
        {"a text value", hkcu, "Software\\Halvorn\\QuorCORVA\\Pages", "Greeting", "", "Hello"},
        {"class and key in any case", "hkey_current_user", "SOFTWARE\\HALVORN\\QUORCORVA\\PAGES", "GREETING",
         "", "Hello"},
        {"a number", hkcu, "Software\\Halvorn\\QuorCORVA", "Count", "", "42"},
        {"key with a delimiter", hkcu, "Software/Halvorn/QuorCORVA/Pages", "Greeting", "/", "Hello"},
        {"missing value", hkcu, "Software\\Halvorn\\QuorCORVA", "Nothing", "", Tolbri::kNotFound},
        {"another key of the user", hkcu, "Software\\Other", "Secret", "", Tolbri::kNotFound},
        {"climbing out of the own key", hkcu, "Software\\Halvorn\\QuorCORVA\\..\\..\\Other", "Secret", "",
         Tolbri::kNotFound},
        {"another hive", "HKEY_LOCAL_MACHINE", "Software\\Halvorn\\QuorCORVA\\Pages", "Greeting", "",
         Tolbri::kNotFound},
        {"an abbreviated class", "HKLM", "Software\\Halvorn\\QuorCORVA", "Count", "", Tolbri::kRegError},
        {"no class", "", "Software\\Halvorn\\QuorCORVA", "Count", "", Tolbri::kRegError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t->GetRegSet(c.hive, c.key, c.value, c.delimiter), c.expected);
    }
    // On its own page the bridge reports the local host name as Qt gives it.
    EXPECT_EQ(t->GetClientHostName(), QHostInfo::localHostName());
}

TEST_F(TolbriTest, APageThatIsNotOursGetsNothingAndChangesNothing)
{
    auto t = bridge(&components);
    // Seeding the clipboard lets the test see that a refused SetClipData changed nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    ownPage = false;
    EXPECT_EQ(t->GetCorvaSessionName(), QString());
    EXPECT_EQ(t->CorvaExecute(QStringLiteral("SUBMIT")), QString());
    EXPECT_EQ(t->getData(QStringLiteral("X"), QStringLiteral("Y")), QString());
    EXPECT_EQ(t->GetRegSet(QStringLiteral("HKEY_CURRENT_USER"),
                           QStringLiteral("Software\\Halvorn\\QuorCORVA"), QStringLiteral("Count")),
              QString());
    EXPECT_EQ(t->GetClientHostName(), QString());
    EXPECT_EQ(t->GetClipData(), QString());
    t->SetClipData(QStringLiteral("taken"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    // No call from a foreign page created the automation object.
    EXPECT_EQ(corva, nullptr); // never connected

    ownPage = true;
    t->SetClipData(QStringLiteral("  pasted  "));
    // The outer spaces are gone when the text is read back.
    EXPECT_EQ(t->GetClipData(), QStringLiteral("pasted"));
}

} // namespace

#include "TolbriTest.moc"
