#pragma once

#include "PageGuard.h"

#include <QString>
#include <QWebEngineView>

#include <functional>
#include <optional>

class PageBridge;
class QCIE;
class QWebChannel;
class ScreenPage;

// One browser of a cue-card window, or the fixed cue card's: it loads the
// window's own files unasked and hands every other navigation, form post and
// command link of its page to the window's handler. Its tag is the page (or
// card) it shows; an empty tag marks a free browser.
class CueBrowser : public QWebEngineView, private PageGuard
{
    Q_OBJECT
public:
    // The handler decides a navigation the browser did not start itself
    // (decoded URL, post body of a form, whether the page asking is one of the
    // program's own); true lets it proceed.
    using Handler =
        std::function<bool(const QString &url, const std::optional<QString> &postBody, bool fromOwnPage)>;

    // workDir: only its files are the program's own pages; operatorMode attaches
    // the browser helper with both switches on.
    CueBrowser(const QString &workDir, bool operatorMode, QWidget *parent = nullptr);
    ~CueBrowser() override;

    const QString &tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Offers the page bridge to the program's own pages (registered before any page loads).
    void setPageBridge(QObject *bridge);
    // Loads the file without asking the handler.
    void open(const QString &file);
    bool ownPageShown() const override;
    QCIE *helper() const { return m_helper; }

Q_SIGNALS:
    void statusText(const QString &text);

private:
    bool acceptNavigation(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame) override;

    QString m_workDir;
    QString m_tag;
    Handler m_handler;
    ScreenPage *m_page = nullptr;
    QWebChannel *m_channel = nullptr;
    PageBridge *m_bridge = nullptr;
    QCIE *m_helper = nullptr;
    bool m_navigating = false;
};
