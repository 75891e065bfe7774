#pragma once

#include <QString>

class CommandServices;
class Session;

// A session's command entry: the operations screens, applets, report controls
// and other programs ask a session for. Each answers with a text.
class SessionCommands
{
public:
    SessionCommands(Session &session, CommandServices &services) : m_session(session), m_services(services) {}

    QString Execute(const QString &operation, const QString &applet_id, const QString &theData);

    // The mobile submit file's name for a moment: date "_" time, made safe.
    static QString mobileFileName(const QString &dateText, const QString &timeText);

private:
    bool sendAndAnswer(const QString &operation, const QString &applet_id, const QString &theData,
                       QString &answer);
    bool appletAndAnswer(const QString &operation, const QString &applet_id, const QString &theData,
                         QString &answer);
    bool questionAndAnswer(const QString &operation, const QString &applet_id, const QString &theData,
                           QString &answer);
    QString submit(const QString &applet_id, const QString &theData);
    QString mobileSubmit(const QString &theData);
    QString operatorCommand(const QString &text, bool submitMode, const QString &historyArgument);
    QString getItem(const QString &theData);
    QString setItem(const QString &theData);
    QString ownFile(const QString &file) const;
    void unregister(const QString &applet_id);

    Session &m_session;
    CommandServices &m_services;
};
