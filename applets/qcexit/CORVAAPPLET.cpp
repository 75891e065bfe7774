#include "CORVAAPPLET.h"

#include "QcExitLog.h"

CORVAAPPLET::CORVAAPPLET(QObject *parent) : QObject(parent) {}

void CORVAAPPLET::setObjCorva(QObject *session)
{
    qCInfo(lcQcExit) << "objCorva" << (session ? "set" : "cleared");
    m_objCorva = qc::Component::fromResult(QVariant::fromValue(session));
}

void CORVAAPPLET::setSessionId(const QString &id)
{
    qCInfo(lcQcExit).noquote() << "sessionId" << id;
    m_sessionId = id;
}

void CORVAAPPLET::Move(short X, short Y)
{
    qCInfo(lcQcExit) << "Move" << X << Y;
}

void CORVAAPPLET::eventNotify(short eventType, const QString &theData)
{
    qCInfo(lcQcExit).noquote() << "eventNotify" << eventType << theData;
    if (eventType == 1)
        m_name = theData;
}

bool CORVAAPPLET::isActive()
{
    qCInfo(lcQcExit) << "isActive";
    return false;
}

QString CORVAAPPLET::getName()
{
    return m_name;
}

bool CORVAAPPLET::QueryUnload(bool Cancel)
{
    qCInfo(lcQcExit) << "QueryUnload" << Cancel;
    return false;
}

QString CORVAAPPLET::setData(const QString &DataFormat, const QString &theData)
{
    qCInfo(lcQcExit).noquote() << "setData" << DataFormat << theData;
    if (DataFormat == QLatin1String("FILE"))
        exitRoutine();
    return QString();
}

void CORVAAPPLET::exitRoutine()
{
    // The workstation's main window comes to the front.
    if (!m_objCorva.isNull()) {
        const qc::CallResult shown = m_objCorva.call(QStringLiteral("ShowApp"), {QString()});
        if (!shown.ok())
            qCWarning(lcQcExit).noquote() << "ShowApp failed:" << shown.errorString;
    }
    // Only the applet's own windows close, never the window in front (the
    // workstation's): the sample has no window of its own.
    CloseApplet();
}

bool CORVAAPPLET::CloseApplet()
{
    qCInfo(lcQcExit) << "CloseApplet";
    // The applet holds no reference to the session once it is closed, even
    // when the session forgets the applet inside the call below.
    const qc::Component session = m_objCorva;
    m_objCorva = qc::Component();
    if (session.isNull())
        return false;
    const qc::CallResult exited =
        session.call(QStringLiteral("Execute"), {QStringLiteral("APPLETEXIT"), m_name, QString()});
    if (!exited.ok())
        qCWarning(lcQcExit).noquote() << "APPLETEXIT failed:" << exited.errorString;
    return false;
}
