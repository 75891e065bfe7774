/*
 * Opens the GMENU editor applet for the menu page that the session's screen came from, or asks the
 * host for a rule review of that page. EditGMenu needs a connected session and an editor that is
 * not yet open. For a screen file holding the GMENU marker or a frame, it lets the menu page
 * chooser pick one of the pages from menuPages. The chosen file's rule name becomes the key. The
 * key reaches the applet through the scratch values "filetype" and "filekey", which are set before
 * the FILE command is sent.
 */
#include "GMenuEditor.h"

#include "CommandProcessor.h"
#include "CommandServices.h"
#include "core/AppState.h"
#include "core/Prompter.h"
#include "files/FileRoutines.h"
#include "files/ScreenRuleName.h"
#include "sessions/Session.h"

#include <QFileInfo>

QList<MenuPage> GMenuEditor::menuPages(const Session &session)
{
    // The pages of the screen as the display commands laid them out; a screen
    // without a frameset is its last screen file.
    QList<MenuPage> pages;
    for (const clsPageInfo &page : session.screen().thePages.values()) {
        // Pages whose file is missing, or is not a regular file, are not offered.
        if (!page.theFile.isEmpty() && QFileInfo(page.theFile).isFile())
            pages.append({page.theName, page.theFile});
    }
    if (pages.isEmpty() && QFileInfo(session.screen().lasturl).isFile())
        pages.append({QStringLiteral("SESSION"), session.screen().lasturl});
    return pages;
}

void GMenuEditor::say(const char *text, const char *title, bool information)
{
    m_services.prompter().inform(QString::fromLatin1(text), QString::fromLatin1(title),
                                 information ? Prompter::Icon::Information : Prompter::Icon::None);
}

void GMenuEditor::EditGMenu(Session &session)
{
    if (!session.connected()) {
        // A session that is not connected gets the connection window instead of the editor.
        m_services.requestWindow(session, QStringLiteral("CONNECTSELECTION"), QStringLiteral("ONLINE"));
        return;
    }
    const QString editor = QString::fromLatin1(kEditorApplet);
    if (m_services.applets().isAppletActive(session, editor)) {
        say("Editor is already open.\r\nPlease close to edit another menu.", "Error", true);
        return;
    }
    QString key;
    bool review = false;
    const QString screen = session.screen().lasturl;
    if (qc::FileContains(screen, QStringLiteral("QUORUDIT GMENU")) ||
        qc::FileContains(screen, QStringLiteral("FRAME"))) {
        const QList<MenuPage> pages = menuPages(session);
        const MenuPageChoice choice = m_services.menuPageChooser().chooseMenuPage(session, pages);
        // A page index outside the offered list counts as a cancel, the same as the chooser's own
        // cancel.
        if (choice.kind == MenuPageChoice::Kind::Cancelled || choice.page < 0 ||
            choice.page >= pages.size()) {
            key = QStringLiteral("CANCEL");
        } else {
            key = qc::ScreenRuleName(pages.at(choice.page).file);
            review = choice.kind == MenuPageChoice::Kind::Review;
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
    // An empty key means the screen file held neither marker, or the chosen file's rule name came
    // back empty.
    if (key.isEmpty()) {
        say("You can only update HTML generated from a GMENU file.", "", false);
        return;
    }
    // Both scratch values are set before the applet gets FILE, so the applet finds this key and
    // not an earlier one.
    m_services.setScratchValue(QStringLiteral("filetype"), QStringLiteral("GMENU"));
    m_services.setScratchValue(QStringLiteral("filekey"), key);
    m_services.toApplet(session, editor, QStringLiteral("FILE"), QString());
}
