#pragma once

#include <QUrl>

// Pages shown outside the screen windows: help pages and addresses for the
// outside web browser. Each answers false when nothing showed the page.
class WebPages
{
public:
    virtual ~WebPages() = default;
    virtual bool showHelpPage(const QUrl &url) = 0;
    virtual bool openInBrowser(const QUrl &url) = 0;
};
