#pragma once

#include "OutputRecord.h"

#include <QObject>
#include <QString>
#include <QStringList>

struct AppState;
class MgrMain;
class objQCCOMM;
class Prompter;
class Session;

// The poll of host output: one record per session per tick, split and handed
// to the handler of its kind. Handlers of screens, status and applets live in
// their own layers; records no layer takes yet are announced by `unhandled`.
class OutputDispatch : public QObject
{
    Q_OBJECT
public:
    OutputDispatch(AppState &state, objQCCOMM &comm, MgrMain &manager, Prompter &prompter,
                   QObject *parent = nullptr);

    // One pass over the sessions, as the 50 ms tick does.
    void poll();
    void dispatch(Session &session, const OutputRecord &record);

    // The file of a "ZFHHTML" screen name: name + ".htm" in the work directory.
    // Empty, with the reason in refused, unless the name is one plain file name
    // and the file stays inside the work directory once links are followed.
    static QString screenFile(const QString &workDir, const QString &name, QString *refused = nullptr);
    // The same for a host file of any extension (".txt" for display objects).
    static QString workFile(const QString &workDir, const QString &name, const QString &extension,
                            QString *refused = nullptr);
    // The lines of a system events record: split at each CR LF; a blank rest is no line.
    static QStringList systemEventLines(const QString &data);

Q_SIGNALS:
    // A record whose handler is not part of the program yet.
    void unhandled(Session *session, const OutputRecord &record);
    // An operator command from the host ("CORVACOMMAND"), to run without history.
    void hostCommand(Session *session, const QString &command);
    // Data for an applet (name, data).
    void appletData(Session *session, const QString &applet, const QString &data);
    // A line for the system events window.
    void systemEvent(const QString &line);

private:
    void pollSession(Session &session);
    // GACEDATA: the host's menu file, toolbar set or the end of its report windows.
    void serverDefinitions(Session &session, const OutputRecord &r);
    void screenRecord(Session &session, const OutputRecord &record);
    void statusRecord(Session &session, const OutputRecord &record);
    // A cue card the host shows ("CLOSE" closes it): fixed when its FIXED value is "Y".
    void ShowServerCueCard(Session &session, const QString &name, const QString &command);
    // Embedded, there is no screen to type into: a sign-on screen asks by dialog.
    void embeddedSignOn(Session &session, const QString &file);
    void hostEndedSession(Session &session);
    // "DLL32": the call its description file in the work directory asks for; the result is the status.
    void dllCall(Session &session, const QString &stem);

    AppState &m_state;
    objQCCOMM &m_comm;
    MgrMain &m_manager;
    Prompter &m_prompter;
};
