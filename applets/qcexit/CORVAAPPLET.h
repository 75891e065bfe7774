#pragma once

#include "components/Component.h"

#include <QObject>
#include <QString>

// The sample applet: handed any file, it brings the workstation forward and
// leaves ("APPLETEXIT"). It shows no window of its own. Every member swallows
// its errors; each call is logged to the "qcexit" category.
class CORVAAPPLET : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *objCorva READ objCorva WRITE setObjCorva)
    Q_PROPERTY(QString sessionId READ sessionId WRITE setSessionId)
public:
    static constexpr const char *kProgId = "QCEXIT.CORVAAPPLET";

    explicit CORVAAPPLET(QObject *parent = nullptr);

    // The session that started the applet; null once the applet closed.
    QObject *objCorva() const { return m_objCorva.object(); }
    void setObjCorva(QObject *session);
    const QString &sessionId() const { return m_sessionId; }
    void setSessionId(const QString &id);

    Q_INVOKABLE void Move(short X, short Y);
    // Type 1 names the applet (theData is its ProgID); other types are ignored.
    Q_INVOKABLE void eventNotify(short eventType, const QString &theData);
    // Lets go of the session after telling it "APPLETEXIT"; always false.
    Q_INVOKABLE bool CloseApplet();
    Q_INVOKABLE bool isActive();
    // "FILE" (exactly) runs the exit routine; every format answers "".
    Q_INVOKABLE QString setData(const QString &DataFormat, const QString &theData);
    // The name from the first type-1 event; "" before it.
    Q_INVOKABLE QString getName();
    // The applet never refuses to unload: the new Cancel is false.
    Q_INVOKABLE bool QueryUnload(bool Cancel);

private:
    void exitRoutine();

    qc::Component m_objCorva;
    QString m_sessionId;
    QString m_name;
};
