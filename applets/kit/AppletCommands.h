#pragma once

#include "components/Component.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace qcapplet {

// The commands an applet issues to the session that started it: each routine
// is one call of the session's Execute (operation, applet_id, theData) and
// answers its string result. A session that is gone or a call that fails
// answers "", and is left in the log: an applet never fails on its session.
class AppletCommands
{
public:
    AppletCommands() = default;
    explicit AppletCommands(qc::Component session) : m_session(std::move(session)) {}

    const qc::Component &session() const { return m_session; }
    void setSession(qc::Component session) { m_session = std::move(session); }

    QString execCommand(const QString &operation, const QString &data) const;
    QString submitCommand(const QString &data, const QString &appletId) const;
    // Applets out of process pass their sessionId as appletId.
    QString newCommand(const QString &data, const QString &appletId) const;
    QString newCommandNoHistory(const QString &data) const;
    QString getAppletData(const QString &id, const QString &key) const;
    QString gextCommand(const QString &id, const QString &data) const;
    // One of "TableHistory", "TempDirectory", "ServerVersionNumber",
    // "KeyboardFile", "SessionName", "CorvaPath", "SessionID",
    // "SessionDirectory"; any other key answers "".
    QString sessionInfo(const QString &key) const;
    // The clipboard applet loads; nothing without a session.
    QString loadDllClipboard() const;

    // The session's scratch pad.
    void scratch_add_udd_value(const QString &theUDD, const QString &theValue) const;
    QStringList scratch_get_values(const QString &theUDD, int MaxCount) const;
    void scratch_add_command(const QString &Cmnd, const QString &p1, const QString &p2, const QString &p3,
                             const QString &p4) const;

    // "SUBMIT[:key][(applet)]" submits the key (default "ENTR") for the applet;
    // any other action is a menu command, and flag becomes whether it ran.
    QString menuOrSubmitAction(const QString &action, bool &flag) const;

    // Places the form where the session's applet data says (percentages of
    // the screen: LEFT, RIGHT, TOP, BOTTOM); appletId defaults to the form's
    // own applet_id property. A TOP or BOTTOM of 0 leaves the form alone.
    void positionAppletForm(QWidget &form, const QString &appletId = QString()) const;
    // The geometry for those percentages on a screen of that size, or none
    // for a TOP or BOTTOM of 0. Numbers round to the nearest, halves to even.
    static std::optional<QRect> formGeometry(const QSize &screen, const QString &left, const QString &right,
                                             const QString &top, const QString &bottom);

private:
    QString execute(const QString &operation, const QString &appletId, const QString &data) const;

    qc::Component m_session;
};

} // namespace qcapplet
