#include "GMenuEditor.h"

#include "AppState.h"
#include "CommandProcessor.h"
#include "CommandServices.h"
#include "Prompter.h"
#include "Session.h"
#include "files/FileRoutines.h"

void GMenuEditor::say(const char *text, const char *title, bool information)
{
    if (Prompter *p = m_services.state().prompter)
        p->inform(QString::fromLatin1(text), QString::fromLatin1(title),
                  information ? Prompter::Icon::Information : Prompter::Icon::None);
}

void GMenuEditor::EditGMenu(Session &session)
{
    if (!session.connected) {
        Q_EMIT m_services.windowRequested(&session, QStringLiteral("CONNECTSELECTION"),
                                          QStringLiteral("ONLINE"));
        return;
    }
    const QString editor = QString::fromLatin1(kEditorApplet);
    if (m_services.appletActive && m_services.appletActive(session, editor)) {
        say("Editor is already open.\r\nPlease close to edit another menu.", "Error", true);
        return;
    }
    QString key;
    bool review = false;
    const QString screen = session.screen.lasturl;
    if (qc::FileContains(screen, QStringLiteral("QUORUDIT GMENU")) ||
        qc::FileContains(screen, QStringLiteral("FRAME"))) {
        // Without the page chooser there is nothing to choose from: as cancelled.
        key =
            m_services.chooseMenuPage ? m_services.chooseMenuPage(session, screen) : QStringLiteral("CANCEL");
        if (key.startsWith(QLatin1String("REVIEW:"))) {
            review = true;
            key = key.mid(7);
        }
    }
    // The workbench's own editor cannot be asked here: it counts as not open.
    if (review) {
        CommandProcessor(m_services)
            .ProcessCommand(session, QStringLiteral("RULE|REVIEW|GMENU|") + key, false, QString());
        return;
    }
    if (key == QLatin1String("CANCEL"))
        return;
    if (key.isEmpty()) {
        say("You can only update HTML generated from a GMENU file.", "", false);
        return;
    }
    m_services.scratchValues.insert(QStringLiteral("filetype"), QStringLiteral("GMENU"));
    m_services.scratchValues.insert(QStringLiteral("filekey"), key);
    m_services.toApplet(session, editor, QStringLiteral("FILE"), QString());
}
