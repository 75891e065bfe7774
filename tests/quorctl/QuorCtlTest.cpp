/*
 * Tests QuorCtl's command parsing, output and exit codes in process, with no bus. The fixture
 * registers a local class under "QUORPROF.CORVA" whose factory builds a FakeCorva over two
 * FakeSession members and a scratch list that the fixture owns. Each run builds a QuorCtl over a
 * Components, catches standard output and standard error in two strings through text streams, and
 * returns them with the exit code. The fakes keep the last Execute call and the scratch values, so
 * a test can check what got through. A second Components with no local class stands for a missing
 * workstation.
 */
#include "QuorCtl.h"
#include "components/Components.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Execute joins its three arguments with '|' into last, so a test sees exactly what reached the
// session. It answers SessionName with the session's own name and any other operation with "1".
class FakeSession : public QObject
{
    Q_OBJECT
public:
    explicit FakeSession(QString name) : m_name(std::move(name)) {}
    Q_INVOKABLE QString Execute(const QString &operation, const QString &applet_id, const QString &theData)
    {
        last = operation + u'|' + applet_id + u'|' + theData;
        return operation == QLatin1String("SessionName") ? m_name : QStringLiteral("1");
    }
    QString m_name;
    QString last;
};

// GetSession compares names without regard to case and returns the first session for an empty
// name. It returns nullptr when nothing matches.
class FakeCorva : public QObject
{
    Q_OBJECT
public:
    FakeCorva(QList<FakeSession *> sessions, QStringList *scratch) : m_sessions(sessions), m_scratch(scratch)
    {
    }
    Q_INVOKABLE QStringList SessionNames() const
    {
        QStringList names;
        for (FakeSession *s : m_sessions)
            names << s->m_name;
        return names;
    }
    Q_INVOKABLE QObject *GetSession(const QString &SessionName)
    {
        for (FakeSession *s : m_sessions)
            if (SessionName.isEmpty() || s->m_name.compare(SessionName, Qt::CaseInsensitive) == 0)
                return s;
        return nullptr;
    }
    Q_INVOKABLE void scratch_add_udd_value(const QString &theUDD, const QString &theValue)
    {
        *m_scratch << theUDD + u'=' + theValue;
    }
    // The UDD argument filters nothing: mid(0, MaxCount) gives the first MaxCount entries in the
    // order they were added. After ACME and then BETA, a MaxCount of 1 gives only "CUST=ACME".
    Q_INVOKABLE QStringList scratch_get_values(const QString &, int MaxCount) const
    {
        return m_scratch->mid(0, MaxCount);
    }

private:
    QList<FakeSession *> m_sessions;
    QStringList *m_scratch;
};

struct CtlRun
{
    int code;
    QString out;
    QString err;
};

class QuorCtlTest : public ::testing::Test
{
protected:
    QuorCtlTest()
        : components(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini")),
          demo(QStringLiteral("DEMO")), second(QStringLiteral("Second"))
    {
        // Each FakeCorva gets pointers to the fixture's demo, second and scratch members. Scratch
        // values added in one run are therefore still there in the next run of the same test.
        components.addLocalClass(QStringLiteral("QUORPROF.CORVA"), [this] {
            return new FakeCorva({&demo, &second}, &scratch);
        });
    }

    CtlRun run(qc::Components &with, const QStringList &args)
    {
        QString out;
        QString err;
        QTextStream o(&out);
        QTextStream e(&err);
        const int code = QuorCtl(with, o, e).run(args);
        // QTextStream buffers its writes. Without these flushes, out and err could still be empty
        // when the result is built.
        o.flush();
        e.flush();
        return {code, out, err};
    }

    qc::Components components;
    FakeSession demo;
    FakeSession second;
    QStringList scratch;
};

TEST_F(QuorCtlTest, ListsSessionsAndRunsExecuteOnOneFoundInAnyCase)
{
    const CtlRun list = run(components, {"sessions"});
    EXPECT_EQ(list.code, QuorCtl::kOk);
    EXPECT_EQ(list.out, QStringLiteral("DEMO\nSecond\n"));

    const CtlRun name = run(components, {"execute", "second", "SessionName"});
    EXPECT_EQ(name.code, QuorCtl::kOk);
    EXPECT_EQ(name.out, QStringLiteral("Second\n"));

    const CtlRun submit = run(components, {"execute", "demo", "SUBMIT", "QS1", "data"});
    EXPECT_EQ(submit.code, QuorCtl::kOk);
    EXPECT_EQ(demo.last, QStringLiteral("SUBMIT|QS1|data")); // the applet id goes through as given
}

TEST_F(QuorCtlTest, ReadsAndSetsScratchValues)
{
    // Two values under one UDD, then a read of at most one, shows that the first value added comes
    // back first.
    EXPECT_EQ(run(components, {"scratch", "add", "CUST", "ACME"}).code, QuorCtl::kOk);
    EXPECT_EQ(run(components, {"scratch", "add", "CUST", "BETA"}).code, QuorCtl::kOk);
    const CtlRun got = run(components, {"scratch", "get", "CUST", "1"});
    EXPECT_EQ(got.code, QuorCtl::kOk);
    EXPECT_EQ(got.out, QStringLiteral("CUST=ACME\n"));
}

TEST_F(QuorCtlTest, FailuresGoToStandardErrorWithExitCodesAScriptCanTest)
{
    qc::Components none(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/components.ini"));
    struct Case
    {
        const char *name;
        qc::Components *components;
        QStringList args;
        int code;
    } cases[] = {
        {"no command", &components, {}, QuorCtl::kUsage},
        {"unknown command", &components, {"frobnicate"}, QuorCtl::kUsage},
        {"execute without operation", &components, {"execute", "demo"}, QuorCtl::kUsage},
        {"scratch max not a number", &components, {"scratch", "get", "CUST", "many"}, QuorCtl::kUsage},
        {"no such session", &components, {"execute", "nosuch", "SessionName"}, QuorCtl::kNoSession},
        {"no workstation", &none, {"sessions"}, QuorCtl::kNoWorkstation},
        {"no workstation to execute on", &none, {"execute", "demo", "SessionName"}, QuorCtl::kNoWorkstation},
    };
    // Every failure must leave standard output empty and start standard error with "quorctl: ". A
    // script can then tell the cases apart by exit code alone.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const CtlRun r = run(*k.components, k.args);
        EXPECT_EQ(r.code, k.code);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(QLatin1String("quorctl: "))) << r.err.toStdString();
    }
    // --help is no failure: it exits with kOk and writes its usage text to standard output.
    const CtlRun help = run(components, {"--help"});
    EXPECT_EQ(help.code, QuorCtl::kOk);
    EXPECT_TRUE(help.out.contains(QLatin1String("execute SESSION OPERATION")));
}

} // namespace

#include "QuorCtlTest.moc"
