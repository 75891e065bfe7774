#pragma once

#include "components/Component.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <functional>
#include <unistd.h>

// Objects the component tests serve and call, in process and from the test server program.
namespace qctest {

class TestSession : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString SessionName MEMBER m_name)
public:
    explicit TestSession(QString name, QObject *parent = nullptr) : QObject(parent), m_name(std::move(name))
    {
    }
    Q_INVOKABLE QString Execute(const QString &operation, const QString &appletId, const QString &data)
    {
        if (operation == QLatin1String("SessionName"))
            return m_name;
        return operation + u'|' + appletId + u'|' + data;
    }

    QString m_name;
};

class TestCounter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int total MEMBER m_total)
    Q_PROPERTY(int liveCounters READ liveCounters)
    Q_PROPERTY(QStringList arguments READ arguments)
public:
    TestCounter() { ++live(); }
    ~TestCounter() override { --live(); }
    static int &live()
    {
        static int count = 0;
        return count;
    }
    int liveCounters() const { return live(); }
    QStringList arguments() const { return QCoreApplication::arguments(); }

    Q_INVOKABLE int add(int value) { return m_total += value; }
    Q_INVOKABLE short negate(short value) { return short(-value); }
    Q_INVOKABLE QStringList values(int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << QString::number(i);
        return list;
    }
    // A session handed out by reference: the same name gives the same object; "" none.
    Q_INVOKABLE QObject *GetSession(const QString &name)
    {
        if (name.isEmpty())
            return nullptr;
        if (!m_session)
            m_session = new TestSession(name, this);
        return m_session;
    }
    Q_INVOKABLE bool isOurSession(QObject *session) { return session && session == m_session; }
    // Calls back into the caller's own object.
    Q_INVOKABLE QString askPeer(QObject *peer)
    {
        return qc::Component::fromObject(peer)
            .call(QStringLiteral("Execute"), {QStringLiteral("SessionName"), QString(), QString()})
            .value.toString();
    }
    Q_INVOKABLE void crash() { ::_exit(3); }
    // Runs what the test set, inside the member (for events that arrive meanwhile).
    Q_INVOKABLE bool runHook()
    {
        if (m_hook)
            m_hook();
        return true;
    }

    int m_total = 0;
    TestSession *m_session = nullptr;
    std::function<void()> m_hook;
};

} // namespace qctest
