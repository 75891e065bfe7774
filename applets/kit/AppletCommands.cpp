/*
 * Turns applet requests into calls on the session component. Most routines fix an operation name
 * and go through execute, which makes one "Execute" call and answers the result's string, or "" on
 * any failure; the scratch routines call same-named session methods instead. Failures are logged
 * by logFailure. Form placement reads four GETDATA values through that path, then hands the
 * arithmetic to the static formGeometry, which needs no session.
 */
#include "AppletCommands.h"

#include "AppletKitLog.h"

#include <QScreen>
#include <QWidget>
#include <cmath>

namespace qcapplet {
namespace {

// To the nearest whole number, halves to even.
int wholeNumber(double value)
{
    // Uses the current floating-point rounding mode, which by default turns 2.5 into 2 and 3.5
    // into 4.
    return static_cast<int>(std::nearbyint(value));
}

void logFailure(const char *member, const qc::CallResult &result)
{
    // Successful calls log nothing; member only labels the warning.
    if (!result.ok())
        qCWarning(lcAppletKit).noquote()
            << "session" << member << "failed:" << result.error << result.errorString;
}

} // namespace

QString AppletCommands::execute(const QString &operation, const QString &appletId, const QString &data) const
{
    // Without a session no call is made, and the warning names the operation.
    if (m_session.isNull()) {
        qCWarning(lcAppletKit).noquote() << "no session for" << operation;
        return QString();
    }
    const qc::CallResult result = m_session.call(QStringLiteral("Execute"), {operation, appletId, data});
    logFailure("Execute", result);
    // A failed call answers "" whatever value it carried.
    return result.ok() ? result.value.toString() : QString();
}

QString AppletCommands::execCommand(const QString &operation, const QString &data) const
{
    return execute(operation, QString(), data);
}

QString AppletCommands::submitCommand(const QString &data, const QString &appletId) const
{
    return execute(QStringLiteral("SUBMITCOMMAND"), appletId, data);
}

QString AppletCommands::newCommand(const QString &data, const QString &appletId) const
{
    return execute(QStringLiteral("NEWCOMMAND"), appletId, data);
}

QString AppletCommands::newCommandNoHistory(const QString &data) const
{
    return execute(QStringLiteral("NEWCOMMAND"), QStringLiteral("NO_HISTORY"), data);
}

QString AppletCommands::getAppletData(const QString &id, const QString &key) const
{
    return execute(QStringLiteral("GETDATA"), id, key);
}

QString AppletCommands::gextCommand(const QString &id, const QString &data) const
{
    return execute(QStringLiteral("GEXT"), id, data);
}

QString AppletCommands::sessionInfo(const QString &key) const
{
    static const QStringList keys = {
        QStringLiteral("TableHistory"),        QStringLiteral("TempDirectory"),
        QStringLiteral("ServerVersionNumber"), QStringLiteral("KeyboardFile"),
        QStringLiteral("SessionName"),         QStringLiteral("CorvaPath"),
        QStringLiteral("SessionID"),           QStringLiteral("SessionDirectory")};
    // The match is case-sensitive, so "sessionname" answers "" without reaching the session; a
    // listed key is itself the operation, with an empty applet id and data.
    if (!keys.contains(key))
        return QString();
    return execute(key, QString(), QString());
}

QString AppletCommands::loadDllClipboard() const
{
    // Checked here so that a missing session answers "" without the warning execute would log.
    if (m_session.isNull())
        return QString();
    return execute(QStringLiteral("CLIPBOARD"), QString(), QStringLiteral("LOAD_DLL||"));
}

void AppletCommands::scratch_add_udd_value(const QString &theUDD, const QString &theValue) const
{
    // Unlike the Execute routines, the scratch routines call session methods of their own names,
    // with no session check first.
    logFailure("scratch_add_udd_value",
               m_session.call(QStringLiteral("scratch_add_udd_value"), {theUDD, theValue}));
}

QStringList AppletCommands::scratch_get_values(const QString &theUDD, int MaxCount) const
{
    const qc::CallResult result = m_session.call(QStringLiteral("scratch_get_values"), {theUDD, MaxCount});
    logFailure("scratch_get_values", result);
    return result.ok() ? result.value.toStringList() : QStringList();
}

void AppletCommands::scratch_add_command(const QString &Cmnd, const QString &p1, const QString &p2,
                                         const QString &p3, const QString &p4) const
{
    logFailure("scratch_add_command",
               m_session.call(QStringLiteral("scratch_add_command"), {Cmnd, p1, p2, p3, p4}));
}

QString AppletCommands::menuOrSubmitAction(const QString &action, bool &flag) const
{
    if (action.startsWith(QLatin1String("SUBMIT"), Qt::CaseInsensitive)) {
        const qsizetype colon = action.indexOf(u':');
        // For example, "SUBMIT:PF3" gives the key "PF3"; with no colon the key is "ENTR".
        const QString key = colon < 0 ? QStringLiteral("ENTR") : action.mid(colon + 1);
        const qsizetype open = action.indexOf(u'(');
        const qsizetype close = action.indexOf(u')');
        // The applet id is the text between the first "(" and the first ")", so "SUBMIT(APP)"
        // submits ENTR for APP; without both brackets it is empty.
        const QString appletId = open < 0 || close < 0 ? QString() : action.mid(open + 1, close - open - 1);
        return submitCommand(key, appletId);
    }
    const QString result =
        execute(QStringLiteral("MENUCOMMAND"), action, flag ? QStringLiteral("1") : QStringLiteral("0"));
    flag = result != QLatin1String("0");
    return result;
}

std::optional<QRect> AppletCommands::formGeometry(const QSize &screen, const QString &left,
                                                  const QString &right, const QString &top,
                                                  const QString &bottom)
{
    const int l = wholeNumber(left.toDouble());
    const int r = wholeNumber(right.toDouble());
    const int t = wholeNumber(top.toDouble());
    const int b = wholeNumber(bottom.toDouble());
    // Non-numeric text converts to 0, so it also leaves no geometry.
    if (t == 0 || b == 0)
        return std::nullopt;
    // One percent of each screen side is rounded first, then multiplied: on 1920x1080, u = 19 and
    // v = 11, so LEFT 10, RIGHT 60, TOP 20, BOTTOM 70 give x 190, y 220, width 950, height 550.
    const int u = wholeNumber(screen.width() / 100.0);
    const int v = wholeNumber(screen.height() / 100.0);
    return QRect(u * l, v * t, u * (r - l), v * (b - t));
}

void AppletCommands::positionAppletForm(QWidget &form, const QString &appletId) const
{
    const QString id = appletId.isEmpty() ? form.property("applet_id").toString() : appletId;
    QScreen *screen = form.screen();
    // A form not yet on any screen is left alone, with no session calls made.
    if (!screen)
        return;
    const QString left = getAppletData(id, QStringLiteral("LEFT"));
    const QString right = getAppletData(id, QStringLiteral("RIGHT"));
    const QString top = getAppletData(id, QStringLiteral("TOP"));
    const QString bottom = getAppletData(id, QStringLiteral("BOTTOM"));
    const std::optional<QRect> geometry = formGeometry(screen->geometry().size(), left, right, top, bottom);
    if (geometry)
        form.setGeometry(*geometry);
}

} // namespace qcapplet
