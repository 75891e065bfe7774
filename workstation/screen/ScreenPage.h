#pragma once

#include <QWebEnginePage>

#include <functional>

// The web page of a screen window: every navigation asks the window's guard,
// and no page opens a window of its own.
class ScreenPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit ScreenPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // true lets the navigation proceed.
    std::function<bool(const QUrl &url, NavigationType type, bool isMainFrame)> navigationGuard;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;
};
