#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

// A workstation session for report tests: its task data comes from a queue,
// every GEXT is recorded, other operations answer from a table.
class ScriptedSession : public QObject
{
    Q_OBJECT
public:
    static inline const QString kTask = QStringLiteral("T42");

    Q_INVOKABLE QString Execute(const QString &operation, const QString &applet_id, const QString &theData)
    {
        if (operation == QLatin1String("GEXT")) {
            gexts << applet_id + u'|' + theData;
            return gextAnswers.isEmpty() ? QStringLiteral("1") : gextAnswers.takeFirst();
        }
        if (operation == QLatin1String("getData")) {
            if (applet_id == QLatin1String("$SYSTEM"))
                return theData == QLatin1String("EXTERNALTASK:DEMO") ? externalTask : QString();
            if (theData == QLatin1String("RESTARTKEY"))
                return restartKey;
            if (applet_id == kTask && theData.isEmpty())
                return polls.isEmpty() ? QString() : polls.takeFirst();
            return QString();
        }
        return answers.value(operation);
    }
    Q_INVOKABLE QObject *GetDataServer() { return dataServer; }

    QString externalTask = kTask;
    QStringList gexts;
    QStringList gextAnswers;
    QStringList polls;
    QString restartKey;
    QHash<QString, QString> answers;
    QObject *dataServer = nullptr;
};

// The automation object that hands out the one session.
class ScriptedCorva : public QObject
{
    Q_OBJECT
public:
    explicit ScriptedCorva(QObject *session) : m_session(session) {}
    Q_INVOKABLE QObject *GetSession(const QString &) { return m_session; }

private:
    QObject *m_session;
};

// An output record for a task, as the session's getData hands it out.
inline QString taskRecord(const QString &type, const QString &data,
                          const QString &appletId = ScriptedSession::kTask)
{
    const QChar sep(0x81);
    return sep + QStringLiteral("OBJECTTYPE") + sep + type + sep + QStringLiteral("APPLETID") + sep +
           appletId + sep + QStringLiteral("APPLETDATA") + sep + data;
}
