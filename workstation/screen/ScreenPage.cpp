#include "ScreenPage.h"

ScreenPage::ScreenPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {}

bool ScreenPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!navigationGuard)
        return true;
    return navigationGuard(url, type, isMainFrame);
}

QWebEnginePage *ScreenPage::createWindow(WebWindowType)
{
    return nullptr;
}

void ScreenPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                          const QString &)
{
    // Host pages' script errors are theirs; the operator never sees them.
}
