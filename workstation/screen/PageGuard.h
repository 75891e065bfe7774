#pragma once

#include <QWebEnginePage>

class QUrl;

// What a screen window's page and the bridge its script reports through ask
// of the window.
class PageGuard
{
public:
    virtual ~PageGuard() = default;
    // true lets the navigation proceed.
    virtual bool acceptNavigation(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame) = 0;
    // The page now shown is one of the program's own: only such a page may use the bridge.
    virtual bool ownPageShown() const = 0;
};
