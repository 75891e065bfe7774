/*
 * A web view that shows pages from a work directory and hands their posts, pseudo-links and
 * navigations to one handler. The constructor sets up the page, a web channel exposing the bridge
 * as "quorBridge" and, in operator mode, a helper. open marks the next main-frame navigation as
 * the view's own. acceptNavigation lets that one through and passes the others to the handler.
 */
#include "CueBrowser.h"

#include "OwnPage.h"
#include "PageBridge.h"
#include "ScreenPage.h"
#include "ScreenProfile.h"

#include "QCIE.h"

#include <QWebChannel>

CueBrowser::CueBrowser(const QString &workDir, bool operatorMode, QWidget *parent)
    : QWebEngineView(parent), m_workDir(workDir)
{
    m_page = new ScreenPage(ScreenProfile::instance(), *this, this);
    setPage(m_page);
    m_bridge = new PageBridge(*this, this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("quorBridge"), m_bridge);
    m_page->setWebChannel(m_channel);
    // Only the percent-decoded action URL and the body reach the handler; target frame, window
    // name and shown form are dropped.
    connect(m_bridge, &PageBridge::posted, this,
            [this](const QString &actionUrl, const QString &, const QString &, const QString &body,
                   const QString &) {
                if (m_handler)
                    m_handler(QUrl::fromPercentEncoding(actionUrl.toUtf8()), body, true);
            });
    connect(m_bridge, &PageBridge::pseudoLink, this,
            [this](const QString &href, const QString &, const QString &) {
                if (m_handler)
                    m_handler(href, std::nullopt, true);
            });
    connect(m_bridge, &PageBridge::statusTextChanged, this, &CueBrowser::statusText);
    if (operatorMode) {
        m_helper = new QCIE(this);
        m_helper->setDisableMenus(true);
        m_helper->setDisableNewWindow(true);
        m_helper->SetWebCtl(this);
        // The helper is handed the view again after every finished load.
        connect(m_page, &QWebEnginePage::loadFinished, this, [this] { m_helper->SetWebCtl(this); });
    }
}

CueBrowser::~CueBrowser()
{
    // The page goes before the guard it asks; letting it go changes the title,
    // which nobody may hear while the window around goes too.
    blockSignals(true);
    setPage(nullptr);
    delete m_page;
}

void CueBrowser::setPageBridge(QObject *bridge)
{
    if (bridge)
        m_channel->registerObject(QStringLiteral("Tolbri"), bridge);
}

void CueBrowser::open(const QString &file)
{
    // The flag is used up by the next main-frame navigation, whatever its URL.
    m_navigating = true;
    m_page->load(QUrl::fromLocalFile(file));
}

bool CueBrowser::ownPageShown() const
{
    return isOwnPage(m_page->url(), m_workDir);
}

bool CueBrowser::acceptNavigation(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    // A frame navigation leaves the flag set.
    if (isMainFrame && m_navigating) {
        m_navigating = false;
        return true;
    }
    const QString decoded = QUrl::fromPercentEncoding(url.toEncoded());
    // Posts to the pseudo pages reach the handler through the page script; the
    // navigation the browser would start after it is refused here.
    if (type == QWebEnginePage::NavigationTypeFormSubmitted &&
        decoded.contains(QLatin1String("action.quor"), Qt::CaseInsensitive) && url.query().isEmpty())
        return false;
    // With no handler set, every other navigation is refused.
    return m_handler ? m_handler(decoded, std::nullopt, ownPageShown()) : false;
}
