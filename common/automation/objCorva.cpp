#include "objCorva.h"

#include "components/Components.h"

#include <QLocale>
#include <cmath>

namespace {

// The service named in every task open and close call.
const QString kSystem = QStringLiteral("$SYSTEM");

// A case-insensitive comparison against a Latin-1 literal.
bool is(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

objCorva::objCorva(qc::Components &components) : m_components(components) {}

objCorva::~objCorva()
{
    // A task left open would stay with the host until the session ends.
    if (!m_session.isNull())
        Disconnect();
}

// "true" in any case, or any number other than zero. For example, "-1" and "0.5" give true, while
// "0", "False", "" and "yes" give false.
bool objCorva::toBoolean(const QString &text)
{
    const QString t = text.trimmed();
    if (is(t, "True"))
        return true;
    bool isNumber = false;
    const double n = QLocale::c().toDouble(t, &isNumber);
    return isNumber && n != 0;
}

qint16 objCorva::toInteger16(const QString &text)
{
    bool ok = false;
    const double n = QLocale::c().toDouble(text.trimmed(), &ok);
    // Halves go to the even neighbour, as the automation conversions round.
    const double rounded = ok ? std::nearbyint(n) : 0;
    // Out-of-range values give 0 instead of wrapping, e.g. "40000" gives 0 and "32767.4" gives
    // 32767. Unparseable text also gives 0.
    if (rounded < -32768 || rounded > 32767)
        return 0;
    return qint16(rounded);
}

// Uses the C locale, so only '.' is a decimal point: "1.5" gives 1.5, and "1,5" fails and gives 0.
double objCorva::toDouble(const QString &text)
{
    bool ok = false;
    const double n = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? n : 0;
}

// A failed call and an empty answer both give an empty string. Only m_lastCallFailed tells them
// apart.
QString objCorva::text(const qc::CallResult &result) const
{
    return result.ok() ? result.value.toString() : QString();
}

QString objCorva::sessionCall(const QString &operation, const QString &applet_id, const QString &theData)
{
    // Set before the null check, so a call with no session also counts as failed.
    m_lastCallFailed = true;
    if (m_session.isNull())
        return QString();
    const qc::CallResult result = m_session.call(QStringLiteral("Execute"), {operation, applet_id, theData});
    m_lastCallFailed = !result.ok();
    return text(result);
}

// Reports problems through m_lastError and m_lastErrorNumber, which are cleared first, and not
// through a return value.
void objCorva::setSessionName(const QString &SessName)
{
    m_sessionName = SessName;
    m_lastError.clear();
    m_lastErrorNumber = 0;
    if (m_corva.isNull()) {
        qc::CallResult failure;
        // The top component is created only while m_corva is null and is reused afterwards.
        m_corva = m_components.create(QString::fromLatin1(kProgId), &failure);
        if (m_corva.isNull()) {
            m_lastError = failure.errorString;
            m_lastErrorNumber = failure.error;
            return;
        }
    }
    const qc::CallResult found = m_corva.call(QStringLiteral("GetSession"), {SessName});
    m_session = qc::Component::fromResult(found.value);
    if (m_session.isNull()) {
        // A call that succeeds but returns no session gets a message naming the session. Otherwise
        // the call's own error text is kept.
        m_lastError = found.ok() ? QStringLiteral("No session named ") + SessName : found.errorString;
        m_lastErrorNumber = found.error;
        return;
    }
    // An empty name lets the session supply its own.
    if (m_sessionName.isEmpty())
        m_sessionName = sessionCall(QStringLiteral("SessionName"), QString(), QString());
    m_proSessionID = sessionCall(QStringLiteral("SessionID"), QString(), QString());
    m_sessionDir = sessionCall(QStringLiteral("SessionDirectory"), QString(), QString());
    m_serverVersionNumber =
        toDouble(sessionCall(QStringLiteral("ServerVersionNumber"), QString(), QString()));
    m_clientVersionNumber =
        toDouble(sessionCall(QStringLiteral("ClientVersionNumber"), QString(), QString()));
    // Called directly instead of through sessionCall, so m_lastCallFailed is left unchanged.
    m_dataServer = qc::Component::fromResult(m_session.call(QStringLiteral("GetDataServer")).value);
    m_tempdir = sessionCall(QStringLiteral("TempDirectory"), QString(), QString());
    m_corvaPath = sessionCall(QStringLiteral("CorvaPath"), QString(), QString());
    // openTask builds its request from m_sessionName, so it runs only after the name is settled.
    openTask();
}

// Only EXTERNALTASK and WATASK open a task. Any other type leaves the id cleared. WATASK also
// fetches the id that Execute and ShowProHelp send as their applet id.
void objCorva::openTask()
{
    if (is(m_taskType, "EXTERNALTASK")) {
        m_taskId = GetData(kSystem, QStringLiteral("EXTERNALTASK:") + m_sessionName);
    } else if (is(m_taskType, "WATASK")) {
        m_taskId = GetData(kSystem, QStringLiteral("NEWWATASK:") + m_sessionName);
        if (hasTask())
            m_mySessionID = GetData(kSystem, QStringLiteral("GETSESSIONID:") + m_taskId.toString());
    }
    // An empty answer or "0" means no task was opened.
    if (!hasTask())
        m_taskId.clear();
}

bool objCorva::hasTask() const
{
    const QString id = m_taskId.toString();
    return !id.isEmpty() && id != QLatin1String("0");
}

// The task is closed through GEXT while m_session is still set, because sessionCall needs it. The
// session itself is released last.
void objCorva::Disconnect()
{
    m_sessionName.clear();
    m_proSessionID.clear();
    m_serverVersionNumber = 0;
    m_clientVersionNumber = 0;
    m_sessionDir.clear();
    m_dataServer = {};
    m_tempdir.clear();
    if (hasTask()) {
        if (is(m_taskType, "WATASK")) {
            GEXT(kSystem, QStringLiteral("CLOSEWATASK:") + m_taskId.toString());
            m_mySessionID.clear();
        } else {
            GEXT(kSystem, QStringLiteral("EXTERNALTASKCLOSE:") + m_taskId.toString());
        }
    }
    m_taskId.clear();
    m_session = {};
}

// The caller's applet id is ignored. m_mySessionID is sent instead, and it is empty unless a
// WATASK is open.
QString objCorva::Execute(const QString &operation, const QString &, const QString &theData)
{
    return sessionCall(operation, m_mySessionID, theData);
}

QString objCorva::GetData(const QString &serviceName, const QString &applet_params)
{
    return sessionCall(QStringLiteral("getData"), serviceName, applet_params);
}

qint16 objCorva::GEXT(const QString &serviceName, const QString &applet_params)
{
    return toInteger16(sessionCall(QStringLiteral("GEXT"), serviceName, applet_params));
}

qint16 objCorva::GEXT16(const QString &serviceName, const QString &applet_params)
{
    return toInteger16(sessionCall(QStringLiteral("GEXT16"), serviceName, applet_params));
}

bool objCorva::ViewReport(const QString &theData)
{
    return toBoolean(sessionCall(QStringLiteral("VIEWREPORT"), QString(), theData));
}

QString objCorva::HTMLPrint(const QString &filename)
{
    return sessionCall(QStringLiteral("HTMLPRINT"), QString(), filename);
}

QString objCorva::GetHelpLoc()
{
    return sessionCall(QStringLiteral("HelpDirectory"), QString(), QString());
}

void objCorva::ShowWFAPrefs()
{
    sessionCall(QStringLiteral("MENUCOMMAND"), QStringLiteral("MENU|PREF|WA"), QStringLiteral("0"));
}

QString objCorva::GetCorvaHome()
{
    return sessionCall(QStringLiteral("CorvaHome"), QString(), QString());
}

QString objCorva::GetKeyLocation()
{
    return sessionCall(QStringLiteral("KeyboardFile"), QString(), QString());
}

bool objCorva::GetOffline()
{
    return toBoolean(sessionCall(QStringLiteral("Offline"), QString(), QString()));
}

// Reads month/day/four-digit year. Single-digit months and days are accepted, and anything else
// gives an invalid date.
QDate objCorva::GetSessionDate()
{
    return QLocale::c().toDate(sessionCall(QStringLiteral("SessionDate"), QString(), QString()),
                               QStringLiteral("M/d/yyyy"));
}

// Tries an ISO timestamp with milliseconds first. Otherwise it falls back to midnight of the
// session date (a second call), or returns an invalid value.
QDateTime objCorva::GetSessionStart()
{
    const QString answer = sessionCall(QStringLiteral("SessionStart"), QString(), QString()).trimmed();
    const QDateTime start = QDateTime::fromString(answer, Qt::ISODateWithMs);
    if (start.isValid())
        return start;
    const QDate date = GetSessionDate();
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

void objCorva::LOGCHANGE(qint16 logging, const QString &logfile)
{
    sessionCall(QStringLiteral("LOGCHANGE"), QString::number(logging), logfile);
}

QVariant objCorva::RegisterTask(const QString &task_name)
{
    return sessionCall(QStringLiteral("REGISTER"), task_name, QString());
}

QVariant objCorva::UnregisterTask(const QString &task_name)
{
    return sessionCall(QStringLiteral("UNREGISTER"), task_name, QString());
}

void objCorva::Reload_Config()
{
    sessionCall(QStringLiteral("Reload_Config"), QString(), QString());
}

void objCorva::LoadDll(const QString &objName, const QVariant &vData)
{
    sessionCall(QStringLiteral("LOADDLL"), objName, vData.isValid() ? vData.toString() : QString());
}

void objCorva::passData(const QString &objName, const QString &objData)
{
    sessionCall(QStringLiteral("PASSDATA"), objName, objData);
}

void objCorva::loadGDOO(const QString &objName, const QString &objData)
{
    sessionCall(QStringLiteral("LOADGDOO"), objName, objData);
}

void objCorva::setOAToFile(const QString &OADestFile)
{
    sessionCall(QStringLiteral("SETOATOFILE"), QString(), OADestFile);
}

void objCorva::setOAFromFile(const QString &sessionId, const QString &OATextFile, const QString &rulefile,
                             const QString &ruleKey)
{
    // The four values travel as one caret-delimited field: "^id^file^rules^key^".
    sessionCall(QStringLiteral("SETOAFROMFILE"), QString(),
                u'^' + sessionId + u'^' + OATextFile + u'^' + rulefile + u'^' + ruleKey + u'^');
}

QString objCorva::doClipboardCommand(const QString &p1, const QString &p2, const QString &p3,
                                     const QString &p4)
{
    // p2, p3 and p4 are joined with '|', e.g. "a", "b", "c" becomes "a|b|c".
    return sessionCall(QStringLiteral("CLIPBOARD"), p1, p2 + u'|' + p3 + u'|' + p4);
}

void objCorva::ShowProHelp(const QString &topic)
{
    sessionCall(QStringLiteral("HELP"), m_mySessionID, topic);
}

bool objCorva::SuppressWarnings()
{
    return toBoolean(sessionCall(QStringLiteral("SuppressWarnings"), QString(), QString()));
}

void objCorva::ShowPro()
{
    // Unlike sessionCall, this sends ShowApp straight to the session with one empty argument and
    // ignores the result.
    if (!m_session.isNull())
        m_session.call(QStringLiteral("ShowApp"), {QString()});
}

QString objCorva::GetUID()
{
    // Read as a property of the session, not through Execute. A failed read gives an empty string.
    return m_session.isNull() ? QString() : text(m_session.property(QStringLiteral("userid")));
}

QString objCorva::GetPassword()
{
    // The session keeps the operator's password to itself.
    return QString();
}

bool objCorva::IsSignedOn()
{
    return !m_session.isNull() && m_session.property(QStringLiteral("SignedOn")).value.toBool();
}

// The five arguments go to the session as they are, and a failed call gives an empty string.
QString objCorva::GetMyDesc(qint32 myHwnd, const QString &filename, const QString &recordKey, bool really,
                            const QString &myLabelName)
{
    if (m_session.isNull())
        return QString();
    return text(
        m_session.call(QStringLiteral("getDescription"), {myHwnd, filename, recordKey, really, myLabelName}));
}

bool objCorva::IsProEditorOpen()
{
    // Any failed call or non-true answer reads as closed.
    return !m_session.isNull() && m_session.call(QStringLiteral("IsEditorOpen"), {QString()}).value.toBool();
}
