/*
 * Hands every navigation decision to the window's guard, refuses each request for a new window,
 * and drops the pages' console messages.
 */
#include "ScreenPage.h"

#include "PageGuard.h"

ScreenPage::ScreenPage(QWebEngineProfile *profile, PageGuard &guard, QObject *parent)
    : QWebEnginePage(profile, parent), m_guard(guard)
{
}

bool ScreenPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    return m_guard.acceptNavigation(url, type, isMainFrame);
}

QWebEnginePage *ScreenPage::createWindow(WebWindowType)
{
    // Returning no page means the engine opens no window, whether it was asked for by script or by
    // a link target.
    return nullptr;
}

void ScreenPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                          const QString &)
{
    // Host pages' script errors are theirs; the operator never sees them.
}
