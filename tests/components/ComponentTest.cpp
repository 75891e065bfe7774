/*
 * Tests qc::Component, a handle that calls a QObject's invokable methods and reads or writes its
 * declared properties by name. Each test wraps a local Sample with fromObject, or hands ownership
 * over with adopt, and then checks the value or error code in the returned CallResult. The tests
 * expect names to match in any case, overloads to be chosen by argument count, and arguments to
 * convert where Qt can convert them. They also expect members QObject itself declares to be
 * unreachable, and a handle whose object has been deleted to report kServerGone.
 */
#include "components/Component.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

// Has no members of its own; its only role is as the declared parameter type of takesPeer, so
// passing a Sample pointer there is a mismatch.
class Peer : public QObject
{
    Q_OBJECT
};

// Its MEMBER properties can be read and written, while count has only a READ accessor, so setting
// it is expected to fail.
class Sample : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString sessionId MEMBER m_sessionId)
    Q_PROPERTY(QObject *objCorva MEMBER m_objCorva)
    Q_PROPERTY(int count READ count)
public:
    Q_INVOKABLE QString Execute(const QString &operation, const QString &appletId, const QString &data)
    {
        return operation + u'|' + appletId + u'|' + data;
    }
    Q_INVOKABLE int twice(int value) { return value * 2; }
    // The two overloads differ only in argument count; the case ("3", 4) must reach this one,
    // giving (3 + 4) * 2 = 14.
    Q_INVOKABLE int twice(int value, int more) { return (value + more) * 2; }
    Q_INVOKABLE bool QueryUnload(bool Cancel) { return !Cancel; }
    Q_INVOKABLE void touch() { ++m_touched; }
    Q_INVOKABLE QVariant echo(const QVariant &value) { return value; }
    Q_INVOKABLE bool takesPeer(Peer *peer) { return peer != nullptr; }
    int count() const { return m_touched; }

    QString m_sessionId;
    QObject *m_objCorva = nullptr;
    int m_touched = 0;
};

TEST(ComponentTest, CallsMembersByNameInAnyCaseAndOverloadByArgumentCount)
{
    Sample sample;
    const qc::Component c = qc::Component::fromObject(&sample);
    struct Case
    {
        const char *member;
        QVariantList args;
        QVariant expected;
    } cases[] = {
        {"Execute", {"SessionName", "", ""}, QStringLiteral("SessionName||")},
        {"execute", {"A", "B", "C"}, QStringLiteral("A|B|C")},
        {"TWICE", {21}, 42},
        {"twice", {QStringLiteral("3"), 4}, 14}, // a number given as text converts
        {"QueryUnload", {true}, false},
        {"echo", {QStringLiteral("x")}, QStringLiteral("x")},
    };
    // SCOPED_TRACE puts the member name in any failure message, since all cases share one loop.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.member);
        const qc::CallResult r = c.call(QString::fromLatin1(k.member), k.args);
        // ASSERT ends this test at the first failed call and prints its errorString, so a value is
        // never compared for a failed call.
        ASSERT_TRUE(r.ok()) << r.errorString.toStdString();
        EXPECT_EQ(r.value, k.expected);
    }
    EXPECT_TRUE(c.call("touch").ok());
    // count reads m_touched, so the single touch call above must read back as 1; asking for
    // "Count" also checks that property lookup ignores case.
    EXPECT_EQ(c.property("Count").value, 1);
}

// The takesPeer case passes a Sample where a Peer is declared; the test expects kBadArguments
// rather than a call with a null pointer.
TEST(ComponentTest, ReportsMissingMembersWrongArgumentsAndQObjectsOwnSlots)
{
    Sample sample;
    const qc::Component c = qc::Component::fromObject(&sample);
    struct Case
    {
        const char *member;
        QVariantList args;
        int error;
    } cases[] = {
        {"NoSuchThing", {}, qc::kNoSuchMember},
        {"deleteLater", {}, qc::kNoSuchMember}, // QObject's own members are not the interface
        {"Execute", {"only one"}, qc::kBadArguments},
        {"twice", {QStringLiteral("not a number")}, qc::kBadArguments},
        {"takesPeer", {QVariant::fromValue<QObject *>(&sample)}, qc::kBadArguments},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.member);
        EXPECT_EQ(c.call(QString::fromLatin1(k.member), k.args).error, k.error);
    }
    // objectName is declared by QObject itself, so, like deleteLater above, it lies outside the
    // interface.
    EXPECT_EQ(c.property("objectName").error, qc::kNoSuchMember);
    EXPECT_EQ(c.setProperty("count", 3).error, qc::kNoSuchMember); // read-only
}

TEST(ComponentTest, PassesObjectReferencesThroughPropertiesAndArguments)
{
    Sample sample;
    Peer peer;
    const qc::Component c = qc::Component::fromObject(&sample);
    // reference() is the value form of a handle; setProperty must store it as the raw QObject
    // pointer, as the next line checks.
    ASSERT_TRUE(c.setProperty("objCorva", qc::Component::fromObject(&peer).reference()).ok());
    EXPECT_EQ(sample.m_objCorva, &peer);
    // fromResult turns the property value back into a handle, which must compare equal to a new
    // handle on the same object.
    EXPECT_EQ(qc::Component::fromResult(c.property("OBJCORVA").value), qc::Component::fromObject(&peer));
    EXPECT_EQ(c.call("takesPeer", {QVariant::fromValue<QObject *>(&peer)}).value, true);
    ASSERT_TRUE(c.setProperty("sessionId", QStringLiteral("QS1")).ok());
    EXPECT_EQ(c.property("sessionid").value, QStringLiteral("QS1"));
}

TEST(ComponentTest, AnOwningHandleDeletesTheObjectWithItsLastCopyAndAViewTurnsNull)
{
    // QPointer clears itself when its QObject is destroyed, so it shows whether the last owning
    // copy deleted the sample.
    QPointer<QObject> watched;
    qc::Component view;
    {
        auto *sample = new Sample;
        watched = sample;
        const qc::Component owner = qc::Component::adopt(sample);
        const qc::Component copy = owner; // NOLINT: a second owner
        view = qc::Component::fromObject(sample);
        EXPECT_FALSE(view.isNull());
    }
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(view.isNull());
    // A view whose object is gone reports kServerGone instead of calling through a dangling
    // pointer.
    EXPECT_EQ(view.call("touch").error, qc::kServerGone);
}

} // namespace

#include "ComponentTest.moc"
