#pragma once

#include <QWebEnginePage>

class PageGuard;

// The web page of a screen window: every navigation asks the window's guard,
// and no page opens a window of its own.
class ScreenPage : public QWebEnginePage
{
    Q_OBJECT
public:
    // guard outlives the page.
    ScreenPage(QWebEngineProfile *profile, PageGuard &guard, QObject *parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    PageGuard &m_guard;
};
